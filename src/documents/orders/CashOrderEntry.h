#pragma once

#include "documents/orders/ExpenditureOrderEntry.h"

// The cash withdrawal order (kind 7) of TfrmPayCash, the expenditure order's
// twin: the payee is the servicing body in the payer's own bank (settings
// NameK and EdrpouK) and only its account is chosen; every cash order
// settles a financial commitment of that payee, its codes are held to the
// commitment's balance without exemption, and its numbers run in a series of
// their own. PRM1 passes through unchanged.
class CashOrderEntry : public ExpenditureOrderEntry {
public:
    CashOrderEntry(DocumentRegister& documents, MemTable& orders);

    DocumentKind kind() const override { return DocumentKind::CashOrder; }

    OrderFocus pickPayee(const PayeePicker& picker) override;
    OrderFocus accountLeft() override;

    void sbCreateClick() override {}

    // Clears the order but keeps the payee.
    void clear() override;

protected:
    PayeeRules payeeRules() const override;
    void fillNew() override;

    bool positionsCodeTables() const override { return false; }
    QString unknownKekvText() const override;
    OrderFocus firstKekvLeft() override;
    std::optional<CashPayee> commitmentPayee() const override;
    void takeCommitment() override;
    bool needsCommitmentNumber() const override;
    bool hasPassport() const override { return false; }
    std::vector<BalancePosition> balancePositions() const override;
    QStringList codesForPurpose() const override;
    bool asksForProgrammeCode() const override { return false; }
    QString endingWithoutTax() const override;
    bool storesStateFunction() const override { return true; }
    bool clearsProgrammeUnderFunction() const override { return true; }
    QVariant passportColumn() const override;
};
