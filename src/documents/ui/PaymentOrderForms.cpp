#include "documents/ui/PaymentOrderForms.h"

#include "documents/ui/TfrmPayCash.h"
#include "documents/ui/TfrmPayOrder.h"
#include "documents/ui/TfrmPayOther.h"
#include "documents/ui/TfrmPaySubv.h"

#include <QApplication>

namespace {

template <typename Window>
void openForm(DocumentRegister& documents, MemTable& orders, int mode)
{
    Window window(documents, orders, QApplication::activeWindow());
    window.run(mode);
}

}  // namespace

void OpenPayOrderForm(DocumentRegister& documents, MemTable& orders, int mode)
{
    openForm<TfrmPayOrder>(documents, orders, mode);
}

void OpenPayCashForm(DocumentRegister& documents, MemTable& orders, int mode)
{
    openForm<TfrmPayCash>(documents, orders, mode);
}

void OpenPaySubvForm(DocumentRegister& documents, MemTable& orders, int mode)
{
    openForm<TfrmPaySubv>(documents, orders, mode);
}

void OpenPayOtherForm(DocumentRegister& documents, MemTable& orders, int mode)
{
    openForm<TfrmPayOther>(documents, orders, mode);
}
