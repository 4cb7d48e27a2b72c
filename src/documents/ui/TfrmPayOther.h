#pragma once

#include "documents/orders/OtherOrderEntry.h"
#include "documents/ui/PaymentOrderDialog.h"

#include <memory>

namespace Ui {
class TfrmPayOther;
}

// The entry dialog of the order on other clients' accounts (kind 2): its layout bound to
// OtherOrderEntry, which holds the checks and the write.
class TfrmPayOther : public PaymentOrderDialog {
    Q_OBJECT
public:
    TfrmPayOther(DocumentRegister& documents, MemTable& orders, QWidget* parent = nullptr);
    ~TfrmPayOther() override;

    OtherOrderEntry& entry() { return m_entry; }

private:
    std::unique_ptr<Ui::TfrmPayOther> ui;
    OtherOrderEntry m_entry;
};
