/*
 * Gives the distribution tests a demo database whose tables hold nothing but the lines a test
 * adds. The constructor empties the two distribution tables, after which a test adds lines by
 * naming only the fields it cares about. The results are read back from disk, either as field
 * texts or as the raw bytes of a record. Lines have to be added before a register loads the table.
 */
#include "DistributionFixture.h"

#include "dbf/DbfFile.h"
#include "dbf/TableFiles.h"
#include "demodb/DemoCodes.h"
#include "demodb/DemoReferenceSet.h"

#include <QFile>

// The demo's own distribution gives way to the lines each test puts in.
DistributionTest::DistributionTest()
{
    emptyTable(QStringLiteral("Vdd.dbf"));
    emptyTable(QStringLiteral("VddArh.dbf"));
}

// Replaces the table by a copy of Zvdd.Dbf. The old file is removed first because QFile::copy does
// not overwrite an existing one.
void DistributionTest::emptyTable(const QString& fileName)
{
    QFile::remove(demo.file(fileName));
    QFile::copy(demo.file(QStringLiteral("Zvdd.Dbf")), demo.file(fileName));
}

QString DistributionTest::sourceAccount()
{
    return classicAccount(QLatin1String(kRevenueBank), QStringLiteral("35110230107041"));
}

QString DistributionTest::recipientCode()
{
    return edrpouOf("0199348");
}

QString DistributionTest::recipientAccount()
{
    return classicAccount(QLatin1String(kExpenditureBank), QStringLiteral("35120230107013"));
}

// Starts from a complete, plausible line and lets the given values replace its defaults. The sums
// are not recalculated: the defaults agree (S0 100 = S1 0 + S2 100), and a test that changes one
// must change the others to match.
void DistributionTest::addLine(const QString& fileName, const QVariantMap& values)
{
    QVariantMap line{{QStringLiteral("KVK"), 230},
                     {QStringLiteral("KVKD"), 0},
                     {QStringLiteral("DAGL"), documentDate},
                     {QStringLiteral("NRGL"), 3},
                     {QStringLiteral("UOR"), 10},
                     {QStringLiteral("VOR"), 0},
                     {QStringLiteral("DK"), 0},
                     {QStringLiteral("NOB"), QStringLiteral("ГУ Орвенти у Київській області")},
                     {QStringLiteral("NLSA"), sourceAccount()},
                     {QStringLiteral("KOKPO"), recipientCode()},
                     {QStringLiteral("KPOL"), 104513},
                     {QStringLiteral("POLUT"), QStringLiteral("Обласна клінічна лікарня")},
                     {QStringLiteral("NAZB"), QStringLiteral("Орвента України (видатки)")},
                     {QStringLiteral("MFO"), 614053},
                     {QStringLiteral("NLSK"), recipientAccount()},
                     {QStringLiteral("KEKV"), 2610},
                     {QStringLiteral("KPK"), 2301070},
                     {QStringLiteral("S0"), 100.0},
                     {QStringLiteral("S1"), 0.0},
                     {QStringLiteral("S2"), 100.0},
                     {QStringLiteral("FN"), QStringLiteral("О. П. Коваленко")},
                     {QStringLiteral("RIV"), 2},
                     {QStringLiteral("SK"), 1},
                     {QStringLiteral("BUDGET"), QStringLiteral("9900000000")}};
    for (auto it = values.begin(); it != values.end(); ++it)
        line.insert(it.key(), it.value());
    testsupport::addRow(fileName, line);
}

QStringList DistributionTest::records(const QString& fileName, const QStringList& fields)
{
    return testsupport::recordsOf(demo.path(), fileName, fields);
}

// Returns the record undecoded, for comparisons that must notice a change in padding or in the
// deletion flag. The buffer is sized to the record length before the read fills it.
QByteArray DistributionTest::recordBytes(const QString& fileName, int record)
{
    const DbfFile file = DbfFile::open(tablefiles::path(demo.path(), fileName));
    QByteArray bytes(file.recordLength(), '\0');
    file.readRecord(record, bytes.data());
    return bytes;
}
