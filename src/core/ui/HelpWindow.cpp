#include "core/ui/HelpWindow.h"

#include "ui_HelpWindow.h"

#include <QApplication>
#include <QScreen>

HelpWindow::HelpWindow(const QString& windowName, const QString& html, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::HelpWindow>())
{
    ui->setupUi(this);
    setObjectName(windowName);
    setFixedSize(size());
    ui->reHelp->setHtml(html);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

HelpWindow::~HelpWindow() = default;

QString HelpWindow::text() const
{
    return ui->reHelp->toPlainText();
}

void ShowHelpWindow(const QString& windowName, const QString& html)
{
    HelpWindow window(windowName, html, QApplication::activeWindow());
    window.exec();
}
