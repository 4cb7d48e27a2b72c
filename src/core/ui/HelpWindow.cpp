#include "core/ui/HelpWindow.h"

#include "ui_HelpWindow.h"

#include <QApplication>
#include <QScreen>

HelpWindow::HelpWindow(const QString& windowName, const QString& html, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::HelpWindow>())
{
    ui->setupUi(this);
    setObjectName(windowName);
    ui->reHelp->setHtml(html);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    setHelpSize(size());
}

void HelpWindow::setHelpSize(const QSize& size)
{
    setFixedSize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

HelpWindow::~HelpWindow() = default;

QString HelpWindow::text() const
{
    return ui->reHelp->toPlainText();
}

void ShowHelpWindow(const QString& windowName, const QString& html, const QSize& size)
{
    HelpWindow window(windowName, html, QApplication::activeWindow());
    if (size.isValid())
        window.setHelpSize(size);
    window.exec();
}
