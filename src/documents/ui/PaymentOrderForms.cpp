#include "documents/ui/PaymentOrderForms.h"

#include "documents/ui/TfrmPayCash.h"
#include "documents/ui/TfrmPayOrder.h"
#include "documents/ui/TfrmPayOther.h"
#include "documents/ui/TfrmPaySubv.h"

#include <QApplication>

namespace {

template <typename Window>
void openForm(DocumentRegister& documents, MemTable& orders, EditMode mode, const CommitmentPicker& pickCommitment)
{
    Window window(documents, orders, QApplication::activeWindow());
    window.setCommitmentPicker(pickCommitment);
    window.run(mode);
}

}  // namespace

void OpenPayOrderForm(DocumentRegister& documents, MemTable& orders, EditMode mode,
                      const CommitmentPicker& pickCommitment)
{
    openForm<TfrmPayOrder>(documents, orders, mode, pickCommitment);
}

void OpenPayCashForm(DocumentRegister& documents, MemTable& orders, EditMode mode,
                     const CommitmentPicker& pickCommitment)
{
    openForm<TfrmPayCash>(documents, orders, mode, pickCommitment);
}

void OpenPaySubvForm(DocumentRegister& documents, MemTable& orders, EditMode mode,
                     const CommitmentPicker& pickCommitment)
{
    openForm<TfrmPaySubv>(documents, orders, mode, pickCommitment);
}

void OpenPayOtherForm(DocumentRegister& documents, MemTable& orders, EditMode mode,
                      const CommitmentPicker& pickCommitment)
{
    openForm<TfrmPayOther>(documents, orders, mode, pickCommitment);
}
