#pragma once

#include "reference/GridDictionaryRules.h"

#include <QString>
#include <QStringList>

// What the three account dictionaries edited in the grid (the expenditure
// accounts Accounts.dbf, the source accounts AccDistr.dbf and the recipient
// accounts AccDisKr.dbf) share: the key Account, kept as AccountS while a
// cell of a stored row is changed, the row state Tag, the record of each
// row, the statements over their table and the messages of a duplicate
// account and of a deletion. Each dictionary adds its columns, checks, blank
// row and the message of a new row.
//
// `insertFields` are the fields the insert names, in order, each filled from
// the parameter of the same name: {"Sk", "Account", "Naz", "Kpk", "Tag"}.
GridDictionaryDefinition AccountDictionary(const QString& table, const QStringList& insertFields);
