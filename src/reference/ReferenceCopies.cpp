#include "reference/ReferenceCopies.h"

#include "core/tables/DataAccess.h"
#include "core/messages/Messages.h"
#include "core/registers/StoredRows.h"
#include "db/MemTable.h"
#include "db/SqlQuery.h"
#include "dbf/DbfError.h"
#include "reference/ReferenceSources.h"

#include <cmath>

bool ReopenReferenceQuery(SqlQuery& query, const QString& fileName)
{
    try {
        query.close();
        query.open();
        return true;
    } catch (const DbfError&) {
        ShowMessage(QStringLiteral("Файл ") + fileName + QStringLiteral(" не знайдено!\n")
                    + QStringLiteral("Перевірте його існування в папці ...\\NDI"));
        return false;
    }
}

bool ReloadReferenceCopy(SqlQuery& query, MemTable& copy, const QString& fileName, bool closeAfter)
{
    if (!ReopenReferenceQuery(query, fileName))
        return false;
    copy.copyFrom(query.rows());
    copy.first();
    if (closeAfter)
        query.close();
    return true;
}

QString RecordCondition(const MemTable& copy, int row, QVariantMap& parameters)
{
    const QString field = StoredRows::recordField();
    const int column = copy.fieldIndex(field);
    if (column < 0 || row < 0)
        return {};
    const QVariant record = copy.value(row, column);
    if (!record.isValid() || record.isNull())
        return {};
    parameters.insert(field, record);
    return QStringLiteral("rowid = :") + field;
}

QString CurrentKeyText(const MemTable& copy, const QString& keyField, const QString& nullText)
{
    const int f = copy.fieldIndex(keyField);
    if (f < 0 || copy.currentRow() < 0)
        return {};
    const QVariant value = copy.fieldValue(f);
    if (!value.isValid() || value.isNull())
        return nullText;
    switch (copy.field(f).type) {
    case MemFieldType::Integer:
        return QString::number(value.toLongLong());
    case MemFieldType::Number: {
        const double number = value.toDouble();
        return number == std::floor(number) ? QString::number(qlonglong(number)) : QString::number(number, 'g', 15);
    }
    default:
        return value.toString();
    }
}

QString BudgetMfRegion(const QString& regionCode)
{
    return (QStringLiteral("00") + regionCode).right(2);
}

bool LoadBudgetsOfRegion(const ReferenceSources& data, const QString& region)
{
    // The region is a parameter of the statement; the third line, which
    // holds the condition, selects every region again afterwards.
    const QString head = QStringLiteral("SELECT obl, rvor, mf, Namek\nFROM \"Klbud_mf.dbf\"\n");
    const QString tail = QStringLiteral("\nORDER BY obl, rvor, mf");
    SqlQuery& query = data.ministryBudgetsQuery;
    MemTable& budgets = data.ministryBudgets;
    query.setSql(head + QStringLiteral("WHERE obl = :paObl AND mf IS NOT NULL") + tail);
    const bool loaded = LoadQueryToMem(query, budgets, QStringLiteral("paObl"), region);
    query.close();
    query.setSql(head + QStringLiteral("WHERE mf IS NOT NULL") + tail);
    const int obl = budgets.fieldIndex(QStringLiteral("obl"));
    if (obl >= 0)
        budgets.setFilter([obl, region](const MemRow& row) { return row.value(obl).toString().trimmed() == region; });
    return loaded;
}
