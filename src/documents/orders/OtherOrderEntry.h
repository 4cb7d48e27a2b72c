#pragma once

#include "documents/orders/PaymentOrderEntry.h"

// The order on other clients' accounts (kind 2) of TfrmPayOther: no budget
// codes, no economic codes and no commitment; the total is typed and stored
// as the first sum under code 0. The purpose buttons append the payer's name
// and the tax in the total.
class OtherOrderEntry : public PaymentOrderEntry {
public:
    OtherOrderEntry(DocumentRegister& documents, MemTable& orders);

    DocumentKind kind() const override { return DocumentKind::OtherClientsOrder; }

    void sbCreate1Click() override;  // "За " and the payer's name
    void sbCreate2Click() override;  // the tax in the total

    void clear() override;

protected:
    PayeeRules payeeRules() const override;
    void fillFromRow(const MemTable& row) override;
    void fillNew() override {}
    bool passesChecks(OrderFocus& focus) override;
    void writeColumns(MemTable& buffer) override;
};
