#include "reference/ui/TfrmNdiHlp.h"

#include "ui_TfrmNdiHlp.h"

#include <QApplication>

TfrmNdiHlp::TfrmNdiHlp(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmNdiHlp>())
{
    ui->setupUi(this);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmNdiHlp::~TfrmNdiHlp() = default;

QString TfrmNdiHlp::text() const
{
    return ui->Memo1->toPlainText();
}

void ShowDictionaryHelp()
{
    TfrmNdiHlp window(QApplication::activeWindow());
    window.exec();
}
