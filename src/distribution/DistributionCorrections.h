#pragma once

#include "distribution/DistributionSources.h"

#include <QString>
#include <QVariant>

#include <functional>

class MemTable;

// The corrections of stored lines in the distribution register's grid: a
// value typed into a cell, or a code chosen with a cell's picker button, is
// checked (CheckDistributionField) and written into the line's row of
// Vdd.dbf at once, together with the names that follow from a code.
//
// Only a line with mark 0 is checked and written when a value is typed; a
// marked or deleted line takes the typed value into the buffer alone. A
// pick changes the buffer line first, then checks and writes (a deleted
// line is not written: its row is gone); a refused pick therefore stays in
// the buffer but is not stored. A refused check, or a write that fails or
// no longer finds its line, is shown with ShowError and the buffer keeps
// the line as it was before the typed value.
class DistributionCorrections {
public:
    // The pickers of the cells: each takes the default text and returns the
    // chosen key, or the default when the user cancels; the chosen row stays
    // current in its copy (dxMemR_Uor, dxMemR_Vor, dxMemR_ZPB of the data module).
    using Picker = std::function<QString(const QString& defaultText)>;
    struct Pickers {
        Picker uor;            // SelectUor
        Picker vor;            // SelectVor
        Picker bank;           // SelectBank
        Picker creditAccount;  // SelectCreditAccount
        Picker payee;          // SelectPayee
    };

    // Over the sources the register was handed and its buffer of lines.
    DistributionCorrections(const DistributionSources& sources, MemTable& lines, Pickers pickers);

    // A value typed into a cell of a row (the grid's text). True when the
    // buffer took it (and, for a line with mark 0, the table too); the cell
    // then shows what the buffer holds, which may be the value as the column
    // adjusts it (an emptied code keeps its value, a district code at the
    // network level 1 becomes 0, ...).
    bool cellTyped(int row, const QString& field, const QVariant& typed);

    // The picker button of a cell (Uor, Vor, Mfo, Nlsk); other fields have
    // none. A cancelled pick changes nothing.
    void pickerPressed(int row, const QString& field);

private:
    bool store(int row, const QString& field, const QVariant& value);
    bool write(int row, const QList<QPair<QString, QVariant>>& columns);
    void setBuffer(int row, const QList<QPair<QString, QVariant>>& columns);
    bool refused(int row, const QString& field, const QVariant& value);

    DistributionSources m_sources;
    MemTable& m_lines;
    Pickers m_pickers;
};
