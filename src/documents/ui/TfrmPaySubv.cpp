#include "documents/ui/TfrmPaySubv.h"

#include "ui_TfrmPaySubv.h"

TfrmPaySubv::TfrmPaySubv(DocumentRegister& documents, MemTable& orders, QWidget* parent)
    : PaymentOrderDialog(m_entry, parent), ui(std::make_unique<Ui::TfrmPaySubv>()), m_entry(documents, orders)
{
    ui->setupUi(this);
    bind();
}

TfrmPaySubv::~TfrmPaySubv() = default;
