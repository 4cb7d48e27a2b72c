#include "commitments/CommitmentBalancePrints.h"

#include "core/values/LetterMaps.h"
#include "core/values/TextRoutines.h"
#include "db/MemTable.h"
#include "print/ReportLayoutReader.h"

QString BalancePrintDateLine(const QDate& endDate, const QString& account)
{
    return QStringLiteral("на %1 %2 %3р., рахунок № %4")
        .arg(endDate.day(), 2, 10, QLatin1Char('0'))
        .arg(MonthGenitive(endDate))
        .arg(endDate.year(), 4, 10, QLatin1Char('0'))
        .arg(account);
}

QString EconomicCodeName(const MemTable& codes, int kekv)
{
    if (codes.fieldIndex(u"KEKV") < 0 || codes.fieldIndex(u"Namek") < 0)
        return QString();
    const int row = codes.find({QStringLiteral("KEKV")}, {kekv});
    return row < 0 ? QString() : FixUkrLetters(codes.value(row, u"Namek").toString().trimmed());
}

CommitmentBalancePrint::CommitmentBalancePrint(const QString& formName, const ReportDataSet& rows, const QDate& endDate,
                                               KekvName kekvName)
    : m_report(LoadFormLayout(formName)),
      m_endDate(endDate),
      m_printedOn(QDate::currentDate()),
      m_kekvName(std::move(kekvName))
{
    m_report.setDataSet(&rows);
    m_report.setBeforePrint(QStringLiteral("TitleBand1"), [this](BandContext& b) { return beforeTitle(b); });
    // Every page footer names the one day the print was made on, also when
    // its pages are laid out as midnight passes.
    m_report.setBeforePrint(QStringLiteral("PageFooterBand1"), [this](BandContext& band) {
        band.element(QStringLiteral("qrPrinted")).text =
            QStringLiteral("Віддрук. ") + m_printedOn.toString(QStringLiteral("dd.MM.yyyy"));
        return true;
    });
}

bool CommitmentBalancePrint::beforeTitle(BandContext& band)
{
    // The title names the account and code of the first work row.
    band.element(QStringLiteral("qrDate")).text =
        BalancePrintDateLine(m_endDate, band.value(QStringLiteral("RRAX")).toString().trimmed());
    const int kekv = band.value(QStringLiteral("KEKV")).toInt();
    band.element(QStringLiteral("qrKekv")).text = QString::number(kekv);
    band.element(QStringLiteral("qrKekvName")).text = m_kekvName(kekv);
    return true;
}

TfrmR_ZalZPr::TfrmR_ZalZPr(const ReportDataSet& rows, const QDate& endDate, KekvName kekvName)
    : CommitmentBalancePrint(QStringLiteral("TfrmR_ZalZPr"), rows, endDate, std::move(kekvName))
{
    report().sumField(QStringLiteral("SumSu"), QStringLiteral("SU"));
    report().sumField(QStringLiteral("SumSf"), QStringLiteral("SF"));
}

TfrmR_ZalZFPr::TfrmR_ZalZFPr(const ReportDataSet& rows, const QDate& endDate, KekvName kekvName)
    : CommitmentBalancePrint(QStringLiteral("TfrmR_ZalZFPr"), rows, endDate, std::move(kekvName))
{
    report().sumField(QStringLiteral("SumSf"), QStringLiteral("SF"));
    report().sumField(QStringLiteral("SumSp"), QStringLiteral("SP"));
}
