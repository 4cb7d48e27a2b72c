#include "distribution/prints/OrderPrint.h"

#include "core/LetterMaps.h"
#include "core/Messages.h"
#include "core/ProgramValues.h"
#include "core/ValueTexts.h"
#include "dbf/DbfError.h"
#include "distribution/prints/DistributionPrints.h"
#include "print/PrintGuard.h"
#include "print/ReportLayoutReader.h"
#include "print/ReportPresenter.h"

using namespace Qt::StringLiterals;
using namespace printedrules;

namespace {

qlonglong fundOf(const QVariant& sk)
{
    return TrimmedText(sk).toLongLong();
}

// The name of the chosen budget. BUDG is "Code-Kvk-Vidb-Name" as the
// settings file keeps it but "Code-Kvk-Name" once a budget is chosen in the
// running program, so the name is what follows the Kvk, without the kind
// when the kind comes first; taking only what follows a third hyphen left
// the name out of every order printed after a budget was chosen.
QString chosenBudgetName(const ProgramValues& p)
{
    QString name = p.BUDG.section(u'-', 2);
    const QString kind = p.VidB.trimmed();
    if (!kind.isEmpty() && name.startsWith(kind + u'-'))
        name = name.mid(kind.size() + 1);
    return name.trimmed();
}

}  // namespace

QString OrderFundLine(const QVariant& sk)
{
    const qlonglong fund = fundOf(sk);
    return fund >= 6 && fund <= 9 ? u"про виділення коштів спеціального фонду місцевих бюджетів з рахунка №"_s
                                  : u"про виділення коштів загального фонду місцевих бюджетів з рахунка №"_s;
}

QString OrderAccountHeading(const QVariant& sk)
{
    const qlonglong fund = fundOf(sk);
    return fund == 0 || fund == 1
               ? u"Номер особового рахунка/ реєстраційного рахунка головного розпорядника бюджетних коштів "
                 u"(розпорядника бюджетних коштів нижчого рівня)"_s
               : u"Номер особового рахунка/ спеціального реєстраційного рахунка головного розпорядника бюджетних "
                 u"коштів (розпорядника бюджетних коштів нижчого рівня)"_s;
}

TfrmR_OrderPr::TfrmR_OrderPr(const ReportDataSet& lines, QString vidB)
    : m_lines(lines), m_vidB(std::move(vidB)), m_order(LoadFormLayout(u"TfrmR_OrderPr"_s))
{
    m_order.setDataSet(&m_lines);
    m_order.setBeforePrint(u"TitleBand1"_s, [this](BandContext& b) { return beforeTitle(b); });
    m_order.setBeforePrint(u"DetailBand1"_s, [this](BandContext& b) { return beforeLine(b); });
    m_order.setBeforePrint(u"SummaryBand1"_s, [this](BandContext& b) { return beforeTotal(b); });
}

ReportDocument TfrmR_OrderPr::render()
{
    return m_order.render();
}

bool TfrmR_OrderPr::beforeTitle(BandContext& band)
{
    const ProgramValues& p = Program();
    band.element(u"qrNameK"_s).text = p.NameK.trimmed();
    band.element(u"qrBudget"_s).text = chosenBudgetName(p) + u", "_s + TrimmedText(band.value(u"BUDGET"_s));
    band.element(u"qrPon"_s).text = MapUkrLettersPrint(TrimmedText(band.value(u"PON"_s)));
    band.element(u"qrFn"_s).text = MapUkrLettersPrint(TrimmedText(band.value(u"FN"_s)));
    const QVariant sk = band.value(u"SK"_s);
    band.element(u"qrFundLine"_s).text = OrderFundLine(sk) + u' ' + TrimmedText(band.value(u"NLSA"_s));
    band.element(u"qrAccountHeading"_s).text = OrderAccountHeading(sk);
    band.element(u"qrDate"_s).text = DayMonthYear(band.value(u"DAGL"_s).toDate());
    band.element(u"qrNrgl"_s).text = u"№ "_s + TrimmedText(band.value(u"NRGL"_s));
    return true;
}

bool TfrmR_OrderPr::beforeLine(BandContext& band)
{
    band.element(u"qrKpol"_s).text = Padded(band.value(u"KPOL"_s), 6);
    band.element(u"qrPolut"_s).text = MapUkrLettersPrint(TrimmedText(band.value(u"POLUT"_s)));
    band.element(u"qrKvk"_s).text = Padded(band.value(u"KVK"_s), 2);
    band.element(u"qrCode"_s).text =
        m_vidB == u"ТКВМБ" ? TrimmedText(band.value(u"TPKVKMB"_s)) : ShortProgrammeCode(band.value(u"KPK"_s));
    band.element(u"qrNaz"_s).text = MapUkrLettersPrint(TrimmedText(band.value(u"NAZ"_s)));
    return true;
}

bool TfrmR_OrderPr::beforeTotal(BandContext& band)
{
    Money total;
    for (int row = 0; row < m_lines.rowCount(); ++row)
        total += MoneyOf(m_lines.value(row, u"S0"_s));
    band.element(u"qrWords"_s).text = TotalInWords(total);
    band.element(u"qrFb"_s).text = MapUkrLettersPrint(TrimmedText(band.value(u"FB"_s)));
    return true;
}

void PrintOrder(const PrintFileChooser& choose)
{
    const QString path = choose(u"Документи в файлі DBF"_s, u"Файл бази даних (Fr??????.dbf)"_s);
    if (path.isEmpty())
        return;
    TableDataSet lines;
    try {
        lines = ReadPrintedFile(path, {u"KPOL"_s, u"NLSK"_s, u"KEKV"_s});
    } catch (const DbfError&) {
        ShowMessage(u"Неможливо загрузити файл "_s + path + u"\n помилкова структура або невірні дані!"_s);
        return;
    }
    if (lines.rowCount() == 0)
        return;
    GuardedPrint(
        [&] {
            TfrmR_OrderPr form(lines, Program().VidB);
            PresentReport(form.render());
        },
        PrintedFileFailure());
}
