#pragma once

#include "plan_of_use/PlanOfUseSources.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MemTable;

// The code fields of every plan-of-use row form as the user sees them.
struct PlanRowCodeFields {
    QString kvk, kvkName;         // cxkvk and its name panel
    QString budget, budgetName;   // cxBudget and its name panel
    QString kekvb;                // cxKekvb: the register's code under which allocations are provided
    QString kpk, kfk, codeName;   // cxKpk or cxKfk by VidB, with their shared name panel
    QString uor, uorName;         // cxUor and the department's name
    QString kpol, srk;            // cxKpol and the level cxSrk taken from the network
    QString kpolName;             // the unit's name, once KPOL is accepted (Panel7 of the change forms)
    QString kekv, kekvName;       // cxKekv and its name panel
};

// The fields the row forms move the focus to (the document's number and
// date are fields of the change forms only).
enum class PlanField { Kpk, Kfk, Uor, Kpol, Kekv, Sum1, Sum2, Month, Number, Date };

// The dictionary pickers of the code fields: each takes the field's text and
// gives the text to put there (the default when the user cancels).
struct PlanRowPickers {
    std::function<QString(const QString&)> kpk;    // SelectKpk: state programmes
    std::function<QString(const QString&)> kpkMb;  // SelectKpkMb: local programmes
    std::function<QString(const QString&)> kfk;    // SelectKfk
    std::function<QString(const QString&)> uor;    // SelectUor
    std::function<QString(const QString&)> kpol;   // SelectNetworkUnit, over the department's units
    std::function<QString(const QString&)> kekv;   // SelectKekv, over the codes the register loaded
};

// The code fields that the annual and monthly row forms of the plan of use
// and of its changes share: the programme or functional code by the budget's
// classification kind VidB, the department with its network units, the
// recipient KPOL, the economic code, their pickers, names and checks, the
// filling for a new or a stored row, and the row's codes as stored. Checks
// that fail show their message and name the field to go back to.
class PlanRowCodes {
public:
    explicit PlanRowCodes(const PlanOfUseSources& sources);

    PlanRowCodeFields& fields() { return m_fields; }
    const PlanRowCodeFields& fields() const { return m_fields; }

    // VidB "ТКВМБ": the functional code replaces the programme code.
    static bool usesFunctionCode();

    // Filling for a new row: the budget, the register's KEKVB and, for the
    // network levels 2 and 3, the department of the settings' cxObl with its
    // units (a single unit is taken). True when that single unit was taken.
    bool startNew(const QString& registerKekvb);
    // Filling from a stored row of the buffer.
    void startStored(const MemTable& buffer, int row);

    // Leaving a field; nothing when the value is accepted.
    std::optional<PlanField> uorLeft();
    std::optional<PlanField> kpolLeft();
    std::optional<PlanField> kpkLeft();
    std::optional<PlanField> kfkLeft();
    std::optional<PlanField> kekvLeft();

    // The picker buttons.
    void pickKpk(const PlanRowPickers& pickers);
    void pickKfk(const PlanRowPickers& pickers);
    void pickUor(const PlanRowPickers& pickers);
    void pickKpol(const PlanRowPickers& pickers);
    void pickKekv(const PlanRowPickers& pickers);

    // The lines of the save's check for fields left empty, each beginning
    // with a line break, in the order of the form.
    QStringList missingFieldLines();

    // The row's codes as the form stores them: the code not in use is 0.
    qlonglong kpkValue() const;
    qlonglong kfkValue() const;
    qlonglong kpolValue() const;
    qlonglong kekvValue() const;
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

    // The name of a departmental code as the forms show it.
    QString departmentName(qlonglong kvk) const;

private:
    bool reloadNetwork();
    bool takeSingleUnit();
    QString prefilledDepartment() const;

    PlanOfUseSources m_sources;
    PlanRowCodeFields m_fields;
};

// The field's text as a number; nothing for text that is not one.
std::optional<qlonglong> CodeOf(const QString& text);
