#include "reference/BudgetRules.h"

#include "core/tables/DataAccess.h"
#include "core/settings/ProgramValues.h"
#include "core/values/ValueTexts.h"
#include "db/MemTable.h"
#include "db/SqlQuery.h"
#include "reference/ReferenceChecks.h"
#include "reference/ReferenceSources.h"

namespace {

const QString kNoCode = QStringLiteral("Не вказано код бюджету!");
const QString kShortCode = QStringLiteral("Не повністю заданий код бюджету!");
const QString kNoName = QStringLiteral("Не вказано назву бюджету!");
const QString kNoKvk = QStringLiteral("Не вказано КВК!");
const QString kNoKpol = QStringLiteral("Не вказано код за мережею (КПОЛ)!");
const QString kNoManager = QStringLiteral("Не вказано найменування розпорядника коштів (МБ)!");
const QString kNoKind = QStringLiteral("Не вказано вид бюджету (ДБ, ТКВМБ, ПКВМБ)!");

// The manager's name belongs to local budgets: it is asked for, and a change
// of it written, only while the chosen budget is one.
bool managerNameKept()
{
    return IsLocalClassification(Program().VidB);
}

}  // namespace

QString CheckBudgetRecord(const MemTable& budgets)
{
    const QString code = PlainText(budgets.fieldValue(u"Code"));
    if (code == QLatin1String("0"))
        return kNoCode;
    if (code.trimmed().size() < 10)
        return kShortCode;
    if (IsBlankValue(budgets.fieldValue(u"Name")))
        return kNoName;
    if (IsZeroValue(budgets.fieldValue(u"Kvk")))
        return kNoKvk;
    if (IsZeroValue(budgets.fieldValue(u"Kpol")))
        return kNoKpol;
    if (IsBlankValue(budgets.fieldValue(u"NaVk")) && Program().VidB == QStringLiteral("ТКВМБ"))
        return kNoManager;
    if (IsBlankValue(budgets.fieldValue(u"Vidb")))
        return kNoKind;
    return {};
}

QString CheckBudgetField(const MemTable& budgets, const QString& field, const QVariant& value)
{
    const auto is = [&field](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Code")) {
        const QString code = PlainText(value);
        if (code.isEmpty())
            return kNoCode;
        return code.size() < 10 ? kShortCode : QString();
    }
    if (is("Name"))
        return IsBlankValue(value) ? kNoName : QString();
    if (is("Kvk")) {
        if (IsZeroValue(value))
            return kNoKvk;
        // A local budget's departmental code has two digits at most.
        const bool local = IsLocalClassification(budgets.fieldValue(u"Vidb").toString().trimmed());
        return local && QString::number(value.toLongLong()).size() == 3
                   ? QStringLiteral("Не допустиме значення КВК для МБ!")
                   : QString();
    }
    if (is("Kpol"))
        return IsZeroValue(value) ? kNoKpol : QString();
    if (is("NaVk"))
        return IsBlankValue(value) && managerNameKept() ? kNoManager : QString();
    if (is("Vidb"))
        return IsBlankValue(value) ? kNoKind : QString();
    return {};
}

const QStringList& BudgetKinds()
{
    static const QStringList kinds = {QStringLiteral("ДБ"), QStringLiteral("ТКВМБ"), QStringLiteral("ПКВМБ")};
    return kinds;
}

const GridDictionaryDefinition& BudgetsGrid()
{
    static const GridDictionaryDefinition definition = [] {
        GridDictionaryDefinition s;
        s.keyField = QStringLiteral("Code");
        s.name = QStringLiteral("Бюджети");
        s.keyParams = {{QStringLiteral("paCode"), QStringLiteral("Code")},
                       {QStringLiteral("paKvk"), QStringLiteral("Kvk")},
                       {QStringLiteral("paKpol"), QStringLiteral("Kpol")}};
        s.stateField = QStringLiteral("Tag");
        s.recordField = QStringLiteral("RECNO");
        s.keysDistinct = true;
        GridColumnRule manager{QStringLiteral("NaVk"), {}, true};
        manager.writes = [](const QVariant&) { return managerNameKept(); };
        s.cellCheck = [](const ReferenceSources&, const MemTable& budgets, const QString& field,
                         const QVariant& value) { return CheckBudgetField(budgets, field, value); };
        s.columns = {{QStringLiteral("Code"), {}, false}, {QStringLiteral("Name"), {}, true},
                     {QStringLiteral("Vidb"), {}, true},  {QStringLiteral("Kvk"), {}, false},
                     {QStringLiteral("Kpol"), {}, false}, manager};
        s.recordCheck = [](const ReferenceSources&, const MemTable& budgets) { return CheckBudgetRecord(budgets); };
        s.duplicateKey = {QStringLiteral("Code"), QStringLiteral("Kvk"), QStringLiteral("Kpol")};
        s.blankRow = {{QStringLiteral("Code"), QStringLiteral("0")},
                      {QStringLiteral("Kvk"), 0},
                      {QStringLiteral("Kpol"), 0},
                      {QStringLiteral("Name"), QString()},
                      {QStringLiteral("NaVk"), QString()},
                      {QStringLiteral("Vidb"), QString()}};
        s.insertSql = QStringLiteral("INSERT INTO \"Budget.dbf\" (Code, Name, Kvk, Kpol, Tag, NaVk, Vidb)\n"
                                     "VALUES (:Code, :Name, :Kvk, :Kpol, :Tag, :NaVk, :Vidb)");
        s.insertValues = MappedOnInsert({QStringLiteral("Name"), QStringLiteral("NaVk")});
        s.updateLines = {QStringLiteral("UPDATE \"Budget.dbf\""),
                         QString(),
                         QStringLiteral("SET"),
                         QString(),
                         QString(),
                         QStringLiteral("WHERE Code=:paCode and Kvk =:paKvk and Kpol=:paKpol and Tag =0")};
        s.stateSql =
            QStringLiteral("UPDATE \"Budget.dbf\"\nSET TAG=:TAG\nWHERE Code=:Code and Kvk =:Kvk and Kpol=:Kpol");
        s.deleteSql = QStringLiteral("DELETE FROM \"Budget.dbf\"\n WHERE Code=:Code and Kvk =:Kvk and Kpol=:Kpol");
        s.duplicateMessage = QStringLiteral("Бюджет раніше вже внесено в довідник !");
        s.addedMessage = QStringLiteral("Бюджет внесено в довідник !");
        s.deleteQuestion = QStringLiteral("Ви бажаєте вилучити запис \n з довідника ?");
        s.afterWrite = [](const ReferenceSources& data) { LoadQueryToMemNoParams(data.budgetsQuery, data.budgets); };
        return s;
    }();
    return definition;
}
