#pragma once

#include "support/DemoAccounts.h"
#include "support/DemoFolder.h"
#include "support/TestSupport.h"

#include "db/MemTable.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QVariantMap>

// The demo database with the settings read, the accounts table open for the
// account checks and a recording message sink; document rows are put into
// PM.dbf, FINZB.dbf and URZB.dbf by the tests themselves.
class DocumentsTest : public ::testing::Test {
protected:
    DocumentsTest();
    ~DocumentsTest() override;

    // The demo's accounts (support/DemoAccounts.h).
    static QString iban(const char* bank, const char* account) { return testsupport::iban(bank, account); }
    static QString generalAccount() { return testsupport::generalAccount(); }
    static QString transferAccount() { return testsupport::transferAccount(); }

    // Appends a row to a table of the database folder; columns not named are
    // blank.
    void addRow(const QString& fileName, const QVariantMap& values);
    // A payment order of fund 1 on the general account unless the values say
    // otherwise.
    void addOrder(const QString& number, const QDate& date, int kind, const QVariantMap& more = {});

    // Every record of a table as python3-dbf reads it: one line per record,
    // "*" first for a deleted one, then the named fields separated by "|"
    // (texts without trailing blanks, dates as yyyy-mm-dd).
    QStringList recordsOf(const QString& fileName, const QStringList& fields);

    // The index of the first row of a memory table whose field equals a value.
    static int rowWhere(const MemTable& table, const QString& field, const QVariant& value);

    testsupport::DemoFolder demo;
    testsupport::RecordingSink sink;
};
