// torvenix-demodb: every file it writes has the layout of the table (read
// back by python3-dbf), the output is the same on every run, and the demo
// reference set passes the program's own checks.
#include "layouts/TableLayouts.h"

#include "budget/YearTables.h"

#include "core/values/AccountChecks.h"
#include "dbf/CodePage.h"
#include "dbf/DbfFile.h"
#include "dbf/DbfTable.h"
#include "dbf/TableFiles.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/Today.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using layouts::TableLayout;
using testsupport::TempFolder;

namespace {

void runDemodb(const QString& folder)
{
    QProcess process;
    process.start(testsupport::binDir() + QStringLiteral("/torvenix-demodb"), {folder});
    ASSERT_TRUE(testsupport::Ended(process));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Relative paths of every .dbf under the folder ("PM.dbf", "NDI/Bnk.dbf").
QStringList tableFiles(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("*.dbf"), QStringLiteral("*.DBF"), QStringLiteral("*.Dbf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

class DemoDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder;
        s_today = new testsupport::Today;
        runDemodb(s_folder->path());
    }
    static void TearDownTestSuite()
    {
        delete s_today;
        s_today = nullptr;
        delete s_folder;
        s_folder = nullptr;
    }

    // The day the tool wrote the database on, which names its year tables:
    // of the days around its run, the one whose estimate table it made.
    static QDate writtenOn()
    {
        return s_today->matching([](const QDate& day) {
            return tablefiles::find(folder(), YearTableName(YearTableFamily::Estimate, ScheduleKind::Allocations, day))
                .has_value();
        });
    }

    static QString folder() { return s_folder->path(); }
    static QString ndi() { return tablefiles::subfolder(folder(), QStringLiteral("NDI")); }

    static DbfTable openTable(const QString& folderPath, const char* name)
    {
        DbfTable table;
        table.open(tablefiles::path(folderPath, QString::fromLatin1(name)), DbfFile::Access::ReadOnly);
        return table;
    }

    static inline TempFolder* s_folder = nullptr;
    static inline testsupport::Today* s_today = nullptr;
};

// Prints {relative path: ["NAME T(len,dec)", ...]} for every table it finds.
const char* kStructureScript = R"(
import dbf, json, os, sys
root = sys.argv[1]
out = {}
for folder, _, files in os.walk(root):
    for name in files:
        if name.lower().endswith('.dbf'):
            path = os.path.join(folder, name)
            t = dbf.Table(path)
            t.open()
            out[os.path.relpath(path, root)] = [s.upper() for s in t.structure()]
            t.close()
print(json.dumps(out))
)";

QString describe(const DbfFieldDef& field)
{
    const QString name = field.name.toUpper();
    switch (field.type) {
    case DbfType::Date:
        return name + QStringLiteral(" D");
    case DbfType::Numeric:
        return QStringLiteral("%1 N(%2,%3)").arg(name).arg(field.length).arg(field.decimals);
    default:
        return QStringLiteral("%1 %2(%3)").arg(name).arg(QChar(char(field.type))).arg(field.length);
    }
}

TEST_F(DemoDatabase, WritesEveryInstalledTableWithItsLayout)
{
    // The files written are exactly the templates, documents and references,
    // and this year's demo estimate with its schedule and its changes.
    QStringList expected;
    for (const auto& layout : layouts::allLayouts()) {
        using layouts::Role;
        if (layout.role != Role::Template && layout.role != Role::Reference && layout.role != Role::Document)
            continue;
        expected << (layout.folder == layouts::Folder::Ndi ? QStringLiteral("NDI/") : QString()) + layout.fileName;
    }
    for (const auto family :
         {YearTableFamily::Estimate, YearTableFamily::Schedule, YearTableFamily::AnnualCertificate,
          YearTableFamily::MonthlyCertificate, YearTableFamily::Change, YearTableFamily::ManagerChange})
        expected << YearTableName(family, ScheduleKind::Allocations, writtenOn());
    expected.sort();
    EXPECT_EQ(tableFiles(folder()).join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());

    for (const QString& relative : tableFiles(folder())) {
        SCOPED_TRACE(relative.toStdString());
        const TableLayout* layout = layouts::findLayout(QFileInfo(relative).fileName());
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(relative.startsWith(QLatin1String("NDI/")), layout->folder == layouts::Folder::Ndi);
        const DbfFile file = DbfFile::open(QDir(folder()).filePath(relative));
        EXPECT_EQ(file.header().codePageMark, layout->codePageMark);
        ASSERT_EQ(file.fields().size(), layout->fields.size());
        for (std::size_t i = 0; i < layout->fields.size(); ++i)
            EXPECT_EQ(describe(DbfFieldDef{file.fields()[i].name, file.fields()[i].type, file.fields()[i].length,
                                           file.fields()[i].decimals}),
                      describe(layout->fields[i]));
    }
}

TEST_F(DemoDatabase, PythonDbfReadsEveryFileWithTheLayoutOfTheTable)
{
    if (!testsupport::pythonHas(QStringLiteral("dbf")))
        GTEST_SKIP() << "python3-dbf is not installed";
    const auto result = testsupport::runPython(QString::fromLatin1(kStructureScript), {folder()});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject tables = QJsonDocument::fromJson(result.out.toUtf8()).object();
    EXPECT_EQ(tables.size(), tableFiles(folder()).size());
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const TableLayout* layout = layouts::findLayout(QFileInfo(it.key()).fileName());
        ASSERT_NE(layout, nullptr);
        QStringList want;
        for (const auto& field : layout->fields)
            want << describe(field);
        QStringList got;
        for (const auto& value : it.value().toArray())
            got << value.toString();
        EXPECT_EQ(got, want);
    }
}

TEST_F(DemoDatabase, SameBytesOnEveryRunApartFromHeaderDates)
{
    TempFolder second;
    runDemodb(second.path());
    // A run in another year names and dates its year tables by that year:
    // when the year turned after the suite's run, this run is compared with
    // one more run of its own year (the clock cannot turn twice in a test).
    QString first = folder();
    TempFolder sameYear;
    const QString estimate = YearTableName(YearTableFamily::Estimate, ScheduleKind::Allocations, writtenOn());
    if (!tablefiles::find(second.path(), estimate).has_value()) {
        runDemodb(sameYear.path());
        first = sameYear.path();
    }
    const QStringList files = tableFiles(first);
    ASSERT_EQ(tableFiles(second.path()), files);
    for (const QString& relative : files + QStringList{QStringLiteral("DA2Zur.INI")}) {
        QByteArray a = testsupport::readFile(QDir(first).filePath(relative));
        QByteArray b = testsupport::readFile(QDir(second.path()).filePath(relative));
        ASSERT_EQ(a.size(), b.size()) << relative.toStdString();
        if (relative.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) {
            a.replace(1, 3, "\0\0\0", 3);  // the date of the last update
            b.replace(1, 3, "\0\0\0", 3);
        }
        EXPECT_EQ(a, b) << relative.toStdString();
    }
}

TEST_F(DemoDatabase, SettingsFileAgreesWithTheReferenceSet)
{
    const QByteArray bytes = testsupport::readFile(QDir(folder()).filePath(QStringLiteral("DA2Zur.INI")));
    const QString text = codepage::decode(TextCodec::Cp1251, bytes.constData(), std::size_t(bytes.size()));
    QMap<QString, QString> ini;
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QLatin1String("[DBConnection]"));
    for (const QString& line : lines.mid(1)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        ASSERT_GT(eq, 0) << line.toStdString();
        ini.insert(line.left(eq), line.mid(eq + 1));
    }
    const QStringList keys = {"NameR", "EDRPOU", "MFOCA", "NameCA", "NameK", "MFOA",    "NameA", "EdrpouK", "EdrpouCA",
                              "BUDG",  "SumK",   "Vrosp", "NReg",   "MFOI",  "Ker",     "PKer",  "Buh",     "Vik",
                              "DVik",  "PBuh",   "cxRiv", "cxSrk",  "cxObl", "NameTer", "Keru",  "PKeru",   "VddR0"};
    for (const QString& key : keys)
        EXPECT_TRUE(ini.contains(key)) << key.toStdString();
    EXPECT_EQ(ini.value(QStringLiteral("MFOA")), QLatin1String("614053"));
    EXPECT_EQ(ini.value(QStringLiteral("MFOCA")), QLatin1String("563317"));
    EXPECT_EQ(ini.value(QStringLiteral("SumK")), QStringLiteral("грн."));
    for (const char* key : {"EDRPOU", "EdrpouK", "EdrpouCA"})
        EXPECT_TRUE(IsEdrpouValid(ini.value(QLatin1String(key)))) << key;

    // Both bank codes are banks of the reference set, with the same names.
    DbfTable banks = openTable(ndi(), "Bnk.dbf");
    QMap<qlonglong, QString> bankNames;
    for (bool ok = banks.first(); ok; ok = banks.next())
        bankNames.insert(banks.value(QStringLiteral("MFO")).toLongLong(),
                         banks.value(QStringLiteral("NAZ")).toString());
    EXPECT_TRUE(bankNames.contains(614053));
    EXPECT_TRUE(bankNames.contains(563317));

    // BUDG names a row of the budgets (code, departmental code, kind, name).
    const QStringList budg = ini.value(QStringLiteral("BUDG")).split(QLatin1Char('-'));
    ASSERT_EQ(budg.size(), 4);
    DbfTable budgets = openTable(ndi(), "Budget.dbf");
    bool found = false;
    QStringList kinds;
    for (bool ok = budgets.first(); ok; ok = budgets.next()) {
        kinds << budgets.value(QStringLiteral("VIDB")).toString();
        if (budgets.value(QStringLiteral("CODE")).toString() == budg[0]
            && budgets.value(QStringLiteral("KVK")).toString() == budg[1]
            && budgets.value(QStringLiteral("VIDB")).toString() == budg[2])
            found = true;
    }
    EXPECT_TRUE(found);
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("ДБ"), QStringLiteral("ПКВМБ"), QStringLiteral("ТКВМБ")}));
}

TEST_F(DemoDatabase, AccountsAndCodesPassTheChecks)
{
    const QString mfoa = QStringLiteral("614053");
    const QString mfoca = QStringLiteral("563317");
    auto text = [](const DbfTable& t, const char* field) { return t.value(QLatin1String(field)).toString().trimmed(); };

    // The institution's accounts: a classic account by its control digit in
    // the expenditure bank, an IBAN in either bank of the servicing body.
    int classic = 0, ibans = 0;
    DbfTable accounts = openTable(ndi(), "Accounts.dbf");
    for (bool ok = accounts.first(); ok; ok = accounts.next()) {
        const QString a = text(accounts, "ACCOUNT");
        const bool iban = IsIbanForm(a);
        (iban ? ibans : classic)++;
        EXPECT_TRUE(iban ? !OrventaBankOfIban(a).isEmpty() : IsAccountValid(mfoa, a)) << a.toStdString();
    }
    EXPECT_GT(classic, 0);
    EXPECT_GT(ibans, 0);

    // Source accounts of distributions: in the revenue bank for the state
    // budget's programmes, in the expenditure bank for the local ones.
    DbfTable sources = openTable(ndi(), "AccDistr.dbf");
    for (bool ok = sources.first(); ok; ok = sources.next()) {
        const QString a = text(sources, "ACCOUNT");
        const bool state = sources.value(QStringLiteral("KPK")).toLongLong() >= 1000000;
        const QString bank = state ? mfoca : mfoa;
        EXPECT_TRUE(IsAccountValid(bank, a) || IsIbanValid(bank, a)) << a.toStdString();
    }

    // Recipient accounts carry their bank and a valid identification code.
    DbfTable recipients = openTable(ndi(), "AccDisKr.dbf");
    for (bool ok = recipients.first(); ok; ok = recipients.next()) {
        const QString a = text(recipients, "ACCOUNT");
        const QString bank = text(recipients, "MFOP");
        EXPECT_TRUE(IsAccountValid(bank, a) || IsIbanValid(bank, a)) << a.toStdString();
        EXPECT_TRUE(IsEdrpouValid(text(recipients, "KOKPO")));
    }

    // Payees: a classic account with its bank, an IBAN with bank code 0.
    DbfTable payees = openTable(ndi(), "Otrim.dbf");
    int rows = 0;
    for (bool ok = payees.first(); ok; ok = payees.next(), ++rows) {
        const QString a = text(payees, "SCEP");
        if (a.startsWith(QLatin1String("UA"))) {
            EXPECT_EQ(text(payees, "MFOP"), QLatin1String("0"));
            EXPECT_EQ(a.mid(2, 2), IbanCheckDigits(a)) << a.toStdString();
        } else {
            EXPECT_TRUE(CheckAccountDigit(text(payees, "MFOP"), a)) << a.toStdString();
        }
        EXPECT_TRUE(IsEdrpouValid(text(payees, "KOKPO")));
        EXPECT_FALSE(text(payees, "POLUT").contains(QLatin1Char('?')));
    }
    EXPECT_GE(rows, 4);

    DbfTable network = openTable(folder(), "Fpo.dbf");
    for (bool ok = network.first(); ok; ok = network.next())
        EXPECT_TRUE(IsEdrpouValid(text(network, "KOKPO")));
}

// Every order line carries the chosen budget's network code in Order.dbf's
// KOKPOR, narrower than the budgets' own column: each budget the orders
// serve (those of local budgets) has a code that fits it, so that the demo
// takes the orders' road on either of them.
TEST_F(DemoDatabase, EveryLocalBudgetsNetworkCodeFitsTheOrderLines)
{
    const TableLayout* orders = layouts::findLayout(QStringLiteral("Order.dbf"));
    ASSERT_NE(orders, nullptr);
    int width = 0;
    for (const auto& field : orders->fields) {
        if (field.name.compare(QLatin1String("KOKPOR"), Qt::CaseInsensitive) == 0)
            width = field.length;
    }
    ASSERT_GT(width, 0);
    int local = 0;
    DbfTable budgets = openTable(ndi(), "Budget.dbf");
    for (bool ok = budgets.first(); ok; ok = budgets.next()) {
        const QString kind = budgets.value(QStringLiteral("VIDB")).toString().trimmed();
        if (kind != QStringLiteral("ПКВМБ") && kind != QStringLiteral("ТКВМБ"))
            continue;
        ++local;
        const QString code = QString::number(budgets.value(QStringLiteral("KPOL")).toLongLong());
        EXPECT_LE(code.size(), width) << budgets.value(QStringLiteral("CODE")).toString().toStdString() << " "
                                      << code.toStdString();
    }
    EXPECT_EQ(local, 2);
}

TEST_F(DemoDatabase, EconomicCodesAreTheChosenSubsetWithTheirGroups)
{
    QList<int> codes;
    DbfTable economic = openTable(ndi(), "Klstt.dbf");
    for (bool ok = economic.first(); ok; ok = economic.next())
        codes << economic.value(QStringLiteral("KEKV")).toInt();
    const QList<int> detailed = {2111, 2120, 2210, 2240, 2250, 2270, 2282, 2610, 2620, 2800, 3110, 3210, 9000};
    for (int code : detailed) {
        EXPECT_TRUE(codes.contains(code)) << code;
        // Every group above a code is in the dictionary too.
        for (int group : {code / 10 * 10, code / 100 * 100, code / 1000 * 1000})
            EXPECT_TRUE(codes.contains(group)) << code << " " << group;
    }
    QList<int> sorted = codes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(codes, sorted);
}

// The usage is asked for or given for a wrong call; nothing is written
// then, least of all a folder named after an option.
TEST(DemoDatabaseTool, AnswersOptionsWithItsUsageAndWritesNothing)
{
    struct Case {
        QStringList args;
        bool succeeds;       // exit code 0
        bool usageOnStdout;  // else on stderr
    };
    const Case cases[] = {
        {{}, false, false},
        {{QStringLiteral("--help")}, true, true},
        {{QStringLiteral("-h")}, true, true},
        {{QStringLiteral("-x")}, false, false},
        {{QStringLiteral("--folder")}, false, false},
        {{QStringLiteral("one"), QStringLiteral("two")}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        TempFolder cwd;
        QProcess process;
        process.setWorkingDirectory(cwd.path());
        process.start(testsupport::binDir() + QStringLiteral("/torvenix-demodb"), c.args);
        ASSERT_TRUE(testsupport::Ended(process));
        EXPECT_EQ(process.exitCode() == 0, c.succeeds) << process.exitCode();
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        EXPECT_TRUE((c.usageOnStdout ? out : err).contains("Usage: torvenix-demodb FOLDER"))
            << out.data() << err.data();
        EXPECT_TRUE(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

}  // namespace

TEST_F(DemoDatabase, TheEstimateOfTheYearAgreesWithTheReferenceSetAndItsOwnSums)
{
    auto codes = [](const QString& folderPath, const char* table, const char* field) {
        QSet<qlonglong> out;
        DbfTable t = openTable(folderPath, table);
        for (bool ok = t.first(); ok; ok = t.next())
            out.insert(t.value(QLatin1String(field)).toLongLong());
        return out;
    };
    const QSet<qlonglong> units = codes(folder(), "Fpo.dbf", "KPOL");
    const QSet<qlonglong> programmes = codes(ndi(), "Pklvid.dbf", "KPK");
    const QSet<qlonglong> economic = codes(ndi(), "Klstt.dbf", "KEKV");
    auto money = [](const DbfTable& t, const QString& field) { return Money::fromDouble(t.value(field).toDouble()); };

    const QByteArray estimate =
        YearTableName(YearTableFamily::Estimate, ScheduleKind::Allocations, writtenOn()).toLatin1();
    DbfTable rows = openTable(folder(), estimate.constData());
    int annual = 0, monthly = 0;
    for (bool ok = rows.first(); ok; ok = rows.next()) {
        const qlonglong kekv = rows.value(QStringLiteral("KEKV")).toLongLong();
        SCOPED_TRACE(kekv);
        EXPECT_TRUE(units.contains(rows.value(QStringLiteral("KPOL")).toLongLong()));
        EXPECT_TRUE(programmes.contains(rows.value(QStringLiteral("KPK")).toLongLong()));
        EXPECT_TRUE(economic.contains(kekv));
        const int sk = rows.value(QStringLiteral("SK")).toInt();
        // The special fund is its parts; the year total its months.
        EXPECT_EQ(money(rows, QStringLiteral("SUTVSG")), money(rows, QStringLiteral("SUTVS"))
                                                             + money(rows, QStringLiteral("SUTVD"))
                                                             + money(rows, QStringLiteral("SUTVI")));
        Money months;
        for (int m = 1; m <= 12; ++m)
            months += money(rows, QStringLiteral("SUTV%1").arg(m));
        EXPECT_EQ(money(rows, QStringLiteral("SUTVR")), months);
        (sk == 10 ? annual : monthly)++;
        EXPECT_TRUE(sk == 10 || sk == 11) << sk;
    }
    EXPECT_GT(annual, 0);
    EXPECT_GT(monthly, 0);
}

TEST_F(DemoDatabase, TheChangesOfTheYearAgreeWithTheirCertificatesAndTheirOwnSums)
{
    auto money = [](const DbfTable& t, const char* field) {
        return Money::fromDouble(t.value(QLatin1String(field)).toDouble());
    };
    auto table = [this](YearTableFamily family) {
        const QByteArray name = YearTableName(family, ScheduleKind::Allocations, writtenOn()).toLatin1();
        return openTable(folder(), name.constData());
    };
    // Sums by certificate, codes and row code: of the certificates in
    // thousands, of the change rows in hryvnias.
    QMap<QString, Money> certificates, changes;
    auto key = [](const DbfTable& t, const char* number) {
        return QStringLiteral("%1/%2/%3/%4")
            .arg(t.value(QLatin1String(number)).toString().trimmed())
            .arg(t.value(QStringLiteral("KPK")).toLongLong())
            .arg(t.value(QStringLiteral("KEKV")).toLongLong())
            .arg(t.value(QStringLiteral("SK")).toLongLong());
    };
    for (const auto family : {YearTableFamily::AnnualCertificate, YearTableFamily::MonthlyCertificate}) {
        DbfTable rows = table(family);
        for (bool ok = rows.first(); ok; ok = rows.next()) {
            const bool annual = family == YearTableFamily::AnnualCertificate;
            certificates[key(rows, "NMIN") + QStringLiteral("/G")] += money(rows, annual ? "SUTVG" : "SUTVR");
            certificates[key(rows, "NMIN") + QStringLiteral("/S")] += annual ? money(rows, "SUTVSG") : Money();
        }
    }
    for (const auto family : {YearTableFamily::Change, YearTableFamily::ManagerChange}) {
        DbfTable rows = table(family);
        int count = 0;
        for (bool ok = rows.first(); ok; ok = rows.next(), ++count) {
            EXPECT_EQ(money(rows, "SUTVSG"), money(rows, "SUTVS") + money(rows, "SUTVD") + money(rows, "SUTVI"));
            Money months;
            for (int m = 1; m <= 12; ++m)
                months += money(rows, QStringLiteral("SUTV%1").arg(m).toLatin1().constData());
            EXPECT_EQ(money(rows, "SUTVR"), months);
            EXPECT_EQ(rows.value(QStringLiteral("DAT")).toDate().year(), writtenOn().year());
            if (family == YearTableFamily::Change) {
                const bool annual = rows.value(QStringLiteral("SK")).toInt() == 10;
                changes[key(rows, "NOM") + QStringLiteral("/G")] += money(rows, annual ? "SUTVG" : "SUTVR");
                changes[key(rows, "NOM") + QStringLiteral("/S")] += money(rows, "SUTVSG");
            }
        }
        EXPECT_GT(count, 0);
    }
    ASSERT_EQ(changes.keys(), certificates.keys());
    for (auto it = changes.begin(); it != changes.end(); ++it)
        EXPECT_EQ(it.value().kopecks(), certificates.value(it.key()).kopecks() * 1000) << it.key().toStdString();
}
