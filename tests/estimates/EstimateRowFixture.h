#pragma once

#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"

#include "estimates/EstimateRegister.h"
#include "estimates/EstimateRowEntry.h"
#include "reference/RowCodes.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QVariantMap>

class MemTable;

// The demo database opened as the program opens it (the state budget of
// KVK 230 chosen, network level 2, own department 10) with its estimate of
// 2025 (Zvdb_25.dbf), and the estimates register on allocations, loaded.
class EstimateRowTest : public ::testing::Test {
protected:
    EstimateRowTest();
    ~EstimateRowTest() override;

    static QDate today() { return QDate(2025, 6, 15); }
    // What the row forms read of the data module.
    static RowCodeSources codeSources();
    MemTable& rows();

    // The register on another kind, loaded.
    void chooseKind(const char* comboText);
    // The demo's local budget classified by functional codes (ТКВМБ, KVK 1)
    // becomes the chosen budget.
    void chooseFunctionalBudget();
    // A stored row of the year table: KVK 230, UOR 10, KPOL 104512, KPK
    // 2301040, KEKV 2240, SK 10 unless `values` says otherwise.
    void addEstimateRow(const QVariantMap& values, const QString& table = QStringLiteral("Zvdb_25.dbf"));
    // An item of the other receipts of 2025, of the row of `values`.
    void addOtherReceipt(const QVariantMap& values);
    // A code of loans given and repaid in the economic codes of NDI, which
    // the demo's subset lacks; the register offers it when a kind is chosen.
    void addLendingCode(int kekv, const QString& name);
    // The codes of a new row of unit 104512, programme 2301040, typed and
    // left as the user would, and an economic code typed and left.
    static void typeCodes(EstimateRowEntry& entry, const char* kekv);
    // The live rows of a table as testsupport::tableRows gives them.
    QStringList stored(const QStringList& fields, const QString& where = {},
                       const QString& table = QStringLiteral("Zvdb_25.dbf"));
    // The buffer row of a KPOL, KEKV and SK, made current.
    int rowOf(int kpol, int kekv, int sk);

    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
    EstimateRegister estimates;
};
