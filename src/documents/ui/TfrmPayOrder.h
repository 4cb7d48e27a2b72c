#pragma once

#include "documents/orders/ExpenditureOrderEntry.h"
#include "documents/ui/PaymentOrderDialog.h"

#include <memory>

namespace Ui {
class TfrmPayOrder;
}

// The entry dialog of the expenditure order (kind 6): its layout bound to
// ExpenditureOrderEntry, which holds the checks and the write.
class TfrmPayOrder : public PaymentOrderDialog {
    Q_OBJECT
public:
    TfrmPayOrder(DocumentRegister& documents, MemTable& orders, QWidget* parent = nullptr);
    ~TfrmPayOrder() override;

    ExpenditureOrderEntry& entry() { return m_entry; }

private:
    std::unique_ptr<Ui::TfrmPayOrder> ui;
    ExpenditureOrderEntry m_entry;
};
