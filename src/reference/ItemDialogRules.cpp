#include "reference/ItemDialogRules.h"

#include "core/LetterMaps.h"
#include "core/MemTable.h"
#include "core/MemTableModel.h"
#include "core/Messages.h"
#include "db/SqlConnection.h"
#include "db/SqlQuery.h"

#include <limits>

const ItemField* ItemDialogSpec::field(const QString& name) const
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

ItemDialogRules::ItemDialogRules(const ItemDialogSpec& spec, MemTable& copy, SqlConnection& connection)
    : m_spec(spec), m_copy(copy), m_connection(connection)
{
}

ItemValues ItemDialogRules::currentValues() const
{
    ItemValues values;
    if (m_copy.currentRow() < 0)
        return values;
    for (const ItemField& f : m_spec.fields) {
        const int column = f.memField.isEmpty() ? -1 : m_copy.fieldIndex(f.memField);
        if (column >= 0)
            values.insert(f.name, MemTableModel::displayText(m_copy.field(column), m_copy.fieldValue(column)));
    }
    return values;
}

QString ItemDialogRules::codeFieldProblem(const QString& text) const
{
    if (m_spec.minCodeLength > 0 && text.trimmed().size() < m_spec.minCodeLength)
        return m_spec.shortCodeMessage;
    return {};
}

bool ItemDialogRules::isDuplicate(qint64 code) const
{
    return m_copy.fieldIndex(m_spec.keyField) >= 0 && m_copy.find({m_spec.keyField}, {code}) >= 0;
}

bool ItemDialogRules::runStatement(const QString& sql, const ItemValues& values, qint64 code, const QVariant& storedKey)
{
    try {
        SqlQuery query(m_connection, sql);
        for (const ItemField& f : m_spec.fields) {
            if (f.param.isEmpty() || !query.hasParameter(f.param))
                continue;
            if (f.name == m_spec.codeField)
                query.setParameter(f.param, code);
            else
                query.setParameter(f.param, f.mapLetters ? MapUkrLettersSimple(values.value(f.name))
                                                         : values.value(f.name));
        }
        if (storedKey.isValid())
            query.setParameter(m_spec.keyParamS, storedKey);
        query.execute();
        return true;
    } catch (const DbfError& e) {
        ShowError(QStringLiteral("Запис не збережено:\n") + e.message());
        return false;
    }
}

void ItemDialogRules::putIntoCopy(const ItemValues& values, qint64 code)
{
    for (const ItemField& f : m_spec.fields) {
        if (f.memField.isEmpty() || m_copy.fieldIndex(f.memField) < 0)
            continue;
        if (f.name == m_spec.codeField)
            m_copy.setFieldValue(f.memField, code);
        else
            m_copy.setFieldValue(f.memField, values.value(f.name));
    }
    m_copy.post();
}

bool ItemDialogRules::save(const ItemValues& values, int editMode)
{
    for (const ItemCheck& check : m_spec.checks) {
        if (values.value(check.field).trimmed().isEmpty()) {
            ShowError(check.message);
            return false;
        }
    }
    const QString codeText = values.value(m_spec.codeField).trimmed();
    qint64 code = 0;
    if (!CodeToInteger(codeText, code)) {
        ShowError(codeText.isEmpty()
                      ? QStringLiteral("Код запису не визначено. Запис не збережено.")
                      : QStringLiteral("Код %1 не є цілим числом допустимої величини. Запис не збережено.")
                            .arg(codeText));
        return false;
    }

    if (editMode == 0) {
        if (m_copy.currentRow() < 0 || m_spec.updateSql.isEmpty())
            return false;
        const qint64 storedKey = m_copy.fieldValue(m_spec.keyField).toLongLong();
        if (code != storedKey && isDuplicate(code)) {
            ShowError(m_spec.duplicateMessage);
            return false;
        }
        if (!runStatement(m_spec.updateSql, values, code, storedKey))
            return false;
        ShowMessage(m_spec.changedMessage);
        m_copy.edit();
    } else {
        if (isDuplicate(code)) {
            ShowError(m_spec.duplicateMessage);
            return false;
        }
        if (!runStatement(m_spec.insertSql, values, code, {}))
            return false;
        ShowMessage(m_spec.addedMessage);
        if (m_copy.fieldCount() == 0)
            return true;
        m_copy.append();
    }
    putIntoCopy(values, code);
    return true;
}
