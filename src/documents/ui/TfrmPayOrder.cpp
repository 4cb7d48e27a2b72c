#include "documents/ui/TfrmPayOrder.h"

#include "ui_TfrmPayOrder.h"

TfrmPayOrder::TfrmPayOrder(DocumentRegister& documents, MemTable& orders, QWidget* parent)
    : PaymentOrderDialog(m_entry, parent), ui(std::make_unique<Ui::TfrmPayOrder>()), m_entry(documents, orders)
{
    ui->setupUi(this);
    bind();
}

TfrmPayOrder::~TfrmPayOrder() = default;
