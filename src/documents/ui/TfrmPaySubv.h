#pragma once

#include "documents/orders/TransferOrderEntry.h"
#include "documents/ui/PaymentOrderDialog.h"

#include <memory>

namespace Ui {
class TfrmPaySubv;
}

// The entry dialog of the inter-budget transfer order (kind 5): its layout bound to
// TransferOrderEntry, which holds the checks and the write.
class TfrmPaySubv : public PaymentOrderDialog {
    Q_OBJECT
public:
    TfrmPaySubv(DocumentRegister& documents, MemTable& orders, QWidget* parent = nullptr);
    ~TfrmPaySubv() override;

    TransferOrderEntry& entry() { return m_entry; }

private:
    std::unique_ptr<Ui::TfrmPaySubv> ui;
    TransferOrderEntry m_entry;
};
