#include "plan_of_use/PlanOfUseTables.h"

#include "budget/YearTables.h"
#include "core/tables/CodePageStamp.h"
#include "core/files/SafeFiles.h"
#include "core/registers/StoredRows.h"
#include "dbf/TableFiles.h"

#include <QDir>

namespace {

QStringList months()
{
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names << QStringLiteral("SUTV%1").arg(m);
    return names;
}

}  // namespace

const PlanTable& PlanOfUseTable()
{
    static const PlanTable table = [] {
        PlanTable t;
        t.layout = layouts::findLayout(u"Pvdb_gg.dbf");
        t.keyColumns = {QStringLiteral("KPOL"),  QStringLiteral("KPK"),  QStringLiteral("KFK"),
                        QStringLiteral("KEKVB"), QStringLiteral("KEKV"), QStringLiteral("SK")};
        t.updateColumns = QStringList{QStringLiteral("SRK"),   QStringLiteral("KPOL"),   QStringLiteral("UOR"),
                                      QStringLiteral("VOR"),   QStringLiteral("KPK"),    QStringLiteral("KFK"),
                                      QStringLiteral("KEKVB"), QStringLiteral("KEKV"),   QStringLiteral("SK"),
                                      QStringLiteral("SUTVG"), QStringLiteral("SUTVSG"), QStringLiteral("SUTVR")}
                          + months();
        t.baseName = QStringLiteral("плану використання бюджетних коштів");
        t.insertedMessage = QStringLiteral("Запис внесено в базу плану використання бюджетних коштів !");
        t.deleteQuestion = QStringLiteral("Ви бажаєте вилучити запис\n з бази плану використання бюджетних коштів ?");
        t.loadProgress =
            QStringLiteral("Завантажуються дані річного та помісячного плану використання бюджетних коштів ...");
        return t;
    }();
    return table;
}

const PlanTable& PlanOfUseChangeTable()
{
    static const PlanTable table = [] {
        PlanTable t = PlanOfUseTable();
        t.layout = layouts::findLayout(u"Zmpv_gg.dbf");
        t.keyColumns << QStringLiteral("NOM");
        t.updateColumns =
            QStringList{QStringLiteral("SRK"), QStringLiteral("NOM"), QStringLiteral("DAT")} + t.updateColumns.mid(1);
        t.baseName = QStringLiteral("змін плану використання бюджетних коштів");
        t.insertedMessage = QStringLiteral("Запис внесено в базу змін плану використання бюджетних коштів !");
        t.deleteQuestion =
            QStringLiteral("Ви бажаєте вилучити запис\n з бази змін планів використання бюджетних коштів ?");
        t.loadProgress =
            QStringLiteral("Завантажуються дані змін річного та помісячного плану використання бюджетних коштів ...");
        return t;
    }();
    return table;
}

QString YearTableName(const PlanTable& table, const QDate& today)
{
    return table.layout->fileNameFor(YearSuffix(today));
}

bool CreateYearTable(const PlanTable& table, const QString& folder, const QDate& today)
{
    const QString name = YearTableName(table, today);
    if (tablefiles::find(folder, name))
        return false;
    // Put in its place only while the name is free: of two programs opening
    // the register at once, the second uses the first's table. It carries
    // the mark every other table of the folder carries, and the stamp of a
    // folder change gives it: the texts cut and compared for it are the DOS
    // page's from the first row on, never recoded later.
    return safefiles::createEmptyTableExclusively(QDir(folder).filePath(name), table.layout->fields,
                                                  WantedCodePageMark(name, false));
}

QStringList TableColumns(const PlanTable& table)
{
    QStringList columns;
    for (const DbfFieldDef& f : table.layout->fields)
        columns << f.name;
    return columns;
}

QString BufferSelectList(const PlanTable& table)
{
    return TableColumns(table).join(QStringLiteral(", ")) + QStringLiteral(", rowid AS ") + StoredRows::recordField();
}
