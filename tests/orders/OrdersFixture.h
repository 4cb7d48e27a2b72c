#pragma once

#include "datamodule/Tdm.h"
#include "support/DemoAccounts.h"
#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"
#include "support/Today.h"

#include "documents/DocumentRegister.h"
#include "documents/orders/PaymentOrderEntry.h"
#include "documents/ui/DocumentDataModuleSources.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The demo folder opened as the program opens it (settings, reference
// copies, the state budget chosen) and the payment documents register (its
// logic) open on the demo's general-fund account of programme 2301010 for
// today, with a recording message sink.
class OrdersTest : public ::testing::Test {
public:
    // The demo's accounts (support/DemoAccounts.h).
    static QString iban(const char* bank, const char* account) { return testsupport::iban(bank, account); }
    static QString account() { return testsupport::generalAccount(); }
    static QString payeeAccount() { return testsupport::payeeAccount(); }
    static QString payeeCode() { return testsupport::payeeCode(); }
    // The book's payee typed into an order and left field by field: its bank,
    // account and code, each accepted.
    static void typePayee(PaymentOrderEntry& entry);

protected:
    OrdersTest();
    ~OrdersTest() override;

    void addRow(const QString& fileName, const QVariantMap& values);
    // A stored financial commitment of the account for the book's payee
    // unless the values say otherwise.
    void addFinCommitment(const QString& ndocF, int kekv, double sum, const QVariantMap& more = {});
    // A stored payment order of the account (fund 1, today) unless told.
    void addOrder(const QString& number, int kind, const QVariantMap& more = {});
    // The rows of a table as "FIELD=value" joined by "|": texts as the table
    // holds them (leading blanks kept), dates yyyy-MM-dd, sums with two
    // decimals.
    QStringList rowsOf(const QString& fileName, const QStringList& fields, const QString& where = {},
                       bool reference = false);
    // The texts of the messages shown so far, then forgotten.
    QStringList takeMessages();
    // The message on the first document added, of the day on which `shown`
    // was shown (either day when the run crosses midnight).
    QStringList firstAdded(const QStringList& shown) const;
    // A new order of the kind as the register proposes it: EditMode 1 and
    // the register's new order number.
    void prepareNew(DocumentKind kind);

    // Read before the folder opens: the stored rows are of its first day.
    const testsupport::Today today;
    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
    DocumentRegister documents{DocumentDataModuleSources()};
};
