#include "documents/ui/TfrmPayCash.h"

#include "ui_TfrmPayCash.h"

TfrmPayCash::TfrmPayCash(DocumentRegister& documents, MemTable& orders, QWidget* parent)
    : PaymentOrderDialog(m_entry, parent), ui(std::make_unique<Ui::TfrmPayCash>()), m_entry(documents, orders)
{
    ui->setupUi(this);
    bind();
}

TfrmPayCash::~TfrmPayCash() = default;
