#pragma once

#include <QString>

// Accounts and codes made valid on purpose, for the demo reference set and
// the tests' fixtures. Each throws std::logic_error on input of the wrong
// length.

// 14 digits with the fifth set to the control digit for the bank.
QString classicAccount(const QString& mfo, const QString& digits);
// An IBAN of the bank around a 19-character account part, with its check
// digits.
QString ibanOf(const QString& bank, const QString& account);
// An eight-digit identification code from its first seven digits.
QString edrpouOf(const QString& body);
