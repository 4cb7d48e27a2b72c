// The printed distributions: the cell rules, the totals by code and KEKV,
// the three forms over files of either layout read back as text, which form
// the register's print picks, and what the user is told when a file cannot
// be printed.
#include "PrintedFilesFixture.h"

#include "core/values/LetterMaps.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "db/DataError.h"
#include "core/values/TextRoutines.h"
#include "datamodule/Tdm.h"
#include "distribution/prints/DistributionPrintForms.h"
#include "distribution/prints/DistributionPrints.h"
#include "print/ReportPresenter.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

using namespace printedrules;

namespace {

const QString kExchange = QStringLiteral("vdd_*.dbf");
const QString kIban = QStringLiteral("UA213223130000026007233566001");
const QString kRegion = QStringLiteral("ГУ Орвенти у Київській області");
const QString kKyiv = QStringLiteral("ГУ Орвенти у м. Києві");

// A name as the tables hold it (І and і as Latin letters).
QString stored(const QString& name)
{
    return MapUkrLettersSimple(name);
}

// A line of a distribution file: number 7 of 05.03.2009, the regional
// department 10, fund 1; the values given replace these.
QVariantMap line(const QVariantMap& values)
{
    QVariantMap row{{QStringLiteral("KVK"), 6},
                    {QStringLiteral("DAGL"), QDate(2009, 3, 5)},
                    {QStringLiteral("NRGL"), 7},
                    {QStringLiteral("UOR"), 10},
                    {QStringLiteral("VOR"), 0},
                    {QStringLiteral("NOB"), stored(kRegion)},
                    {QStringLiteral("KOKPO"), QStringLiteral("02231440")},
                    {QStringLiteral("KPOL"), 20451},
                    {QStringLiteral("POLUT"), QStringLiteral("Департамент освіти")},
                    {QStringLiteral("NAZB"), QStringLiteral("Орвента")},
                    {QStringLiteral("MFO"), 820172},
                    {QStringLiteral("NLSK"), QStringLiteral("35410061102151")},
                    {QStringLiteral("KEKV"), 2111},
                    {QStringLiteral("KPK"), 611021},
                    {QStringLiteral("S0"), 100.0},
                    {QStringLiteral("SK"), 1},
                    {QStringLiteral("NLSA"), QStringLiteral("31420105100001")},
                    {QStringLiteral("BUDGET"), QStringLiteral("1051000000")}};
    for (auto it = values.begin(); it != values.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

TEST(PrintedRules, CellTexts)
{
    const struct {
        QString printed;
        QString expected;
    } cases[] = {
        {ShortProgrammeCode(1203242), QStringLiteral("3242")},    // third of seven digits 0
        {ShortProgrammeCode(813242), QStringLiteral("0813242")},  // printed whole
        {ShortProgrammeCode(1217012), QStringLiteral("1217012")},
        {ShortProgrammeCode(150), QStringLiteral("0150")},
        {ShortProgrammeCode(QVariant()), QStringLiteral("0000")},
        {Padded(7, 2), QStringLiteral("07")},
        {Padded(20451.0, 6), QStringLiteral("020451")},  // a numeric column read as a double
        {FundCodeText(1), QStringLiteral("0")},
        {FundCodeText(6), QStringLiteral("1")},
        {FundCodeText(7), QStringLiteral("1")},
        {FundCodeText(2), QStringLiteral("2")},
        {FundCodeText(0), QStringLiteral("0")},
        {AccountText(QStringLiteral(" 35410061102151 "), kIban), QStringLiteral("35410061102151")},
        {AccountText(QStringLiteral("0"), kIban), kIban},
        {AccountText(QString(), kIban + u' '), kIban},
        {AccountText(QVariant(), QVariant()), QString()},  // neither account nor IBAN on the line
        {AccountText(QStringLiteral("35410061102151"), std::nullopt), QStringLiteral("35410061102151")},
        {DayMonthYear(QDate(2009, 3, 5)), QStringLiteral("05 березня 2009р.")},
        {DayMonthYear(QDate(2010, 12, 31)), QStringLiteral("31 грудня 2010р.")},
        {DateAndNumberLine(QDate(2009, 1, 9), QStringLiteral(" 12")), QStringLiteral("від 09 січня 2009 року № 12")},
        {TotalInWords(Money::fromKopecks(-150000)), u"Мінус "_qs + AmountInWords(Money::fromKopecks(150000))},
        {TotalInWords(Money()), AmountInWords(Money())},
        {MoneyOf(QStringLiteral("-20.50")).toString(), QStringLiteral("-20.50")},
        {MoneyOf(QVariant()).toString(), QStringLiteral("0.00")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.printed, c.expected);
    EXPECT_FALSE(AmountInWords(Money::fromKopecks(150000)).startsWith(u"Мінус"));
    // A line without an account in a file without IBAN columns cannot print.
    for (const QVariant& account : {QVariant(QStringLiteral("0")), QVariant(QStringLiteral(" ")), QVariant()})
        EXPECT_THROW(AccountText(account, std::nullopt), DataError) << account.toString().toStdString();
}

TEST(PrintedRules, TotalsByCodeAndKekv)
{
    TableDataSet rows({QStringLiteral("KFK"), QStringLiteral("KPK"), QStringLiteral("KEKV"), QStringLiteral("S0")});
    rows.appendRow({3200, 611021, 2111, 50.0});
    rows.appendRow({3100, 611021, 2111, 100.1});
    rows.appendRow({0, 611021, 2111, 7.5});           // KFK 0: totalled by KPK
    rows.appendRow({QVariant(), 611021, 2111, 2.5});  // an empty KFK as well
    rows.appendRow({0, 611010, 2240, -3.0});
    rows.appendRow({0, 611010, 2210, 0.01});
    TableDataSet totals;
    SumByKpkKekv(rows, totals);
    QStringList got;
    for (int row = 0; row < totals.rowCount(); ++row)
        got << totals.value(row, 0).toString() + u'|' + totals.value(row, 1).toString() + u'|'
                   + totals.value(row, 2).toString();
    EXPECT_EQ(got, (QStringList{"3100|2111|100.10", "3200|2111|50.00", "611010|2210|0.01", "611010|2240|-3.00",
                                "611021|2111|10.00"}));
    // A second call starts afresh.
    SumByKpkKekv(rows, totals);
    EXPECT_EQ(totals.rowCount(), 5);
}

class PrintedDistributionTest : public PrintedFilesTest {
protected:
    // A file of that name in the files' folder that holds no table.
    QString notATable(const QString& name)
    {
        const QString path = files.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a table");
        return path;
    }

    // Where the texts equal to `text` start on the first document's pages.
    std::vector<double> leftEdgesOf(const QString& text) const
    {
        std::vector<double> edges;
        const ReportDocument& doc = presenter.documents.at(0);
        for (int page = 0; page < doc.pageCount(); ++page) {
            for (const PageItem& item : doc.pageItems(page)) {
                if (item.kind == PageItem::Kind::Text && item.text == text)
                    edges.push_back(item.rect.left());
            }
        }
        return edges;
    }
};

TEST_F(PrintedDistributionTest, TheLocalPrintShowsTheLinesByTerritoryAndTheTotalsPage)
{
    const QString path = makeFile(kExchange, QStringLiteral("vdd_104512.dbf"),
                                  {line({{QStringLiteral("SK"), 7},
                                         {QStringLiteral("KPK"), 1203242},
                                         {QStringLiteral("KFK"), 3100},
                                         {QStringLiteral("S0"), 1000.25},
                                         {QStringLiteral("NAZ"), QStringLiteral("Зарплата")}}),
                                   line({{QStringLiteral("SK"), 7},
                                         {QStringLiteral("KPK"), 1217012},
                                         {QStringLiteral("KFK"), 3200},
                                         {QStringLiteral("KPOL"), 204520},
                                         {QStringLiteral("VOR"), 1},
                                         {QStringLiteral("NLSK"), QStringLiteral("0")},
                                         {QStringLiteral("IBANK"), kIban},
                                         {QStringLiteral("S0"), 20.5}}),
                                   line({{QStringLiteral("SK"), 7},
                                         {QStringLiteral("KPK"), 1203242},
                                         {QStringLiteral("KFK"), 3100},
                                         {QStringLiteral("KEKV"), 2111},
                                         {QStringLiteral("S0"), 4.75}})});
    PrintLocalDistribution(DataModuleDistributionPrintSources(), choose(path));
    EXPECT_EQ(asked, QStringList{QStringLiteral(
                         "Документи в файлі DBF|Файл бази даних (Vdd???.dbf fvdd*.dbf vdd.dbf vdd_*.dbf vdd.*.dbf)")});
    ASSERT_EQ(presenter.documents.size(), 1u) << sink.texts().join(u'|').toStdString();
    EXPECT_TRUE(sink.texts().isEmpty());

    const QStringList texts = drawn();
    for (const QString& expected :
         {QStringLiteral("Розподіл виділених бюджетних асигнувань"), kIban, QStringLiteral("35410061102151"),
          QStringLiteral("3242"), QStringLiteral("1217012"), QStringLiteral("020451"), QStringLiteral("204520"),
          QStringLiteral("05 березня 2009р."), QStringLiteral("1 005.00"), QStringLiteral("20.50"),
          QStringLiteral("1 025.50")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join(u'|').toStdString();
    // Fund 7 prints as 1; the unit of district 1 has its own total.
    const int fund = texts.indexOf(QStringLiteral("Код коштів"));
    ASSERT_GE(fund, 0);
    EXPECT_EQ(texts.value(fund + 1), QStringLiteral("1"));
    EXPECT_EQ(texts.count(QStringLiteral("Разом щодо територіальної одиниці ")), 2);
    EXPECT_TRUE(texts.contains(QStringLiteral("1 005.00")));

    REQUIRE_PDF_TOOLS();
    const QString text = printedText(QStringLiteral("distribution-local"));
    ExpectAll(text, {QStringLiteral("Розподіл виділених бюджетних асигнувань"), QStringLiteral("з рахунку №"),
                     QStringLiteral("31420105100001"), QStringLiteral("у т.ч. в розрізі розпорядників"),
                     QStringLiteral("Сума усього:"), QStringLiteral("М.П.")});
}

// The current distribution (Vdd.dbf) has no IBAN columns: a line whose
// account is "0" has nothing to print in its account cell, and the print of
// either budget kind ends with the load message instead of an empty cell.
TEST_F(PrintedDistributionTest, ALineWithoutAnAccountInAFileWithoutIbansStopsThePrint)
{
    const QString path = makeFile(QStringLiteral("Vdd.dbf"), QStringLiteral("Vdd.dbf"),
                                  {line({{QStringLiteral("S0"), 10.0}}),
                                   line({{QStringLiteral("NLSK"), QStringLiteral("0")}, {QStringLiteral("S0"), 5.0}})});
    const struct {
        const char* what;
        std::function<void()> print;
    } prints[] = {
        {"local", [&] { PrintLocalDistribution(DataModuleDistributionPrintSources(), choose(path)); }},
        {"state", [&] { PrintStateDistribution(DataModuleDistributionPrintSources(), choose(path)); }},
    };
    for (const auto& p : prints) {
        SCOPED_TRACE(p.what);
        p.print();
        EXPECT_TRUE(presenter.documents.empty());
        EXPECT_EQ(sink.takeTexts(),
                  QStringList{QStringLiteral("Неможливо загрузити файл\n помилкова структура або невірні дані!")});
    }
    // With its account the same line prints.
    const QString whole =
        makeFile(QStringLiteral("Vdd.dbf"), QStringLiteral("Vdd.dbf"), {line({{QStringLiteral("S0"), 5.0}})});
    PrintLocalDistribution(DataModuleDistributionPrintSources(), choose(whole));
    EXPECT_EQ(presenter.documents.size(), 1u);
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
}

TEST_F(PrintedDistributionTest, TheTotalsPageHasARowPerCodeAndKekvInCodeOrder)
{
    const QString path = makeFile(kExchange, QStringLiteral("vdd_totals.dbf"),
                                  {line({{QStringLiteral("KFK"), 3200}, {QStringLiteral("S0"), 5.0}}),
                                   line({{QStringLiteral("KFK"), 3100}, {QStringLiteral("S0"), 7.0}}),
                                   line({{QStringLiteral("KFK"), 3100}, {QStringLiteral("S0"), 8.0}})});
    PrintLocalDistribution(DataModuleDistributionPrintSources(), choose(path));
    ASSERT_EQ(presenter.documents.size(), 1u);
    const QStringList texts = drawn();
    const int title = texts.indexOf(QRegularExpression(QStringLiteral("^у т.ч. в розрізі розпорядників.*")));
    ASSERT_GE(title, 0);
    const QStringList page = texts.mid(title);
    // Each row: code (short rule: 0003100 → 3100), KEKV, sum.
    const int first = page.indexOf(QStringLiteral("3100"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(page.mid(first, 6), (QStringList{"3100", "2111", "15.00", "3200", "2111", "5.00"}));
    EXPECT_EQ(page.count(QStringLiteral("3100")), 1);
}

TEST_F(PrintedDistributionTest, TheStatePrintShowsBankDetailsNotesAndTheTotalInWords)
{
    WritableProgram().cxRiv = QStringLiteral("1");
    const QString path = makeFile(kExchange, QStringLiteral("vdd_state.dbf"),
                                  {line({{QStringLiteral("KPK"), 2301070},
                                         {QStringLiteral("S0"), -2000.0},
                                         {QStringLiteral("S2"), -2000.0},
                                         {QStringLiteral("NAZ"), QStringLiteral("Повернення")}}),
                                   line({{QStringLiteral("KPK"), 2301070},
                                         {QStringLiteral("UOR"), 26},
                                         {QStringLiteral("NOB"), stored(kKyiv)},
                                         {QStringLiteral("NLSK"), QStringLiteral("0")},
                                         {QStringLiteral("IBANK"), kIban},
                                         {QStringLiteral("MFO"), 0},
                                         {QStringLiteral("KOD"), 25010100},
                                         {QStringLiteral("S0"), 500.0}})});
    PrintStateDistribution(DataModuleDistributionPrintSources(), choose(path));
    ASSERT_EQ(presenter.documents.size(), 1u) << sink.texts().join(u'|').toStdString();
    const QStringList texts = drawn();
    for (const QString& expected :
         {QStringLiteral("РОЗПОДІЛ"), QStringLiteral("ВІДКРИТИХ АСИГНУВАНЬ"),
          QStringLiteral("від 05 березня 2009 року № 7"), QStringLiteral("(Повернення)"), kIban,
          QStringLiteral("820172"), QStringLiteral("25010100"), QStringLiteral("2301070"),
          u"Разом щодо "_qs + MapUkrLettersPrint(stored(kRegion)) + u' ',
          u"Разом щодо "_qs + MapUkrLettersPrint(stored(kKyiv)) + u' ',
          u"Мінус "_qs + AmountInWords(Money::fromKopecks(150000))})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join(u'|').toStdString();
    // The IBAN line leaves out its bank code: one MFO is printed, not two.
    EXPECT_EQ(texts.count(QStringLiteral("820172")), 1);

    // At the network level 2 there is no total per department.
    presenter.documents.clear();
    WritableProgram().cxRiv = QStringLiteral("2");
    PrintStateDistribution(DataModuleDistributionPrintSources(), choose(path));
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_FALSE(drawn().join(u'|').contains(QStringLiteral("Разом щодо")));

    REQUIRE_PDF_TOOLS();
    const QString text = printedText(QStringLiteral("distribution-state"));
    ExpectAll(text, {QStringLiteral("РОЗПОДІЛ"), QStringLiteral("Суму словами:"), QStringLiteral("Мінус "),
                     QStringLiteral("-1 500.00")});
}

TEST_F(PrintedDistributionTest, TheTransferRegisterPrintsTheLinesOfTheCurrentDistribution)
{
    // Vdd.dbf has neither MF nor KKD: the recipient budget comes from NLSK
    // and the revenue code from KOD, as the transfer form stores them.
    const QString path = makeFile(QStringLiteral("Vdd.dbf"), QStringLiteral("Vdd.dbf"),
                                  {line({{QStringLiteral("DK"), 30},
                                         {QStringLiteral("KPK"), 2301070},
                                         {QStringLiteral("NLSK"), QStringLiteral("02100000000")},
                                         {QStringLiteral("KOD"), 41051000},
                                         {QStringLiteral("SK"), 0},
                                         {QStringLiteral("S0"), 300.0},
                                         {QStringLiteral("S2"), 300.0}}),
                                   line({{QStringLiteral("DK"), 30},
                                         {QStringLiteral("KPK"), 2301070},
                                         {QStringLiteral("KPOL"), 20452},
                                         {QStringLiteral("NLSK"), QStringLiteral("02200000000")},
                                         {QStringLiteral("KOD"), 41051000},
                                         {QStringLiteral("SK"), 6},
                                         {QStringLiteral("S0"), 45.5},
                                         {QStringLiteral("S2"), 45.5}})});
    PrintTransferRegister(DataModuleDistributionPrintSources(), choose(path));
    EXPECT_TRUE(asked.value(0).endsWith(QStringLiteral(" vdt*.dbf)")));
    ASSERT_EQ(presenter.documents.size(), 1u) << sink.texts().join(u'|').toStdString();
    const QStringList texts = drawn();
    for (const QString& expected :
         {QStringLiteral("РЕЄСТР"), QStringLiteral("на перерахування міжбюджетних трансфертів"),
          QStringLiteral("02100000000"), QStringLiteral("02200000000"), QStringLiteral("41051000"),
          QStringLiteral("2301070"), QStringLiteral("300.00"), QStringLiteral("45.50")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join(u'|').toStdString();
    // Each sum in its fund's column, once on its line and once in each of
    // the closing sums "Разом" and "УСЬОГО", which add those columns.
    const std::vector<double> general = leftEdgesOf(QStringLiteral("300.00"));
    const std::vector<double> special = leftEdgesOf(QStringLiteral("45.50"));
    ASSERT_EQ(general.size(), 3u);
    ASSERT_EQ(special.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(general[std::size_t(i)], general[0]);
        EXPECT_EQ(special[std::size_t(i)], special[0]);
    }
    EXPECT_LT(general[0], special[0]);
    EXPECT_TRUE(leftEdgesOf(QStringLiteral("345.50")).empty());
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(PrintedDistributionTest, TheRegistersPrintPicksTheFormOfTheBudget)
{
    const QString path = makeFile(kExchange, QStringLiteral("vdd_kinds.dbf"), {line({})});
    const struct {
        const char* vidB;
        bool transfer;
        const char* heading;
    } cases[] = {
        {"ПКВМБ", false, "Розподіл виділених бюджетних асигнувань"},
        {"ТКВМБ", true, "Розподіл виділених бюджетних асигнувань"},
        {" ДБ ", false, "ВІДКРИТИХ АСИГНУВАНЬ"},
        {"ДБ", true, "на перерахування міжбюджетних трансфертів"},
    };
    for (const auto& c : cases) {
        presenter.documents.clear();
        PrintDistribution(DataModuleDistributionPrintSources(), QString::fromUtf8(c.vidB), c.transfer, choose(path));
        ASSERT_EQ(presenter.documents.size(), 1u) << c.vidB;
        EXPECT_TRUE(drawn().contains(QString::fromUtf8(c.heading))) << c.vidB << " " << c.transfer;
    }
    EXPECT_TRUE(sink.texts().isEmpty());
}

// Whether the progress window was up at each preview and message: a window
// left on top of them would hide the preview or the question under it.
class ProgressAtEachStop : public ReportPresenter, public MessageSink {
public:
    ProgressAtEachStop()
    {
        setReportPresenter(this);
        setMessageSink(this);
    }
    ~ProgressAtEachStop() override
    {
        setReportPresenter(nullptr);
        setMessageSink(nullptr);
    }
    void present(const ReportDocument&) override
    {
        stops << (progress.visible ? u"preview, window up"_qs : u"preview"_qs);
    }
    void show(MessageKind, const QString&, const QString&) override
    {
        stops << (progress.visible ? u"message, window up"_qs : u"message"_qs);
    }
    Answer ask(const QString&, const QString&, bool) override { return Answer::No; }

    testsupport::RecordingProgress progress;
    QStringList stops;
};

TEST_F(PrintedDistributionTest, TheProgressWindowIsUpFromTheReadUntilThePagesAreLaidOut)
{
    const QString printed = makeFile(kExchange, QStringLiteral("vdd_progress.dbf"), {line({})});
    const QString empty = makeFile(kExchange, QStringLiteral("vdd_none.dbf"), {});
    const QString broken = notATable(QStringLiteral("vdd_damaged.dbf"));
    using Entry = void (*)(const DistributionPrintSources&, const PrintFileChooser&);
    for (const Entry print : {PrintLocalDistribution, PrintStateDistribution, PrintTransferRegister}) {
        const struct {
            QString path;
            const char* stop;
        } cases[] = {{printed, "preview"}, {empty, "message"}, {broken, "message"}};
        for (const auto& c : cases) {
            ProgressAtEachStop watch;
            print(DataModuleDistributionPrintSources(), choose(c.path));
            EXPECT_EQ(watch.stops, QStringList{QString::fromUtf8(c.stop)}) << c.path.toStdString();
            EXPECT_EQ(watch.progress.lines, QStringList{QStringLiteral("Друк розподілу ...")});
            EXPECT_FALSE(watch.progress.visible);
        }
        ProgressAtEachStop cancelled;
        print(DataModuleDistributionPrintSources(), choose(QString()));
        EXPECT_TRUE(cancelled.progress.lines.isEmpty());
    }
}

TEST_F(PrintedDistributionTest, AFileThatCannotBePrintedIsTold)
{
    const QString empty = makeFile(kExchange, QStringLiteral("vdd_empty.dbf"), {});
    const QString broken = notATable(QStringLiteral("vdd_broken.dbf"));
    using Entry = void (*)(const DistributionPrintSources&, const PrintFileChooser&);
    const struct {
        Entry print;
        QString unreadable;
    } entries[] = {
        {PrintLocalDistribution, QStringLiteral("неможливо выдкрити файл ") + broken},
        // The print's words, then what it found wrong with the file.
        {PrintStateDistribution,
         PrintedFileFailure() + QStringLiteral("\nФайл %1 пошкоджено: заголовок обрізано").arg(broken)},
        {PrintTransferRegister,
         PrintedFileFailure() + QStringLiteral("\nФайл %1 пошкоджено: заголовок обрізано").arg(broken)},
    };
    EXPECT_EQ(PrintedFileFailure(), QStringLiteral("Неможливо загрузити файл\n помилкова структура або невірні дані!"));
    for (const auto& e : entries) {
        e.print(DataModuleDistributionPrintSources(), choose(QString()));  // cancelled
        EXPECT_TRUE(sink.takeTexts().isEmpty());
        e.print(DataModuleDistributionPrintSources(), choose(empty));
        EXPECT_EQ(sink.takeTexts(), QStringList{QStringLiteral("Інформація відсутня !")});
        e.print(DataModuleDistributionPrintSources(), choose(broken));
        EXPECT_EQ(sink.takeTexts(), QStringList{e.unreadable});
    }
    EXPECT_TRUE(presenter.documents.empty());
}

}  // namespace
