#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class MemTable;
struct DistributionSources;

// CheckDistributionField: the check of one column of a distribution line
// corrected in the register's grid, before the value is stored. The value is
// tested against the reference copies of the sources given and the
// line's other columns; every rule of the column that fails adds its
// message. A rule that finds a code leaves that row current in its copy
// (dxMemR_Uor, dxMemR_Vor, dxMemAccKr, dxMemR_ZPB, ...), so that the caller
// can take the names from it.
//
// Fields with rules: Uor, Vor, Kpol, Mfo, Nlsk, Kokpo, Polut, Kpk, Kfk, Kekv,
// S1, S2 (as the buffer spells them, any letter case); others pass.

// The refusal: "Запис №" and the line's running number (row + 1), a line
// break, and the messages, each on a line of its own after an empty line.
// An empty text when the value passes.
QString CheckDistributionField(const DistributionSources& sources, const MemTable& lines, int row, const QString& field,
                               const QVariant& value);

// The rules distribution and order lines share: the recipient's code (Kpol),
// bank (Mfo), identification code (Kokpo) and name (Polut), and the economic
// code (Kekv). The messages of the rules that fail, in their order (a code
// found stays current in its copy); nothing for another field, whose rules
// are the caller's. `field` in capitals.
std::optional<QStringList> FailedSharedLineRules(const DistributionSources& sources, const MemTable& lines, int row,
                                                 const QString& field, const QVariant& value);

// The refusal of a line's value: "Запис №" and the line's running number
// (row + 1), a line break, and the messages, each on a line of its own
// after an empty line. An empty text when there are no messages.
QString LineRefusal(int row, const QStringList& messages);

// A note or a bank name as the grids store them: with a blank after it,
// unless the blank would not fit the column's width.
QString TextWithBlank(const QString& text, int width);

// The whole number a typed or stored value stands for: 0 for an empty value
// and for text that is not a number.
qlonglong CodeValue(const QVariant& value);

// Whether a regional department is the institution's own (the setting cxObl
// taken as a number): at the network levels 2 and 3 its lines need a bank
// code and an account.
bool IsOwnDepartment(const QVariant& uor);
