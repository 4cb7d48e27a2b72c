#include "app/TfrmMainForm.h"

TfrmMainForm::TfrmMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Облік Велмарі"));
    setMinimumSize(355, 140);
}
