#include "ChangeCertificatesFixture.h"

#include "budget/YearTables.h"
#include "budget/certificates/ChangeBuildSteps.h"
#include "core/values/LetterMaps.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "db/SqlQuery.h"
#include "print/DisplayMask.h"

namespace {

QString text(const MemTable& rows, int row, const char* field)
{
    const QVariant v = rows.value(row, rows.fieldIndex(QString::fromLatin1(field)));
    return v.isNull() ? QStringLiteral("null") : displaymask::formatValue(v, QString());
}

}  // namespace

ChangeCertificatesTest::ChangeCertificatesTest()
{
    EXPECT_TRUE(CreateMissingYearTable(demo.path(),
                                       YearTableName(YearTableFamily::ChangeOtherReceipts, ScheduleKind::Allocations)));
    // The codes of the certificates that the demo dictionary lacks.
    const std::pair<int, const char16_t*> codes[] = {{2112, u"Грошове забезпечення військовослужбовців"},
                                                     {2220, u"Медикаменти та перев'язувальні матеріали"},
                                                     {2230, u"Продукти харчування"},
                                                     {2281, u"Окремі заходи по реалізації програм розвитку"},
                                                     {2700, u"Соціальне забезпечення"},
                                                     {3120, u"Капітальне будівництво (придбання)"},
                                                     {3122, u"Капітальне будівництво (придбання) інших об'єктів"},
                                                     {5000, u"Інші видатки"}};
    for (const auto& [kekv, name] : codes) {
        const QString mapped = MapUkrLettersSimple(QString::fromUtf16(name));
        dm().ADOConnection1.execute(QStringLiteral("INSERT INTO \"Klstt.dbf\" (KEKV, NAMEK, NA) VALUES (:k, :n, :n)"),
                                    {{QStringLiteral("k"), kekv}, {QStringLiteral("n"), mapped}});
    }
}

void ChangeCertificatesTest::addOtherReceipt(const OtherReceipt& r)
{
    const QString table = changebuild::OtherReceiptsTableName(source, today.before());
    CreateMissingYearTable(demo.path(), table);
    QVariantMap values{{"BUDGET", QStringLiteral("9900000000")},
                       {"SRK", 3},
                       {"NR", 7},
                       {"NOM", QString::fromUtf8(r.nom)},
                       {"DAT", QDate(2024, 3, 5)},
                       {"KVK", r.kvk},
                       {"KPOL", r.kpol},
                       {"UOR", 10},
                       {"VOR", 0},
                       {"KPK", r.kpk},
                       {"KFK", r.kfk},
                       {"KEKV", 2240},
                       {"SK", 10},
                       {"KFD", r.kfd},
                       {"KFB", r.kfb},
                       {"SUTVF", r.sutvf}};
    values.insert(r.months);
    testsupport::addRow(table, values);
}

PairPrint ChangeCertificatesTest::snapshotOf(const QString& table)
{
    return [this, table](const CertificatePair& pair) {
        printed << pair;
        if (table == QStringLiteral("ZminmTmp.dbf"))
            snapshots << planRows();
        else if (table == QStringLiteral("ZmmsiTmp.dbf"))
            snapshots << specialFundPlanRows();
        else
            snapshots << certificateRows(true);
    };
}

QStringList ChangeCertificatesTest::certificateRows(bool names)
{
    SqlQuery query(dm().ADOConnection2, QStringLiteral("SELECT * FROM \"ZmnriTmp.dbf\""));
    query.open();
    const MemTable& rows = query.rows();
    QStringList out;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QString line = QStringLiteral("%1: %2 %3 %4")
                           .arg(text(rows, row, "KEKVR"), text(rows, row, "SUTVGR"), text(rows, row, "SUTVSGR"),
                                text(rows, row, "SUTVTGR"));
        const QString name = FixUkrLetters(text(rows, row, "NKEKVR").trimmed());
        if (names && !name.isEmpty())
            line += QLatin1Char(' ') + name;
        out << line;
    }
    return out;
}

QStringList ChangeCertificatesTest::planRows()
{
    SqlQuery query(dm().ADOConnection2, QStringLiteral("SELECT * FROM \"ZminmTmp.dbf\""));
    query.open();
    const MemTable& rows = query.rows();
    QStringList out;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList sums{text(rows, row, "SUTVRR")};
        for (int month = 1; month <= 12; ++month)
            sums << text(rows, row, QStringLiteral("SUTV%1R").arg(month).toLatin1().constData());
        out << QStringLiteral("%1 %2/%3 %4: %5")
                   .arg(text(rows, row, "KEKVR"), text(rows, row, "KPKR"), text(rows, row, "KFKR"),
                        text(rows, row, "KVKR"), sums.join(QLatin1Char(' ')));
    }
    return out;
}

QStringList ChangeCertificatesTest::specialFundPlanRows()
{
    SqlQuery query(dm().ADOConnection2, QStringLiteral("SELECT * FROM \"ZmmsiTmp.dbf\""));
    query.open();
    const MemTable& rows = query.rows();
    const auto text = [&rows](int row, const QString& field) {
        const QVariant v = rows.value(row, rows.fieldIndex(field));
        return v.isNull() ? QStringLiteral("null") : displaymask::formatValue(v, QString());
    };
    QStringList out;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList sums{text(row, QStringLiteral("SUTVFR"))};
        for (int month = 1; month <= 12; ++month)
            sums << text(row, QStringLiteral("SUTVF%1R").arg(month));
        QString line = QStringLiteral("%1 %2: %3")
                           .arg(text(row, QStringLiteral("KODR")), text(row, QStringLiteral("SKR")), sums.join(u' '));
        const QString name = FixUkrLetters(text(row, QStringLiteral("NKODR")).trimmed());
        if (!name.isEmpty())
            line += QLatin1Char(' ') + name;
        out << line;
    }
    return out;
}
