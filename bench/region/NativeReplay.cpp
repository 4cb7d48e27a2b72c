#include "NativeReplay.h"

#include "Bench.h"

#include "db/DbfModule.h"
#include "db/MemTable.h"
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

#include <chrono>
#include <cstring>
#include <numeric>

#include <sys/stat.h>

namespace bench {

StatementTrace::StatementTrace(SqlConnection& connection) : m_connection(connection), m_db(connection.handle())
{
    sqlite3_trace_v2(m_db, SQLITE_TRACE_PROFILE | SQLITE_TRACE_ROW, &StatementTrace::traced, this);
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

int StatementTrace::traced(unsigned kind, void* self, void* statement, void* detail)
{
    auto* trace = static_cast<StatementTrace*>(self);
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    if (kind == SQLITE_TRACE_ROW) {
        // The engine reads its schema anew after a table is declared or
        // dropped, through statements whose end is never traced: their rows
        // would be taken for those of the next statement at their address.
        const char* own = sqlite3_sql(stmt);
        if (!own || std::strstr(own, "sqlite_master"))
            return 0;
        const auto start = std::chrono::steady_clock::now();
        trace->m_running[statement].addRow(stmt);
        trace->m_untimed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return 0;
    }
    ResultRows rows;
    if (const auto it = trace->m_running.find(statement); it != trace->m_running.end()) {
        rows = std::move(it->second);
        trace->m_running.erase(it);
    }
    char* text = sqlite3_expanded_sql(stmt);
    if (!text)
        return 0;
    const QString sql = QString::fromUtf8(text).trimmed();
    sqlite3_free(text);
    // The engine's own statements: the tables it declares and drops.
    static const QRegularExpression own(QStringLiteral("^(CREATE VIRTUAL TABLE|DROP TABLE)"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (own.match(sql).hasMatch())
        return 0;
    // An insert into a file other than the one the last insert into the
    // table wrote: the table was made anew in between. An insert itself
    // writes the file in place.
    bool intoNewTable = false;
    const QString target = insertTarget(sql);
    const auto path = target.isEmpty() ? std::nullopt : tablefiles::find(trace->m_connection.folder(), target);
    struct stat file {};
    if (path && ::stat(QFile::encodeName(*path).constData(), &file) == 0) {
        const auto last = trace->m_files.find(target.toLower());
        intoNewTable = last != trace->m_files.end() && last->second != std::uint64_t(file.st_ino);
        trace->m_files[target.toLower()] = std::uint64_t(file.st_ino);
    }
    trace->m_statements.push_back(sql);
    trace->m_seconds.push_back(double(*static_cast<const sqlite3_int64*>(detail)) / 1e9);
    trace->m_results.push_back(std::move(rows));
    trace->m_intoNewTable.push_back(intoNewTable);
    return 0;
}

namespace {

// A table name as a statement gives it (quoted or bare), unquoted.
QString firstName(const QRegularExpression& pattern, const QString& statement)
{
    const auto m = pattern.match(statement);
    if (!m.hasMatch())
        return {};
    QString name = m.captured(1);
    if (name.startsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

// The file of a table as statements name it ("\ndi\uor.dbf" is "uor.dbf"),
// in lower case.
QString fileKey(const QString& name)
{
    return name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1).toLower();
}

}  // namespace

QString insertTarget(const QString& statement)
{
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\"(?:[^\"]|\"\")*\"|\\S+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    return firstName(insert, statement);
}

QString stagedTable(const QString& name)
{
    static const QRegularExpression staged(QStringLiteral("^(.*?)(?:\\.[0-9a-f]{16})?\\.new$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = staged.match(name);
    return m.hasMatch() ? m.captured(1) : name;
}

QString writtenTable(const QString& statement)
{
    static const QRegularExpression written(
        QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+(\"(?:[^\"]|\"\")*\"|\\S+)"),
        QRegularExpression::CaseInsensitiveOption);
    return firstName(written, statement);
}

bool isSelect(const QString& statement)
{
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    return select.match(statement).hasMatch();
}

const std::map<QString, std::vector<QStringList>>& nativeIndexes()
{
    // The prints name each row's institution by its code, its department by
    // the department's two codes and its economic code by the code.
    static const std::map<QString, std::vector<QStringList>> indexes{
        {QStringLiteral("fpo.dbf"), {{QStringLiteral("KPOL")}}},
        {QStringLiteral("uor.dbf"), {{QStringLiteral("UOR"), QStringLiteral("VOR")}}},
        {QStringLiteral("klstt.dbf"), {{QStringLiteral("KEKV")}}},
    };
    return indexes;
}

NativeReplay::NativeReplay(const QString& folder, const QStringList& statements)
    : NativeReplay(folder, statements, Options())
{
}

NativeReplay::NativeReplay(const QString& folder, const QStringList& statements, const Options& options)
    : m_folder(folder), m_statements(statements), m_options(options)
{
    QStringList printQueries;
    for (const Print& print : m_options.prints)
        printQueries << print.query;
    for (const QString& statement : statements) {
        const Print* printOf = nullptr;
        for (const Print& print : m_options.prints) {
            const QString simple = statement.simplified();
            if (simple == print.query.simplified() || simple == sqltext::forEngine(print.query).simplified())
                printOf = &print;
        }
        m_printOf.push_back(printOf);
        const QString target = insertTarget(statement);
        if (!target.isEmpty())
            m_workTables.insert(target.toLower());
        const QString written = writtenTable(statement);
        if (!written.isEmpty() && !m_writtenTables.contains(written, Qt::CaseInsensitive))
            m_writtenTables << written;
    }
    // Each statement prepared once, so that every table it names is there.
    for (const QString& statement : statements + printQueries) {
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
        const layouts::TableLayout* layout = layouts::findLayout(stagedTable(name));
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
    // The columns as the program's engine declares them, its text
    // comparison included: an ORDER BY or a comparison of text costs here
    // what it costs there.
    QStringList columns, names;
    for (const DbfField& f : source.fields()) {
        columns << sqltext::quoteName(f.name) + QLatin1Char(' ') + dbfmodule::columnType(f);
        names << sqltext::quoteName(f.name);
    }
    const QString table = sqltext::quoteName(name);
    m_native.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
    if (!m_workTables.count(name.toLower())) {
        const QString alias = QStringLiteral("native_source");
        m_native.setAlias(alias, source);
        m_native.execute(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, * FROM %3%4")
                             .arg(table, names.join(QStringLiteral(", ")), alias,
                                  m_options.leaveOutFirstRecords ? QStringLiteral(" LIMIT -1 OFFSET 1") : QString()));
        m_native.removeAlias(alias);
    }
    const auto keys = nativeIndexes().find(fileKey(name));
    if (keys == nativeIndexes().end())
        return;
    for (const QStringList& columnsOfIndex : keys->second) {
        QStringList quoted;
        for (const QString& column : columnsOfIndex)
            quoted << sqltext::quoteName(column);
        m_native.execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                             .arg(sqltext::quoteName(QStringLiteral("native_index_%1").arg(m_indexes.size())), table,
                                  quoted.join(QStringLiteral(", "))));
        m_indexes << QStringLiteral("%1 (%2)").arg(name, columnsOfIndex.join(QStringLiteral(", ")));
    }
}

void NativeReplay::emptyWorkTables()
{
    for (const QString& name : m_workTables)
        m_native.execute(QStringLiteral("DELETE FROM %1").arg(sqltext::quoteName(name)));
}

double NativeReplay::timed(const QString& statement, ResultRows* rows)
{
    SqlQuery query(m_native, statement);
    if (!isSelect(statement))
        return seconds([&] { query.execute(); });
    const double time = seconds([&] { query.open(); });
    if (rows)
        *rows = ResultRows::of(query.rows());
    return time + seconds([&] { query.close(); });
}

namespace {

// The rows of every statement run while it stands, taken into `rows` as the
// program's trace takes its own; the seconds that took, to be left out.
class RowsTaken {
public:
    RowsTaken(sqlite3* db, ResultRows& rows) : m_db(db), m_rows(rows)
    {
        sqlite3_trace_v2(
            m_db, SQLITE_TRACE_ROW,
            [](unsigned, void* self, void* statement, void*) {
                auto* taken = static_cast<RowsTaken*>(self);
                const auto start = std::chrono::steady_clock::now();
                taken->m_rows.addRow(static_cast<sqlite3_stmt*>(statement));
                taken->m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                return 0;
            },
            this);
    }
    ~RowsTaken() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    RowsTaken(const RowsTaken&) = delete;
    RowsTaken& operator=(const RowsTaken&) = delete;
    double seconds() const { return m_seconds; }

private:
    sqlite3* m_db;
    ResultRows& m_rows;
    double m_seconds = 0;
};

}  // namespace

double NativeReplay::run()
{
    emptyWorkTables();
    m_seconds.assign(std::size_t(m_statements.size()), 0.0);
    m_results.assign(std::size_t(m_statements.size()), ResultRows());
    for (std::size_t i = 0; i < m_seconds.size(); ++i) {
        const QString& statement = m_statements[qsizetype(i)];
        // Where the program copied the table's template again.
        if (i < m_options.intoNewTable.size() && m_options.intoNewTable[i]) {
            m_seconds[i] += seconds([&] {
                m_native.execute(QStringLiteral("DELETE FROM %1").arg(sqltext::quoteName(insertTarget(statement))));
            });
        }
        if (const Print* print = m_printOf[i]) {
            m_seconds[i] += seconds([&] { print->run(m_native); });
            continue;
        }
        if (i >= m_options.readsFrom) {
            m_seconds[i] += timed(statement, m_options.takesResults ? &m_results[i] : nullptr);
            continue;
        }
        if (!m_options.takesResults) {
            m_seconds[i] += timed(statement);
            continue;
        }
        RowsTaken taken(m_native.handle(), m_results[i]);
        m_seconds[i] += timed(statement) - taken.seconds();
    }
    return std::accumulate(m_seconds.begin(), m_seconds.end(), 0.0);
}

double NativeReplay::runOne(const QString& statement)
{
    emptyWorkTables();
    return timed(statement);
}

ResultRows NativeReplay::tableRows(const QString& name)
{
    SqlQuery query(m_native, QStringLiteral("SELECT * FROM %1").arg(sqltext::quoteName(name)));
    query.open();
    const MemTable& table = query.rows();
    QStringList columns;
    for (int c = 0; c < table.fieldCount(); ++c)
        columns << table.fieldName(c);
    ResultRows rows(columns);
    // A dBase table holds no null: where a statement left one here, the
    // program's file holds blanks, which read as an empty text or a zero.
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.fieldCount(); ++c) {
            const QVariant value = table.value(r, c);
            const MemFieldType type = table.field(c).type;
            if (!value.isValid() && type == MemFieldType::Text)
                rows.add(QString());
            else if (!value.isValid() && table.field(c).isNumeric())
                rows.addNumber(std::int64_t(0));
            else
                rows.add(value);
        }
    }
    return rows;
}

QStringList NativeReplay::plan(const QString& statement)
{
    QStringList lines;
    sqlite3_stmt* explain = nullptr;
    const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + sqltext::forEngine(statement)).toUtf8();
    if (sqlite3_prepare_v2(m_native.handle(), sql.constData(), int(sql.size()), &explain, nullptr) != SQLITE_OK) {
        sqlite3_finalize(explain);
        return {QString::fromUtf8(sqlite3_errmsg(m_native.handle()))};
    }
    std::map<int, int> depth;  // of each step, by its id
    while (sqlite3_step(explain) == SQLITE_ROW) {
        const int id = sqlite3_column_int(explain, 0);
        const int parent = sqlite3_column_int(explain, 1);
        depth[id] = depth.count(parent) ? depth[parent] + 1 : 0;
        lines << QString(depth[id] * 2, QLatin1Char(' '))
                     + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(explain, 3)));
    }
    sqlite3_finalize(explain);
    return lines;
}

}  // namespace bench
