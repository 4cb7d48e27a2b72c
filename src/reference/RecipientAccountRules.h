#pragma once

#include "reference/GridDictionaryRules.h"

#include <optional>

// The recipient accounts of distributions (AccDisKr.dbf in NDI, the data
// module's copy dxMemAccKr, the window TfrmAccKr): the accounts that distributions
// and orders pay to, with the recipient's network code, identification code
// and name and the departments of the servicing body, edited in the grid.
// One account may stand in several rows with different network codes; the
// copy carries each row's record number, so that a change or a deletion
// reaches the row the user chose and no other.

// The whole-row check of the copy's current row, as a new row is stored
// (departments looked up in the data module's copies): the first failure's
// message, or an empty text.
QString CheckCreditAccountRecord(const ReferenceSources& data, const MemTable& accounts);
// The check of a value typed into a cell of a stored row (the row's other
// values as the copy holds them). A district is looked up among those of
// the row's region, which are loaded first.
QString CheckCreditAccountField(const ReferenceSources& data, const MemTable& accounts, const QString& field,
                                const QVariant& value);

const GridDictionaryDefinition& RecipientAccountsGrid();

// The account masks of the load by the classification kind: parameter name
// → LIKE mask.
QVariantMap RecipientAccountMasks(const QString& vidB);
// The recipients of one source account of a distribution: the accounts of
// its programme code and fund; with a department given (the entry form of
// spending units), only those of that regional and district department.
struct RecipientsOfSource {
    QVariant kpk;
    QVariant sk;
    QVariant uor = {};
    QVariant vor = {};
};

// Loads dxMemAccKr with the accounts of the masks (with their record
// numbers), with a source only its recipients. A table that cannot be read
// is reported ("Файл AccDisKr.dbf не знайдено!") and the copy keeps its
// rows; false then.
bool LoadRecipientAccounts(const ReferenceSources& data,
                           const std::optional<RecipientsOfSource>& source = std::nullopt);

// The region of the servicing body whose districts are listed: the setting
// cxObl itself when it has one or two characters, else the first two of it
// filled with "0" on the left to four.
QString OwnRegionCode(const QString& cxObl);
// The departments the recipient accounts and the network show: the regional
// ones into dxMemR_Uor (a failure is reported and passed over), and at the
// network levels 2 and 3 the districts of the own region into dxMemR_Vor.
void LoadDepartments(const ReferenceSources& data);
// The districts of one region into dxMemR_Vor; a failure is reported.
bool LoadDistricts(const ReferenceSources& data, const QVariant& region);
