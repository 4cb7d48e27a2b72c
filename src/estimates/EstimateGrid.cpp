#include "estimates/EstimateGrid.h"

#include "core/ProgramValues.h"
#include "estimates/EstimateSettings.h"
#include "print/DisplayMask.h"

using namespace Qt::StringLiterals;

namespace {

using Column = MemTableModel::Column;

QString wholeSum(Money sum)
{
    return FormatSum(sum, SumDisplay::Whole);
}

Column code(const QString& field, const QString& caption)
{
    return Column{field, caption};
}

Column sum(const QString& field, bool footer = false)
{
    Column c{field, field, footer};
    c.moneyText = wholeSum;
    c.footerMoneyText = wholeSum;
    return c;
}

QList<Column> sums(const QStringList& fields, const QStringList& withFooter = {})
{
    QList<Column> out;
    for (const QString& f : fields)
        out << sum(f, withFooter.contains(f));
    return out;
}

QStringList numbered(const QString& prefix, int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << prefix + QString::number(i);
    return out;
}

Column runningNumber()
{
    Column c{QString(), u"№ з/п"_s};
    c.rowNumber = true;
    return c;
}

}  // namespace

QString FormatSum(Money sum, SumDisplay display)
{
    const QString mask = display == SumDisplay::Whole ? u"#,##0"_s : u"#,##0.00"_s;
    return displaymask::formatUnits(sum.kopecks(), 2, mask, {QLatin1Char('.'), QLatin1Char(' ')});
}

SumDisplay EstimateFooterDisplay(const QString& sumK, Money total)
{
    return SumsWithKopecks(sumK) && total.kopecks() % 100 != 0 ? SumDisplay::WithKopecks : SumDisplay::Whole;
}

QList<MemTableModel::Column> ScheduleGridColumns(bool detailHidden)
{
    QList<Column> columns{runningNumber(),        code(u"BUDGET"_s, u"Бюджет"_s), code(u"KVK"_s, u"КВК"_s),
                          code(u"KPK"_s, u"KPK"_s), code(u"KFK"_s, u"КФК"_s),     code(u"KEKV"_s, u"КЕКВ"_s),
                          code(u"SK"_s, u"Вид розп."_s)};
    columns << sums(QStringList{u"SUTVG"_s, u"SUTVSG"_s, u"SUTVR"_s} + numbered(u"SUTV"_s, 1, 12),
                    {u"SUTVG"_s, u"SUTVSG"_s, u"SUTVR"_s});
    if (detailHidden)
        return columns;
    columns << code(u"SRK"_s, u"Рів.розп."_s) << code(u"KPOL"_s, u"Код одерж."_s);
    columns << sums(QStringList{u"SUTVS"_s} + numbered(u"S10"_s, 1, 4) + QStringList{u"SUTVD"_s}
                    + numbered(u"S20"_s, 1, 4) + QStringList{u"SUTVI"_s});
    return columns;
}

QList<MemTableModel::Column> EstimateGridColumns()
{
    QList<Column> columns{Column{QString(), u"*"_s},
                          runningNumber(),
                          code(u"BUDGET"_s, u"Бюджет"_s),
                          code(u"SRK"_s, u"Рів.розп."_s),
                          code(u"KVK"_s, u"КВК"_s),
                          code(u"KPOL"_s, u"Код одерж. "_s),
                          code(u"UOR"_s, u"ГУОРСУ"_s),
                          code(u"VOR"_s, u"УОРСУ"_s),
                          code(u"KPK"_s, u"КПК"_s),
                          code(u"KEKV"_s, u"КЕКВ"_s),
                          code(u"SK"_s, u"Вид розп."_s),
                          code(u"KFK"_s, u"КФК"_s)};
    const QStringList footers{u"SUTVG"_s, u"SUTVSG"_s, u"SUTVS"_s, u"SUTVD"_s, u"SUTVI"_s, u"SUTVR"_s};
    QList<Column> amounts = sums(QStringList{u"SUTVG"_s, u"SUTVSG"_s, u"SUTVS"_s} + numbered(u"S10"_s, 1, 4)
                                 + QStringList{u"SUTVD"_s} + numbered(u"S20"_s, 1, 4)
                                 + QStringList{u"SUTVI"_s, u"SUTVR"_s} + numbered(u"SUTV"_s, 1, 12),
                                 footers);
    for (Column& c : amounts) {
        if (c.footerSum)
            c.footerMoneyText = [](Money total) {
                return FormatSum(total, EstimateFooterDisplay(Program().SumK, total));
            };
    }
    columns << amounts << code(u"DAGL"_s, u"Dagl"_s);
    return columns;
}
