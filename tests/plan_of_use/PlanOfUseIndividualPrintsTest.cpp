// One institution's plan of use prints and the notices of its change
// documents: the print-time rules, the work tables their builders fill from
// the year tables of the demo database, the previews read back from the PDF
// they print, and the registers' print menus driven offscreen.
#include "EstimatePrintsFixture.h"
#include "PlanOfUseFixture.h"

#include "support/WidgetSupport.h"

#include "budget/YearTables.h"
#include "budget/certificates/BasisText.h"
#include "change_reports/ui/TfrmR_iPlanPidstava.h"
#include "core/settings/ProgramValues.h"
#include "core/ui/MemGrid.h"
#include "core/writer/ProgramValuesWriter.h"
#include "datamodule/Tdm.h"
#include "db/MemTable.h"
#include "db/SqlQuery.h"
#include "layouts/TableLayouts.h"
#include "plan_of_use/PlanOfUseTables.h"
#include "plan_of_use/prints/PlanOfUseIndividualPrints.h"
#include "plan_of_use/ui/PlanOfUseWindows.h"
#include "plan_of_use/ui/TfrmR_PlanV.h"
#include "plan_of_use/ui/TfrmR_PlanvZm.h"
#include "print/DisplayMask.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace {

#define REQUIRE_PDF_TOOLS() \
    if (!pdfTools())        \
    GTEST_SKIP() << "pdftotext is not installed (poppler-utils)"

using changereport::TextStyle;

// ---- Rules ---------------------------------------------------------------------

TEST(PlanOfUseIndividualRules, NumbersStylesAndTheCrossOfAZeroTotal)
{
    struct Case {
        qint64 code;
        const char* number;
        std::optional<TextStyle> style;
    };
    const TextStyle bold{true, false, false}, italic{false, true, false}, regular{}, both{true, true, false};
    const Case cases[] = {{17, "1", bold},     {2000, "1.1", bold},      {3000, "1.2", bold},     {4110, "1.3", bold},
                          {4210, "1.4", bold}, {2100, "", std::nullopt},  // keeps the line before's
                          {2110, "", both},    {2111, "", italic},       {2240, "", regular},     {4122, "", regular},
                          {3142, "", italic},  {2600, "", both},         {4100, "", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlanOfUseLineNumber(c.code), QString::fromUtf8(c.number)) << c.code;
        EXPECT_EQ(PlanOfUseNameStyle(c.code), c.style) << c.code;
    }

    struct Amount {
        const char* shown;
        qint64 code;
        bool kopecks;
        const char* general;
        const char* special;
    };
    const Amount amounts[] = {{"0", 17, false, "x", "0"},  // a total without a general fund
                              {"0.00", 17, true, "x", "0"},
                              {"0", 3000, false, "0", "0"},  // a code prints its zero
                              {"0", 12, false, "0", "x"},
                              {"1 500.00", 2000, true, "1 500", "1 500"},  // kopecks only when there are any
                              {"1 500.25", 17, true, "1 500.25", "1 500.25"},
                              {"-200", 2240, false, "-200", "-200"}};
    for (const Amount& a : amounts) {
        EXPECT_EQ(PlanOfUseGeneralText(QString::fromUtf8(a.shown), a.code, a.kopecks), QString::fromUtf8(a.general))
            << a.shown << " " << a.code;
        EXPECT_EQ(PlanOfUseSpecialText(QString::fromUtf8(a.shown), a.code, a.kopecks), QString::fromUtf8(a.special))
            << a.shown << " " << a.code;
    }

    EXPECT_EQ(ApprovedSumFigures(Money::fromKopecks(170000), true), QStringLiteral("1 700 грн."));
    EXPECT_EQ(ApprovedSumFigures(Money::fromKopecks(170025), true), QStringLiteral("1 700.25 грн."));
    EXPECT_EQ(ApprovedSumFigures(Money::fromKopecks(123456700), false), QStringLiteral("1 234 567 грн."));

    // A local programme's name: one line per 80 characters, two at most for
    // the state budget, four for a local one.
    EXPECT_EQ(ProgrammeNameHeight(QString(161, u'а'), QStringLiteral("ПКВМБ")), 54);
    EXPECT_EQ(ProgrammeNameHeight(QString(), QStringLiteral("ТКВМБ")), 18);
    EXPECT_EQ(ProgrammeNameHeight(QString(400, u'а'), QStringLiteral("ТКВМБ")), 72);
    EXPECT_EQ(ProgrammeNameHeight(QString(161, u'а'), QStringLiteral("ДБ")), 36);
}

TEST(PlanOfUseIndividualRules, TheMonthlyNoticeWritesItsDateTheSameOnEveryDesktop)
{
    const QLocale before;
    for (const char* name : {"en_US", "uk_UA", "de_DE"}) {
        QLocale::setDefault(QLocale(QLatin1String(name)));
        EXPECT_EQ(MonthNoticeBasisLine(QStringLiteral("Згідно довідки головного розпорядника"), QStringLiteral("8 "),
                                       QDate(2026, 3, 5)),
                  QStringLiteral("Згідно довідки головного розпорядникаДовідка №8 від 05.03.2026"))
            << name;
    }
    QLocale::setDefault(before);
}

// ---- Builders and prints ----------------------------------------------------------

class PlanOfUseIndividualPrints : public EstimatePrintsTest {
protected:
    PlanOfUseIndividualPrints()
    {
        CreateYearTable(PlanOfUseTable(), demo.path(), day());
        CreateYearTable(PlanOfUseChangeTable(), demo.path(), day());
        WritableProgram().Vrosp = QStringLiteral("інд.");
        WritableProgram().SumK = QStringLiteral("грн.");
        WritableProgram().BasisText.clear();
    }
    ~PlanOfUseIndividualPrints() override { WritableProgram().BasisText.clear(); }

    // The day of the year tables, which the builders are given too: the
    // clock may turn to another year during a test.
    QDate day() const { return today.before(); }
    // What the register windows hand the prints.
    PlanOfUsePrintSources prints() const { return DataModulePlanPrintSources(day()); }
    QString plan() const { return YearTableName(PlanOfUseTable(), day()); }
    QString changes() const { return YearTableName(PlanOfUseChangeTable(), day()); }

    void add(const QVariantMap& values) const { testsupport::addRow(plan(), UnitPlanRow(values)); }
    // A change row of document "7" of 5 March.
    void addChange(const QVariantMap& values) const
    {
        QVariantMap row = UnitPlanRow({{"NOM", QStringLiteral("7")}, {"DAT", QDate(2026, 3, 5)}});
        row.insert(values);
        testsupport::addRow(changes(), row);
    }
    // Economic codes added to NDI's dictionary (after its own).
    static void addCodes(const QList<std::pair<int, QString>>& codes)
    {
        for (const auto& [code, name] : codes) {
            // The short name keeps the start of the full one.
            dm().ADOConnection1.execute(
                QStringLiteral("INSERT INTO \"Klstt.dbf\" (KEKV, NAMEK, NA) VALUES (:k, :s, :n)"),
                {{QStringLiteral("k"), code}, {QStringLiteral("s"), name.left(50)}, {QStringLiteral("n"), name}});
        }
    }
    static void addLendingCodes()
    {
        addCodes({{4110, QStringLiteral("Надання внутрішніх кредитів")},
                  {4210, QStringLiteral("Повернення внутрішніх кредитів")}});
    }
    static void addMonthlyCodes()
    {
        addCodes({{2220, QStringLiteral("Медикаменти та перев'язувальні матеріали")},
                  {2230, QStringLiteral("Продукти харчування")},
                  {2281, QStringLiteral("Дослідження і розробки, окремі заходи розвитку по реалізації державних "
                                        "(регіональних) програм")},
                  {2700, QStringLiteral("Соціальне забезпечення")},
                  {5000, QStringLiteral("Інші видатки")}});
    }

    PlanOfUseIndividualBuilder builder() const
    {
        return PlanOfUseIndividualBuilder(dm().ADOConnection2, plan(), day(), Program().VidB);
    }
    PlanOfUseNoticeBuilder noticeBuilder() const
    {
        return PlanOfUseNoticeBuilder(dm().ADOConnection2, changes(), Program().VidB);
    }

    // A work table in stored order: "code skr: first second ...".
    static QStringList workRows(const char* file, const QStringList& sums)
    {
        SqlQuery query(dm().ADOConnection2, QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(file)));
        query.open();
        const MemTable& rows = query.rows();
        QStringList out;
        for (int row = 0; row < rows.rowCount(); ++row) {
            QStringList cells;
            for (const QString& field : sums)
                cells << displaymask::formatValue(rows.value(row, rows.fieldIndex(field)), QString());
            out << QStringLiteral("%1 %2: %3")
                       .arg(rows.value(row, rows.fieldIndex(QStringLiteral("KEKVR"))).toString(),
                            rows.value(row, rows.fieldIndex(QStringLiteral("SKR"))).toString(), cells.join(u' '));
        }
        return out;
    }

    // The document list as the picker gets it, the row with `nom` and `kpol`
    // chosen; the columns it was given noted.
    CertificateChoice choose(const QString& nom, int kpol, int sk = 0)
    {
        return [=, this](MemTable& list) {
            listed.clear();
            for (int row = 0; row < list.rowCount(); ++row) {
                list.setCurrentRow(row);
                listed << QStringLiteral("%1 %2 %3")
                              .arg(list.fieldValue(u"Nom").toString(), list.fieldValue(u"Sk").toString(),
                                   list.fieldValue(u"Kpol").toString());
            }
            listFields.clear();
            for (int field = 0; field < list.fieldCount(); ++field)
                listFields << list.fieldName(field);
            for (int row = 0; row < list.rowCount(); ++row) {
                list.setCurrentRow(row);
                if (list.fieldValue(u"Nom").toString() == nom && list.fieldValue(u"Kpol").toInt() == kpol
                    && (sk == 0 || list.fieldValue(u"Sk").toInt() == sk))
                    return nom;
            }
            return QString();
        };
    }

    // The basis dialog in a test: what it would offer in the mode asked,
    // kept as it would keep it.
    BasisQuestion askBasis()
    {
        return [this](EditMode editMode) {
            offered << BasisTextOnShow(basis, editMode);
            basis = offered.last();
            askedModes << editMode;
            askedBefore << int(presenter.documents.size());
            return basis;
        };
    }

    RecordingProgress progress;
    QStringList listed;
    QStringList listFields;
    QString basis;  // the basis kept between notices (BasisText)
    QStringList offered;
    QList<EditMode> askedModes;
    QList<int> askedBefore;
};

TEST_F(PlanOfUseIndividualPrints, TheAnnualPlanServesOneInstitutionOfIndividualEstimates)
{
    add({{"KEKV", 2111}, {"SK", 10}, {"SUTVG", 1000}});
    add({{"KPOL", 104513}, {"KEKV", 2111}, {"SK", 11}, {"SUTVR", 10}});
    PlanOfUseIndividualBuilder b = builder();
    printAnnualIndividual(prints(), b, QStringLiteral("інд."));
    EXPECT_EQ(messages.takeTexts(),
              QStringList{QStringLiteral("Плану використання містять дані по 2 розпорядниках коштів. Звіт формуватися "
                                         "не буде!")});
    printMonthlyIndividual(prints(), b, QStringLiteral("інд."));
    printMonthlySpecialFundIndividual(prints(), b, QStringLiteral("інд."));
    EXPECT_EQ(messages.takeTexts(),
              QStringList(2,
                          QStringLiteral("План використання містить дані по 2 розпорядниках коштів. Звіт формуватися "
                                         "не буде!")));
    printAnnualIndividual(prints(), b, QStringLiteral("звед."));
    EXPECT_EQ(messages.takeTexts(),
              QStringList{QStringLiteral("Установіть вид кошторису: індивідуальний в меню Налаштування")});
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_FALSE(progress.visible);
    // No work table was touched.
    EXPECT_FALSE(QFile::exists(demo.file(QStringLiteral("ZpvriTmp.Dbf"))));
}

TEST_F(PlanOfUseIndividualPrints, TheAnnualPlanListsTheCodeHierarchyAndIsApprovedInItsTotal)
{
    REQUIRE_PDF_TOOLS();
    addLendingCodes();
    add({{"KEKV", 2111}, {"SK", 10}, {"SUTVG", 1000}});
    add({{"KEKV", 2240}, {"SK", 10}, {"SUTVG", 500}, {"SUTVSG", 200}});
    add({{"KEKV", 2110}, {"SK", 11}, {"SUTVR", 1000}});             // a monthly row takes no part
    add({{"KVK", 0}, {"KEKV", 2210}, {"SK", 10}, {"SUTVG", 999}});  // nor a row being deleted
    PlanOfUseIndividualBuilder b = builder();
    printAnnualIndividual(prints(), b, QStringLiteral("інд."));
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_FALSE(progress.visible);
    EXPECT_EQ(progress.lines,
              (QStringList{
                  QStringLiteral(
                      "КЕКВ: 2282, КПК: 2301010. Формування даних для звіту: план використання бюджетних коштів ..."),
                  QStringLiteral("Формування звіту про розподіл показників річного індивідуального кошторису ...")}));
    EXPECT_EQ(workRows(kIndividualAnnualPlanTable, {QStringLiteral("SUTVGR"), QStringLiteral("SUTVSGR")}),
              (QStringList{"17 10: 1500 200", "2000 10: 1500 200", "2100 10: 1000 0", "2110 10: 1000 0",
                           "2111 10: 1000 0", "2200 10: 500 200", "2240 10: 500 200", "3000 10: 0 0", "4110 10: 0 0",
                           "4210 10: 0 0"}));
    // The names come from the folder's copy of the dictionary, made from NDI's.
    EXPECT_FALSE(QDir(demo.path()).entryList({QStringLiteral("klstt.dbf")}, QDir::Files).isEmpty());

    const QString text = capturedText(QStringLiteral("individual-annual-plan-of-use"));
    expectAll(text,
              {QStringLiteral("Затверджений у сумі"), QStringLiteral("1 700 грн."),
               QStringLiteral("Одна тисяча сімсот грн. 00 коп."), QStringLiteral("Погоджено**"),
               QStringLiteral("ПЛАН ВИКОРИСТАННЯ БЮДЖЕТНИХ КОШТІВ"), QStringLiteral("на %1 рік").arg(printedYear(text)),
               QStringLiteral("Обласний центр медичної статистики"), QStringLiteral("державний бюджет"),
               QStringLiteral("230 Міністерство охорони здоров'я України"), QStringLiteral("2301010"),
               QStringLiteral("1 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-усього 1 500 200 1 700"),
               QStringLiteral("1.1 Поточні видатки 1 500 200 1 700"), QStringLiteral("Заробітна плата 1 000 0 1 000"),
               QStringLiteral("Оплата послуг (крім комунальних) 500 200 700"),
               QStringLiteral("1.2 Капітальні видатки 0 0 0"), QStringLiteral("1.3 Надання внутрішніх кредитів 0 0 0"),
               QStringLiteral("1.4 Повернення внутрішніх кредитів 0 0 0"), QStringLiteral("М.П.***"),
               QStringLiteral("Стор. 1")});
    EXPECT_FALSE(text.contains(QStringLiteral("999")));
    EXPECT_FALSE(text.contains(QStringLiteral("4100")));
}

TEST_F(PlanOfUseIndividualPrints, ALoansPlanRaisesOnlyTheExpenditureTotal)
{
    REQUIRE_PDF_TOOLS();
    WritableProgram().SumK = QStringLiteral("коп.");
    add({{"KEKV", 2111}, {"SK", 10}, {"SUTVG", 1000.25}});
    const QString loans = layouts::findLayout(u"Pkdb_gg.dbf")->fileNameFor(YearSuffix(day()));
    layouts::createEmptyTable(*layouts::findLayout(u"Pkdb_gg.dbf"), demo.path(), loans);
    testsupport::addRow(loans, UnitPlanRow({{"KEKV", 4112}, {"SK", 20}, {"SUTVG", 300}}));
    PlanOfUseIndividualBuilder b = builder();
    printAnnualIndividual(prints(), b, QStringLiteral("інд."));
    ASSERT_EQ(presenter.documents.size(), 1u);
    const QStringList rows =
        workRows(kIndividualAnnualPlanTable, {QStringLiteral("SUTVGR"), QStringLiteral("SUTVSGR")});
    EXPECT_EQ(rows.value(0), QStringLiteral("17 10: 1300.25 0"));
    EXPECT_FALSE(rows.join(u'|').contains(QStringLiteral("4112"))) << rows.join(u'|').toStdString();
    const QString text = capturedText(QStringLiteral("individual-annual-plan-of-use-loans"));
    expectAll(text, {QStringLiteral("1 300.25 грн."), QStringLiteral("Одна тисяча триста грн. 25 коп."),
                     QStringLiteral("1 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-усього 1 300.25 0 1 300.25"),
                     QStringLiteral("Заробітна плата 1 000.25 0 1 000.25")});
}

TEST_F(PlanOfUseIndividualPrints, ALocalBudgetKeptByFunctionNamesItsFunctionCode)
{
    REQUIRE_PDF_TOOLS();
    useLocalBudget(QStringLiteral("1052100000"), QStringLiteral("ТКВМБ"));
    add({{"BUDGET", QStringLiteral("1052100000")},
         {"KVK", 1},
         {"KPOL", 31208},
         {"VOR", 1},
         {"KPK", 0},
         {"KFK", 10160},
         {"KEKV", 2111},
         {"SK", 10},
         {"SUTVG", 100}});
    PlanOfUseIndividualBuilder b = builder();
    printAnnualIndividual(prints(), b, QStringLiteral("інд."));
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(
        progress.lines.value(0),
        QStringLiteral("КЕКВ: 2282, КФК: 10160. Формування даних для звіту: план використання бюджетних коштів..."));
    const QString text = capturedText(QStringLiteral("individual-annual-plan-of-use-local"));
    expectAll(text, {QStringLiteral("Вид бюджету місцевий"), QStringLiteral("010160"),
                     QStringLiteral("(код та назва програмної класифікації видатків та кредитування місцевих бюджетів"),
                     QStringLiteral("1 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-усього 100 0 100")});
}

TEST_F(PlanOfUseIndividualPrints, AMissingTemplateStopsThePlanAndTheNoticesWithItsName)
{
    add({{"KEKV", 2111}, {"SK", 10}, {"SUTVG", 10}});
    add({{"KEKV", 2110}, {"SK", 11}, {"SUTVR", 10}});
    for (const char* name : {"Zzpvri1.Dbf", "Zzpvdbm.Dbf"}) {
        const QString path = demo.file(QLatin1String(name));
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".saved")));
    }
    PlanOfUseIndividualBuilder b = builder();
    printAnnualIndividual(prints(), b, QStringLiteral("інд."));
    printMonthlyIndividual(prints(), b, QStringLiteral("інд."));
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_EQ(messages.takeTexts(), (QStringList{QStringLiteral("Файл Zzpvri1.Dbf не знайдено!"),
                                                 QStringLiteral("Файл Zzpvdbm.Dbf не знайдено!")}));
    EXPECT_FALSE(progress.visible);

    // The notices the same: named, nothing printed, no basis asked.
    addChange({{"KEKV", 2111}, {"SK", 10}, {"SUTVG", 5}});
    addChange({{"KEKV", 2110}, {"SK", 11}, {"SUTVR", 5}});
    for (const char* name : {"Zzmpvri.Dbf", "Zzmpvmi.Dbf"}) {
        const QString path = demo.file(QLatin1String(name));
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".saved")));
    }
    PlanOfUseNoticeBuilder notices = noticeBuilder();
    printAnnualChangeNotices(prints(), notices,
                             {QStringLiteral("інд."), choose(QStringLiteral("7"), 104512), askBasis()});
    printMonthlyChangeNotices(prints(), notices,
                              {QStringLiteral("інд."), choose(QStringLiteral("7"), 104512), askBasis(), basis});
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(messages.takeTexts(), (QStringList{QStringLiteral("Файл Zzmpvri.Dbf не знайдено!"),
                                                 QStringLiteral("Файл Zzmpvmi.Dbf не знайдено!")}));
}

TEST_F(PlanOfUseIndividualPrints, TheMonthlyPlanHasALineForEachCodeAndIsApprovedInItsYear)
{
    REQUIRE_PDF_TOOLS();
    addMonthlyCodes();
    add({{"KEKV", 2110}, {"SK", 11}, {"SUTVR", 1200}, {"SUTV1", 100}, {"SUTV12", 1100}});
    add({{"KEKV", 2282}, {"SK", 11}, {"SUTVR", 300.5}, {"SUTV2", 300.5}});
    add({{"KEKV", 2110}, {"SK", 12}, {"SUTVR", 77}, {"SUTV3", 77}});  // the special fund's
    add({{"KEKV", 2111}, {"SK", 10}, {"SUTVG", 5}});
    PlanOfUseIndividualBuilder b = builder();
    printMonthlyIndividual(prints(), b, QStringLiteral("інд."));
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // Nine lines in the dictionary's order (its own codes first, then the
    // ones the test added); zeros where the plan has no row.
    EXPECT_EQ(workRows(kIndividualMonthlyPlanTable, {QStringLiteral("SUTVRR"), QStringLiteral("SUTV1R"),
                                                     QStringLiteral("SUTV2R"), QStringLiteral("SUTV12R")}),
              (QStringList{"2110 11: 1200 100 0 1100", "2120 11: 0 0 0 0", "2270 11: 0 0 0 0",
                           "2282 11: 300.5 0 300.5 0", "2220 11: 0 0 0 0", "2230 11: 0 0 0 0", "2281 11: 0 0 0 0",
                           "2700 11: 0 0 0 0", "5000 11: 0 0 0 0"}));
    const QString text = capturedText(QStringLiteral("individual-monthly-plan-of-use"));
    expectAll(text, {QStringLiteral("Затверджений у сумі"),
                     QStringLiteral("1 501 грн."),                        // as "УСЬОГО" shows the year
                     QStringLiteral("Одна тисяча п'ятсот грн. 50 коп."),  // the same kopecks in words
                     QStringLiteral("ПОМІСЯЧНИЙ ПЛАН ВИКОРИСТАННЯ БЮДЖЕТНИХ КОШТІВ"),
                     QStringLiteral("Оплата праці 100 0 0 0 0 0 0 0 0 0 0 1 100 1 200"),
                     QStringLiteral("Нарахування на оплату праці 0 0 0 0 0 0 0 0 0 0 0 0 0"),
                     QStringLiteral("УСЬОГО 100 301 0 0 0 0 0 0 0 0 0 1 100 1 501"), QStringLiteral("Стор. 1")});
    EXPECT_FALSE(text.contains(QStringLiteral("77")));

    // With kopecks the approved sum and the year total agree to the kopeck.
    presenter.documents.clear();
    WritableProgram().SumK = QStringLiteral("коп.");
    printMonthlyIndividual(prints(), b, QStringLiteral("інд."));
    const QString kopecks = capturedText(QStringLiteral("individual-monthly-plan-of-use-kopecks"));
    expectAll(kopecks,
              {QStringLiteral("1 500.50 грн."), QStringLiteral("УСЬОГО 100 300.50"), QStringLiteral("1 100 1 500.50")});

    // The special fund: its own rows only, the same form.
    presenter.documents.clear();
    printMonthlySpecialFundIndividual(prints(), b, QStringLiteral("інд."));
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(workRows(kIndividualMonthlyPlanTable, {QStringLiteral("SUTVRR")}).value(0),
              QStringLiteral("2110 12: 77"));
    EXPECT_TRUE(capturedText(QStringLiteral("individual-monthly-plan-of-use-special"))
                    .contains(QStringLiteral("УСЬОГО 0 0 77 0 0 0 0 0 0 0 0 0 77")));
}

// ---- Notices ---------------------------------------------------------------------

TEST_F(PlanOfUseIndividualPrints, EachCombinationOfTheDocumentGetsItsAnnualNoticeAfterItsBasis)
{
    REQUIRE_PDF_TOOLS();
    addChange({{"KEKV", 2111}, {"SK", 10}, {"SUTVG", -250}});
    addChange({{"KPK", 2301040}, {"KEKV", 2240}, {"SK", 10}, {"SUTVSG", 40}});
    addChange({{"KEKVB", 2281}, {"KEKV", 2210}, {"SK", 10}, {"SUTVG", 15}});
    addChange({{"KEKV", 2110}, {"SK", 11}, {"SUTVR", 5}});
    // The same number for another unit is another document.
    addChange({{"KPOL", 104513}, {"KEKV", 2111}, {"SK", 10}, {"SUTVG", 999}});
    PlanOfUseNoticeBuilder b = noticeBuilder();
    printAnnualChangeNotices(prints(), b, {QStringLiteral("інд."), choose(QStringLiteral("7"), 104512), askBasis()});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(listed, (QStringList{"7 10 104512", "7 10 104513"}));
    EXPECT_FALSE(listFields.contains(QStringLiteral("NR"), Qt::CaseInsensitive));
    ASSERT_EQ(presenter.documents.size(), 3u);
    // A basis before each notice, the main fund manager's default offered
    // first and then kept.
    EXPECT_EQ(askedBefore, (QList<int>{0, 1, 2}));
    EXPECT_EQ(offered, QStringList(3, QStringLiteral("Згідно довідки головного розпорядника")));
    EXPECT_EQ(askedModes, QList<EditMode>(3, kMainManagerBasisMode));

    const QString first = capturedText(QStringLiteral("plan-of-use-notice-2281"));
    expectAll(first,
              {QStringLiteral("ДОВІДКА"), QStringLiteral("про зміни до плану використання бюджетних коштів"),
               QStringLiteral("Номер"), QStringLiteral("Дата"),
               QStringLiteral("підстава Згідно довідки головного розпорядника № 7 від 05 березня 2026р."),
               QStringLiteral("код за ЄДРПОУ та найменування бюджетної установи / одержувача"),
               QStringLiteral("Сума змін (+, -), грн."), QStringLiteral("1 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-усього 15 0 15"),
               QStringLiteral("1.2 Капітальні видатки 0 0 0"),
               QStringLiteral("2 Заповнюється розпорядниками бюджетних коштів за відповідними кодами")});
    EXPECT_FALSE(first.contains(QStringLiteral("Затверджений у сумі")));
    const QString second = capturedText(QStringLiteral("plan-of-use-notice-2282-2301010"), 1);
    expectAll(second, {QStringLiteral("1 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-усього -250 0 -250"),
                       QStringLiteral("Заробітна плата -250 0 -250")});
    EXPECT_FALSE(second.contains(QStringLiteral("999")));
    const QString third = capturedText(QStringLiteral("plan-of-use-notice-2282-2301040"), 2);
    expectAll(third, {QStringLiteral("2301040"), QStringLiteral("1 ВИДАТКИ ТА НАДАННЯ КРЕДИТІВ-усього x 40 40")});

    // A typed basis prints as typed and is offered again.
    presenter.documents.clear();
    offered.clear();
    basis = QStringLiteral("Лист від 1 березня");
    printAnnualChangeNotices(prints(), b, {QStringLiteral("інд."), choose(QStringLiteral("7"), 104513), askBasis()});
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Лист від 1 березня")});
    expectAll(capturedText(QStringLiteral("plan-of-use-notice-typed-basis")),
              {QStringLiteral("підстава Лист від 1 березня"), QStringLiteral("КРЕДИТІВ-усього 999 0 999")});
}

TEST_F(PlanOfUseIndividualPrints, TheMonthlyNoticeListsTheSevenCodesOfTheDocumentsFund)
{
    REQUIRE_PDF_TOOLS();
    addMonthlyCodes();
    addChange({{"KEKV", 2110}, {"SK", 12}, {"SUTVR", 30}, {"SUTV4", 30}});
    addChange({{"KEKV", 2120}, {"SK", 11}, {"SUTVR", 8}, {"SUTV1", 8}});
    PlanOfUseNoticeBuilder b = noticeBuilder();
    basis = QStringLiteral("Згідно довідки головного розпорядника");
    printMonthlyChangeNotices(prints(), b,
                              {QStringLiteral("інд."), choose(QStringLiteral("7"), 104512, 12), askBasis(), basis});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    // Listed once per fund; no basis asked.
    EXPECT_EQ(listed, (QStringList{"7 11 104512", "7 12 104512"}));
    EXPECT_TRUE(offered.isEmpty());
    ASSERT_EQ(presenter.documents.size(), 1u);
    EXPECT_EQ(progress.lines.value(1),
              QStringLiteral("Формування даних для індивідуального плану асигнувань загального фонду ..."));
    EXPECT_EQ(workRows(kMonthlyNoticeTable, {QStringLiteral("SUTVRR"), QStringLiteral("SUTV4R")}),
              (QStringList{"2110 12: 30 30", "2120 12: 0 0", "2270 12: 0 0", "2220 12: 0 0", "2230 12: 0 0",
                           "2700 12: 0 0", "5000 12: 0 0"}));
    const QString text = capturedText(QStringLiteral("plan-of-use-month-notice"));
    expectAll(text, {QStringLiteral("про зміни до помісячного плану використання бюджетних коштів"),
                     QStringLiteral("назва фонду бюджету спеціальний"),
                     QStringLiteral("підстава Згідно довідки головного розпорядникаДовідка №7 від 05.03.2026"),
                     QStringLiteral("Оплата праці 0 0 0 30 0 0 0 0 0 0 0 0 30"),
                     QStringLiteral("УСЬОГО 0 0 0 30 0 0 0 0 0 0 0 0 30")});
    EXPECT_FALSE(text.contains(QStringLiteral("Затверджений у сумі")));

    // The settings' kind of estimate first.
    presenter.documents.clear();
    printMonthlyChangeNotices(prints(), b, {QStringLiteral("звед."), choose(QStringLiteral("7"), 104512), askBasis()});
    printAnnualChangeNotices(prints(), b, {QStringLiteral("звед."), choose(QStringLiteral("7"), 104512), askBasis()});
    EXPECT_EQ(messages.takeTexts(),
              QStringList(2, QStringLiteral("Установіть вид кошторису: індивідуальний в меню Налаштування")));
    // Closing the list builds nothing and says nothing.
    printMonthlyChangeNotices(prints(), b, {QStringLiteral("інд."), [](MemTable&) { return QString(); }, askBasis()});
    EXPECT_TRUE(presenter.documents.empty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// ---- One page ----------------------------------------------------------------------

// A plan of a few lines is one sheet as on paper: its last line, total,
// signatures and notes on the first and only page, whichever way it wraps.
TEST_F(PlanOfUseIndividualPrints, ADocumentOfAFewLinesPrintsOnOnePageWithItsTotalAndSignatures)
{
    REQUIRE_PDF_TOOLS();
    addLendingCodes();
    addMonthlyCodes();
    add({{"KEKV", 2111}, {"SK", 10}, {"SUTVG", 1000}});
    add({{"KEKV", 2240}, {"SK", 10}, {"SUTVG", 500}, {"SUTVSG", 200}});
    add({{"KEKV", 2110}, {"SK", 11}, {"SUTVR", 1200}, {"SUTV1", 100}, {"SUTV12", 1100}});
    add({{"KEKV", 2281}, {"SK", 11}, {"SUTVR", 40}, {"SUTV5", 40}});
    add({{"KEKV", 2282}, {"SK", 11}, {"SUTVR", 300}, {"SUTV2", 300}});
    addChange({{"KEKV", 2111}, {"SK", 10}, {"SUTVG", -250}});
    addChange({{"KEKV", 2240}, {"SK", 10}, {"SUTVSG", 40}});
    addChange({{"KEKV", 2120}, {"SK", 11}, {"SUTVR", 8}, {"SUTV1", 8}});
    PlanOfUseIndividualBuilder plans = builder();
    printAnnualIndividual(prints(), plans, QStringLiteral("інд."));
    printMonthlyIndividual(prints(), plans, QStringLiteral("інд."));
    PlanOfUseNoticeBuilder notices = noticeBuilder();
    printAnnualChangeNotices(prints(), notices,
                             {QStringLiteral("інд."), choose(QStringLiteral("7"), 104512, 10), askBasis()});
    printMonthlyChangeNotices(prints(), notices,
                              {QStringLiteral("інд."), choose(QStringLiteral("7"), 104512, 11), askBasis(), basis});
    ASSERT_EQ(presenter.documents.size(), 4u);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(workRows(kIndividualAnnualPlanTable, {QStringLiteral("SUTVGR")}).size(), 10);
    EXPECT_EQ(workRows(kIndividualMonthlyPlanTable, {QStringLiteral("SUTVRR")}).size(), 9);

    const QString annualEnd = QStringLiteral("1.4 Повернення внутрішніх кредитів 0 0 0");
    const QString accountant = QStringLiteral("Головний бухгалтер");
    const QString signature = QStringLiteral("Н. В. Шевчук");
    struct Case {
        const char* file;
        QStringList parts;
    };
    const Case cases[] = {
        {"one-page-annual-plan-of-use",
         {annualEnd, accountant, signature, QStringLiteral("М.П.***"), QStringLiteral("у державному бюджеті.")}},
        {"one-page-monthly-plan-of-use",
         {QStringLiteral("УСЬОГО 100 300 0 0 40 0 0 0 0 0 0 1 100 1 540"), accountant, signature,
          QStringLiteral("М.П.**"), QStringLiteral("** Заповнюється розпорядниками нижчого рівня")}},
        {"one-page-plan-of-use-notice",
         {annualEnd, accountant, signature, QStringLiteral("2 Заповнюється розпорядниками бюджетних коштів")}},
        {"one-page-plan-of-use-month-notice",
         {QStringLiteral("УСЬОГО 8 0 0 0 0 0 0 0 0 0 0 0 8"), accountant, signature, QStringLiteral("М.П.**")}}};
    for (int document = 0; document < 4; ++document) {
        const Case& c = cases[document];
        const QString name = QString::fromLatin1(c.file);
        SCOPED_TRACE(c.file);
        capturedText(name, document);
        const QString pdf = QDir(printtest::outputFolder()).filePath(name + QStringLiteral(".pdf"));
        EXPECT_EQ(printtest::pdfPageCount(pdf), 1);
        // Line breaks read as blanks: a wrapped note is one text.
        expectAll(Squeezed(printtest::pdfPageText(pdf, 1).simplified()), c.parts);
    }
}

// ---- Menus ---------------------------------------------------------------------

TEST_F(PlanOfUseIndividualPrints, TheRegistersMenusRunTheFormsOfOneInstitution)
{
    REQUIRE_PDF_TOOLS();
    testsupport::app();
    addMonthlyCodes();
    AddRowOfEachPrint(plan());
    const PlanOfUseSources sources = DataModuleSources();
    {
        MemTable rows;
        TfrmR_PlanV window(sources, rows, day());
        window.show();
        QApplication::processEvents();
        auto* menu = window.findChild<QMenu*>(QStringLiteral("PopupMenu2"));
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), 6);
        for (QAction* item : items)
            EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        for (int i = 3; i < 6; ++i)
            items[i]->trigger();
        ASSERT_EQ(presenter.documents.size(), 3u);
        // The previews as they print, kept as PDF.
        expectAll(capturedText(QStringLiteral("menu-plan-of-use-annual"), 0),
                  {QStringLiteral("ПЛАН ВИКОРИСТАННЯ БЮДЖЕТНИХ КОШТІВ"), QStringLiteral("КРЕДИТІВ-усього 10 0 10")});
        expectAll(capturedText(QStringLiteral("menu-plan-of-use-monthly"), 1),
                  {QStringLiteral("ПОМІСЯЧНИЙ ПЛАН ВИКОРИСТАННЯ БЮДЖЕТНИХ КОШТІВ"), QStringLiteral("УСЬОГО 10 ")});
        expectAll(capturedText(QStringLiteral("menu-plan-of-use-monthly-special"), 2),
                  {QStringLiteral("ПОМІСЯЧНИЙ ПЛАН ВИКОРИСТАННЯ БЮДЖЕТНИХ КОШТІВ"), QStringLiteral("УСЬОГО 3 ")});
        window.close();
    }

    addChange({{"KEKV", 2111}, {"SK", 10}, {"SUTVG", 20}});
    addChange({{"KEKV", 2110}, {"SK", 11}, {"SUTVR", 6}, {"SUTV2", 6}});
    presenter.documents.clear();
    MemTable changeRows;
    TfrmR_PlanvZm window(sources, changeRows, AskBasisText, day());
    window.show();
    QApplication::processEvents();
    auto* menu = window.findChild<QMenu*>(QStringLiteral("PopupMenu2"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    QString basisOffered;
    for (int i = 0; i < 2; ++i) {
        testsupport::onNextModal([&basisOffered, i](QWidget* list) {
            EXPECT_EQ(list->windowTitle(), QStringLiteral("Перелік довідок по розпорядниках коштів"));
            QTableView* view = testsupport::child<MemGrid>(*list, "cxGrid1")->view();
            view->setCurrentIndex(view->model()->index(0, 1));
            testsupport::child<QPushButton>(*list, "btnOk")->click();
            if (i == 0) {
                testsupport::onNextModal([&basisOffered](QWidget* dialog) {
                    basisOffered = testsupport::child<QLineEdit>(*dialog, "edtPidstava")->text();
                    testsupport::child<QPushButton>(*dialog, "btnGoGo")->click();
                });
            }
        });
        items[i]->trigger();
    }
    EXPECT_EQ(basisOffered, QStringLiteral("Згідно довідки головного розпорядника"));
    ASSERT_EQ(presenter.documents.size(), 2u);
    expectAll(capturedText(QStringLiteral("menu-plan-of-use-notice"), 0),
              {QStringLiteral("про зміни до плану використання бюджетних коштів"),
               QStringLiteral("підстава Згідно довідки головного розпорядника № 7 від 05 березня 2026р.")});
    expectAll(capturedText(QStringLiteral("menu-plan-of-use-month-notice"), 1),
              {QStringLiteral("про зміни до помісячного плану використання бюджетних коштів"),
               QStringLiteral("назва фонду бюджету загальний")});
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    window.close();
}

}  // namespace
