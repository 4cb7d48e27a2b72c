#pragma once

#include "distribution/DistributionSources.h"

#include <QString>
#include <QVariant>

#include <functional>

class MemTable;

// CheckOrderField: the check of one column of an order line corrected in the
// register's grid, against the copies of the sources (recipientAccounts,
// banks, economicCodes, localDepartments) and the line's other columns. A rule that finds a
// code leaves that row current in its copy. Fields with rules: Kpol, Mfo,
// Nlsk, Kokpo, Polut, Kekv, Kvk (any letter case); others pass.
//
// The refusal: "Запис №" and the line's running number (row + 1), a line
// break, then every failed rule's message on a line of its own after an
// empty line. An empty text when the value passes.
QString CheckOrderField(const DistributionSources& sources, const MemTable& lines, int row, const QString& field,
                        const QVariant& value);

// The corrections of stored order lines in the register's grid: a value
// typed into a cell, or a code chosen with a cell's picker button, is
// checked (CheckOrderField) and written into the line's row of Order.dbf at
// once (UpdateOrderField), with the names that follow from a code.
//
// A typed value is checked and written only on a line with mark 0; a marked
// or deleted line takes it into the buffer alone, and so does КПК, which has
// no handler. A picker works on any line: the pick goes into the buffer
// first, then it is checked and written (a deleted line is not written: its
// row is gone). A cancelled pick changes nothing. A refused check, or a write
// that fails or no longer finds its line, is shown with ShowError and the
// buffer keeps the line as it was before the typed value.
class OrderCorrections {
public:
    using Picker = std::function<QString(const QString& defaultText)>;
    struct Pickers {
        Picker bank;           // SelectBank
        Picker creditAccount;  // SelectCreditAccount
    };

    // Over the sources the register was handed and its buffer of lines.
    OrderCorrections(const DistributionSources& sources, MemTable& lines, Pickers pickers);

    // A value typed into a cell of a row. True when the buffer took it; the
    // cell then shows what the buffer holds.
    bool cellTyped(int row, const QString& field, const QVariant& typed);
    // The picker button of a cell (Mfo, Nlsk); other fields have none.
    void pickerPressed(int row, const QString& field);

private:
    bool write(int row, const QList<QPair<QString, QVariant>>& columns);
    void setBuffer(int row, const QList<QPair<QString, QVariant>>& columns);
    bool refused(int row, const QString& field, const QVariant& value);

    DistributionSources m_sources;
    MemTable& m_lines;
    Pickers m_pickers;
};
