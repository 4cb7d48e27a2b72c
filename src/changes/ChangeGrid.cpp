#include "changes/ChangeGrid.h"

#include "changes/ChangeRegister.h"

using namespace Qt::StringLiterals;
using Column = MemTableModel::Column;

namespace {

QString plainNumber(const QVariant& value)
{
    return value.isNull() || !value.isValid() ? QString() : QString::number(value.toLongLong());
}

QString groupedNumber(const QVariant& value)
{
    return value.isNull() || !value.isValid() ? QString()
                                              : ChangeRegister::cellText(Money::fromKopecks(value.toLongLong() * 100));
}

Column column(const QString& field, const QString& caption, QString (*format)(const QVariant&) = nullptr)
{
    Column c{field, caption};
    if (format)
        c.format = format;
    return c;
}

QList<Column> leading()
{
    Column number;
    number.caption = u"№ з/п"_s;
    number.rowNumber = true;
    return {Column{QString(), u"*"_s}, number, column(u"BUDGET"_s, u"Бюджет"_s)};
}

Column changeSum(const QString& field)
{
    static const QStringList footers{u"SUTVG"_s, u"SUTVSG"_s, u"SUTVS"_s, u"SUTVD"_s, u"SUTVI"_s, u"SUTVR"_s};
    Column c{field, field};
    c.moneyText = ChangeRegister::cellText;
    c.footerSum = footers.contains(field);
    c.footerMoneyText = ChangeRegister::footerText;
    return c;
}

Column thousands(const QString& field, bool footer)
{
    Column c{field, field};
    c.format = ChangeRegister::thousandsText;
    c.footerSum = footer;
    return c;
}

}  // namespace

QList<Column> ChangeGridColumns(ChangeFamily family)
{
    QList<Column> columns = leading();
    Column nr = column(u"NR"_s, u"№ реєс."_s, plainNumber);
    nr.alignment = Qt::AlignCenter;
    const Column srk = column(u"SRK"_s, u"Рів.розп."_s, family == ChangeFamily::Ministry ? groupedNumber : plainNumber);
    if (family == ChangeFamily::Ministry)
        columns << nr << srk;
    else
        columns << srk << nr;
    columns << column(u"NOM"_s, u"№ довідки"_s) << column(u"DAT"_s, u"Дата дов."_s);
    const auto codes = family == ChangeFamily::Ministry ? groupedNumber : plainNumber;
    columns << column(u"KVK"_s, u"КВК"_s, codes) << column(u"KPOL"_s, u"Код одерж."_s, codes)
            << column(u"UOR"_s, u"ГУОРСУ"_s, plainNumber) << column(u"VOR"_s, u"УОРСУ"_s, plainNumber)
            << column(u"KPK"_s, u"КПК"_s, plainNumber) << column(u"KFK"_s, u"КФК"_s, plainNumber)
            << column(u"KEKV"_s, u"КЕКВ"_s, plainNumber) << column(u"SK"_s, u"Вид розп."_s, plainNumber);
    const QStringList& all = ChangeRowColumns();
    for (int i = all.indexOf(u"SUTVG"_s); i < all.size(); ++i)
        columns << changeSum(all[i]);
    return columns;
}

QList<Column> CertificateGridColumns(bool monthly)
{
    QList<Column> columns = leading();
    columns << column(u"DATVV"_s, u"Дата вводу"_s) << column(u"NMIN"_s, u"№ дов."_s)
            << column(u"DTSP"_s, u"Дата дов."_s) << column(u"KVK"_s, u"КВК"_s, plainNumber)
            << column(u"KPK"_s, monthly ? u"КПК"_s : u"KPK"_s, plainNumber)
            << column(u"KFK"_s, u"КФК"_s, plainNumber) << column(u"KEKV"_s, u"КЕКВ"_s, plainNumber)
            << column(u"SK"_s, u"Вид розп."_s, plainNumber);
    if (!monthly)
        return columns << thousands(u"SUTVG"_s, true) << thousands(u"SUTVSG"_s, true);
    columns << thousands(u"SUTVR"_s, true);
    for (int m = 1; m <= 12; ++m)
        columns << thousands(u"SUTV%1"_s.arg(m), false);
    return columns;
}
