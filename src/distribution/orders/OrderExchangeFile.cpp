#include "distribution/orders/OrderExchangeFile.h"

#include "core/LetterMaps.h"
#include "core/RegisterMarks.h"
#include "core/ValueTexts.h"
#include "db/MemTable.h"
#include "layouts/TableLayouts.h"

using namespace Qt::StringLiterals;

QString OrderFileName(const QDate& date)
{
    return u"fr"_s + (date.isValid() ? date.toString(u"ddMMyy"_s) : u"000000"_s) + u".dbf"_s;
}

QVariantMap OrderFileValues(const MemTable& lines, int row)
{
    const auto value = [&](const QString& field) {
        const int index = lines.fieldIndex(field);
        return index < 0 ? QVariant() : lines.value(row, index);
    };
    QVariantMap out;
    for (const QString& column : {u"KVK"_s, u"DAGL"_s, u"NRGL"_s, u"UOR"_s, u"VOR"_s, u"DK"_s, u"NLSA"_s,
                                  u"KOKPO"_s, u"KPOL"_s, u"MFO"_s, u"NLSK"_s, u"KEKV"_s, u"S0"_s, u"SK"_s,
                                  u"BUDGET"_s, u"RIV"_s, u"KOKPOR"_s})
        out.insert(column, value(column));
    out.insert(u"NRA"_s, PlainText(value(u"NRA"_s)));
    out.insert(u"TPKVKMB"_s, PlainText(value(u"TPKVKMB"_s)));
    const QVariant kpk = value(u"KPK"_s);
    out.insert(u"KPK"_s, kpk.isNull() || !kpk.isValid() ? QVariant(0) : kpk);
    for (const QString& text : {u"NOB"_s, u"POLUT"_s, u"NAZB"_s, u"NAMER"_s, u"NAZ"_s, u"FN"_s, u"PON"_s,
                                u"FB"_s, u"POB"_s})
        out.insert(text, MapUkrLettersSimple(PlainText(value(text))));
    return out;
}

ExchangeFileDescription OrderExchangeFile(MemTable& lines, const QString& sourceAccount)
{
    // The name comes from the first marked line; without one the writer
    // stops before it needs a name.
    const int first = RegisterMarks::firstMarked(lines, u"KVKD");
    const QString name = OrderFileName(first >= 0 ? lines.value(first, u"DAGL").toDate() : QDate());

    ExchangeFileDescription file;
    file.layout = layouts::findLayout(u"fr??????.dbf");
    file.workCopy = name;
    file.buffer = &lines;
    file.stateField = u"KVKD"_s;
    file.rowValues = OrderFileValues;
    file.proposedName = [name](const MemTable&, int) { return name; };
    file.folder = ExchangeFolder::AccountSubfolderUnlessChosen;
    file.account = sourceAccount.trimmed();
    file.keepsWorkCopy = true;
    file.notLoaded = u"Потрібно завантажити розпорядження !"_s;
    file.nothingMarked = u"Відсутні відмічені записи розпорядження !"_s;
    file.written = u"Файл розпорядження на виділення коштів %1 зформовано!"_s;
    return file;
}
