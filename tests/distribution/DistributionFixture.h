#pragma once

#include "support/OpenedDemoFolder.h"
#include "support/TestSupport.h"

#include "distribution/DistributionSources.h"
#include "distribution/ui/DataModuleDistributionSources.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The demo database opened as the program opens it (a state budget, network
// level 2, own region 10), a recording message sink, and Vdd.dbf and
// VddArh.dbf emptied for the distribution lines the tests put in.
class DistributionTest : public ::testing::Test {
protected:
    DistributionTest();

    // The demo's source account of fund 1 and programme 2301070, and its
    // recipient "Обласна клінічна лікарня" (network code 104513) with its
    // account in the expenditure bank.
    static QString sourceAccount();
    static QString recipientCode();
    static QString recipientAccount();

    // A line of that recipient in the table (Vdd.dbf or VddArh.dbf): mark 0,
    // number 3 of 10.03.2025, KEKV 2610, a sum of 100.00 for bills; the
    // values given replace these.
    void addLine(const QString& fileName, const QVariantMap& values = {});
    // A table replaced by the empty template Zvdd.Dbf.
    void emptyTable(const QString& fileName);

    // The records of a table of the folder (DemoFolder.h: recordsOf).
    QStringList records(const QString& fileName, const QStringList& fields);
    // The bytes of one record as the file holds them.
    QByteArray recordBytes(const QString& fileName, int record);

    testsupport::OpenedDemoFolder demo;
    testsupport::RecordingSink sink;
    // The data module as the register windows hand it to the logic.
    DistributionSources sources = DataModuleDistributionSources();
    const QDate documentDate{2025, 3, 10};
};
