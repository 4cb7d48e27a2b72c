#include "change_reports/prints/TfrmR_iPlanPidstava.h"

#include "change_reports/BasisText.h"
#include "core/ProgramValues.h"
#include "ui_TfrmR_iPlanPidstava.h"

#include <QApplication>
#include <QPushButton>

TfrmR_iPlanPidstava::TfrmR_iPlanPidstava(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmR_iPlanPidstava>())
{
    ui->setupUi(this);
    connect(ui->btnGoGo, &QPushButton::clicked, this, &TfrmR_iPlanPidstava::btnGoGoClick);
}

TfrmR_iPlanPidstava::~TfrmR_iPlanPidstava() = default;

void TfrmR_iPlanPidstava::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmR_iPlanPidstava::FormShow()
{
    ProgramValues& program = Program();
    ui->edtPidstava->setText(BasisTextOnShow(program.BasisText, program.EditMode));
    program.BasisText = ui->edtPidstava->text();
    ui->edtPidstava->setFocus();
}

void TfrmR_iPlanPidstava::btnGoGoClick()
{
    Program().BasisText = ui->edtPidstava->text();
    accept();
}

void AskBasisText()
{
    TfrmR_iPlanPidstava dialog(QApplication::activeWindow());
    dialog.exec();
}
