#include "estimates/RefinedEstimateGrid.h"

#include "core/ProgramValues.h"
#include "estimates/EstimateGrid.h"
#include "estimates/EstimateSettings.h"
#include "estimates/RefinedEstimateBuild.h"

using namespace Qt::StringLiterals;
using Column = MemTableModel::Column;

namespace {

QString wholeSum(Money sum)
{
    return FormatSum(sum, SumDisplay::Whole);
}

QString footerSum(Money sum)
{
    return FormatSum(sum, SumsWithKopecks(Program().SumK) ? SumDisplay::WithKopecks : SumDisplay::Whole);
}

Column sum(const QString& field)
{
    static const QStringList footers{u"SUTVG"_s, u"SUTVSG"_s, u"SUTVS"_s, u"SUTVD"_s, u"SUTVI"_s, u"SUTVR"_s};
    Column c{field, field, footers.contains(field)};
    if (field == u"S203"_s)
        c.moneyText = [](Money value) { return value.toString(); };
    else
        c.moneyText = wholeSum;
    c.footerMoneyText = footerSum;
    return c;
}

}  // namespace

QList<MemTableModel::Column> RefinedEstimateGridColumns()
{
    Column number{QString(), u"№ з/п"_s};
    number.rowNumber = true;
    QList<Column> columns{number,
                          Column{u"BUDGET"_s, u"Бюджет"_s},
                          Column{u"SRK"_s, u"Рів.розп."_s},
                          Column{u"KVK"_s, u"КВК"_s},
                          Column{u"KPOL"_s, u"Код одерж. "_s},
                          Column{u"UOR"_s, u"ГУОРУ"_s},
                          Column{u"VOR"_s, u"УОР"_s},
                          Column{u"KPK"_s, u"КПК"_s},
                          Column{u"KFK"_s, u"КФК"_s},
                          Column{u"KEKV"_s, u"КЕКВ"_s},
                          Column{u"SK"_s, u"Вид розп."_s}};
    const QStringList& all = RefinedEstimateColumns();
    for (int i = all.indexOf(u"SUTVG"_s); i < all.indexOf(u"DAGL"_s); ++i)
        columns << sum(all[i]);
    columns << Column{u"DAGL"_s, u"Дата ост.змін"_s};
    return columns;
}
