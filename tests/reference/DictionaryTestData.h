#pragma once

#include "ReferenceFixture.h"
#include "support/TestSupport.h"

#include "core/AccountChecks.h"
#include "core/MemTable.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

// Accounts, IBANs and identification codes for the dictionary tests, made
// valid (or not) on purpose, and the texts of the messages shown.
namespace dictest {

inline constexpr const char* kExpenditureBank = "614053";  // MFOA of the demo settings
inline constexpr const char* kRevenueBank = "563317";      // MFOCA

// 14 digits with the fifth set to the control digit for the bank.
inline QString classicAccount(const QString& mfo, const QString& digits)
{
    QString account = digits;
    account[4] = AccountControlDigit(mfo, account);
    return account;
}

// An IBAN of the bank around a 19-character account part, with its check digits.
inline QString ibanOf(const QString& bank, const QString& account)
{
    QString iban = QStringLiteral("UA00") + bank + account;
    if (iban.size() != 29)
        throw std::logic_error("an IBAN has 29 characters");
    iban.replace(2, 2, IbanCheckDigits(iban));
    return iban;
}

// An eight-digit identification code from its first seven digits.
inline QString edrpouOf(const QString& body)
{
    for (char last = '0'; last <= '9'; ++last) {
        if (IsEdrpouValid(body + QLatin1Char(last)))
            return body + QLatin1Char(last);
    }
    throw std::logic_error("no check digit fits");
}

// The records of a table file (deleted ones included) whose field, as text
// without blanks around it, equals the value; with their record numbers.
struct Record {
    qsizetype record = 0;
    bool deleted = false;
    QVariantMap values;  // by upper-case field name
};
inline QList<Record> recordsWhere(const QString& path, const QString& field, const QVariant& value)
{
    QList<Record> out;
    const QList<reftest::FileRecord> all = reftest::fileRecords(path);
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].values.value(field.toUpper()).toString().trimmed() == value.toString())
            out.push_back({i, all[i].deleted, all[i].values});
    }
    return out;
}

inline QStringList texts(const testsupport::RecordingSink& sink)
{
    QStringList out;
    for (const auto& s : sink.shown)
        out << s.text;
    return out;
}

}  // namespace dictest
