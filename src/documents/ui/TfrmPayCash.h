#pragma once

#include "documents/orders/CashOrderEntry.h"
#include "documents/ui/PaymentOrderDialog.h"

#include <memory>

namespace Ui {
class TfrmPayCash;
}

// The entry dialog of the cash withdrawal order (kind 7): its layout bound to
// CashOrderEntry, which holds the checks and the write.
class TfrmPayCash : public PaymentOrderDialog {
    Q_OBJECT
public:
    TfrmPayCash(DocumentRegister& documents, MemTable& orders, QWidget* parent = nullptr);
    ~TfrmPayCash() override;

    CashOrderEntry& entry() { return m_entry; }

private:
    std::unique_ptr<Ui::TfrmPayCash> ui;
    CashOrderEntry m_entry;
};
