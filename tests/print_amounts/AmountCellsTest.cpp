// Every print form that shows sums, printed from one small set of rows in
// whole hryvnias ("грн.") and with kopecks ("коп.", also as "коп. "), for the
// state budget and for a local one: the texts of its cells (rows, roll-up
// rows, group lines, totals and footers) in both money modes side by side,
// compared with a reference under tests/data/print_amounts (".local" for the
// local budget).
// The sums of the rows tell the modes apart: whole, with kopecks, zero,
// negative and over a million.
#include "PrintTestSupport.h"

#include "budget/certificates/prints/ChangeRegisterForms.h"
#include "budget/certificates/prints/EstimateCertificateForms.h"
#include "budget/certificates/prints/PlanCertificateForm.h"
#include "budget/certificates/prints/PlanChangeRegisterForms.h"
#include "budget/prints/DeviationProtocols.h"
#include "budget/prints/EstimatePrintRules.h"
#include "budget/prints/IndividualPrints.h"
#include "budget/prints/StatementForms.h"
#include "budget/prints/SummaryPrints.h"
#include "changes/prints/DeviationProtocols.h"
#include "commitments/CommitmentBalancePrints.h"
#include "core/settings/ProgramValues.h"
#include "core/values/TextRoutines.h"
#include "core/writer/ProgramValuesWriter.h"
#include "db/MemTable.h"
#include "distribution/prints/DistributionPrintForms.h"
#include "distribution/prints/OrderPrint.h"
#include "estimates/prints/RefinedPrintForm.h"
#include "plan_of_use/prints/PlanOfUseIndividualPrints.h"
#include "plan_of_use/prints/PlanOfUsePrints.h"
#include "plan_of_use/prints/PlanOfUseSummaryPrints.h"
#include "print/Report.h"
#include "print/ReportDocument.h"
#include "print/payments/CommitmentRegisterPrints.h"
#include "print/payments/PaymentOrderPrint.h"
#include "print/payments/PaymentRegisterPrint.h"
#include "support/Today.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>

#include <functional>
#include <vector>

namespace {

// The sums an amount column takes, row after row, each column starting one
// further on: every column holds each kind of sum on some row. Whole, with
// kopecks (half a hryvnia rounds away from zero in whole hryvnias), zero,
// negative, over a million, and kopecks alone, which whole hryvnias show as
// a zero.
const double kSums[] = {2100, 1500.5, 0, -300.25, 1234567.89, 0.4};

// Every amount column any of the forms reads, by the names of their work
// tables, files and queries.
QStringList amountColumns()
{
    QStringList columns;
    auto months = [&columns](const QString& prefix, const QString& suffix) {
        for (int m = 1; m <= 12; ++m)
            columns << prefix + QString::number(m) + suffix;
    };
    // The work tables of the estimates, plans, changes and plan of use.
    columns << QStringList{"Sutvgr", "Sutvsgr", "Sutvtgr", "Sutvsr", "S101r", "S102r",  "S103r", "S104r",
                           "Sutvdr", "S201r",   "S202r",   "S203r",  "S204r", "Sutvir", "Sutvrr"};
    months("Sutv", "r");
    columns << "Sutvfr";
    months("Sutvf", "r");
    // The refined estimate.
    columns << QStringList{"Sutvg", "Sutvsg", "Sutvs", "S101", "S102", "S103",  "S104",
                           "Sutvd", "S201",   "S202",  "S203", "S204", "Sutvi", "Sutvr"};
    months("Sutv", "");
    // The check protocols' grouped sums.
    columns << QStringList{"Sutvgr_", "Sutvsgr_", "Sutvrr_", "Sutvr_"};
    months("Sutv", "r_");
    for (const char* code : {"101", "102", "103", "104", "201", "202", "203"})
        columns << QStringLiteral("S%1r_").arg(QLatin1String(code))
                << QStringLiteral("S%1rr_").arg(QLatin1String(code));
    // Distributions, orders, payment orders, commitments and their balances.
    columns << QStringList{"S0", "S2", "S", "S1", "S3", "S4", "SO", "SU", "SOU", "SF", "SOF", "SP", "ZSU", "ZSF"};
    return columns;
}

// One row's codes: a roll-up row of the main fund manager (Uorr -2, no
// institution) or an institution's row.
struct RowCodes {
    int srk;
    int uor;
    int vor;
    int kpol;
    qint64 kpk;
    int kekv;
};

const RowCodes kRows[] = {
    {1, -2, 0, 0, 2300000, 0},  // the department's roll-up
    {1, -2, 0, 0, 2301040, 0},  // a programme's roll-up
    {3, 10, 0, 104512, 2301040, 2111}, {3, 10, 0, 104512, 2301040, 2240},
    {3, 10, 1, 104513, 2302010, 2111}, {3, 10, 1, 104513, 2302010, 2800},
};

TableDataSet rowSet()
{
    const QStringList sums = amountColumns();
    const QStringList codes{// The work tables' codes, and the same under the names of the refined
                            // estimate, the protocols, the distributions and the documents.
                            "Budgetr", "Srkr",   "Nr",    "Nom",     "Dat",    "Kvkr",   "Kpolr",   "Uorr",
                            "Vorr",    "Kpkr",   "Kfkr",  "Kekvr",   "Skr",    "Kekvbr", "Nomr",    "Datr",
                            "Kodr",    "N_kpol", "N_uor", "N_kokpo", "Nkekvr", "Nkodr",  "Budget",  "Srk",
                            "Kvk",     "Kpol",   "Uor",   "Vor",     "Kpk",    "Kfk",    "Kekv",    "Sk",
                            "Kekvb",   "Kvkr_",  "Vor_",  "Skr_",    "Kfkr_",  "KOKPO",  "POLUT",   "NLSK",
                            "MFO",     "NAZ",    "MF",    "ND",      "NLSA",   "NDOC",   "DATEDOC", "DATEDOCF",
                            "NDOCF",   "NP",     "DA",    "NAMER",   "KOKPOR", "KEKV1",  "KEKV2",   "KEKV3"};
    TableDataSet rows(codes + sums);
    int r = 0;
    for (const RowCodes& c : kRows) {
        std::span<QVariant> row = rows.appendNullRow();
        auto set = [&rows, &row](const char* field, const QVariant& value) {
            row[std::size_t(rows.fieldIndex(QLatin1String(field)))] = value;
        };
        for (const char* f : {"Budgetr", "Budget"})
            set(f, QStringLiteral("9900000000"));
        for (const char* f : {"Srkr", "Srk"})
            set(f, c.srk);
        set("Nr", 7);
        for (const char* f : {"Nom", "Nomr"})
            set(f, QStringLiteral("15"));
        for (const char* f : {"Dat", "Datr", "DATEDOC", "DATEDOCF", "DA"})
            set(f, QDate(2024, 3, 5));
        for (const char* f : {"Kvkr", "Kvk", "Kvkr_"})
            set(f, 230);
        for (const char* f : {"Kpolr", "Kpol"})
            set(f, c.kpol);
        for (const char* f : {"Uorr", "Uor"})
            set(f, c.uor);
        for (const char* f : {"Vorr", "Vor", "Vor_"})
            set(f, c.vor);
        for (const char* f : {"Kpkr", "Kpk"})
            set(f, c.kpk);
        for (const char* f : {"Kfkr", "Kfk", "Kfkr_"})
            set(f, 0);
        for (const char* f : {"Kekvr", "Kekv", "Kodr"})
            set(f, c.kekv);
        for (const char* f : {"Skr", "Sk", "Skr_"})
            set(f, 11);
        for (const char* f : {"Kekvbr", "Kekvb"})
            set(f, 2281);
        set("N_kpol", c.kpol ? QStringLiteral("Установа %1").arg(c.kpol) : QString());
        set("N_uor", QStringLiteral("Управління"));
        set("N_kokpo", QStringLiteral("02012345"));
        for (const char* f : {"Nkekvr", "Nkodr"})
            set(f, c.kekv ? QStringLiteral("Стаття %1").arg(c.kekv) : QStringLiteral("Разом"));
        set("KOKPO", QStringLiteral("02012345"));
        set("POLUT", QStringLiteral("Одержувач"));
        set("NLSK", QStringLiteral("35421001012345"));
        set("MFO", 820172);
        set("MF", QStringLiteral("0110000000"));
        set("ND", QString::number(100 + r));
        set("NLSA", QStringLiteral("35413001012345"));
        set("NDOC", QString::number(200 + r));
        set("NDOCF", QString::number(300 + r));
        set("NP", r + 1);
        set("NAMER", QStringLiteral("Установа"));
        set("KOKPOR", QStringLiteral("02012345"));
        for (const char* f : {"KEKV1", "KEKV2", "KEKV3"})
            set(f, 2240);
        for (int k = 0; k < sums.size(); ++k)
            row[std::size_t(rows.fieldIndex(sums.at(k)))] = kSums[std::size_t(r + k) % std::size(kSums)];
        ++r;
    }
    return rows;
}

// What a print's cells held, band after band: the value cells (fields,
// expressions, totals) and the labels a handler writes, those that show a
// number, "x" or nothing, and the value cells a handler hides; names and
// captions are left out.
class CellRecorder : public PrintedBandWatcher {
public:
    CellRecorder() { SetPrintedBandWatcher(this); }
    ~CellRecorder() override { SetPrintedBandWatcher(nullptr); }

    struct Band {
        QString name;
        QStringList cells;  // "name", in the band's order
        QStringList texts;
    };

    void printed(const ReportLayout& layout, const BandContext& band) override
    {
        Band b{layout.name + QLatin1Char('.') + band.band().name, {}, {}};
        for (const ElementState& e : band.elements()) {
            const ReportElement& design = *e.design;
            const bool value = design.kind == ElementKind::Field || design.kind == ElementKind::Expression
                               || design.kind == ElementKind::Total;
            const bool written = design.kind == ElementKind::Label && (design.text.isEmpty() || e.text != design.text);
            if (!value && !written)
                continue;
            QString text = QStringLiteral("(не друкується)");
            if (e.visible) {
                text = normalized(e.text);
                if (!text.isEmpty() && !text.contains(QRegularExpression(QStringLiteral("\\d")))
                    && text.trimmed() != "x")
                    continue;
            } else if (!value) {
                continue;
            }
            b.cells << design.name;
            b.texts << text;
        }
        if (!b.cells.isEmpty())
            bands.push_back(std::move(b));
    }

    std::vector<Band> bands;

private:
    // Today's date and year, which some prints stamp (the day of printing in
    // a footer), stand as words: of either day when the run crosses midnight.
    QString normalized(QString text) const
    {
        for (const QDate& today : m_today.days()) {
            text.replace(estimateprint::DayMonthYear(today), QStringLiteral("<сьогодні>"));
            text.replace(today.toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("<сьогодні>"));
            text.replace(QStringLiteral("на %1 рік").arg(today.year()), QStringLiteral("на <рік> рік"));
        }
        return text;
    }

    // Read before the print.
    const testsupport::Today m_today;
};

QString shown(const QString& text)
{
    QString out = text;
    out.replace(QChar(0x00A0), QStringLiteral("\\u00a0"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// The reference text: one line per printed band, its cells as
// name "text", or name "whole" / "kopecks" where the modes differ.
QByteArray sideBySide(const std::vector<CellRecorder::Band>& whole, const std::vector<CellRecorder::Band>& kopecks,
                      QString& mismatch)
{
    QString out;
    if (whole.size() != kopecks.size()) {
        mismatch = QStringLiteral("%1 bands in whole hryvnias, %2 with kopecks").arg(whole.size()).arg(kopecks.size());
        return {};
    }
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const CellRecorder::Band& w = whole[i];
        const CellRecorder::Band& k = kopecks[i];
        if (w.name != k.name || w.cells != k.cells) {
            mismatch = QStringLiteral("band %1: %2 [%3] against %4 [%5]")
                           .arg(i)
                           .arg(w.name, w.cells.join(u' '), k.name, k.cells.join(u' '));
            return {};
        }
        QStringList cells;
        for (int c = 0; c < w.cells.size(); ++c) {
            QString cell = w.cells.at(c) + QLatin1Char(' ') + shown(w.texts.at(c));
            if (w.texts.at(c) != k.texts.at(c))
                cell += QStringLiteral(" / ") + shown(k.texts.at(c));
            cells << cell;
        }
        out += w.name + QStringLiteral(": ") + cells.join(QStringLiteral(" | ")) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

struct FormCase {
    const char* form;
    std::function<void(const ReportDataSet&)> print;
};

// Titles without names: the forms' amounts do not depend on them.
EstimatePrintSources noNames()
{
    EstimatePrintSources sources;
    sources.departmentName = [](qint64, const QString&) { return QString(); };
    return sources;
}

template <class Form, class... Args>
std::function<void(const ReportDataSet&)> printed(Args... args)
{
    return [=](const ReportDataSet& rows) {
        Form form(rows, args...);
        form.render();
    };
}

const QDate kToday(2024, 3, 5);

}  // namespace

TEST(AmountCells, EveryFormInBothMoneyModesForBothBudgetKinds)
{
    printtest::ensureApp();
    ProgramValues& program = WritableProgram();
    program.VidB = QStringLiteral("ДБ");
    program.BudgetKind = QStringLiteral("ДБ");
    program.cxRiv = QStringLiteral("1");
    program.NameR = QStringLiteral("Установа");

    MemTable budgets;
    const CertificateBasis basis{QStringLiteral("Згідно довідки Мінфіну"), EditMode::Add};
    const NoticeBasis notice{QStringLiteral("Згідно довідки"), EditMode::Add};
    const BankNames banks;
    const auto kekvName = [](int) { return QString(); };

    const FormCase cases[] = {
        // The estimates and monthly plans.
        {"TfrmR_koshtPr", printed<TfrmR_koshtPr>(noNames(), kToday)},
        {"TfrmR_koshtzsfPr", printed<TfrmR_koshtzsfPr>(noNames(), kToday)},
        {"TfrmR_planPr", printed<TfrmR_planPr>(noNames(), kToday)},
        {"TfrmR_ikoshtPr", printed<TfrmR_ikoshtPr>(noNames(), kToday)},
        {"TfrmR_ikoshtzsfPr", printed<TfrmR_ikoshtzsfPr>(noNames(), kToday)},
        {"TfrmR_iplanPr", printed<TfrmR_iplanPr>(noNames(), kToday)},
        {"TfrmR_ikoshtPr2", printed<TfrmR_ikoshtPr2>(noNames(), kToday)},
        {"TfrmR_ikoshtzsfPr2", printed<TfrmR_ikoshtzsfPr2>(noNames(), kToday)},
        {"TfrmR_iplanPr2", printed<TfrmR_iplanPr2>(noNames(), kToday)},
        {"TfrmKoshtZfCheckPr", printed<TfrmKoshtZfCheckPr>(QStringLiteral("Z"))},
        {"TfrmKoshtZfCheckPr.special", printed<TfrmKoshtZfCheckPr>(QStringLiteral("S"))},
        {"TfrmRvdbCheckPr", printed<TfrmRvdbCheckPr>()},
        {"TfrmRvSfCheckPr", printed<TfrmRvSfCheckPr>()},
        // The refined estimate.
        {"TfrmR_koshtUzPr", printed<TfrmR_koshtUzPr>(noNames(), kToday)},
        {"TfrmR_koshtzsfUzPr", printed<TfrmR_koshtzsfUzPr>(noNames(), kToday)},
        {"TfrmR_planUzPr", printed<TfrmR_planUzPr>(noNames(), kToday)},
        {"TfrmR_ikoshtUzPr", printed<TfrmR_ikoshtUzPr>(noNames(), kToday)},
        {"TfrmR_ikoshtzsfUzPr", printed<TfrmR_ikoshtzsfUzPr>(noNames(), kToday)},
        {"TfrmR_iplanUzPr", printed<TfrmR_iplanUzPr>(noNames(), kToday)},
        // The changes: their check protocols, registers and certificates.
        {"TfrmChZmDovRPr", printed<TfrmChZmDovRPr>()},
        {"TfrmChZmDovMPr", printed<TfrmChZmDovMPr>()},
        {"TfrmR_koshtZmPr", printed<TfrmR_koshtZmPr>(noNames(), changereport::SourceRegister::Ministry, kToday)},
        {"TfrmR_koshtZmZsfPr", printed<TfrmR_koshtZmZsfPr>(noNames(), changereport::SourceRegister::Ministry, kToday)},
        {"TfrmR_PlanZmPr", printed<TfrmR_PlanZmPr>(noNames(), changereport::SourceRegister::Ministry, kToday)},
        {"TfrmR_ikoshtZmPr", printed<TfrmR_ikoshtZmPr>(noNames(), kToday)},
        {"TfrmR_ikoshtZmZsfPr", printed<TfrmR_ikoshtZmZsfPr>(noNames(), kToday)},
        {"TfrmR_iPlanZmPr", printed<TfrmR_iPlanZmPr>(noNames(), kToday)},
        {"TfrmR_ikoshtZmPr2", printed<TfrmR_ikoshtZmPr2>(noNames(), basis, kToday)},
        {"TfrmR_ikoshtZMzsfPr2", printed<TfrmR_ikoshtZMzsfPr2>(noNames(), kToday)},
        {"TfrmR_iplanZmPr2", printed<TfrmR_iplanZmPr2>(noNames(), basis, kToday)},
        {"TfrmR_iplanZmPr2S", printed<TfrmR_iplanZmPr2S>(noNames(), basis, kToday)},
        // The plan of use, its check and its change notices.
        {"TfrmR_PlanVrPr", printed<TfrmR_PlanVrPr>(noNames(), kToday)},
        {"TfrmR_planVmPr", printed<TfrmR_planVmPr>(noNames(), kToday)},
        {"TfrmR_iPlanVrPr", printed<TfrmR_iPlanVrPr>(noNames(), kToday)},
        {"TfrmR_iPlanVmPr", printed<TfrmR_iPlanVmPr>(noNames(), kToday)},
        {"TfrmR_iPlanVrZmPr", printed<TfrmR_iPlanVrZmPr>(noNames(), kToday, notice)},
        {"TfrmR_iPlanVmZmPr", printed<TfrmR_iPlanVmZmPr>(noNames(), kToday, notice)},
        {"TfrmPvZfCheckPr", printed<TfrmPvZfCheckPr>(QStringLiteral("Z"))},
        // Distributions and orders.
        {"TfrmR_DistrPr", [&budgets](const ReportDataSet& rows) { TfrmR_DistrPr(rows, budgets).render(); }},
        {"TfrmR_DistrPrDbSF", printed<TfrmR_DistrPrDbSF>()},
        {"TfrmR_DistrPrDbMF", printed<TfrmR_DistrPrDbMF>(QHash<QString, QString>(),
                                                         TfrmR_DistrPrDbMF::ProgrammeName([](qint64, const QString&) {
                                                             return QString();
                                                         }))},
        {"TfrmR_OrderPr", printed<TfrmR_OrderPr>(QStringLiteral("ДБ"))},
        // Payment orders, their register, commitments and their balances.
        {"TfrmR_ZPDPrint", [&banks](const ReportDataSet& rows) { TfrmR_ZPDPrint(rows, banks).render(); }},
        {"TfrmR_ZPDPrint1", [&banks](const ReportDataSet& rows) { TfrmR_ZPDPrint1(rows, banks).render(); }},
        {"TfrmR_ZPRPrint", printed<TfrmR_ZPRPrint>()},
        {"TfrmR_FPrint", printed<TfrmR_FPrint>(CommitmentRegisterNames())},
        {"TfrmR_ZPrint", printed<TfrmR_ZPrint>(CommitmentRegisterNames())},
        {"TfrmR_ZalZPr", printed<TfrmR_ZalZPr>(kToday, CommitmentBalancePrint::KekvName(kekvName))},
        {"TfrmR_ZalZFPr", printed<TfrmR_ZalZFPr>(kToday, CommitmentBalancePrint::KekvName(kekvName))},
    };

    // The state budget and a local one kept by programme code: some forms
    // print their sums by the budget kind as well (the protocols of a local
    // budget with kopecks in either mode).
    const struct {
        const char* kind;
        const char* vidB;
        const char* reference;  // the reference file's suffix
    } budgetKinds[] = {{"ДБ", "ДБ", ""}, {"МБ", "ПКВМБ", ".local"}};
    const TableDataSet rows = rowSet();
    for (const auto& budget : budgetKinds) {
        program.BudgetKind = QString::fromUtf8(budget.kind);
        program.VidB = QString::fromUtf8(budget.vidB);
        for (const FormCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.form << " " << budget.vidB);
            // "коп. " with the blank a settings file edited by hand may keep
            // is the kopecks mode too: every form asks the one rule.
            const char* const sumK[] = {"грн.", "коп.", "коп. "};
            std::vector<CellRecorder::Band> modes[3];
            for (int mode = 0; mode < 3; ++mode) {
                program.SumK = QString::fromUtf8(sumK[mode]);
                CellRecorder recorder;
                c.print(rows);
                modes[mode] = std::move(recorder.bands);
            }
            QString mismatch;
            const QByteArray text = sideBySide(modes[0], modes[1], mismatch);
            EXPECT_TRUE(mismatch.isEmpty()) << mismatch.toStdString();
            QString blankMismatch;
            EXPECT_EQ(sideBySide(modes[0], modes[2], blankMismatch).toStdString(), text.toStdString())
                << "\"коп. \" prints otherwise than \"коп.\"";
            EXPECT_TRUE(blankMismatch.isEmpty()) << blankMismatch.toStdString();
            EXPECT_TRUE(testsupport::matchesGolden(text,
                                                   QStringLiteral("print_amounts/%1%2.expected")
                                                       .arg(QLatin1String(c.form), QLatin1String(budget.reference))));
        }
    }
}

namespace {

// One institution's row whose approved sum is the largest a sum column holds
// (999 999 999 999.99), every other sum 0.
TableDataSet approvedRow(const QStringList& approvedFields)
{
    const TableDataSet all = rowSet();
    TableDataSet one(all.fieldNames());
    std::span<QVariant> row = one.appendNullRow();
    for (int field = 0; field < all.fieldNames().size(); ++field)
        row[std::size_t(field)] = all.value(2, field);
    for (const QString& field : amountColumns())
        one.setValue(0, field, 0.0);
    for (const QString& field : approvedFields)
        one.setValue(0, field, 999999999999.99);
    return one;
}

}  // namespace

// "Затверджений у сумі": the sum in words and in figures, however long the
// words run, prints whole; none of it is cut off by its field. The plan of
// use prints the figures on a line of their own first, by the money mode.
TEST(AmountCells, TheApprovedSumPrintsWholeInWordsAndFigures)
{
    printtest::ensureApp();
    ProgramValues& program = WritableProgram();
    program.VidB = QStringLiteral("ДБ");
    program.BudgetKind = QStringLiteral("ДБ");
    program.NameR = QStringLiteral("Установа");
    const Money largest = Money::fromKopecks(99999999999999);
    const struct {
        const char* form;
        QStringList approved;
        std::function<ReportDocument(const ReportDataSet&)> render;
        bool figuresByMode = false;  // whole hryvnias in "грн."
    } cases[] = {
        {"TfrmR_ikoshtPr",
         {"Sutvgr"},
         [](const ReportDataSet& r) { return TfrmR_ikoshtPr(r, noNames(), kToday).render(); }},
        {"TfrmR_ikoshtzsfPr",
         {"Sutvsgr"},
         [](const ReportDataSet& r) { return TfrmR_ikoshtzsfPr(r, noNames(), kToday).render(); }},
        {"TfrmR_iplanPr",
         {"Sutvrr"},
         [](const ReportDataSet& r) { return TfrmR_iplanPr(r, noNames(), kToday).render(); }},
        {"TfrmR_ikoshtPr2",
         {"Sutvgr"},
         [](const ReportDataSet& r) { return TfrmR_ikoshtPr2(r, noNames(), kToday).render(); }},
        {"TfrmR_iplanPr2",
         {"Sutvrr"},
         [](const ReportDataSet& r) { return TfrmR_iplanPr2(r, noNames(), kToday).render(); }},
        {"TfrmR_iPlanVrPr",
         {"Sutvgr"},
         [](const ReportDataSet& r) { return TfrmR_iPlanVrPr(r, noNames(), kToday).render(); },
         true},
        {"TfrmR_iPlanVmPr",
         {"Sutvrr"},
         [](const ReportDataSet& r) { return TfrmR_iPlanVmPr(r, noNames(), kToday).render(); },
         true},
    };
    const QRegularExpression withKopecks(
        QStringLiteral("999[ \\x{00a0}]?999[ \\x{00a0}]?999[ \\x{00a0}]?999\\.99 грн\\."));
    const QRegularExpression whole(
        QStringLiteral("1[ \\x{00a0}]?000[ \\x{00a0}]?000[ \\x{00a0}]?000[ \\x{00a0}]?000 грн\\."));
    for (const auto& c : cases) {
        for (const char* sumK : {"грн.", "коп."}) {
            SCOPED_TRACE(testing::Message() << c.form << " " << sumK);
            program.SumK = QString::fromUtf8(sumK);
            const TableDataSet rows = approvedRow(c.approved);
            const ReportDocument document = c.render(rows);
            QStringList texts;
            for (const PageItem& item : document.pageItems(0)) {
                if (item.kind == PageItem::Kind::Text)
                    texts << item.text;
            }
            const QString page = texts.join(QLatin1Char(' ')).simplified();
            EXPECT_TRUE(page.contains(AmountInWords(largest))) << page.toStdString();
            const bool kopecks = QString::fromUtf8(sumK) == u"коп.";
            EXPECT_TRUE(page.contains(c.figuresByMode && !kopecks ? whole : withKopecks)) << page.toStdString();
        }
    }
}
