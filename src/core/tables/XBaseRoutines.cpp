#include "core/tables/XBaseRoutines.h"

#include "core/files/SafeFiles.h"
#include "core/messages/Messages.h"
#include "core/settings/ProgramValues.h"
#include "dbf/CodePage.h"
#include "dbf/DbfError.h"
#include "dbf/FieldList.h"
#include "dbf/TableFiles.h"

#include <QStringList>

namespace {

void reportMissing(const QString& fileName)
{
    ShowMessage(QStringLiteral("Файл ") + fileName.toUpper() + QStringLiteral(" не знайдено!\n")
                + QStringLiteral("Перевірте його існування в папці ...\\NDI"));
}

}  // namespace

QString NdiFolder()
{
    return tablefiles::subfolder(Program().DbDir, QStringLiteral("NDI"));
}

bool OpenXBaseTable(DbfTable& table, const QString& fileName, bool inNdi, XBaseTranslation translation)
{
    table.close();
    const QString folder = inNdi ? NdiFolder() : Program().DbDir;
    const auto path = tablefiles::find(folder, fileName);
    if (!path) {
        reportMissing(fileName);
        return false;
    }
    try {
        // The tables opened here are looked up, not written, by the program:
        // one that takes no writes (marked read-only, on a read-only medium
        // or mount, or without the right to write it) is read all the same,
        // and a write to it fails with the engine's message.
        table.open(*path, safefiles::mayWriteOver(*path) ? DbfFile::Access::ReadWrite : DbfFile::Access::ReadOnly);
        if (translation == XBaseTranslation::Dos)
            table.setCodec(TextCodec::Cp866);
        else if (translation == XBaseTranslation::Windows)
            table.setCodec(TextCodec::Cp1251);
    } catch (const DbfError& e) {
        // The file is there: why it cannot be read (a damaged header, no
        // right to read it) helps the user where "not found" would mislead.
        table.close();
        ShowError(e.message());
        return false;
    }
    return table.isOpen();
}

bool OpenXBaseTableIn(DbfTable& table, const QString& fileName, bool inNdi)
{
    return OpenXBaseTable(table, fileName, inNdi, XBaseTranslation::Detect);
}

bool OpenDbXBaseTable(DbfTable& table, const QString& fileName)
{
    return OpenXBaseTable(table, fileName, false, XBaseTranslation::Detect);
}

bool DetectOemText(const char* buffer, int length)
{
    return codepage::detectOemText(buffer, std::size_t(std::max(length, 0)));
}

bool CreateDbfTable(const QString& fileName, const QString& fieldList, int mode, bool inNdi, QString* error)
{
    Q_UNUSED(mode);  // work tables and exchange files share one format
    try {
        const QString folder = inNdi ? NdiFolder() : Program().DbDir;
        const QString path = tablefiles::path(folder, fileName);
        DbfFile::create(path, fieldlist::parse(fieldList), codepage::kMarkCp866);
        return true;
    } catch (const DbfError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

bool CreateDbTable(const QString& fileName, const QString& fieldList, int mode, QString* error)
{
    return CreateDbfTable(fileName, fieldList, mode, false, error);
}

void CopyFieldValues(DbfTable& source, DbfTable& target, const QString& fieldNames, bool insert)
{
    if (!source.isOpen())
        throw DbfError(QStringLiteral("Err In File"));
    if (!target.isOpen())
        throw DbfError(QStringLiteral("Err Out File"));
    try {
        if (target.state() == DbfTable::State::Browse) {
            if (insert)
                target.append();
            else
                target.edit();
        }
        for (const QString& name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString field = name.trimmed();
            target.setValue(field, source.value(field));
        }
        target.post();
    } catch (const DbfError&) {
        throw DbfError(QStringLiteral("Err Update"));
    }
}
