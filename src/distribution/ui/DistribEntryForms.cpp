#include "distribution/ui/DistribEntryForms.h"

#include "distribution/ui/TfrmDistrib.h"
#include "distribution/ui/TfrmDistribR.h"
#include "distribution/ui/TfrmDistribT.h"
#include "distribution/ui/TfrmR_Distrib.h"

#include <QApplication>

namespace {

template <typename Form>
void showForm(DistributionDocument& document, MemTable& lines)
{
    Form form(document, lines, QApplication::activeWindow());
    form.prepare();
    form.exec();
}

}  // namespace

void ShowDistribEntry(DistributionEntryForm form, MemTable& lines)
{
    if (!frmR_Distrib)
        return;
    DistributionDocument& document = frmR_Distrib->distribution();
    switch (form) {
    case DistributionEntryForm::SpendingUnits:
        showForm<TfrmDistrib>(document, lines);
        break;
    case DistributionEntryForm::MainManager:
        showForm<TfrmDistribR>(document, lines);
        break;
    case DistributionEntryForm::Transfer:
        showForm<TfrmDistribT>(document, lines);
        break;
    case DistributionEntryForm::None:
        break;
    }
}
