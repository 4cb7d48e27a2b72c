#include "reference/ReferenceUpdate.h"

#include "core/messages/FailureText.h"
#include "core/messages/Messages.h"
#include "core/messages/Progress.h"
#include "core/files/SafeFiles.h"
#include "core/tables/WorkTables.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlText.h"
#include "dbf/DbfFile.h"
#include "dbf/TableFiles.h"
#include "dbf/TableLock.h"
#include "layouts/TableLayouts.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Fields of one kind hold the same values: numbers, text, dates, flags.
char kindOf(DbfType type)
{
    return type == DbfType::Float ? char(DbfType::Numeric) : char(type);
}

}  // namespace

QList<ReferenceFileColumn> ReferenceFileColumns(const QStringList& fieldNames)
{
    struct Known {
        const char* field;
        int column;  // 1 is the second column of the grid
        const char* caption;
        int width;
    };
    static const Known known[] = {
        {"MFO", 1, "МФО", 0},           {"NAZ", 2, "Назва", 245},           {"NCKS", 3, "NCKS", 0},
        {"KEKV", 1, "КЕКВ", 0},         {"NAMEK", 2, "Коротка назва", 245}, {"NA", 3, "Повна назва", 0},
        {"PRIM", 4, "Примітка", 0},     {"KPK", 1, "Код пр.", 0},           {"KFK", 2, "Код функ.", 60},
        {"NAMEP", 3, "Повна назва", 0}, {"NOMG", 1, "Номер гр.", 0},        {"NOM", 2, "Номер", 60},
        {"NAP", 3, "Назва", 0},
    };
    ReferenceFileColumn placed[5];
    placed[0] = {QString(), QStringLiteral("Номер з/п"), 0};
    for (const QString& name : fieldNames) {
        for (const Known& k : known) {
            if (name.compare(QLatin1String(k.field), Qt::CaseInsensitive) == 0)
                placed[k.column] = {name, QString::fromUtf8(k.caption), k.width};
        }
    }
    QList<ReferenceFileColumn> columns{placed[0]};
    for (int c = 1; c < 5; ++c) {
        if (!placed[c].field.isEmpty())
            columns.push_back(placed[c]);
    }
    return columns;
}

QString ReferenceFileProblem(const QString& path)
{
    DbfFile file;
    try {
        file = DbfFile::open(path, DbfFile::Access::ReadOnly, DbfFile::Ownership::Foreign);
    } catch (const DbfError& e) {
        return QStringLiteral("Файл %1 не є таблицею dBase:\n%2\nДовідник не замінено.").arg(path, e.message());
    }
    // The file goes into NDI as it is: a value that cannot be read would be
    // read there as an empty one.
    try {
        file.checkRecords();
    } catch (const DbfError& e) {
        return QStringLiteral("У файлі %1 невірні дані:\n%2\nДовідник не замінено.").arg(path, e.message());
    }
    const layouts::TableLayout* layout = layouts::findLayout(QFileInfo(path).fileName());
    if (!layout || layout->folder != layouts::Folder::Ndi)
        return {};
    QStringList missing;
    for (const DbfFieldDef& def : layout->fields) {
        const int f = file.fieldIndex(def.name);
        if (f < 0 || kindOf(file.fields()[std::size_t(f)].type) != kindOf(def.type))
            missing << def.name;
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("У файлі %1 немає полів, потрібних довіднику %2: %3.\nДовідник не замінено.")
        .arg(path, layout->fileName, missing.join(QStringLiteral(", ")));
}

QString ReplaceReferenceTable(const QString& source, const QString& ndiFolder)
{
    const QString name = QFileInfo(source).fileName();
    const std::optional<QString> existing = tablefiles::find(ndiFolder, name);
    if (!existing) {
        // No table's lock guards a name nothing has yet.
        const QString target = QDir(ndiFolder).filePath(name);
        safefiles::copyFileUnlocked(source, target, DbfFile::Ownership::Foreign);
        return target;
    }
    // The copy is whole on the disk before the table's name moves to it. A
    // row another program is writing meanwhile goes into the backup, never
    // into a file gone from the folder.
    const QString& target = *existing;
    const TableLock lock(target);
    // Another program's index beside the table would name rows the new one
    // lacks.
    RefuseClearingIndexedTable(target);
    const QFileInfo info(target);
    const QString backup = info.dir().filePath(info.completeBaseName() + QStringLiteral(".Bak"));
    safefiles::requireReplaceable(target, backup);
    NewFileInPlace staged = safefiles::copyToStage(source, target, DbfFile::Ownership::Foreign);
    safefiles::replaceKeepingBackup(lock, staged, backup);
    return target;
}

ReferenceUpdate::ReferenceUpdate(ReferenceFileChooser& chooser) : m_chooser(chooser) {}

bool ReferenceUpdate::open()
{
    const QString chosen = m_chooser.chooseFile(QDir::homePath());
    if (chosen.isEmpty())
        return false;
    // What is shown is what the check reads and the copy takes: the chosen
    // file, not another that its name finds beside it. A file refused so is
    // not taken for the one to save.
    try {
        tablefiles::requireFoundAsChosen(chosen);
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    const QFileInfo info(chosen);
    m_fileName = info.fileName();
    m_folder = QDir::toNativeSeparators(info.absolutePath() + QLatin1Char('/'));

    ProgressShow(QStringLiteral("Підготовка до роботи ..."));
    try {
        ProgressAdd(QStringLiteral("Встановлення зв\"язку з базою даних ") + m_folder + QStringLiteral(" ..."));
        // The medium is read where it lies and left as it is.
        SqlConnection connection(info.absolutePath(), DbfFile::Ownership::Foreign);
        // The name is quoted as a name: a quote in it cannot end it early.
        SqlQuery query(connection, QStringLiteral("Select *\nfrom \n\n") + sqltext::quoteName(m_fileName));
        query.open();
        ProgressAdd(QStringLiteral("Завантаження довідника ") + m_fileName + QStringLiteral(" ..."));
        MemTable& file = query.rows();
        QStringList names;
        for (int f = 0; f < file.fieldCount(); ++f)
            names << file.fieldName(f);
        m_rows.copyFrom(file);
        m_rows.first();
        m_columns = ReferenceFileColumns(names);
    } catch (const std::exception& e) {
        ShowFailure(e, ActionFailure{
                           QStringLiteral("Неможливо загрузити файл\n помилкова структура або відсутні дрйвера")});
        return false;
    }
    ProgressHide();
    return true;
}

bool ReferenceUpdate::save(const QString& ndiFolder)
{
    if (!hasFile())
        return false;
    const QString source = m_folder + m_fileName;
    if (!AskYesNo(QStringLiteral("Ви бажаєте внести файл \n") + source + QStringLiteral(" до бази довідників?"),
                  QStringLiteral("Увага")))
        return false;
    const QString problem = ReferenceFileProblem(source);
    if (!problem.isEmpty()) {
        ShowError(problem);
        return false;
    }
    try {
        ReplaceReferenceTable(source, ndiFolder);
    } catch (const DbfError& e) {
        ShowError(e.message());
        return false;
    }
    ShowMessage(QStringLiteral("Файл ") + source + QStringLiteral(" записано в базу довідників!"));
    return true;
}
