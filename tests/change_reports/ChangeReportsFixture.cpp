/*
 * Fills the year tables of certificate changes in a demo database, plays the user who picks a
 * certificate, and reads the resulting work tables back as text. addChange writes to the table
 * that changeTable names from source, a kind and the fixture's day, so a test sets source before
 * it adds rows. The callbacks from pick and cancel run when a builder calls them and log what they
 * were offered in shownLists. workRows and planWorkRows both go through rowsOf, so a whole table
 * compares as a list of strings.
 */
#include "ChangeReportsFixture.h"

#include "budget/YearTables.h"
#include "budget/certificates/ChangeBuildSteps.h"
#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "db/SqlQuery.h"
#include "print/DisplayMask.h"


ChangeReportsTest::ChangeReportsTest()
{
    // The empty table exists before a test body runs, so a test without change rows still has one
    // to open.
    EXPECT_TRUE(CreateMissingYearTable(demo.path(), changeTable()));
}

QString ChangeReportsTest::changeTable(ScheduleKind kind) const
{
    return changebuild::ChangeTableName(source, kind, today.before());
}

void ChangeReportsTest::addChange(const Change& c, ScheduleKind kind)
{
    // The constructor makes only the table of the default source and kind; loans or another
    // register get theirs here.
    CreateMissingYearTable(demo.path(), changeTable(kind));
    QVariantMap values{{"BUDGET", QString::fromUtf8(c.budget)},
                       {"SRK", c.srk},
                       {"NR", c.nr},
                       {"NOM", QString::fromUtf8(c.nom)},
                       {"DAT", c.dat},
                       {"KVK", c.kvk},
                       {"KPOL", c.kpol},
                       {"UOR", c.uor},
                       {"VOR", c.vor},
                       {"KPK", c.kpk},
                       {"KFK", c.kfk},
                       {"KEKV", c.kekv},
                       {"SK", c.sk}};
    // Merged last, so a sum with the same key as a field above replaces it.
    values.insert(c.sums);
    testsupport::addRow(changeTable(kind), values);
}

CertificateChoice ChangeReportsTest::pick(const QString& nom, int nr, int kpol)
{
    // The callback holds this and logs through it, so it must not outlive the fixture.
    return [this, nom, nr, kpol](MemTable& list) {
        const auto value = [&list](int row, const char* field) {
            return list.value(row, list.fieldIndex(QString::fromLatin1(field)));
        };
        // The lists by institution show its network code and name as well.
        const bool byInstitution = list.fieldIndex(QStringLiteral("KPOL")) >= 0;
        QStringList shown;
        int chosen = -1;
        for (int row = 0; row < list.rowCount(); ++row) {
            const QString n = value(row, "NOM").toString().trimmed();
            const int r = int(value(row, "NR").toLongLong());
            const int k = int(value(row, "KPOL").toLongLong());
            QString line = QStringLiteral("%1 %2 %3 %4")
                               .arg(r)
                               .arg(n)
                               .arg(displaymask::formatValue(value(row, "DAT"), QStringLiteral("yyyy-mm-dd")))
                               .arg(value(row, "SK").toLongLong());
            if (byInstitution)
                line += QStringLiteral(" %1 %2").arg(k).arg(FixUkrLetters(value(row, "NPOR").toString().trimmed()));
            shown << line;
            // The first match wins, but the loop runs on so that the whole list is logged. An nr
            // or kpol of 0 matches any row.
            if (chosen < 0 && n == nom.trimmed() && (nr == 0 || r == nr) && (kpol == 0 || k == kpol))
                chosen = row;
        }
        shownLists << shown;
        // No match gives the same empty string as cancel(), with the list already logged.
        if (chosen < 0)
            return QString();
        // Certificates can share a number, such as "7 15" and "9 15", so the current row tells
        // them apart where the returned text cannot.
        list.setCurrentRow(chosen);
        return nom;
    };
}

CertificateChoice ChangeReportsTest::cancel()
{
    return [this](MemTable& list) {
        // Only the row count is kept, as a list of one string.
        shownLists << QStringList{QString::number(list.rowCount())};
        return QString();
    };
}

namespace {

// A work table of the change registers in stored order, a line per row with
// its codes and two sums.
QStringList rowsOf(const char* table, const char* firstSum, const char* secondSum, const QString& extraColumns)
{
    // No ORDER BY, so that the tests see the order in which the builder stored the rows.
    SqlQuery query(dm().ADOConnection2, QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(table)));
    query.open();
    const MemTable& rows = query.rows();
    auto text = [&rows](int row, const char* field) {
        // An empty value must not read as 0, so null has its own word.
        const QVariant v = rows.value(row, rows.fieldIndex(QString::fromLatin1(field)));
        return v.isNull() ? QStringLiteral("null") : displaymask::formatValue(v, QString());
    };
    QStringList out;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QString line = QStringLiteral("%1/%2/%3 uor=%4 kpol=%5 srk=%6: %7 %8")
                           .arg(text(row, "KPKR"), text(row, "KFKR"), text(row, "KEKVR"), text(row, "UORR"),
                                text(row, "KPOLR"), text(row, "SRKR"), text(row, firstSum), text(row, secondSum));
        // "NR VORR" adds " NR=7 VORR=0" to a line; the empty default adds nothing.
        for (const QString& extra : extraColumns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            line += QLatin1Char(' ') + extra + QLatin1Char('=') + text(row, extra.toLatin1().constData());
        out << line;
    }
    return out;
}

}  // namespace

QStringList ChangeReportsTest::workRows(const QString& extraColumns) const
{
    return rowsOf("ZminrTmp.dbf", "SUTVGR", "SUTVSGR", extraColumns);
}

QStringList ChangeReportsTest::planWorkRows(const QString& extraColumns) const
{
    return rowsOf("ZminmTmp.dbf", "SUTVRR", "SUTV1R", extraColumns);
}
