// The distribution exchange file: the two layouts compared with their
// references and read back by python3-dbf, the value rules, the name and the
// place of the file, and what the user sees when nothing is marked or a write
// fails.
#include "DistributionFixture.h"

#include "core/values/LetterMaps.h"
#include "core/settings/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "dbf/DbfFile.h"
#include "demodb/DemoCodes.h"
#include "demodb/DemoReferenceSet.h"
#include "distribution/DistributionExchangeFile.h"
#include "distribution/DistributionRegister.h"
#include "support/ExchangeSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kVdd = QStringLiteral("Vdd.dbf");
// Sixty characters, with the Ukrainian і that the file keeps as the Latin i.
const QString kLongNote = QStringLiteral("Фінансування видатків на оплату праці лікарів лікарні ІІ кв.");

// A test's document goes through three steps in order: lines are added to Vdd.dbf on disk, open()
// loads them into the register, and mark() flags rows of the loaded table. Marking has to come
// last because its row numbers index the loaded lines.
class DistributionExchangeTest : public DistributionTest {
public:
    // Used both as the account in the lines and as the folder name in accountFolder(), so the two
    // have to give the same text.
    static QString sourceIban() { return ibanOf(QLatin1String(kRevenueBank), QStringLiteral("0351122301070000041")); }
    static QString recipientIban()
    {
        return ibanOf(QLatin1String(kExpenditureBank), QStringLiteral("0351222301070000013"));
    }

    // An allocation document of four lines from the IBAN source account:
    // the first and last marked (an IBAN recipient with a long note; fund 7
    // with a classic account), an unmarked line and a deleted one between.
    void allocationDocument()
    {
        // Texts are put in with their і already mapped to the Latin i, the form that the read-back
        // below expects. Whatever is not named here or in a line's own changes keeps the default
        // of addLine().
        const QVariantMap common{{QStringLiteral("NLSA"), sourceIban()},
                                 {QStringLiteral("NOB"),
                                  MapUkrLettersSimple(QStringLiteral("ГУ Орвенти у Київській області"))},
                                 {QStringLiteral("PON"), QStringLiteral("Директор")},
                                 {QStringLiteral("FB"), QStringLiteral("Н. В. Шевчук")},
                                 {QStringLiteral("POB"), MapUkrLettersSimple(QStringLiteral("Головний бухгалтер"))}};
        // SK is not given, so the fund is addLine()'s default 1, which the file must show as 0. S0
        // agrees with its parts: 1500.25 + 0.0.
        addLine(kVdd, with(common, {{QStringLiteral("NLSK"), recipientIban()},
                                    {QStringLiteral("MFO"), 0},
                                    {QStringLiteral("S0"), 1500.25},
                                    {QStringLiteral("S1"), 1500.25},
                                    {QStringLiteral("S2"), 0.0},
                                    {QStringLiteral("KOBL"), 10},
                                    {QStringLiteral("NAZ"), MapUkrLettersSimple(kLongNote)},
                                    {QStringLiteral("KOD"), 25010100}}));
        addLine(kVdd, with(common, {{QStringLiteral("KEKV"), 2210}}));
        addLine(kVdd, with(common, {{QStringLiteral("KEKV"), 2240}}));
        // Covers the other side of each rule: a classic account instead of an IBAN, fund 7 that is
        // written as 6, and a NAZB with outer spaces that must be trimmed.
        addLine(kVdd,
                with(common,
                     {{QStringLiteral("KPOL"), 104514},
                      {QStringLiteral("VOR"), 1},
                      {QStringLiteral("KRAJ"), 1},
                      {QStringLiteral("NRA"), MapUkrLettersSimple(QStringLiteral("Фастівське управління Орвенти"))},
                      {QStringLiteral("KOKPO"), edrpouOf("0199351")},
                      {QStringLiteral("POLUT"), MapUkrLettersSimple(QStringLiteral("Центральна районна лікарня"))},
                      {QStringLiteral("NLSK"),
                       classicAccount(QLatin1String(kExpenditureBank), QStringLiteral("35120230107014"))},
                      {QStringLiteral("NAZB"), QStringLiteral("  Орвента (видатки) ")},
                      {QStringLiteral("SK"), 7},
                      {QStringLiteral("S0"), 250.5},
                      {QStringLiteral("S2"), 250.5}}));
        open();
        // KVKD is the state of a loaded row: 4 is marked, 3 deleted, 0 neither. It is set after
        // open() because only the loaded copy is meant to change.
        lines.setValue(2, lines.fieldIndex(u"KVKD"), 3);  // deleted since the load
        mark({0, 3});
    }

    // A transfer document: two budgets of the finance ministry's list, the
    // special and the general fund, the revenue codes in KOD.
    void transferDocument()
    {
        // DK 30 is what turns the file name into vdt_. The empty strings and the zero MFO are
        // there to replace addLine()'s defaults, which would otherwise fill these columns.
        const QVariantMap transfer{{QStringLiteral("DK"), 30},           {QStringLiteral("NLSA"), sourceIban()},
                                   {QStringLiteral("KOBL"), 10},         {QStringLiteral("KOKPO"), QString()},
                                   {QStringLiteral("POLUT"), QString()}, {QStringLiteral("NAZB"), QString()},
                                   {QStringLiteral("MFO"), 0},           {QStringLiteral("KPOL"), 104512},
                                   {QStringLiteral("S1"), 0.0}};
        // The recipient is a ten-digit budget code, not an account: the file must carry it in MF
        // and leave NLSK empty. KOD likewise moves to KKD.
        addLine(kVdd, with(transfer, {{QStringLiteral("NLSK"), QStringLiteral("1052100000")},
                                      {QStringLiteral("VOR"), 21},
                                      {QStringLiteral("SK"), 6},
                                      {QStringLiteral("KEKV"), 2620},
                                      {QStringLiteral("KOD"), 25010100},
                                      {QStringLiteral("S0"), 3000.0},
                                      {QStringLiteral("S2"), 3000.0},
                                      {QStringLiteral("NAZ"), MapUkrLettersSimple(kLongNote)}}));
        addLine(kVdd, with(transfer, {{QStringLiteral("NLSK"), QStringLiteral("1050300000")},
                                      {QStringLiteral("VOR"), 3},
                                      {QStringLiteral("SK"), 0},
                                      {QStringLiteral("KEKV"), 2620},
                                      {QStringLiteral("KOD"), 24060300},
                                      {QStringLiteral("S0"), 700.0},
                                      {QStringLiteral("S2"), 700.0}}));
        open();
        mark({0, 1});
    }

    // Takes the base map by value, so the shared map stays as it was for the next line; a key
    // present in both gets the value from the changes.
    static QVariantMap with(QVariantMap values, const QVariantMap& changes)
    {
        for (auto it = changes.begin(); it != changes.end(); ++it)
            values.insert(it.key(), it.value());
        return values;
    }

    // Messages shown while loading are dropped, so the tests can compare the sink with exactly
    // what the export says.
    void open()
    {
        reg.open(QDate::currentDate());
        sink.shown.clear();
    }

    // Writes to the loaded table only; the 4 must not reach Vdd.dbf, which the reference test
    // checks.
    void mark(std::initializer_list<int> rows)
    {
        for (int row : rows)
            lines.setValue(row, lines.fieldIndex(u"KVKD"), 4);
    }

    // Gives the raw KVKD of every row in row order, so a deleted line shows as 3 beside the marked
    // ones with 4.
    QList<int> marks() const
    {
        QList<int> out;
        for (int row = 0; row < lines.rowCount(); ++row)
            out << lines.value(row, u"KVKD").toInt();
        return out;
    }

    // The export puts its file in a folder named after the source account below the chosen place,
    // unless that place already bears the name.
    QString accountFolder() const { return media.path() + QLatin1Char('/') + sourceIban(); }

    DistributionRegister reg{sources};
    // A reference into the register, so it must be declared after reg: members are initialised in
    // the order of declaration.
    MemTable& lines = reg.dxMemR_DR;
    // The destination medium, kept apart from the demo database folder so that the work copy and
    // the finished file can be told from each other.
    testsupport::TempFolder media;
};

// Both documents go through the same register and the same account, so the second file lands
// beside the first and one Python run can read the two.
TEST_F(DistributionExchangeTest, TheTwoLayoutsGiveTheReferenceFiles)
{
    // The allocation starts with the marks 4, 0, 3, 4 and must end with 0, 0, 3, 0: only the fours
    // are cleared, the deleted line keeps its 3. The 104512 in its name is not taken from the
    // lines, whose KPOL values are 104513 and 104514.
    const struct {
        void (DistributionExchangeTest::*document)();
        const char* name;
        int fields;
        QList<int> marksAfter;
    } cases[] = {
        {&DistributionExchangeTest::allocationDocument, "vdd_104512.dbf", 39, {0, 0, 3, 0}},
        {&DistributionExchangeTest::transferDocument, "vdt_104512.dbf", 41, {0, 0}},
    };
    for (const auto& c : cases) {
        // Without this the two transfer lines would be added behind the four of the allocation,
        // and the row numbers given to mark() would hit the wrong lines.
        emptyTable(kVdd);
        (this->*c.document)();
        // Neither the row where a walk over the lines begins nor, in the allocation, one that is
        // exported, so a cursor left behind by the export would show.
        lines.setCurrentRow(1);
        testsupport::SaveChooser chooser(media.path());
        const ExchangeWriteResult result = reg.writeExchangeFile(chooser);
        const QString name = QString::fromLatin1(c.name);
        const QString path = accountFolder() + QLatin1Char('/') + name;
        // An assertion, not an expectation, because the checks below open the file; the messages
        // shown tell why the write failed.
        ASSERT_EQ(result.status, ExchangeWriteStatus::Written) << sink.texts().join('|').toStdString();
        EXPECT_EQ(result.rows, 2);
        EXPECT_EQ(chooser.proposed, name);
        EXPECT_EQ(result.path, path);
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Файл розподілу асигнувань %1 зформовано!").arg(path)});
        EXPECT_EQ(DbfFile::open(path).fields().size(), std::size_t(c.fields));
        // The DBF header holds the date of the last update, which changes from day to day, so it
        // is left out of the comparison with the reference.
        EXPECT_TRUE(testsupport::matchesGolden(testsupport::WithoutUpdateDate(testsupport::readFile(path)),
                                               QStringLiteral("distribution/") + name));
        // The written lines lost their marks; the current line stays; the
        // work copy stays in the database folder; Vdd.dbf is unchanged.
        EXPECT_EQ(marks(), c.marksAfter);
        EXPECT_EQ(lines.currentRow(), 1);
        EXPECT_TRUE(QFile::exists(demo.file(DistributionWorkCopyName(sourceIban()))));
        // Reads the table on disk again: neither the marks nor their clearing may have been saved
        // there.
        EXPECT_EQ(records(kVdd, {QStringLiteral("KVKD")}).filter(QStringLiteral("4")).size(), 0);
    }

    // The servicing body's kind of reader sees the values and their Cyrillic
    // text as written.
    const auto read =
        testsupport::runPython(QStringLiteral(R"(
import dbf, json, sys
out = {}
for name in sys.argv[2:]:
    t = dbf.Table(sys.argv[1] + '/' + name); t.open()
    out[name] = [{f: (str(r[f]).rstrip() if not isinstance(r[f], (int, float)) else r[f]) for f in t.field_names}
                 for r in t]
    t.close()
print(json.dumps(out, ensure_ascii=False, default=str))
)"),
                               {accountFolder(), QStringLiteral("vdd_104512.dbf"), QStringLiteral("vdt_104512.dbf")});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    const QJsonObject files = QJsonDocument::fromJson(read.out.toUtf8()).object();
    const QJsonArray a = files.value(QStringLiteral("vdd_104512.dbf")).toArray();
    ASSERT_EQ(a.size(), 2);
    // An IBAN source and recipient go to IBANA and IBANK.
    EXPECT_EQ(a[0][QStringLiteral("nlsa")].toString(), QString());
    EXPECT_EQ(a[0][QStringLiteral("ibana")].toString(), sourceIban());
    EXPECT_EQ(a[0][QStringLiteral("nlsk")].toString(), QString());
    EXPECT_EQ(a[0][QStringLiteral("ibank")].toString(), recipientIban());
    // Layout A keeps 50 of the 60 characters, so the note breaks off inside a word, after "лiка".
    // Layout T is checked below with the whole note.
    EXPECT_EQ(a[0][QStringLiteral("naz")].toString(), MapUkrLettersSimple(kLongNote).left(50).trimmed());
    EXPECT_EQ(a[0][QStringLiteral("s0")].toDouble(), 1500.25);
    // Fund 1, the default of addLine(), is written as 0.
    EXPECT_EQ(a[0][QStringLiteral("sk")].toInt(), 0);
    EXPECT_EQ(a[0][QStringLiteral("kod")].toInt(), 25010100);
    EXPECT_EQ(a[0][QStringLiteral("nob")].toString(), QStringLiteral("ГУ Орвенти у Київськiй областi"));
    // A classic account stays in NLSK and leaves IBANK empty, the reverse of the first line.
    EXPECT_EQ(a[1][QStringLiteral("nlsk")].toString(),
              classicAccount(QLatin1String(kExpenditureBank), QStringLiteral("35120230107014")));
    EXPECT_EQ(a[1][QStringLiteral("ibank")].toString(), QString());
    EXPECT_EQ(a[1][QStringLiteral("sk")].toInt(), 6);
    EXPECT_EQ(a[1][QStringLiteral("s0")].toDouble(), 250.5);
    EXPECT_EQ(a[1][QStringLiteral("nazb")].toString(), QStringLiteral("Орвента (видатки)"));
    EXPECT_EQ(a[1][QStringLiteral("polut")].toString(), QStringLiteral("Центральна районна лiкарня"));
    EXPECT_EQ(a[1][QStringLiteral("nra")].toString(), QStringLiteral("Фастiвське управлiння Орвенти"));
    EXPECT_EQ(a[1][QStringLiteral("pob")].toString(), QStringLiteral("Головний бухгалтер"));
    const QJsonArray t = files.value(QStringLiteral("vdt_104512.dbf")).toArray();
    ASSERT_EQ(t.size(), 2);
    // In layout T the budget code has moved from NLSK to MF and the revenue code from KOD to KKD;
    // the old columns must be empty and zero, or the values would be there twice.
    EXPECT_EQ(t[0][QStringLiteral("mf")].toString(), QStringLiteral("1052100000"));
    EXPECT_EQ(t[0][QStringLiteral("kkd")].toInt(), 25010100);
    EXPECT_EQ(t[0][QStringLiteral("kod")].toInt(), 0);
    EXPECT_EQ(t[0][QStringLiteral("nlsk")].toString(), QString());
    // Fund 6 passes unchanged, so a 6 in the file can come from fund 6 or from fund 7.
    EXPECT_EQ(t[0][QStringLiteral("sk")].toInt(), 6);
    EXPECT_EQ(t[0][QStringLiteral("naz")].toString(), MapUkrLettersSimple(kLongNote));
    EXPECT_EQ(t[1][QStringLiteral("kkd")].toInt(), 24060300);
    EXPECT_EQ(t[1][QStringLiteral("vor")].toInt(), 3);
}

TEST_F(DistributionExchangeTest, TheLayoutFollowsTheKindAndTheNameTheFirstMarkedLine)
{
    // Kind and DK are crossed on purpose. A transfer whose marked line has DK 0 gives 41 fields
    // under a vdd_ name, and an allocation with DK 30 gives 39 fields under vdt_, so neither
    // choice can be derived from the other.
    const struct {
        int firstDk;
        DistributionKind kind;
        const char* name;
        std::size_t fields;
    } cases[] = {
        {0, DistributionKind::Transfer, "vdd_104512.dbf", 41},
        {30, DistributionKind::Allocation, "vdt_104512.dbf", 39},
        {0, DistributionKind::Credit, "vdd_104512.dbf", 39},
    };
    for (const auto& c : cases) {
        emptyTable(kVdd);
        // An unmarked line with DK 30 stands first: a name taken from the first line instead of
        // the first marked one would be vdt_ in the cases that expect vdd_.
        addLine(kVdd, {{QStringLiteral("DK"), 30}});
        // A budget's code as the recipient: it fits both layouts' columns
        // (layout T carries it in MF C 11).
        addLine(kVdd, {{QStringLiteral("DK"), c.firstDk},
                       {QStringLiteral("KEKV"), 2210},
                       {QStringLiteral("NLSK"), QStringLiteral("1052100000")}});
        open();
        // Set after the load, so that the case's kind is the one in force when the file is
        // written; the reference test gets both layouts without setting it.
        reg.setKind(c.kind);
        mark({1});
        testsupport::SaveChooser chooser(media.path());
        const ExchangeWriteResult result = reg.writeExchangeFile(chooser);
        ASSERT_EQ(result.status, ExchangeWriteStatus::Written) << sink.texts().join('|').toStdString();
        EXPECT_EQ(chooser.proposed, QString::fromLatin1(c.name)) << c.firstDk;
        EXPECT_EQ(DbfFile::open(result.path).fields().size(), c.fields) << c.firstDk;
    }
}

TEST_F(DistributionExchangeTest, AFolderNamedAfterTheAccountTakesTheFileItself)
{
    allocationDocument();
    // The folder exists before the export and is the one chosen, so the file must go straight into
    // it, with no second folder of the same name inside. The chooser also answers with a name of
    // its own, which has to win over the proposed one.
    ASSERT_TRUE(QDir().mkpath(accountFolder()));
    testsupport::SaveChooser chooser(accountFolder(), QStringLiteral("vdd_7.dbf"));
    const ExchangeWriteResult result = reg.writeExchangeFile(chooser);
    ASSERT_EQ(result.status, ExchangeWriteStatus::Written);
    EXPECT_EQ(result.path, accountFolder() + QStringLiteral("/vdd_7.dbf"));
    // The file must be the only entry: this rules out a nested account folder as well as a
    // leftover of the writing.
    EXPECT_EQ(QDir(accountFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("vdd_7.dbf")});
}

TEST_F(DistributionExchangeTest, NothingLoadedOrMarkedWritesNothing)
{
    allocationDocument();
    testsupport::SaveChooser chooser(media.path());
    ASSERT_EQ(reg.writeExchangeFile(chooser).status, ExchangeWriteStatus::Written);
    // Exporting twice without marking again.
    sink.shown.clear();
    // The first export cleared the marks, so this one finds no row with 4 and stops before asking
    // for a place.
    EXPECT_EQ(reg.writeExchangeFile(chooser).status, ExchangeWriteStatus::NothingMarked);
    // With no rows at all the answer changes from nothing marked to nothing loaded, so the empty
    // table has to be told apart first.
    lines.clear();
    EXPECT_EQ(reg.writeExchangeFile(chooser).status, ExchangeWriteStatus::NotLoaded);
    EXPECT_EQ(sink.texts(), (QStringList{QStringLiteral("Відсутні відмічені записи розподілу !"),
                                         QStringLiteral("Потрібно завантажити розподіл !")}));
    // The one question belongs to the first, successful export.
    EXPECT_EQ(chooser.asked, 1);
}

TEST_F(DistributionExchangeTest, AFailedWriteIsReportedAndTheLinesKeepTheirMarks)
{
    // A line the file cannot take: the writing stops before the dialog.
    allocationDocument();
    // Row 3 is the second marked line, so the failure comes after a line that is fine by itself.
    // Both must still be marked, which means that marks are cleared only when the whole write has
    // succeeded.
    lines.setValue(3, lines.fieldIndex(u"KPOL"), 1234567);
    testsupport::SaveChooser chooser(media.path());
    EXPECT_EQ(reg.writeExchangeFile(chooser).status, ExchangeWriteStatus::Failed);
    EXPECT_EQ(chooser.asked, 0);
    // Asserted because the next line indexes the first message.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(marks(), (QList<int>{4, 0, 3, 4}));

    // A read-only destination: reported, no success message, marks kept.
    lines.setValue(3, lines.fieldIndex(u"KPOL"), 104514);
    sink.shown.clear();
    // Without the write permission nothing can be created in the folder, though it can still be
    // entered and listed. The test needs an ordinary user, since root is not held back by
    // permissions.
    ASSERT_TRUE(QFile::setPermissions(media.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const ExchangeWriteResult result = reg.writeExchangeFile(chooser);
    // Given back right after the export and before any assertion can leave the test, otherwise the
    // temporary folder could not be cleaned up.
    QFile::setPermissions(media.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result.status, ExchangeWriteStatus::Failed);
    // The chooser is shared with the first attempt, which never asked, so the one question is from
    // this attempt: here the failure comes after the dialog.
    EXPECT_EQ(chooser.asked, 1);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].kind, MessageKind::Error);
    EXPECT_FALSE(sink.shown[0].text.contains(QStringLiteral("зформовано")));
    EXPECT_EQ(marks(), (QList<int>{4, 0, 3, 4}));
    // A failed write leaves no account folder and no partial file behind.
    EXPECT_TRUE(QDir(media.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(DistributionExchangeValues, EachColumnByItsRule)
{
    // A table in memory with just the fields under test, so the rules are checked without a
    // database or a file. The rows below give their values in this order of fields.
    MemTable line({{QStringLiteral("SK"), MemFieldType::Integer},
                   {QStringLiteral("S1"), MemFieldType::Number, 15, 2},
                   {QStringLiteral("S2"), MemFieldType::Number, 15, 2},
                   {QStringLiteral("NAZ"), MemFieldType::Text},
                   {QStringLiteral("NAZB"), MemFieldType::Text},
                   {QStringLiteral("NRA"), MemFieldType::Text},
                   {QStringLiteral("MFO"), MemFieldType::Integer},
                   {QStringLiteral("KPK"), MemFieldType::Integer},
                   {QStringLiteral("KFK"), MemFieldType::Integer},
                   {QStringLiteral("KVKD"), MemFieldType::Integer}});
    // The funds 1 and 7 go as 0 and 6, the others as they are.
    const int funds[][2] = {{0, 0}, {1, 0}, {2, 2}, {3, 3}, {6, 6}, {7, 6}, {9, 9}};
    for (const auto& [sk, written] : funds) {
        line.assign(line.fields(), {MemRow{sk, 0.1, 0.2, kLongNote, QStringLiteral(" Банк і "), QVariant(), QVariant(),
                                           QVariant(), QVariant(), 4}});
        // These columns follow the same rules in both layouts, so each fund is checked with both.
        for (bool transfer : {false, true}) {
            const QVariantMap v = DistributionExchangeValues(line, 0, transfer);
            EXPECT_EQ(v.value(QStringLiteral("SK")).toInt(), written) << sk;
            // S0 is the sum of the two sums, to the kopeck.
            EXPECT_EQ(v.value(QStringLiteral("S0")).toDouble(), 0.3);
            // Whole: layout A's cut to 50 characters is the writer's, where the
            // layout declares it.
            EXPECT_EQ(v.value(QStringLiteral("NAZ")).toString(), MapUkrLettersSimple(kLongNote));
            EXPECT_EQ(v.value(QStringLiteral("NAZB")).toString(), QStringLiteral("Банк i"));
            // A null text goes out as an empty string and null numbers as 0. KVKD is 4 in the row
            // and still goes as 0, so the mark itself never gets into the file.
            EXPECT_EQ(v.value(QStringLiteral("NRA")).toString(), QString());
            for (const char* zero : {"MFO", "KPK", "KFK", "KVKD"})
                EXPECT_EQ(v.value(QLatin1String(zero)).toLongLong(), 0) << zero;
        }
    }
    // The 230 is the sixth to eighth digit of the account; the outer spaces must not shift it.
    EXPECT_EQ(DistributionWorkCopyName(QStringLiteral(" 35110230107041 ")), QStringLiteral("fvdd230.dbf"));
    EXPECT_EQ(DistributionFileName(30, QStringLiteral("104512")), QStringLiteral("vdt_104512.dbf"));
    // Only the 30 is shown to give vdt_; a missing DK falls to vdd_ like a zero.
    EXPECT_EQ(DistributionFileName(QVariant(), QStringLiteral("104512")), QStringLiteral("vdd_104512.dbf"));
}

}  // namespace
