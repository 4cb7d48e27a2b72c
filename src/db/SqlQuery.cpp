#include "db/SqlQuery.h"

#include "db/DataError.h"
#include "db/SqlConnectionPrivate.h"
#include "db/SqlStatement.h"
#include "db/SqlText.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace {

// The kind of a computed column (no declared type), from its values: text in
// the form of the engine's dates is a date; numbers with a fraction are sums.
MemField inferField(const QString& name, const std::vector<MemRow>& rows, int column)
{
    bool hasInteger = false, hasDouble = false, hasText = false, allDates = true;
    int width = 0;
    for (const MemRow& row : rows) {
        const QVariant& v = row[column];
        switch (v.typeId()) {
        case QMetaType::LongLong:
            hasInteger = true;
            break;
        case QMetaType::Double:
            hasDouble = true;
            break;
        case QMetaType::QString: {
            hasText = true;
            const QString s = v.toString();
            width = std::max(width, int(s.size()));
            if (allDates && !IsDayText(s))
                allDates = false;
            break;
        }
        default:
            break;
        }
    }
    MemField field;
    field.name = name;
    if (hasText) {
        field.type = allDates ? MemFieldType::Date : MemFieldType::Text;
        field.size = allDates ? 8 : width;
    } else if (hasDouble) {
        field.type = MemFieldType::Number;
        field.decimals = 2;
    } else if (hasInteger) {
        field.type = MemFieldType::Integer;
    }
    return field;
}

}  // namespace

SqlQuery::SqlQuery(SqlConnection& connection, const QString& sql) : m_connection(&connection), m_sql(sql)
{
    connection.d->queries.push_back(this);
}

SqlQuery::~SqlQuery()
{
    m_statement.reset();
    if (m_connection)
        m_connection->d->queries.removeAll(this);
}

SqlConnection& SqlQuery::requireConnection() const
{
    if (!m_connection)
        throw DataError(QStringLiteral("З'єднання з базою даних закрито"));
    return *m_connection;
}

void SqlQuery::setSql(const QString& text)
{
    close();
    m_sql = text;
}

QStringList SqlQuery::sqlLines() const
{
    return m_sql.split(QLatin1Char('\n'));
}

void SqlQuery::setSqlLine(int index, const QString& line)
{
    QStringList lines = sqlLines();
    while (lines.size() <= index)
        lines.push_back(QString());
    lines[index] = line;
    setSql(lines.join(QLatin1Char('\n')));
}

QStringList SqlQuery::parameterNames() const
{
    return sqltext::parameterNames(m_sql);
}

bool SqlQuery::hasParameter(const QString& name) const
{
    return parameterNames().contains(name, Qt::CaseInsensitive);
}

void SqlQuery::setParameter(const QString& name, const QVariant& value)
{
    for (auto& p : m_parameters) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    }
    m_parameters.push_back({name, value});
}

QVariant SqlQuery::parameter(const QString& name) const
{
    for (const auto& p : m_parameters) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return p.second;
    }
    return {};
}

void SqlQuery::setParameterList(const QString& name, const QVariantList& values)
{
    m_lists[name.toLower()] = values;
}

SqlStatement& SqlQuery::prepared()
{
    SqlConnection& connection = requireConnection();
    QHash<QString, int> counts;
    for (auto it = m_lists.begin(); it != m_lists.end(); ++it)
        counts.insert(it.key(), int(it.value().size()));
    const QString text = sqltext::expandListParameters(m_sql, counts);
    if (!m_statement || text != m_preparedFor || m_generation != connection.d->generation) {
        m_statement.reset();
        m_statement = std::make_unique<SqlStatement>(connection, text);
        m_preparedFor = text;
        m_generation = connection.d->generation;
    }
    return *m_statement;
}

void SqlQuery::bindAll()
{
    SqlStatement& statement = *m_statement;
    statement.clearBindings();
    for (const auto& [name, value] : m_parameters) {
        if (!m_lists.contains(name.toLower()))
            statement.bind(name, value);
    }
    for (auto it = m_lists.begin(); it != m_lists.end(); ++it) {
        for (int k = 0; k < it.value().size(); ++k)
            statement.bind(sqltext::listElementName(it.key(), k), it.value()[k]);
    }
}

// A plain statement over a table of the folder is read without the engine.
bool SqlQuery::openPlain()
{
    SqlConnection& connection = requireConnection();
    if (connection.d->folder.isEmpty() || !m_lists.isEmpty() || !m_blankAsNull.isEmpty())
        return false;
    if (!m_parsed || m_parsedFor != m_sql) {
        m_plain = plainselect::parse(sqltext::forEngine(m_sql));
        m_parsedFor = m_sql;
        m_parsed = true;
    }
    return m_plain
           && connection.d->readPlain(
               *m_plain, [this](const QString& name) { return parameter(name); }, m_rows);
}

void SqlQuery::open()
{
    close();
    if (m_selectOnly && !prepared().readsOnly())
        throw DataError(
            QStringLiteral("Дозволено лише один оператор SELECT, який тільки читає дані; запит не виконано"));
    if (openPlain()) {
        m_open = true;
        return;
    }
    SqlStatement& statement = prepared();
    statement.reset();
    bindAll();
    const int columns = statement.columnCount();
    std::vector<MemRow> rows;
    // The module reads the fields named as NULL while this query runs.
    QStringList& blankAsNull = requireConnection().d->blankAsNull;
    blankAsNull = m_blankAsNull;
    // A text equal to the one above it in its column shares that one's
    // string instead of a decoding and an allocation of its own: the rows of
    // a print repeat their institution's and department's names.
    const auto width = std::size_t(columns);
    std::vector<std::string> lastText(width);
    std::vector<QVariant> lastValue(width);
    sqlite3_stmt* handle = statement.handle();
    try {
        while (statement.step()) {
            MemRow row(columns);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(handle, c) != SQLITE_TEXT) {
                    row[c] = statement.value(c);
                    continue;
                }
                const std::string_view text(reinterpret_cast<const char*>(sqlite3_column_text(handle, c)),
                                            std::size_t(sqlite3_column_bytes(handle, c)));
                QVariant& last = lastValue[std::size_t(c)];
                if (!last.isValid() || lastText[std::size_t(c)] != text) {
                    last = statement.value(c);
                    lastText[std::size_t(c)].assign(text);
                }
                row[c] = last;
            }
            rows.push_back(std::move(row));
        }
    } catch (const std::bad_alloc&) {
        // The rows read so far go with the failure: what the query named is
        // what could not be read.
        blankAsNull.clear();
        statement.reset();
        throw StatementOutOfMemory(statement.tables());
    } catch (...) {
        blankAsNull.clear();
        statement.reset();
        throw;
    }
    blankAsNull.clear();
    MemFields fields;
    for (int c = 0; c < columns; ++c) {
        MemField f = SqlStatement::fieldOfType(statement.columnName(c), statement.columnDeclaredType(c));
        if (f.type == MemFieldType::Variant)
            f = inferField(f.name, rows, c);
        f.table = statement.columnTable(c);
        fields.push_back(f);
    }
    statement.reset();
    m_rows.assign(fields, std::move(rows));
    m_open = true;
}

int SqlQuery::execute()
{
    close();
    SqlStatement& statement = prepared();
    statement.reset();
    bindAll();
    try {
        while (statement.step()) {
        }
    } catch (...) {
        statement.reset();
        throw;
    }
    const int changed = statement.changes();
    statement.reset();
    return changed;
}

void SqlQuery::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_rows.setFields({});
}
