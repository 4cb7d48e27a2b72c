// The headings of the estimate, change and plan-of-use prints name the year
// of the day their register built the rows for, not the clock's: a window
// opened on one day and printed on another (across New Year's midnight)
// heads its rows with their own year. Every form is printed for a day of a
// year the clock never shows while these tests run.
#include "PrintTestSupport.h"

#include "budget/certificates/prints/ChangeRegisterForms.h"
#include "budget/certificates/prints/EstimateCertificateForms.h"
#include "budget/certificates/prints/PlanCertificateForm.h"
#include "budget/certificates/prints/PlanChangeRegisterForms.h"
#include "budget/prints/IndividualPrints.h"
#include "budget/prints/StatementForms.h"
#include "budget/prints/SummaryPrints.h"
#include "core/settings/ProgramValues.h"
#include "core/writer/ProgramValuesWriter.h"
#include "plan_of_use/prints/PlanOfUseIndividualPrints.h"
#include "plan_of_use/prints/PlanOfUseSummaryPrints.h"
#include "print/ReportDataSet.h"
#include "print/ReportDocument.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

#include <functional>

namespace {

// The register's day: the rows were built for 2025.
const QDate kDay(2025, 6, 10);
// The date of the certificate the rows belong to.
const QDate kCertificateDay(2025, 3, 5);

// One institution's row of a work table, under every name the forms read.
TableDataSet oneRow()
{
    QStringList amounts{"Sutvgr", "Sutvsgr", "Sutvtgr", "Sutvsr", "S101r", "S102r",  "S103r",  "S104r",
                        "Sutvdr", "S201r",   "S202r",   "S203r",  "S204r", "Sutvir", "Sutvrr", "Sutvfr"};
    for (int month = 1; month <= 12; ++month)
        amounts << QStringLiteral("Sutv%1r").arg(month) << QStringLiteral("Sutvf%1r").arg(month);
    const QVariantMap codes{{"Budgetr", QStringLiteral("9900000000")},
                            {"Srkr", 3},
                            {"Nr", 7},
                            {"Nom", QStringLiteral("15")},
                            {"Nomr", QStringLiteral("15")},
                            {"Dat", kCertificateDay},
                            {"Datr", kCertificateDay},
                            {"Kvkr", 230},
                            {"Kpolr", 104512},
                            {"Uorr", 10},
                            {"Vorr", 0},
                            {"Kpkr", 2301040},
                            {"Kfkr", 0},
                            {"Kekvr", 2111},
                            {"Kodr", 2111},
                            {"Skr", 11},
                            {"Kekvbr", 2281},
                            {"N_kpol", QStringLiteral("Установа")},
                            {"N_uor", QStringLiteral("Управління")},
                            {"N_kokpo", QStringLiteral("02012345")},
                            {"Nkekvr", QStringLiteral("Стаття")},
                            {"Nkodr", QStringLiteral("Стаття")}};
    TableDataSet rows(codes.keys() + amounts);
    std::vector<QVariant> values;
    for (const QString& field : codes.keys())
        values.push_back(codes.value(field));
    for (qsizetype i = 0; i < amounts.size(); ++i)
        values.emplace_back(100);
    rows.appendRow(std::move(values));
    return rows;
}

// Titles without names: the headings' years do not depend on them.
EstimatePrintSources noNames()
{
    EstimatePrintSources sources;
    sources.departmentName = [](qint64, const QString&) { return QString(); };
    return sources;
}

struct HeadingCase {
    const char* form;
    // The form printed over the rows for the register's day.
    std::function<ReportDocument(const ReportDataSet& rows, const QDate& day)> print;
    // What its first page shows, each a whole printed text.
    QStringList heading;
};

template <class Form, class... Args>
std::function<ReportDocument(const ReportDataSet&, const QDate&)> printed(Args... args)
{
    return [=](const ReportDataSet& rows, const QDate& day) { return Form(rows, args..., day).render(); };
}

// A plan-of-use notice, which takes its basis after the day.
template <class Form>
std::function<ReportDocument(const ReportDataSet&, const QDate&)> noticed(NoticeBasis basis)
{
    return [=](const ReportDataSet& rows, const QDate& day) { return Form(rows, noNames(), day, basis).render(); };
}

// A page's texts in one line, blanks and line breaks squeezed to one blank:
// a long heading may be broken over lines.
QString pageLine(const ReportDocument& document)
{
    return document.pageTexts(0).join(u' ').replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

class HeadingDay : public ::testing::Test {
protected:
    HeadingDay()
    {
        printtest::ensureApp();
        ProgramValues& program = WritableProgram();
        program.VidB = QStringLiteral("ДБ");
        program.BudgetKind = QStringLiteral("ДБ");
        program.NameR = QStringLiteral("Установа");
        program.SumK = QStringLiteral("грн.");
    }

    void expectHeadings(const std::vector<HeadingCase>& cases) const
    {
        const TableDataSet rows = oneRow();
        for (const HeadingCase& c : cases) {
            const ReportDocument document = c.print(rows, kDay);
            ASSERT_GE(document.pageCount(), 1) << c.form;
            const QString page = pageLine(document);
            for (const QString& line : c.heading)
                EXPECT_TRUE(page.contains(line)) << c.form << ": " << line.toStdString() << "\n" << page.toStdString();
        }
    }
};

const QString kYear = QStringLiteral("на 2025 рік");

TEST_F(HeadingDay, TheEstimatePrintsNameTheYearOfTheRegistersDay)
{
    expectHeadings({
        {"TfrmR_koshtPr", printed<TfrmR_koshtPr>(noNames()), {kYear}},
        {"TfrmR_koshtzsfPr", printed<TfrmR_koshtzsfPr>(noNames()), {kYear}},
        {"TfrmR_planPr", printed<TfrmR_planPr>(noNames()), {kYear}},
        {"TfrmR_ikoshtPr", printed<TfrmR_ikoshtPr>(noNames()), {kYear}},
        {"TfrmR_ikoshtzsfPr", printed<TfrmR_ikoshtzsfPr>(noNames()), {kYear}},
        {"TfrmR_iplanPr", printed<TfrmR_iplanPr>(noNames()), {kYear}},
        {"TfrmR_ikoshtPr2", printed<TfrmR_ikoshtPr2>(noNames()), {QStringLiteral("Кошторис на 2025 рік")}},
        {"TfrmR_ikoshtzsfPr2",
         printed<TfrmR_ikoshtzsfPr2>(noNames()),
         {QStringLiteral("Зведення показників спеціального фонду кошторису на 2025 рік")}},
        {"TfrmR_iplanPr2",
         printed<TfrmR_iplanPr2>(noNames()),
         {QStringLiteral("ПЛАН АСИГНУВАНЬ (ЗА ВИНЯТКОМ НАДАННЯ КРЕДИТІВ З БЮДЖЕТУ) ЗАГАЛЬНОГО ФОНДУ БЮДЖЕТУ на 2025 "
                         "рік")}},
    });
}

// A register of changes is dated with the register's day where it is not
// dated with its certificate's row; its certificates name that day's year.
TEST_F(HeadingDay, TheChangePrintsAreDatedWithTheRegistersDay)
{
    const QString registerOfTheDay = QStringLiteral("РЕЄСТР ЗМІН № 7 від 10 червня 2025р.");
    const QString registerOfTheRow = QStringLiteral("РЕЄСТР ЗМІН № 7 від 05 березня 2025р.");
    const CertificateBasis basis{QStringLiteral("Згідно довідки Мінфіну"), EditMode::Add};
    const auto ministry = changereport::SourceRegister::Ministry;
    expectHeadings({
        {"TfrmR_koshtZmPr",
         printed<TfrmR_koshtZmPr>(noNames(), ministry),
         {registerOfTheDay, QStringLiteral("розподілу показників зведених кошторисів на 2025 рік")}},
        {"TfrmR_koshtZmZsfPr",
         printed<TfrmR_koshtZmZsfPr>(noNames(), ministry),
         {registerOfTheDay, QStringLiteral("зведення показників спеціального фонду на 2025 рік")}},
        {"TfrmR_PlanZmPr", printed<TfrmR_PlanZmPr>(noNames(), ministry), {registerOfTheDay, kYear}},
        {"TfrmR_ikoshtZmPr",
         printed<TfrmR_ikoshtZmPr>(noNames()),
         {registerOfTheRow, QStringLiteral("кошторису на 2025 рік")}},
        {"TfrmR_ikoshtZmZsfPr",
         printed<TfrmR_ikoshtZmZsfPr>(noNames()),
         {registerOfTheRow, QStringLiteral("зведення показників спеціального фонду на 2025 рік")}},
        {"TfrmR_iPlanZmPr", printed<TfrmR_iPlanZmPr>(noNames()), {registerOfTheDay, kYear}},
        {"TfrmR_ikoshtZmPr2", printed<TfrmR_ikoshtZmPr2>(noNames(), basis), {kYear}},
        {"TfrmR_ikoshtZMzsfPr2",
         printed<TfrmR_ikoshtZMzsfPr2>(noNames()),
         {QStringLiteral("Зведення показників спеціального фонду кошторису на 2025 рік")}},
        {"TfrmR_iplanZmPr2", printed<TfrmR_iplanZmPr2>(noNames(), basis), {kYear}},
        {"TfrmR_iplanZmPr2S", printed<TfrmR_iplanZmPr2S>(noNames(), basis), {kYear}},
    });
}

TEST_F(HeadingDay, ThePlanOfUsePrintsNameTheYearOfTheRegistersDay)
{
    const NoticeBasis notice{QStringLiteral("Згідно довідки"), EditMode::Add};
    expectHeadings({
        {"TfrmR_PlanVrPr", printed<TfrmR_PlanVrPr>(noNames()), {kYear}},
        {"TfrmR_planVmPr", printed<TfrmR_planVmPr>(noNames()), {kYear}},
        {"TfrmR_iPlanVrPr", printed<TfrmR_iPlanVrPr>(noNames()), {kYear}},
        {"TfrmR_iPlanVmPr", printed<TfrmR_iPlanVmPr>(noNames()), {kYear}},
        {"TfrmR_iPlanVrZmPr", noticed<TfrmR_iPlanVrZmPr>(notice), {kYear}},
        {"TfrmR_iPlanVmZmPr", noticed<TfrmR_iPlanVmZmPr>(notice), {kYear}},
    });
}

}  // namespace
