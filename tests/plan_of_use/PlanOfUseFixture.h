#pragma once

#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"

#include "db/MemTable.h"
#include "plan_of_use/PlanOfUseChangeRegister.h"
#include "plan_of_use/PlanOfUseRegister.h"
#include "plan_of_use/PlanOfUseSources.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QVariantMap>

// A row of the plan of use of the demo's first unit (KPOL 104512 of
// department 10, programme 2301010, KEKVB 2282) unless `values` says
// otherwise.
QVariantMap UnitPlanRow(const QVariantMap& values);

// One row of each row code the register's prints read, into the plan of use
// table `table`: the annual plan (SK 10, KEKV 2111, 10), the monthly plan of
// the general fund (SK 11, KEKV 2110, 10 in January) and of the special
// fund (SK 12, KEKV 2110, 3 in January).
void AddRowOfEachPrint(const QString& table);

// The demo database opened as the program opens it (the state budget of
// KVK 230 chosen, network level 2, own department 10), the plan of use table
// of 2026 created, and the register's logic over its rows (dxMemPvdb_gg) with
// the KEKVB 2282 chosen.
class PlanOfUseTest : public ::testing::Test {
protected:
    PlanOfUseTest();
    ~PlanOfUseTest() override;

    static QDate today() { return QDate(2026, 3, 5); }
    static QString table() { return QStringLiteral("Pvdb_26.dbf"); }

    // A stored row of the plan of use: the codes of the demo's first unit
    // (KPOL 104512, UOR 10, KPK 2301010, KEKVB 2282) unless `values` says
    // otherwise; sums 0.
    void addPlanRow(const QVariantMap& values);
    // The rows of the table as "FIELD=value" joined by "|" (sums with two
    // decimals, dates as yyyy-MM-dd), in table order, deleted rows left out.
    QStringList rowsOf(const QStringList& fields, const QString& where = {});
    QStringList rowsOf(const QString& table, const QStringList& fields, const QString& where);
    // The buffer's rows in the same form.
    QStringList bufferRows(const QStringList& fields);
    static QStringList bufferRows(const MemTable& rows, const QStringList& fields);
    // Loads the register with KEKVB 2282.
    void load();
    // The table made read-only; the connection opens it afresh.
    void makeTableReadOnly();
    // The demo's local budget classified by functional codes (ТКВМБ, KVK 1)
    // becomes the chosen budget.
    void chooseFunctionalBudget();

    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
    PlanOfUseSources sources;
    MemTable buffer;
    PlanOfUseRegister planRegister;
};

// The same database with the change documents of 2026 (Zmpv_26.dbf) created
// and the change register's logic over its rows (dxMemZmPv_gg), KEKVB 2282
// chosen.
class PlanOfUseChangeTest : public PlanOfUseTest {
protected:
    PlanOfUseChangeTest();

    static QString changeTable() { return QStringLiteral("Zmpv_26.dbf"); }

    // A stored change row: document 17 of 5 March 2026 and the codes of
    // addPlanRow unless `values` says otherwise.
    void addChangeRow(const QVariantMap& values);
    QStringList changeRowsOf(const QStringList& fields, const QString& where = {});
    // Loads the change register with KEKVB 2282 and the number field as it is.
    void loadChanges();

    MemTable changeBuffer;
    PlanOfUseChangeRegister changeRegister;
};
