#include "changes/prints/DeviationProtocols.h"

#include "change_reports/prints/ChangeReportFrame.h"
#include "core/ProgramValues.h"
#include "datamodule/Tdm.h"
#include "estimates/prints/EstimatePrintRules.h"
#include "print/DisplayMask.h"
#include "print/PrintEntry.h"

using namespace Qt::StringLiterals;
using estimateprint::AmountOf;

namespace {

const QString kTitle = u"TitleBand1"_s;
const QString kDetail = u"DetailBand1"_s;
const QString kGroupFooter = u"QRBand5"_s;
const QString kSummary = u"SummaryBand1"_s;

bool localBudget()
{
    return Program().BudgetKind == u"МБ"_s;
}

// Local budgets print their sums with kopecks; the state budget in whole
// hryvnias, as its deviations, which the monthly protocol prints bare.
QString detailMask()
{
    return localBudget() ? u"0.00"_s : displaymask::kGroupedWhole;
}

QString blankWhenZero(const QVariant& value)
{
    const qlonglong number = value.toLongLong();
    return number == 0 ? QString() : QString::number(number);
}

QStringList months(const char* prefix, const char* suffix)
{
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names << QString::fromLatin1(prefix) + QString::number(m) + QString::fromLatin1(suffix);
    return names;
}

QString orderedQuery(const QStringList& sums, const QString& table)
{
    return u"SELECT Budget, Nom, Dat, Kvk, Kpol, Uor, Vor, Kpk, Kfk, Kekv, Sk, %1\nFROM\n\"%2\"\n"
           "ORDER BY Kpk, Kfk, Kekv, Uor, Kpol"_s.arg(sums.join(u", "_s), table);
}

const QStringList& annualSums()
{
    static const QStringList sums{u"Sutvgr"_s, u"Sutvsgr"_s};
    return sums;
}

const QStringList& monthlySums()
{
    static const QStringList sums = QStringList{u"Sutvrr"_s} + months("Sutv", "r");
    return sums;
}

}  // namespace

QString MonthlyProtocolFundLine(int sk)
{
    return sk == 11 || sk == 22 || sk == 24 ? u"загального фонду державного бюджету"_s
                                            : u"спеціального фонду державного бюджету"_s;
}

ChangeDeviationProtocol::ChangeDeviationProtocol(const QString& formName, const ReportDataSet& rows,
                                                 const QStringList& sums, const QStringList& groupTotals,
                                                 const QStringList& totals, const QStringList& zeroShown,
                                                 const QString& deviationMask)
    : EstimatePrintForm(formName, rows), m_sums(sums), m_groupTotals(groupTotals), m_totals(totals)
{
    ReportLayout& layout = m_report.layout();
    for (const QString& sum : sums)
        layout.element(kDetail, u"qr"_s + sum).mask = detailMask();
    for (const QString& total : groupTotals)
        layout.element(kGroupFooter, total).mask = deviationMask;
    for (const QString& total : totals)
        layout.element(kSummary, total).mask = deviationMask;

    const ReportDataSet* data = &rows;
    m_report.setExpression(u"codes"_s, [data](int row) {
        return u"%1|%2|%3"_s.arg(data->value(row, u"Kpk"_s).toLongLong())
            .arg(data->value(row, u"Kfk"_s).toLongLong())
            .arg(data->value(row, u"Kekv"_s).toLongLong());
    });
    for (const char* code : {"Kpol", "Uor", "Vor"}) {
        const QString field = QString::fromLatin1(code);
        m_report.setExpression(u"qr"_s + field, [data, field](int row) { return blankWhenZero(data->value(row, field)); });
    }
    const QString codeField = localBudget() ? u"Kfk"_s : u"Kpk"_s;
    m_report.setExpression(u"qrCode"_s, [data, codeField](int row) { return data->value(row, codeField).toLongLong(); });
    m_report.setExpression(u"qrKind"_s, [data](int row) {
        return data->value(row, u"Kpol"_s).toLongLong() == 0 ? u"Довідка Мінфіну"_s : u"Зміни згідно довідки"_s;
    });
    for (const QString& sum : sums) {
        const bool shownWhenZero = zeroShown.contains(sum);
        m_report.setExpression(u"qr"_s + sum, [data, sum, shownWhenZero](int row) {
            const Money amount = AmountOf(data->value(row, sum));
            return amount.isZero() && !shownWhenZero ? QString() : amount.toString();
        });
    }
    m_report.setBeforePrint(kTitle, [this](BandContext& b) { return beforeTitle(b); });
    m_report.setBeforePrint(kDetail, [this](BandContext& b) { return beforeRow(b); });
    m_report.setBeforePrint(kGroupFooter, [](BandContext& band) {
        band.element(u"qrGroupKekv"_s).text = QString::number(band.value(u"Kekv"_s).toLongLong());
        return true;
    });
}

bool ChangeDeviationProtocol::beforeTitle(BandContext& band)
{
    band.element(u"qrCertificate"_s).text = changereport::IndividualCertificateLine(
        band.value(u"Nom"_s).toString(), band.value(u"Dat"_s).toDate());
    band.element(u"qrKvk"_s).text = QString::number(band.value(u"Kvk"_s).toLongLong());
    return true;
}

// A certificate row (KPOL 0) adds its sums to the deviations, a change row
// takes its sums off: a deviation is the certificate less its changes.
bool ChangeDeviationProtocol::beforeRow(BandContext& band)
{
    const bool certificate = band.value(u"Kpol"_s).toLongLong() == 0;
    for (qsizetype i = 0; i < m_sums.size(); ++i) {
        const Money amount = AmountOf(band.value(m_sums[i]));
        const QString signedAmount = (certificate ? amount : -amount).toString();
        band.totals().add(m_groupTotals[i], signedAmount);
        band.totals().add(m_totals[i], signedAmount);
    }
    return true;
}

TfrmChZmDovRPr::TfrmChZmDovRPr(const ReportDataSet& rows)
    : ChangeDeviationProtocol(u"TfrmChZmDovRPr"_s, rows, annualSums(), {u"Nrvg"_s, u"Nrvsg"_s},
                              {u"Nuvg"_s, u"Nuvsg"_s}, {}, detailMask())
{
    // The code column names the code it shows.
    m_report.layout().element(kTitle, u"qrCodeCaption"_s).text = localBudget() ? u"КФК"_s : u"КПК"_s;
}

TfrmChZmDovMPr::TfrmChZmDovMPr(const ReportDataSet& rows)
    : ChangeDeviationProtocol(u"TfrmChZmDovMPr"_s, rows, monthlySums(), QStringList{u"Nrvr"_s} + months("Nrv", ""),
                              QStringList{u"Nuvr"_s} + months("Nuv", ""), {u"Sutvrr"_s},
                              localBudget() ? u"0.00"_s : u"0"_s)
{
    m_report.setBeforePrint(kTitle, [this](BandContext& band) {
        const int sk = int(band.value(u"Sk"_s).toLongLong());
        band.element(u"qrFund"_s).text = MonthlyProtocolFundLine(sk);
        band.element(u"qrSk"_s).text = QString::number(sk);
        return beforeTitle(band);
    });
}

QString AnnualDeviationQuery()
{
    return orderedQuery(annualSums(), u"ZmChRTmp.dbf"_s);
}

QString MonthlyDeviationQuery()
{
    return orderedQuery(monthlySums(), u"ZmChMTmp.dbf"_s);
}

void PrintAnnualDeviationProtocol(Tdm& d)
{
    GuardedDataPrint([&d] {
        PreviewPrint<TfrmChZmDovRPr>(d.ADOConnection2, AnnualDeviationQuery(), QString(), WhenEmpty::Tell);
    });
}

void PrintMonthlyDeviationProtocol(Tdm& d)
{
    GuardedDataPrint([&d] {
        PreviewPrint<TfrmChZmDovMPr>(d.ADOConnection2, MonthlyDeviationQuery(), QString(), WhenEmpty::Tell);
    });
}
