#pragma once

#include "reference/RowCodes.h"
#include "plan_of_use/PlanOfUseSources.h"

#include <QString>

// The code fields of the plan-of-use row forms: the row forms' shared code
// fields (reference/RowCodes.h) and the register's code KEKVB under which
// the allocations are provided, which is part of the row's key.
using PlanRowCodeFields = RowCodeFields;
using PlanField = RowField;
using PlanRowPickers = RowCodePickers;

class PlanRowCodes : public RowCodes {
public:
    explicit PlanRowCodes(const PlanOfUseSources& sources);

    // Filling for a new row, with the register's KEKVB. True when the
    // single unit of the department was taken.
    bool startNew(const QString& registerKekvb);
    // Filling from a stored row of the buffer, its KEKVB included.
    void startStored(const MemTable& buffer, int row);

    qlonglong kekvbValue() const;

    // Whether KPOL, KPK, KFK, KEKVB or KEKV differ from the buffer's row.
    bool keyDiffersFrom(const MemTable& buffer, int row) const;

    // The duplicate line of the save's check: KPOL padded to five digits,
    // then the codes; `extra` goes before the line break (a document's
    // number), `tail` after it.
    QString duplicateLine(const QString& extra, const QString& tail) const;

    // Writes the codes into the buffer's edited row: BUDGET, SRK, KVK, UOR,
    // VOR, KPOL, KEKVB, KEKV, KPK and KFK.
    void writeCodes(MemTable& buffer) const;
};
