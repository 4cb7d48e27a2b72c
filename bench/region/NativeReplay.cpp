#include "NativeReplay.h"

#include "Bench.h"

#include "db/DbfModule.h"
#include "db/SqlQuery.h"
#include "db/SqlStatement.h"
#include "db/SqlText.h"
#include "dbf/DbfTable.h"
#include "dbf/TableFiles.h"
#include "layouts/TableLayouts.h"

#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <numeric>

namespace bench {

StatementTrace::StatementTrace(SqlConnection& connection) : m_connection(connection), m_db(connection.handle())
{
    sqlite3_trace_v2(m_db, SQLITE_TRACE_PROFILE, &StatementTrace::traced, this);
    // The copies the connection runs without the engine.
    m_connection.setPlainTrace([this](sqlite3_stmt* statement, qint64 nanoseconds) {
        sqlite3_int64 time = nanoseconds;
        traced(SQLITE_TRACE_PROFILE, this, statement, &time);
    });
}

StatementTrace::~StatementTrace()
{
    sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    m_connection.setPlainTrace(nullptr);
}

int StatementTrace::traced(unsigned, void* self, void* statement, void* detail)
{
    auto* trace = static_cast<StatementTrace*>(self);
    char* text = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    if (!text)
        return 0;
    const QString sql = QString::fromUtf8(text).trimmed();
    sqlite3_free(text);
    // The engine's own statements: the tables it declares and drops.
    static const QRegularExpression own(QStringLiteral("^(CREATE VIRTUAL TABLE|DROP TABLE)"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (!own.match(sql).hasMatch()) {
        trace->m_statements.push_back(sql);
        trace->m_seconds.push_back(double(*static_cast<const sqlite3_int64*>(detail)) / 1e9);
    }
    return 0;
}

QString insertTarget(const QString& statement)
{
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\"(?:[^\"]|\"\")*\"|\\S+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = insert.match(statement);
    if (!m.hasMatch())
        return {};
    QString name = m.captured(1);
    if (name.startsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

NativeReplay::NativeReplay(const QString& folder, const QStringList& statements)
    : m_folder(folder), m_statements(statements)
{
    for (const QString& statement : statements) {
        const QString target = insertTarget(statement);
        if (!target.isEmpty())
            m_workTables.insert(target.toLower());
    }
    // Each statement prepared once, so that every table it names is there.
    for (const QString& statement : statements) {
        for (;;) {
            try {
                SqlStatement prepared(m_native, statement);
                break;
            } catch (const DataError& e) {
                if (e.missingTable().isEmpty())
                    throw;
                copyTable(e.missingTable());
            }
        }
    }
}

void NativeReplay::copyTable(const QString& name)
{
    auto path = tablefiles::find(m_folder, name);
    // A table the action made and removed again (a staged copy put in its
    // place): its columns are those of its layout.
    QString made;
    if (!path) {
        const layouts::TableLayout* layout = layouts::findLayout(QString(name).remove(QStringLiteral(".new")));
        if (!layout || !m_workTables.count(name.toLower()))
            throw DataError(QStringLiteral("Файл %1 не знайдено!").arg(name));
        path = made = layouts::createEmptyTable(*layout, m_folder, name);
    }
    DbfTable source;
    source.open(*path, DbfFile::Access::ReadOnly);
    const auto removeMade = qScopeGuard([&] {
        source.close();
        if (!made.isEmpty())
            QFile::remove(made);
    });
    QStringList columns, names;
    for (const DbfField& f : source.fields()) {
        const QString type = dbfmodule::columnType(f);
        const qsizetype collation = type.indexOf(QLatin1String(" COLLATE"));
        columns << sqltext::quoteName(f.name) + QLatin1Char(' ') + (collation < 0 ? type : type.left(collation));
        names << sqltext::quoteName(f.name);
    }
    m_native.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(sqltext::quoteName(name), columns.join(QStringLiteral(", "))));
    if (m_workTables.count(name.toLower()))
        return;
    const QString alias = QStringLiteral("native_source");
    m_native.setAlias(alias, source);
    m_native.execute(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, * FROM %3")
                         .arg(sqltext::quoteName(name), names.join(QStringLiteral(", ")), alias));
    m_native.removeAlias(alias);
}

void NativeReplay::emptyWorkTables()
{
    for (const QString& name : m_workTables)
        m_native.execute(QStringLiteral("DELETE FROM %1").arg(sqltext::quoteName(name)));
}

double NativeReplay::timed(const QString& statement)
{
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    return seconds([&] {
        SqlQuery query(m_native, statement);
        if (select.match(statement).hasMatch()) {
            query.open();
            query.close();
        } else {
            query.execute();
        }
    });
}

double NativeReplay::run()
{
    emptyWorkTables();
    m_seconds.clear();
    for (const QString& statement : m_statements)
        m_seconds.push_back(timed(statement));
    return std::accumulate(m_seconds.begin(), m_seconds.end(), 0.0);
}

double NativeReplay::runOne(const QString& statement)
{
    emptyWorkTables();
    return timed(statement);
}

}  // namespace bench
