#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

// The accounts and codes of the demo folder that the tests of the payment
// documents, the orders, the commitments and the exchange files share.
namespace testsupport {

// A Ukrainian IBAN of a bank with its 19-character account part and valid
// check digits.
QString iban(const QString& bank, const QString& account19);
// The demo's expenditure accounts of fund 1: the general-fund IBAN of
// programme 2301010 (prefix 3431) and one that allows transfers (3442).
QString generalAccount();
QString transferAccount();
// A payee of the demo book: a classic account of bank 322313 and its
// identification code.
QString payeeAccount();
QString payeeCode();

// Appends a payment order of fund 1 on the general account to PM.dbf: an
// expenditure of 100.00 under code 2210 of the kind and number (right-aligned
// in 10 characters), with the values of `more` over these.
void addDemoOrder(const QString& number, const QDate& date, int kind, const QVariantMap& more = {});

}  // namespace testsupport
