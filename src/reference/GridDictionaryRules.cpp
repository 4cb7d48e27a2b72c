#include "reference/GridDictionaryRules.h"

#include "core/values/LetterMaps.h"
#include "core/messages/Messages.h"
#include "core/registers/StoredRows.h"
#include "core/tables/StoredText.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlText.h"
#include "dbf/DbfError.h"
#include "reference/DictionaryRowGone.h"
#include "reference/ReferenceSources.h"

namespace {

bool isEmptyValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// A write of a stored row of the copy: one that reaches no row of the table
// is refused, as the copy would show what the table does not hold.
void writeRow(SqlQuery& query)
{
    if (query.execute() == 0)
        throw DictionaryRowGone();
}

}  // namespace

QString DictionaryWriteFailure(const QString& dictionary, const DbfError& error, const QString& lead,
                               const FieldLabels& labels)
{
    if (error.refusal() && error.refusal()->reason == FieldRefusal::Reason::Protected)
        return QStringLiteral("Довідник «%1» не змінено. %2").arg(dictionary, error.message());
    return lead + labels.describe(error);
}

ValueCheck NonZeroCheck(const QString& message)
{
    return [message](const QVariant& value) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return isEmptyValue(value) || !ok || number == 0 ? message : QString();
    };
}

ValueCheck TextCheck(const QString& message)
{
    return [message](const QVariant& value) {
        return isEmptyValue(value) || value.toString().trimmed().isEmpty() ? message : QString();
    };
}

ValueCheck EmptyCheck(const QString& message)
{
    return [message](const QVariant& value) {
        return isEmptyValue(value) || value.toString().isEmpty() ? message : QString();
    };
}

std::function<QVariantMap(const MemTable& copy)> MappedOnInsert(const QStringList& fields)
{
    return [fields](const MemTable& copy) {
        QVariantMap values;
        for (const QString& f : fields)
            values.insert(f, MapUkrLettersSimple(copy.fieldValue(f).toString()));
        return values;
    };
}

GridDictionaryRules::GridDictionaryRules(const GridDictionaryDefinition& definition, MemTable& copy,
                                         const ReferenceSources& data, const FieldLabels& labels)
    : m_definition(definition), m_copy(copy), m_data(data), m_connection(data.reference), m_labels(labels)
{
}

int GridDictionaryRules::rowState(int row) const
{
    if (!hasState() || m_copy.fieldIndex(m_definition.stateField) < 0)
        return rowstate::Stored;
    if (row < 0)
        row = m_copy.currentRow();
    const QVariant state = row == m_copy.currentRow() ? m_copy.fieldValue(m_definition.stateField)
                                                      : m_copy.value(row, m_definition.stateField);
    return isEmptyValue(state) ? rowstate::Stored : state.toInt();
}

const GridColumnRule* GridDictionaryRules::column(const QString& field) const
{
    for (const GridColumnRule& c : m_definition.columns) {
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QString GridDictionaryRules::checkField(const QString& field, const QVariant& value) const
{
    const GridColumnRule* rule = column(field);
    if (!rule)
        return {};
    const int f = m_copy.fieldIndex(rule->field);
    const QVariant typed = f >= 0 ? MemTable::convert(m_copy.field(f), value) : value;
    if (rule->check) {
        const QString message = rule->check(typed);
        if (!message.isEmpty())
            return message;
    }
    return m_definition.cellCheck ? m_definition.cellCheck(m_data, m_copy, rule->field, typed) : QString();
}

QString GridDictionaryRules::checkRecord() const
{
    for (const auto& [field, check] : m_definition.recordChecks) {
        const QString message = check(m_copy.fieldValue(field));
        if (!message.isEmpty())
            return message;
    }
    return m_definition.recordCheck ? m_definition.recordCheck(m_data, m_copy) : QString();
}

void GridDictionaryRules::bindRow(SqlQuery& query, const QVariantMap& overrides) const
{
    for (const QString& name : query.parameterNames()) {
        bool overridden = false;
        for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                query.setParameter(name, it.value());
                overridden = true;
                break;
            }
        }
        if (!overridden && m_copy.fieldIndex(name) >= 0)
            query.setParameter(name, m_copy.fieldValue(name));
    }
}

bool GridDictionaryRules::knowsRecord() const
{
    if (m_definition.recordField.isEmpty() || m_copy.fieldIndex(m_definition.recordField) < 0
        || m_copy.currentRow() < 0)
        return false;
    const QVariant record = m_copy.fieldValue(m_definition.recordField);
    return record.isValid() && !record.isNull();
}

QString GridDictionaryRules::forRecord(const QString& sql) const
{
    return knowsRecord() ? sql + QStringLiteral("\nAND rowid = :") + m_definition.recordField : sql;
}

void GridDictionaryRules::written() const
{
    if (m_definition.afterWrite)
        m_definition.afterWrite(m_data);
}

void GridDictionaryRules::updateField(const QString& field, const QVariant& value)
{
    const GridColumnRule* rule = column(field);
    if (!rule)
        throw DataError(QStringLiteral("Стовпець %1 довідника не змінюється.").arg(field));
    if (m_copy.currentRow() < 0 || rowState() != rowstate::Stored || m_definition.updateLines.size() < 6)
        return;
    const int f = m_copy.fieldIndex(rule->field);
    const QVariant typed = f >= 0 ? MemTable::convert(m_copy.field(f), value) : value;
    // The key as the copy holds it, which during an edit of a key column is
    // still the old one: the row is found by the key it had.
    QVariantMap keys;
    if (m_definition.keyParams.isEmpty()) {
        keys.insert(m_definition.keyParamS, m_copy.fieldValue(m_definition.keyField));
    } else {
        for (const auto& [param, keyField] : m_definition.keyParams)
            keys.insert(param, m_copy.fieldValue(keyField));
    }
    // The column and those that keep the same value, in one statement: the
    // row never holds the value in some of them only.
    QStringList sets;
    QVariantMap written;
    for (const QString& target : QStringList{rule->field} + rule->alsoWrites) {
        sets << target + QStringLiteral("=:") + target;
        written.insert(target, typed);
    }
    QStringList lines = m_definition.updateLines;
    lines[3] = sets.join(QStringLiteral(", "));
    // Each column must still hold what the copy was loaded with (or the
    // value written now): a value another program stored since is not
    // written over, and the row counts as changed since the load.
    QVariantMap values = keys;
    const QString unchanged =
        StoredRows::unchangedSinceStored(m_copy, m_copy.currentRow(), written.keys(), {m_definition.keyField}, values);
    SqlQuery query(m_connection, forRecord(lines.join(QLatin1Char('\n')))
                                     + (unchanged.isEmpty() ? QString() : QStringLiteral("\nAND ") + unchanged));
    values.insert(written);
    bindRow(query, values);
    writeRow(query);
}

void GridDictionaryRules::keepWritten(const GridColumnRule& rule, int row) const
{
    StoredRows::keepShownAsStored(m_copy, row, QStringList{rule.field} + rule.alsoWrites);
}

QStringList GridDictionaryRules::duplicateKey() const
{
    return m_definition.duplicateKey.isEmpty() ? QStringList{m_definition.keyField} : m_definition.duplicateKey;
}

QString GridDictionaryRules::keyTaken(const QString& field, const QVariant& typed) const
{
    if (!m_definition.keysDistinct || !m_definition.findsDuplicates || m_copy.currentRow() < 0)
        return {};
    QStringList keys = duplicateKey();
    QVariantList values;
    bool changesKey = false;
    for (const QString& key : keys) {
        const QVariant own = m_copy.fieldValue(key);
        if (key.compare(field, Qt::CaseInsensitive) != 0) {
            values << own;
            continue;
        }
        values << typed;
        changesKey = typed != MemTable::convert(m_copy.field(m_copy.fieldIndex(key)), own);
    }
    // The row keeps its own key: no other row is touched.
    if (!changesKey)
        return {};
    if (hasState()) {
        keys << m_definition.stateField;
        values << rowstate::Stored;
    }
    return m_copy.find(keys, values) >= 0 ? m_definition.duplicateMessage : QString();
}

std::optional<GridDictionaryRules::Cell> GridDictionaryRules::currentCell(const QString& field)
{
    const GridColumnRule* rule = column(field);
    const int f = rule ? m_copy.fieldIndex(rule->field) : -1;
    const int row = m_copy.currentRow();
    if (f < 0 || row < 0)
        return std::nullopt;
    if (m_copy.state() != MemTable::State::Browse)
        m_copy.post();
    return Cell{rule, f, row};
}

bool GridDictionaryRules::writeStoredCell(const GridColumnRule& rule, const QVariant& typed)
{
    try {
        updateField(rule.field, rule.mapLetters ? QVariant(MapUkrLettersSimple(typed.toString())) : typed);
    } catch (const DbfError& e) {
        ShowError(DictionaryWriteFailure(m_definition.name, e, QStringLiteral("Запис не збережено:\n"), m_labels));
        return false;
    }
    return true;
}

bool GridDictionaryRules::editCell(const QString& field, const QVariant& value)
{
    const std::optional<Cell> cell = currentCell(field);
    if (!cell)
        return false;
    const auto [rule, f, row] = *cell;
    const QVariant adjusted = rule->adjust ? rule->adjust(m_copy, value) : value;
    const QVariant typed = MemTable::convert(m_copy.field(f), adjusted);
    if (rowState() != rowstate::Stored || (rule->writes && !rule->writes(typed))) {
        m_copy.setValue(row, f, typed);
        return true;
    }
    QString problem = checkField(rule->field, adjusted);
    if (problem.isEmpty())
        problem = keyTaken(rule->field, typed);
    if (!problem.isEmpty()) {
        ShowError(problem);
        return false;
    }
    if (!writeStoredCell(*rule, typed))
        return false;
    m_copy.setValue(row, f, typed);
    for (const QString& other : rule->alsoWrites) {
        const int o = m_copy.fieldIndex(other);
        if (o >= 0)
            m_copy.setValue(row, o, MemTable::convert(m_copy.field(o), typed));
    }
    MapRowTextsToStoredForm(m_copy, row, tablePage());
    keepWritten(*rule, row);
    written();
    return true;
}

bool GridDictionaryRules::takePicked(const QString& field, const QVariant& value)
{
    const std::optional<Cell> cell = currentCell(field);
    if (!cell)
        return false;
    const auto [rule, f, row] = *cell;
    const QVariant typed = MemTable::convert(m_copy.field(f), value);
    m_copy.setValue(row, f, typed);
    const QString problem = checkField(rule->field, value);
    if (!problem.isEmpty()) {
        ShowError(problem);
        return false;
    }
    if (rowState() != rowstate::Stored || (rule->writes && !rule->writes(typed)))
        return true;
    if (!writeStoredCell(*rule, typed))
        return false;
    MapRowTextsToStoredForm(m_copy, row, tablePage());
    keepWritten(*rule, row);
    written();
    return true;
}

TextCodec GridDictionaryRules::tablePage() const
{
    const QString& statement =
        m_definition.insertSql.isEmpty() ? m_definition.updateLines.value(0) : m_definition.insertSql;
    return WrittenTablePage(m_connection, statement);
}

bool GridDictionaryRules::storeNewRow(bool reportChecks, bool byOk)
{
    if (m_copy.currentRow() < 0 || rowState() != rowstate::New)
        return false;
    const QString problem = checkRecord();
    if (!problem.isEmpty()) {
        if (reportChecks)
            ShowError(problem);
        return false;
    }
    if (m_definition.findsDuplicates) {
        QStringList keys = duplicateKey();
        QVariantList values;
        for (const QString& k : keys)
            values << m_copy.fieldValue(k);
        keys << m_definition.stateField;
        values << rowstate::Stored;
        const int found = m_copy.find(keys, values);
        if (found >= 0) {
            ShowError(m_definition.duplicateMessage);
            if (m_definition.duplicateBecomesCurrent)
                m_copy.setCurrentRow(found);
            return false;
        }
    }
    const int row = m_copy.currentRow();
    try {
        if (m_definition.setNullOffBeforeInsert || (byOk && m_definition.setNullOffBeforeOkInsert))
            m_connection.execute(QStringLiteral("SET NULL OFF"));
        SqlQuery insert(m_connection, m_definition.insertSql);
        QVariantMap values = m_definition.insertValues ? m_definition.insertValues(m_copy) : QVariantMap();
        values.insert(m_definition.stateField, rowstate::Stored);
        bindRow(insert, values);
        insert.execute();
        const int record = m_definition.recordField.isEmpty() ? -1 : m_copy.fieldIndex(m_definition.recordField);
        if (record >= 0)
            m_copy.setValue(row, record, m_connection.lastInsertedRecord());
    } catch (const DbfError& e) {
        ShowError(DictionaryWriteFailure(m_definition.name, e, QStringLiteral("Запис не збережено:\n"), m_labels));
        return false;
    }
    m_copy.setValue(row, m_copy.fieldIndex(m_definition.stateField), rowstate::Stored);
    MapRowTextsToStoredForm(m_copy, row, tablePage());
    // Stored now as it shows: what was typed before does not count as loaded.
    StoredRows::keepShownAsStored(m_copy, row);
    written();
    ShowMessage(byOk && !m_definition.okAddedMessage.isEmpty() ? m_definition.okAddedMessage
                                                               : m_definition.addedMessage);
    return true;
}

bool GridDictionaryRules::add()
{
    if (m_copy.fieldIndex(m_definition.stateField) < 0)
        return false;
    if (m_copy.state() != MemTable::State::Browse)
        m_copy.post();
    if (m_definition.addStoresCurrentRow) {
        if (m_copy.currentRow() >= 0 && rowState() == rowstate::New && !storeNewRow(m_definition.addReportsChecks))
            return false;
    } else if (m_copy.last() && rowState() == rowstate::New && !storeNewRow(m_definition.addReportsChecks)) {
        return false;
    }
    QVariantMap values = m_definition.blankRow;
    if (m_definition.blankRowValues) {
        try {
            values.insert(m_definition.blankRowValues(m_connection));
        } catch (const DbfError& e) {
            ShowError(e.message());
            return false;
        }
    }
    m_copy.append();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_copy.setFieldValue(it.key(), it.value());
    m_copy.setFieldValue(m_definition.stateField, rowstate::New);
    m_copy.post();
    return true;
}

bool GridDictionaryRules::confirm()
{
    if (m_copy.state() != MemTable::State::Browse)
        m_copy.post();
    if (m_copy.currentRow() >= 0 && hasState() && rowState() == rowstate::New) {
        storeNewRow(true, true);
        return false;
    }
    return true;
}

bool GridDictionaryRules::remove()
{
    if (!hasState() || m_definition.deleteSql.isEmpty() || m_copy.currentRow() < 0 || rowState() != rowstate::Stored)
        return false;
    if (!AskYesNo(m_definition.deleteQuestion, QStringLiteral("Увага")))
        return false;
    try {
        // The row goes only as the user saw it: each column the copy loaded
        // still holds its value as loaded (or last written), or as the copy
        // shows it; a value another program stored since makes the row
        // answer to nothing, and the deletion is refused as for a row gone.
        // The state is the deletion's own write, so it is not compared.
        QVariantMap unchanged;
        QString condition =
            StoredRows::rowUnchangedSinceStored(m_connection, sqltext::writtenTable(m_definition.deleteSql), m_copy,
                                                m_copy.currentRow(), {m_definition.keyField, m_definition.stateField},
                                                unchanged);
        if (!condition.isEmpty())
            condition.prepend(QStringLiteral("\nAND "));
        // The state and the deletion mark in one write: the state 3 never
        // stands in the table without the mark, and a refusal of either
        // statement leaves the row as it was.
        StoredRows::inOneWrite(m_connection, [&] {
            SqlQuery state(m_connection, forRecord(m_definition.stateSql) + condition);
            QVariantMap deleted = unchanged;
            deleted.insert(m_definition.stateField, rowstate::Deleted);
            bindRow(state, deleted);
            writeRow(state);
            SqlQuery deletion(m_connection, forRecord(m_definition.deleteSql) + condition);
            bindRow(deletion, unchanged);
            writeRow(deletion);
            return true;
        });
    } catch (const DbfError& e) {
        ShowError(DictionaryWriteFailure(m_definition.name, e, QStringLiteral("Запис не вилучено:\n")));
        return false;
    }
    m_copy.setValue(m_copy.currentRow(), m_copy.fieldIndex(m_definition.stateField), rowstate::Deleted);
    written();
    return true;
}
