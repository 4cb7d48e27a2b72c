#include "reference/ItemDialogRules.h"

#include "core/messages/FieldLabels.h"
#include "core/values/LetterMaps.h"
#include "core/tables/MemTableModel.h"
#include "core/messages/Messages.h"
#include "core/registers/StoredRows.h"
#include "core/tables/StoredText.h"
#include "db/MemTable.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"
#include "db/SqlText.h"
#include "reference/GridDictionaryRules.h"
#include "reference/DictionaryRowGone.h"
#include "reference/ReferenceCopies.h"

#include <limits>

const ItemField* ItemDialogDefinition::field(const QString& name) const
{
    for (const ItemField& f : fields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

bool CodeToInteger(const QString& text, qint64& code)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return false;
    code = value;
    return true;
}

ItemDialogRules::ItemDialogRules(const ItemDialogDefinition& definition, MemTable& copy, SqlConnection& connection)
    : m_definition(definition), m_copy(copy), m_connection(connection)
{
}

ItemValues ItemDialogRules::currentValues() const
{
    ItemValues values;
    if (m_copy.currentRow() < 0)
        return values;
    for (const ItemField& f : m_definition.fields) {
        const int column = f.memField.isEmpty() ? -1 : m_copy.fieldIndex(f.memField);
        if (column >= 0)
            values.insert(f.name, MemTableModel::displayText(m_copy.field(column), m_copy.fieldValue(column)));
    }
    return values;
}

QString ItemDialogRules::codeFieldProblem(const QString& text) const
{
    if (m_definition.minCodeLength > 0 && text.trimmed().size() < m_definition.minCodeLength)
        return m_definition.shortCodeMessage;
    return {};
}

bool ItemDialogRules::isDuplicate(qint64 code) const
{
    return m_copy.fieldIndex(m_definition.keyField) >= 0 && m_copy.find({m_definition.keyField}, {code}) >= 0;
}

bool ItemDialogRules::runStatement(const QString& sql, const ItemValues& values, qint64 code, const QVariant& storedKey,
                                   bool unchangedSinceLoad)
{
    // A value the table refuses is told by the label of its field.
    FieldLabels labels;
    for (const ItemField& f : m_definition.fields) {
        for (const QString& column : {f.param, f.memField}) {
            if (!column.isEmpty())
                labels.add(column, f.label);
        }
    }
    QVariantMap written;
    for (const ItemField& f : m_definition.fields) {
        if (f.param.isEmpty())
            continue;
        if (f.name == m_definition.codeField)
            written.insert(f.param, code);
        else
            written.insert(f.param, f.mapLetters ? MapUkrLettersSimple(values.value(f.name)) : values.value(f.name));
    }
    // A change writes every field of the dialog: each must still hold what
    // the copy was loaded with (or the value written now), so that what
    // another program stored since in a field the user left alone is not
    // written over with the dialog's old value. It reaches the one record
    // the row was loaded from: another row of the same code (another
    // program wrote the item twice) keeps what it holds.
    QVariantMap loaded;
    QString statement = sql;
    if (unchangedSinceLoad) {
        const QString unchanged = StoredRows::unchangedSinceStored(m_copy, m_copy.currentRow(), written.keys(),
                                                                   {m_definition.keyField}, loaded);
        for (const QString& condition : {RecordCondition(m_copy, m_copy.currentRow(), loaded), unchanged}) {
            if (!condition.isEmpty())
                statement += QStringLiteral("\nAND ") + condition;
        }
    }
    try {
        SqlQuery query(m_connection, statement);
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            if (query.hasParameter(it.key()))
                query.setParameter(it.key(), it.value());
        }
        for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
            query.setParameter(it.key(), it.value());
        if (storedKey.isValid())
            query.setParameter(m_definition.keyParamS, storedKey);
        if (query.execute() == 0)
            throw DictionaryRowGone();
        return true;
    } catch (const DbfError& e) {
        ShowError(DictionaryWriteFailure(m_definition.caption, e, QStringLiteral("Запис не збережено:\n"), labels));
        return false;
    }
}

void ItemDialogRules::putIntoCopy(const ItemValues& values, qint64 code)
{
    const TextCodec page = WrittenTablePage(m_connection, m_definition.insertSql);
    QStringList written;
    for (const ItemField& f : m_definition.fields) {
        if (f.memField.isEmpty() || m_copy.fieldIndex(f.memField) < 0)
            continue;
        if (f.name == m_definition.codeField)
            m_copy.setFieldValue(f.memField, code);
        else
            m_copy.setFieldValue(f.memField, StoredText(values.value(f.name), page));
        written << f.memField;
    }
    m_copy.post();
    // What the table now holds, for the next change to compare with.
    StoredRows::keepShownAsStored(m_copy, m_copy.currentRow(), written);
}

bool ItemDialogRules::save(const ItemValues& values, EditMode editMode)
{
    for (const ItemCheck& check : m_definition.checks) {
        if (values.value(check.field).trimmed().isEmpty()) {
            ShowError(check.message);
            return false;
        }
    }
    const QString codeText = values.value(m_definition.codeField).trimmed();
    qint64 code = 0;
    if (!CodeToInteger(codeText, code)) {
        ShowError(
            codeText.isEmpty()
                ? QStringLiteral("Код запису не визначено. Запис не збережено.")
                : QStringLiteral("Код %1 не є цілим числом допустимої величини. Запис не збережено.").arg(codeText));
        return false;
    }

    QVariant inserted;  // the record of a row the insert stored
    if (editMode == EditMode::Change) {
        if (m_copy.currentRow() < 0 || m_definition.updateSql.isEmpty())
            return false;
        const qint64 storedKey = m_copy.fieldValue(m_definition.keyField).toLongLong();
        if (code != storedKey && isDuplicate(code)) {
            ShowError(m_definition.duplicateMessage);
            return false;
        }
        if (!runStatement(m_definition.updateSql, values, code, storedKey, true))
            return false;
        ShowMessage(m_definition.changedMessage);
        m_copy.edit();
    } else {
        if (isDuplicate(code)) {
            ShowError(m_definition.duplicateMessage);
            return false;
        }
        if (!runStatement(m_definition.insertSql, values, code, {}, false))
            return false;
        inserted = m_connection.lastInsertedRecord();
        ShowMessage(m_definition.addedMessage);
        if (m_copy.fieldCount() == 0)
            return true;
        m_copy.append();
    }
    putIntoCopy(values, code);
    // A new row is named by its record, and takes the columns the dialog
    // does not write as the insert stored them (a constant, the table's
    // empty value), which a later deletion compares with.
    if (const int field = m_copy.fieldIndex(StoredRows::recordField()); field >= 0 && inserted.isValid()) {
        m_copy.setValue(m_copy.currentRow(), field, inserted);
        StoredRows(m_connection, sqltext::writtenTable(m_definition.insertSql), {})
            .keepWritten(m_copy, m_copy.currentRow(), {});
    }
    // The row takes its place among the codes and stays the current one.
    m_copy.sort(m_definition.keyField);
    return true;
}
