#pragma once

#include "documents/orders/PaymentOrderEntry.h"

// The inter-budget transfer order (kind 5) of TfrmPaySubv: one economic code
// and one sum, which is the order's total, the programme or functional code,
// no financial commitment (the order carries "mt" as its commitment numbers,
// which the register's save turns into what the table keeps) and no balance.
class TransferOrderEntry : public PaymentOrderEntry {
public:
    TransferOrderEntry(DocumentRegister& documents, MemTable& orders);

    DocumentKind kind() const override { return DocumentKind::TransferOrder; }

    OrderFocus kekvLeft(int position) override;
    OrderFocus sumLeft(int position) override;

    void sbCreate1Click() override;  // the coded line with the tax
    void sbCreate2Click() override;  // the coded line without it

    void clear() override;

protected:
    PayeeRules payeeRules() const override;
    void fillFromRow(const MemTable& row) override;
    void fillNew() override;
    bool passesChecks(OrderFocus& focus) override;
    void writeColumns(MemTable& buffer) override;
};
