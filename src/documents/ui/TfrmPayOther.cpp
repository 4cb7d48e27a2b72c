#include "documents/ui/TfrmPayOther.h"

#include "ui_TfrmPayOther.h"

TfrmPayOther::TfrmPayOther(DocumentRegister& documents, MemTable& orders, QWidget* parent)
    : PaymentOrderDialog(m_entry, parent), ui(std::make_unique<Ui::TfrmPayOther>()), m_entry(documents, orders)
{
    ui->setupUi(this);
    bind();
}

TfrmPayOther::~TfrmPayOther() = default;
