/*
 * Turns a text of field definitions into DbfFieldDefs and back, one definition per line. Parsing
 * is all or nothing: the first unreadable line throws, so the caller gets no partial list. What
 * format() writes, parse() splits on the same semicolons.
 */
#include "dbf/FieldList.h"

#include "dbf/DbfError.h"

#include <QStringList>

namespace fieldlist {

DbfFieldDefs parse(const QString& text)
{
    DbfFieldDefs defs;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming also drops the CR that splitting on LF leaves at the end of a CR LF line.
        const QString line = lines[n].trimmed();
        if (line.isEmpty())
            continue;
        QStringList parts = line.split(QLatin1Char(';'));
        // "SUM;N;12;2;" splits into five parts, the last one empty; dropping it leaves the four
        // that the count check allows.
        if (!parts.isEmpty() && parts.last().trimmed().isEmpty())
            parts.removeLast();
        auto bad = [&]() {
            return DbfError(QStringLiteral("Опис поля «%1» (рядок %2) не прочитано").arg(line).arg(n + 1));
        };
        if (parts.size() < 2 || parts.size() > 4)
            throw bad();
        DbfFieldDef def;
        def.name = parts[0].trimmed();
        const QString type = parts[1].trimmed().toUpper();
        if (type.size() != 1 || !QStringLiteral("CNFDLM").contains(type))
            throw bad();
        def.type = DbfType(type[0].toLatin1());
        bool ok = true;
        def.length = parts.size() > 2 ? parts[2].trimmed().toInt(&ok) : 0;
        if (!ok)
            throw bad();
        // Blank decimals count as 0, while a length that is present but blank fails toInt and
        // refuses the line.
        def.decimals = parts.size() > 3 && !parts[3].trimmed().isEmpty() ? parts[3].trimmed().toInt(&ok) : 0;
        if (!ok)
            throw bad();
        // These types have a fixed width, which replaces whatever length the line gave.
        if (def.type == DbfType::Date)
            def.length = 8;
        else if (def.type == DbfType::Logical)
            def.length = 1;
        else if (def.type == DbfType::Memo)
            def.length = 10;
        defs.push_back(def);
    }
    return defs;
}

QString format(const DbfFieldDefs& defs)
{
    QString out;
    for (const auto& d : defs) {
        out += QStringLiteral("%1;%2;%3;%4;\r\n").arg(d.name, QChar(char(d.type))).arg(d.length).arg(d.decimals);
    }
    return out;
}

}  // namespace fieldlist
