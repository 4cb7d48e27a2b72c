#include "distribution/prints/DistributionPrintForms.h"

#include "core/LetterMaps.h"
#include "core/ProgramValues.h"
#include "core/ValueTexts.h"
#include "db/MemTable.h"
#include "distribution/prints/PrintedDistributionRules.h"
#include "print/DisplayMask.h"
#include "print/ReportLayoutReader.h"

using namespace Qt::StringLiterals;
using namespace printedrules;

namespace {

qlonglong codeOf(const QVariant& value)
{
    return displaymask::toUnits(value, 0).value_or(0);
}

// The territorial unit of a line: UOR × 100 + VOR.
QVariant territoryOf(const ReportDataSet& lines, int row)
{
    return codeOf(lines.value(row, u"UOR"_s)) * 100 + codeOf(lines.value(row, u"VOR"_s));
}

// The signatories of the closing band, as the settings name them.
void showSignatories(BandContext& band)
{
    const ProgramValues& p = Program();
    band.element(u"qrPKer"_s).text = p.PKer.trimmed().left(125);
    band.element(u"qrKer"_s).text = p.Ker.trimmed();
    band.element(u"qrPBuh"_s).text = p.PBuh.trimmed();
    band.element(u"qrBuh"_s).text = p.Buh.trimmed();
}

// The budget of the file's lines by its code and departmental code: its name
// and code, or a blank when the file names none or the budgets lack it.
QString budgetLine(const MemTable& budgets, const QVariant& code, const QVariant& kvk)
{
    const QString budget = TrimmedText(code);
    if (budget.isEmpty() || budgets.fieldIndex(u"Code") < 0 || budgets.fieldIndex(u"Kvk") < 0)
        return u" "_s;
    const int row = budgets.find({u"Code"_s, u"Kvk"_s}, {budget, codeOf(kvk)});
    if (row < 0)
        return u" "_s;
    return FixUkrLetters(TrimmedText(budgets.value(row, u"Name"))) + u", "_s + TrimmedText(budgets.value(row, u"Code"));
}

QString sumText(Money sum)
{
    return displaymask::formatUnits(sum.kopecks(), 2, u"###########0.00"_s);
}

}  // namespace

QString TransferBudgetCode(const ReportDataSet& lines, int row)
{
    return TrimmedText(lines.hasField(u"MF"_s) ? lines.value(row, u"MF"_s) : lines.value(row, u"NLSK"_s));
}

QVariant TransferRevenueCode(const ReportDataSet& lines, int row)
{
    return lines.hasField(u"KKD"_s) ? lines.value(row, u"KKD"_s) : lines.value(row, u"KOD"_s);
}

bool IsSpecialFundLine(const QVariant& sk)
{
    const qlonglong code = codeOf(sk);
    return code != 0 && code != 1;
}

// ---- Local budgets ---------------------------------------------------------------

TfrmR_DistrPr::TfrmR_DistrPr(const ReportDataSet& lines, const MemTable& budgets)
    : TfrmR_DistrPr(lines, budgets, LoadFormLayouts(u"TfrmR_DistrPr"_s))
{
}

TfrmR_DistrPr::TfrmR_DistrPr(const ReportDataSet& lines, const MemTable& budgets, std::vector<ReportLayout> layouts)
    : m_lines(lines), m_budgets(budgets), m_register(std::move(layouts.at(0))), m_totals(std::move(layouts.at(1)))
{
    SumByKpkKekv(lines, dxMemR_RdS);
    m_register.setDataSet(&m_lines);
    m_register.setExpression(u"territory"_s, [this](int row) { return territoryOf(m_lines, row); });
    m_register.sumField(u"GroupS0"_s, u"S0"_s);
    m_register.setBeforePrint(u"TitleBand1"_s, [this](BandContext& b) { return beforeTitle(b); });
    m_register.setBeforePrint(u"TerritoryHeader"_s, [this](BandContext& b) { return beforeTerritory(b); });
    m_register.setBeforePrint(u"DetailBand1"_s, [this](BandContext& b) { return beforeLine(b); });

    m_totals.setDataSet(&dxMemR_RdS);
    m_totals.sumField(u"SumS0"_s, u"S0"_s);
    m_totals.setBeforePrint(u"DetailBand2"_s, [](BandContext& b) {
        const QVariant code = b.value(u"KPK"_s);
        b.element(u"qrKpk"_s).text = Program().VidB == u"ТКВМБ" ? Padded(code, 6) : ShortProgrammeCode(code);
        return true;
    });
    m_totals.setBeforePrint(u"SummaryBand2"_s, [](BandContext& b) {
        showSignatories(b);
        return true;
    });
}

ReportDocument TfrmR_DistrPr::render()
{
    return RenderReports({&m_register, &m_totals}, m_register.layout().caption);
}

bool TfrmR_DistrPr::beforeTitle(BandContext& band)
{
    const ProgramValues& p = Program();
    band.element(u"qrNameK"_s).text = p.NameK.trimmed();
    band.element(u"qrBudget"_s).text = budgetLine(m_budgets, band.value(u"BUDGET"_s), band.value(u"KVK"_s));
    band.element(u"qrAccount"_s).text = AccountText(band.value(u"NLSA"_s), band.value(u"IBANA"_s));
    band.element(u"qrDate"_s).text = DayMonthYear(band.value(u"DAGL"_s).toDate());
    band.element(u"qrNrgl"_s).text = TrimmedText(band.value(u"NRGL"_s));
    band.element(u"qrNameR"_s).text = p.NameR.trimmed();
    band.element(u"qrKvk"_s).text = Padded(band.value(u"KVK"_s), 2);
    band.element(u"qrSk"_s).text = FundCodeText(band.value(u"SK"_s));
    return true;
}

bool TfrmR_DistrPr::beforeTerritory(BandContext& band)
{
    // The districts name the unit at the network levels 2 and 3, the
    // regional department at the others.
    const QString nra = TrimmedText(band.value(u"NRA"_s));
    const bool district = Program().cxRiv.trimmed() == u"2" || Program().cxRiv.trimmed() == u"3";
    const QString name = district && !nra.isEmpty() ? nra : TrimmedText(band.value(u"NOB"_s));
    band.element(u"qrTerritoryName"_s).text = MapUkrLettersPrint(name);
    return true;
}

bool TfrmR_DistrPr::beforeLine(BandContext& band)
{
    band.element(u"qrKpol"_s).text = Padded(band.value(u"KPOL"_s), 6);
    band.element(u"qrPolut"_s).text = FixUkrLetters(TrimmedText(band.value(u"POLUT"_s)));
    band.element(u"qrCode"_s).text = Program().VidB == u"ТКВМБ" ? Padded(band.value(u"KFK"_s), 6)
                                                               : ShortProgrammeCode(band.value(u"KPK"_s));
    band.element(u"qrAccount"_s).text = AccountText(band.value(u"NLSK"_s), band.value(u"IBANK"_s));
    band.element(u"qrNaz"_s).text = FixUkrLetters(TrimmedText(band.value(u"NAZ"_s)));
    return true;
}

// ---- The state budget -----------------------------------------------------------------

TfrmR_DistrPrDbSF::TfrmR_DistrPrDbSF(const ReportDataSet& lines)
    : TfrmR_DistrPrDbSF(lines, LoadFormLayouts(u"TfrmR_DistrPrDbSF"_s))
{
}

TfrmR_DistrPrDbSF::TfrmR_DistrPrDbSF(const ReportDataSet& lines, std::vector<ReportLayout> layouts)
    : m_lines(lines), m_register(std::move(layouts.at(0))), m_totals(std::move(layouts.at(1)))
{
    SumByKpkKekv(lines, dxMemR_RdS);
    m_register.setDataSet(&m_lines);
    m_register.setExpression(u"territory"_s, [this](int row) { return territoryOf(m_lines, row); });
    m_register.setExpression(u"line"_s, [](int row) { return row; });
    m_register.sumField(u"GroupS0"_s, u"S0"_s);
    m_register.sumField(u"GroupS2"_s, u"S2"_s);
    m_register.setBeforePrint(u"TitleBand1"_s, [this](BandContext& b) { return beforeTitle(b); });
    m_register.setBeforePrint(u"DetailBand1"_s, [this](BandContext& b) { return beforeLine(b); });
    m_register.setBeforePrint(u"NoteBand"_s, [](BandContext& b) {
        const QString note = TrimmedText(b.value(u"NAZ"_s));
        b.element(u"qrNote"_s).text = u'(' + FixUkrLetters(note) + u')';
        return !note.isEmpty();
    });
    m_register.setBeforePrint(u"DepartmentFooter"_s, [this](BandContext& b) { return beforeDepartmentTotal(b); });

    m_totals.setDataSet(&dxMemR_RdS);
    m_totals.sumField(u"SumS0"_s, u"S0"_s);
    m_totals.setBeforePrint(u"DetailBand2"_s, [](BandContext& b) {
        b.element(u"qrKpk"_s).text = Padded(b.value(u"KPK"_s), 7);
        return true;
    });
    m_totals.setBeforePrint(u"SummaryBand2"_s, [](BandContext& b) {
        const Money total = Money::fromKopecks(b.totals().units(u"SumS0"_s) / 100);
        b.element(u"qrWords"_s).text = TotalInWords(total);
        showSignatories(b);
        return true;
    });
}

ReportDocument TfrmR_DistrPrDbSF::render()
{
    return RenderReports({&m_register, &m_totals}, m_register.layout().caption);
}

bool TfrmR_DistrPrDbSF::beforeTitle(BandContext& band)
{
    band.element(u"qrNameR"_s).text = Program().NameR.trimmed();
    band.element(u"qrKvk"_s).text = Padded(band.value(u"KVK"_s), 2);
    band.element(u"qrDateLine"_s).text = DateAndNumberLine(band.value(u"DAGL"_s).toDate(), band.value(u"NRGL"_s));
    band.element(u"qrSk"_s).text = FundCodeText(band.value(u"SK"_s));
    return true;
}

bool TfrmR_DistrPrDbSF::beforeLine(BandContext& band)
{
    band.element(u"qrKpol"_s).text = Padded(band.value(u"KPOL"_s), 6);
    band.element(u"qrPolut"_s).text = FixUkrLetters(TrimmedText(band.value(u"POLUT"_s)));
    band.element(u"qrNazb"_s).text = FixUkrLetters(TrimmedText(band.value(u"NAZB"_s)));
    const QString mfo = TrimmedText(band.value(u"MFO"_s));
    const QString kod = TrimmedText(band.value(u"KOD"_s));
    band.element(u"qrKod"_s).text = kod == u"0" ? QString() : kod;
    band.element(u"qrKpk"_s).text = Padded(band.value(u"KPK"_s), 7);

    ElementState& bank = band.element(u"qrMfo"_s);
    ElementState& account = band.element(u"qrAccount"_s);
    account.text = AccountText(band.value(u"NLSK"_s), band.value(u"IBANK"_s));
    const QString nlsk = TrimmedText(band.value(u"NLSK"_s));
    if (nlsk.isEmpty() || nlsk == u"0") {
        // An IBAN takes the bank code's column and its own, in a smaller font.
        bank.visible = false;
        account.rect.setLeft(bank.design->rect.left());
        account.font.setPointSizeF(6.5);
    } else {
        bank.text = mfo == u"0" ? QString() : mfo;
    }
    return true;
}

bool TfrmR_DistrPrDbSF::beforeDepartmentTotal(BandContext& band)
{
    const QString level = Program().cxRiv.trimmed();
    if (level == u"2" || level == u"3")
        return false;
    band.element(u"qrDepartment"_s).text =
        level == u"1" ? u"Разом щодо "_s + MapUkrLettersPrint(TrimmedText(band.value(u"NOB"_s))) + u' '
                      : u"Разом щодо територіальної одиниці: "_s;
    return true;
}

// ---- Inter-budget transfers -----------------------------------------------------------

TfrmR_DistrPrDbMF::TfrmR_DistrPrDbMF(const ReportDataSet& lines, QHash<QString, QString> budgetNames,
                                     ProgrammeName programmeName)
    : m_lines(lines),
      m_budgetNames(std::move(budgetNames)),
      m_programmeName(std::move(programmeName)),
      m_register(LoadFormLayout(u"TfrmR_DistrPrDbMF"_s))
{
    m_register.setDataSet(&m_lines);
    m_register.setBeforePrint(u"TitleBand1"_s, [this](BandContext& b) { return beforeTitle(b); });
    m_register.setBeforePrint(u"DetailBand1"_s, [this](BandContext& b) { return beforeLine(b); });
    m_register.setBeforePrint(u"SummaryBand1"_s, [](BandContext& b) {
        showSignatories(b);
        return true;
    });
}

ReportDocument TfrmR_DistrPrDbMF::render()
{
    return m_register.render();
}

bool TfrmR_DistrPrDbMF::beforeTitle(BandContext& band)
{
    band.element(u"qrDateLine"_s).text = DateAndNumberLine(band.value(u"DAGL"_s).toDate(), band.value(u"NRGL"_s));
    band.element(u"qrKvk"_s).text = Padded(band.value(u"KVK"_s), 2);
    band.element(u"qrNameR"_s).text = Program().NameR.trimmed();
    const QVariant kpk = band.value(u"KPK"_s);
    band.element(u"qrKpk"_s).text = Padded(kpk, 7);
    band.element(u"qrKpkName"_s).text = m_programmeName(codeOf(kpk), TrimmedText(band.value(u"BUDGET"_s)));
    band.element(u"qrKkd"_s).text = band.row() >= 0 ? Padded(TransferRevenueCode(m_lines, band.row()), 7) : QString();
    return true;
}

bool TfrmR_DistrPrDbMF::beforeLine(BandContext& band)
{
    const QString budget = TransferBudgetCode(m_lines, band.row());
    band.element(u"qrMf"_s).text = budget;
    band.element(u"qrBudgetName"_s).text = m_budgetNames.value(budget);
    band.element(u"qrNaz"_s).text = FixUkrLetters(TrimmedText(band.value(u"NAZ"_s)));
    // The sum stands in the column of the line's fund, and adds to it.
    const bool special = IsSpecialFundLine(band.value(u"SK"_s));
    const Money sum = MoneyOf(band.value(u"S0"_s));
    band.element(special ? u"qrSpecial"_s : u"qrGeneral"_s).text = sumText(sum);
    band.element(special ? u"qrGeneral"_s : u"qrSpecial"_s).text.clear();
    band.totals().add(special ? u"Special"_s : u"General"_s, sum.toString());
    return true;
}
