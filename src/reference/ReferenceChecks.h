#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class MemTable;

// Small tests that the checks of the dictionaries edited in the grid share.

// An empty value (null) or blanks.
bool IsBlankValue(const QVariant& value);
// A number that is 0, or no value at all.
bool IsZeroValue(const QVariant& value);
// A bank code as text: the number in plain digits, empty for no value.
QString BankCodeText(const QVariant& mfo);
// The code is a value of the column of a reference copy (numbers by value).
bool HasCode(const MemTable& copy, const QString& field, const QVariant& code);

// "ТКВМБ" and "ПКВМБ", the classification kinds of local budgets.
bool IsLocalClassification(const QString& vidB);
// The network levels at which distributions go down to the districts.
bool IsDistrictLevel(const QString& cxRiv);
// The bank of the distribution accounts, and of an expenditure account
// changed in its cell: the revenue bank MFOCA for the state budget (BUDG
// beginning "99"), the expenditure bank MFOA otherwise.
QString DistributionBank();

// The messages of several failed tests as one text: each after a line break.
class GatheredMessages {
public:
    void add(const QString& message) { m_text += QLatin1Char('\n') + message; }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// An emptied code cell becomes 0 (the programme cells of the accounts).
QVariant ZeroWhenEmpty(const MemTable& copy, const QVariant& value);
