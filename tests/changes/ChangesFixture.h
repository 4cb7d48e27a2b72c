#pragma once

#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"

#include "changes/ChangeRegister.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QVariantMap>

class MemTable;

// The demo database opened as the program opens it (the state budget of
// KVK 230 chosen, network level 2, own department 10) with the demo changes
// of 2025 (certificates "12" and "15" of the Ministry of Finance, "Г-3" of
// the main fund manager), and the logic of both change registers, each over
// its own buffers, kind 1 chosen in each.
class ChangesTest : public ::testing::Test {
protected:
    ChangesTest();
    ~ChangesTest() override;

    static QDate today() { return QDate(2025, 6, 10); }

    // The rows of a table of the database folder as "FIELD=value" joined by
    // "|" (sums with two decimals, dates as yyyy-MM-dd), in table order,
    // deleted rows left out.
    QStringList rowsOf(const QString& table, const QStringList& fields, const QString& where = {});
    // The buffer's rows in the same form.
    static QStringList bufferRows(const MemTable& buffer, const QStringList& fields);
    // A change row added to a table: the codes of the demo's first unit
    // (KPOL 104512, UOR 10, KPK 2301040, KEKV 2111, SK 10) of certificate
    // "12" unless `values` says otherwise; sums 0.
    void addChangeRow(const QString& table, const QVariantMap& values);
    // The table made read-only; the connection opens it afresh.
    void makeReadOnly(const QString& table);
    // The buffer row whose fields hold the values, made current.
    int rowWith(MemTable& buffer, const QVariantMap& values);

    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
    ChangeRegister ministry;
    ChangeRegister manager;
};
