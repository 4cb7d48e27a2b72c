#include "db/SqlConnection.h"

#include "db/DataError.h"
#include "db/ComparedTexts.h"
#include "db/DbfModule.h"
#include "db/ExpressionOrder.h"
#include "db/MemTableModule.h"
#include "db/PlainCopy.h"
#include "db/PlainGroup.h"
#include "db/SqlConnectionPrivate.h"
#include "db/SqlFunctions.h"
#include "db/SqlQuery.h"
#include "db/SqlStatement.h"
#include "db/SqlText.h"
#include "db/StatementPulse.h"
#include "dbf/DbfTable.h"
#include "dbf/TableFiles.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

bool sameLayout(const DbfFields& a, const DbfFields& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].length != b[i].length
            || a[i].decimals != b[i].decimals)
            return false;
    }
    return true;
}

bool sameLayout(const MemFields& a, const MemFields& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].size != b[i].size
            || a[i].decimals != b[i].decimals)
            return false;
    }
    return true;
}

// The engine's words for a field that a statement names and its table
// lacks (another program dropped or renamed it) in the user's: the tables
// are named before them. Any other message as the engine gives it.
QString inOwnWords(const QString& message, int tables)
{
    static const QRegularExpression noSuchColumn(QStringLiteral("^no such column: (.+)$"));
    static const QRegularExpression noColumnNamed(QStringLiteral("^table .+ has no column named (.+)$"));
    QString field;
    if (const auto m = noColumnNamed.match(message); m.hasMatch())
        field = m.captured(1);
    else if (const auto m = noSuchColumn.match(message); m.hasMatch())
        field = m.captured(1).section(QLatin1Char('.'), -1);
    if (field.isEmpty())
        return message;
    return (tables > 1 ? QStringLiteral("жодна з таблиць не має поля %1") : QStringLiteral("у таблиці немає поля %1"))
        .arg(field);
}

}  // namespace

int SqlConnection::Private::collectTables(void* data, int action, const char* table, const char*, const char*,
                                          const char*)
{
    auto* d = static_cast<Private*>(data);
    switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_ATTACH:
        d->ownTables = true;
        break;
    default:
        break;
    }
    if (!d->collecting || !table || !*table)
        return SQLITE_OK;
    if (action != SQLITE_READ && action != SQLITE_INSERT && action != SQLITE_UPDATE && action != SQLITE_DELETE)
        return SQLITE_OK;
    if (std::strncmp(table, "sqlite_", 7) == 0)
        return SQLITE_OK;
    const QString name = QString::fromUtf8(table);
    if (!d->collecting->contains(name, Qt::CaseInsensitive))
        d->collecting->push_back(name);
    if (action != SQLITE_READ && d->collectingWritten && !d->collectingWritten->contains(name, Qt::CaseInsensitive))
        d->collectingWritten->push_back(name);
    return SQLITE_OK;
}

namespace {

// True when what follows a statement is only blanks, comments and ";".
bool onlyBlankAfter(const QString& tail)
{
    for (const sqltext::Token& t : sqltext::tokenize(tail)) {
        if (t.kind == sqltext::Token::Space || t.kind == sqltext::Token::Comment)
            continue;
        if (t.kind == sqltext::Token::Symbol && tail.mid(t.begin, t.length) == QLatin1String(";"))
            continue;
        return false;
    }
    return true;
}

}  // namespace

SqlConnection::Private::Private()
{
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw DataError(QStringLiteral("Не вдалося запустити рушій SQL"));
    sqlite3_extended_result_codes(db, 1);
    // No statement of the program attaches a database: an ATTACH (or a
    // VACUUM INTO, which attaches its target) written into a text from
    // outside would write an SQLite file wherever it names.
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    const bool ok = sqlfunctions::registerAll(db)
                    && dbfmodule::registerModule(
                        db,
                        [this](int id) {
                            const auto it = declared.find(id);
                            return it != declared.end() ? it->second.dbf : nullptr;
                        },
                        [this] { return locked; }, &blankAsNull, &refused, &damaged)
                    && memtablemodule::registerModule(db, [this](int id) {
                           const auto it = declared.find(id);
                           return it != declared.end() ? it->second.memory : QPointer<MemTable>();
                       });
    if (!ok) {
        sqlite3_close(db);
        throw DataError(QStringLiteral("Не вдалося запустити рушій SQL"));
    }
    sqlite3_set_authorizer(db, collectTables, this);
    sqlite3_rollback_hook(
        db, [](void* data) { static_cast<Private*>(data)->rolledBack = true; }, this);
    statementpulse::install(db);
}

SqlConnection::Private::~Private()
{
    releaseLocks();
    sqlite3_close_v2(db);
}

void SqlConnection::Private::run(const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        throw DataError(text);
    }
}

DataError SqlConnection::Private::error(const QString& message, const QStringList& tables,
                                        const FieldRefusal* refusal) const
{
    // A file that takes no writes is told as it is, not as a statement that
    // failed. A value a field refused keeps the statement's words; the window
    // that wrote it names the field by its caption (FieldLabels::describe).
    if (refusal && refusal->reason == FieldRefusal::Reason::Protected)
        return DataError(refusal->text(refusal->field), refusal);
    if (tables.isEmpty())
        return DataError(QStringLiteral("Помилка запиту: %1").arg(message), refusal);
    return DataError(QStringLiteral("Помилка запиту (%1): %2").arg(tables.join(QStringLiteral(", ")), message),
                     refusal);
}

DataError SqlConnection::Private::failure(const DbfError& e, const QStringList& tables) const
{
    if (e.damage() != DbfDamage::None && !e.refusal())
        return DataError(e.message(), e.damage());
    return error(e.message(), tables, e.refusal());
}

QStringList SqlConnection::Private::tablesNamedIn(const QString& text) const
{
    QStringList names;
    for (const sqltext::QueryScope& scope : sqltext::comparedTexts(text).scopes) {
        for (const sqltext::NamedTable& table : scope.tables) {
            const QString key = table.name.toLower();
            if (!table.queries.empty() || table.name.isEmpty() || names.contains(table.name, Qt::CaseInsensitive))
                continue;
            if (attached.count(key) || aliases.count(key)
                || (!folder.isEmpty() && tablefiles::find(folder, table.name)))
                names.push_back(table.name);
        }
    }
    return names;
}

void SqlConnection::Private::declare(const QString& name, Attached& entry)
{
    const int id = nextId++;
    QString module;
    if (entry.memory) {
        entry.memoryLayout = entry.memory->fields();
        module = QStringLiteral("memtable");
    } else {
        entry.dbfLayout = entry.dbf->file().fields();
        module = QStringLiteral("dbf");
    }
    declared[id] = Declared{name, entry.dbf, entry.memory};
    try {
        run(QStringLiteral("CREATE VIRTUAL TABLE main.%1 USING %2(%3)").arg(sqltext::quoteName(name), module).arg(id));
    } catch (const DataError& e) {
        declared.erase(id);
        throw error(e.message(), {name});
    }
    entry.id = id;
    if (!sqlite3_get_autocommit(db))
        declaredInTransaction = true;
}

void SqlConnection::Private::dropDeclaration(const QString& name, int id)
{
    run(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(sqltext::quoteName(name)));
    if (sqlite3_get_autocommit(db))
        declared.erase(id);
    else
        declaredInTransaction = true;  // a rollback would bring it back
}

void SqlConnection::Private::forgetDeclarations()
{
    std::map<QString, QString> names;  // by lower-case name
    for (const auto& [id, declaration] : declared)
        names[declaration.name.toLower()] = declaration.name;
    for (const auto& [key, name] : names) {
        try {
            run(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(sqltext::quoteName(name)));
        } catch (const DataError&) {
            // A memory table gone meanwhile cannot be connected to be
            // dropped; a statement that names it fails as it would anyway.
        }
    }
    attached.clear();
    declared.clear();
    ++generation;  // the queries prepare their statements afresh
}

std::shared_ptr<DbfLookups> SqlConnection::Private::keptOf(const QString& canonicalPath)
{
    std::shared_ptr<DbfLookups>& lookups = kept[canonicalPath];
    if (!lookups)
        lookups = std::make_shared<DbfLookups>();
    return lookups;
}

void SqlConnection::Private::attach(const QString& name)
{
    const QString key = name.toLower();
    Attached entry;
    entry.name = name;
    const auto alias = aliases.find(key);
    try {
        if (alias != aliases.end()) {
            if (alias->second.memory)
                entry.memory = alias->second.memory;
            else if (alias->second.dbf)
                entry.dbf = std::make_shared<DbfSource>(*alias->second.dbf);
            else
                throw DataError(QStringLiteral("Таблицю %1 не задано").arg(name), name);
        } else {
            const auto path = folder.isEmpty() ? std::nullopt : tablefiles::find(folder, name);
            if (!path)
                throw DataError(QStringLiteral("Файл %1 не знайдено!").arg(name), name);
            const QString canonical = QFileInfo(*path).canonicalFilePath();
            entry.dbf = files[canonical].lock();
            if (!entry.dbf) {
                entry.dbf = std::make_shared<DbfSource>(folder, name, *path, keptOf(canonical), ownership);
                if (isScratch && isScratch(QFileInfo(*path).fileName()))
                    entry.dbf->setDurable(false);
                files[canonical] = entry.dbf;
            }
        }
    } catch (const DataError&) {
        throw;
    } catch (const FileRefused&) {
        throw;  // the file's own failure, told as it is
    } catch (const DbfError& e) {
        // A damaged file is told by its own words alone, as a read that
        // finds damage is, so that the user learns what to mend.
        throw failure(e, {name});
    }
    declare(name, entry);
    attached[key] = std::move(entry);
}

bool SqlConnection::Private::readPlain(const plainselect::Statement& statement,
                                       const plainselect::Parameters& parameters, MemTable& rows)
{
    if (folder.isEmpty())
        return false;
    const QString key = statement.table.toLower();
    if (aliases.count(key))
        return false;
    if (ownTables && !attached.count(key)) {
        // A table the engine holds itself (made by CREATE TABLE) goes before any file.
        const QByteArray name = statement.table.toUtf8();
        if (sqlite3_table_column_metadata(db, nullptr, name.constData(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr)
            == SQLITE_OK)
            return false;
    }
    auto table = plainTables.find(statement.table);
    if (table == plainTables.end()) {
        const auto path = tablefiles::find(folder, statement.table);
        if (!path)
            return false;
        table = plainTables.emplace(statement.table, PlainTable{*path, {}}).first;
    }
    try {
        const DbfFile file =
            DbfFile::open(table->second.path, DbfFile::Access::ReadOnly, table->second.real, ownership);
        if (stagedIn(table->second.real))
            return false;
        // A register finds its records by its key's text and tests them on
        // the fields its look-up holds; the records stay in the file. A small
        // look-up is made at the first load: it reads and checks every
        // record as the scan would, at about the scan's cost, and a register
        // is loaded again after every save.
        DbfLookups& lookups = *keptOf(table->second.real.path);
        // Just opened: the state its header was read at is the state now.
        lookups.keepWhileUnchanged(file.stateAtHeader());
        const auto counted = qScopeGuard([&] { plainRecordsRead += file.recordsRead(); });
        return plainselect::run(
            statement, file, parameters, rows,
            [&](int field, const std::vector<int>& tested, const DbfLookup::Seen& seen) {
                return lookups.lookupFor(file, field, 0, tested, true, std::nullopt, seen);
            },
            recordRoom);
    } catch (const DbfError&) {
        plainTables.erase(table);  // a file gone or renamed is looked for again
        return false;              // the engine reports it as it reports every statement's failure
    } catch (const std::bad_alloc&) {
        // The rows could not be held: the user reads the table they came from.
        throw StatementOutOfMemory({statement.table});
    }
}

bool SqlConnection::Private::stagedIn(const DbfFile::RealPath& real) const
{
    // Every table the open transaction wrote is locked until it ends.
    for (const std::shared_ptr<DbfSource>& source : locked) {
        if (!source->hasStaged())
            continue;
        const auto state = source->file().state();
        if (state && state->device == real.device && state->inode == real.inode)
            return true;
    }
    return false;
}

std::optional<int> SqlConnection::Private::copyPlain(const plainselect::Copy& copy,
                                                     const std::vector<sqlite3_value*>& constants,
                                                     const plainselect::Parameters& parameters,
                                                     const QStringList& tables)
{
    // Inside a transaction each statement's records wait apart (its
    // savepoint), and what the statements before it staged is read by the
    // engine's scan; a query reading blanks as NULL reads values otherwise.
    if (!sqlite3_get_autocommit(db) || !blankAsNull.isEmpty())
        return std::nullopt;
    const auto source = attached.find(copy.source.toLower());
    const auto target = attached.find(copy.target.toLower());
    if (source == attached.end() || target == attached.end() || !source->second.dbf || !target->second.dbf
        || source->second.dbf == target->second.dbf || aliases.count(source->first) || aliases.count(target->first))
        return std::nullopt;
    DbfSource& to = *target->second.dbf;
    try {
        const auto rows = copy.groupBy.isEmpty() ? plaincopy::run(copy, *source->second.dbf, to, constants, parameters)
                                                 : plaingroup::run(copy, *source->second.dbf, to, parameters);
        if (rows)
            to.commit();
        return rows;
    } catch (const DbfError& e) {  // a DataError too
        to.rollback();
        throw failure(e, tables);
    }
}

void SqlConnection::Private::detach(const QString& lowerName)
{
    const auto it = attached.find(lowerName);
    if (it == attached.end())
        return;
    const QString name = it->second.name;
    const int id = it->second.id;
    attached.erase(it);
    dropDeclaration(name, id);
}

void SqlConnection::Private::detachAll()
{
    releaseLocks();
    while (!attached.empty())
        detach(attached.begin()->first);
    files.clear();
    kept.clear();
    plainTables.clear();
    ++generation;
}

sqlite3_stmt* SqlConnection::Private::prepare(QString& sql, QStringList& tables, QStringList& written)
{
    static const QRegularExpression tooFewValues(
        QStringLiteral("^table (.+) has (\\d+) columns but (\\d+) values were supplied$"));
    QString text = sqltext::forEngine(sql);
    sql = text;
    if (text.trimmed().isEmpty())
        return nullptr;
    QStringList known;
    for (int attempt = 0; attempt < 200; ++attempt) {
        tables.clear();
        written.clear();
        // Text computed in the statement is ordered as the tables' columns
        // are; the statement keeps its text as written (a plain copy reads it).
        const QByteArray utf8 =
            sqltext::toEngine(sqltext::withTextOrder(text, QLatin1String(sqlfunctions::kTextCollation)));
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        collecting = &tables;
        collectingWritten = &written;
        const int rc =
            sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
        collecting = nullptr;
        collectingWritten = nullptr;
        if (rc == SQLITE_OK) {
            const QString rest = QString::fromUtf8(tail, int(utf8.constData() + utf8.size() - tail));
            if (!onlyBlankAfter(rest)) {
                sqlite3_finalize(stmt);
                throw error(QStringLiteral("у тексті більше одного оператора"),
                            tables.isEmpty() ? tablesNamedIn(text) : tables);
            }
            // The engine tells no read of a table whose columns are only
            // compared by a join of the columns it shares (USING, NATURAL):
            // the text names it, and it is refreshed and told as any other.
            if (text.contains(QLatin1String("USING"), Qt::CaseInsensitive)
                || text.contains(QLatin1String("NATURAL"), Qt::CaseInsensitive)) {
                for (const QString& name : tablesNamedIn(text)) {
                    if (attached.count(name.toLower()) && !tables.contains(name, Qt::CaseInsensitive))
                        tables.push_back(name);
                }
            }
            sql = text;
            return stmt;
        }
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        for (const QString& t : tables) {
            if (!known.contains(t, Qt::CaseInsensitive))
                known.push_back(t);
        }
        static const QLatin1String noSuchTable("no such table: ");
        if (message.startsWith(noSuchTable)) {
            QString name = message.mid(noSuchTable.size());
            if (name.startsWith(QLatin1String("main."), Qt::CaseInsensitive))
                name = name.mid(5);
            if (attached.count(name.toLower()))
                throw error(message, known);
            known.push_back(name);
            attach(name);
            continue;
        }
        const auto m = tooFewValues.match(message);
        if (m.hasMatch() && m.captured(3).toInt() < m.captured(2).toInt()) {
            // Columns fill by position: the values a SELECT gives go to the
            // first columns and the rest stay blank.
            const auto it = attached.find(m.captured(1).toLower());
            QStringList columns;
            if (it != attached.end()) {
                if (it->second.memory) {
                    for (const MemField& f : it->second.memoryLayout)
                        columns.push_back(f.name);
                } else {
                    for (const DbfField& f : it->second.dbfLayout)
                        columns.push_back(f.name);
                }
            }
            const auto withColumns = sqltext::withInsertColumns(text, columns.mid(0, m.captured(3).toInt()));
            if (withColumns && columns.size() >= m.captured(3).toInt()) {
                text = *withColumns;
                continue;
            }
        }
        // The engine names the tables as it finds them: a text it refused
        // before, or a table it held already, is named by the text.
        const QStringList named = known.isEmpty() ? tablesNamedIn(text) : known;
        throw error(inOwnWords(message, int(named.size())), named);
    }
    throw error(QStringLiteral("забагато таблиць"), known);
}

void SqlConnection::Private::beginStatement(const QStringList& tables, const QStringList& written)
{
    for (const QString& name : tables) {
        const auto it = attached.find(name.toLower());
        if (it == attached.end())
            continue;
        Attached& entry = it->second;
        bool redeclare = false;
        if (!entry.dbf) {
            if (!entry.memory)
                throw error(QStringLiteral("таблицю %1 знищено").arg(entry.name), tables);
            redeclare = !sameLayout(entry.memory->fields(), entry.memoryLayout);
        } else {
            try {
                // A table the statement writes is locked before it is read:
                // the records it reads are the ones it writes over.
                if (!written.contains(name, Qt::CaseInsensitive)) {
                    entry.dbf->refresh();
                } else if (std::find(locked.begin(), locked.end(), entry.dbf) == locked.end()) {
                    entry.dbf->lock();
                    locked.push_back(entry.dbf);
                } else {
                    entry.dbf->refresh();
                }
                redeclare = !sameLayout(entry.dbf->file().fields(), entry.dbfLayout);
            } catch (const DataError&) {
                throw;
            } catch (const FileRefused&) {
                throw;  // the file's own failure, told as it is
            } catch (const DbfError& e) {
                throw failure(e, tables);
            }
        }
        if (redeclare) {
            dropDeclaration(entry.name, entry.id);
            declare(entry.name, entry);
        }
    }
}

void SqlConnection::Private::endStatement()
{
    if (!sqlite3_get_autocommit(db))
        return;
    releaseLocks();
    if (declaredInTransaction) {
        if (rolledBack) {
            forgetDeclarations();
        } else {
            for (auto it = declared.begin(); it != declared.end();) {
                const auto entry = attached.find(it->second.name.toLower());
                if (entry == attached.end() || entry->second.id != it->first)
                    it = declared.erase(it);
                else
                    ++it;
            }
        }
        declaredInTransaction = false;
    }
    rolledBack = false;
}

void SqlConnection::Private::releaseLocks()
{
    for (const std::shared_ptr<DbfSource>& source : locked) {
        try {
            source->unlock();
        } catch (const DbfError&) {
            // A table closed meanwhile holds no lock any more.
        }
    }
    locked.clear();
}

SqlConnection::SqlConnection() : d(std::make_unique<Private>()) {}

SqlConnection::SqlConnection(const QString& folder, DbfFile::Ownership files) : SqlConnection()
{
    d->ownership = files;
    open(folder);
}

SqlConnection::~SqlConnection()
{
    for (SqlQuery* q : d->queries)
        q->m_connection = nullptr;
}

void SqlConnection::open(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder.trimmed());
    if (clean.isEmpty() || !QFileInfo(clean).isDir())
        throw DataError(QStringLiteral("Папку %1 не знайдено!").arg(folder.trimmed()));
    d->detachAll();
    d->folder = clean;
}

void SqlConnection::close()
{
    d->detachAll();
    d->folder.clear();
}

bool SqlConnection::isOpen() const
{
    return !d->folder.isEmpty();
}

QString SqlConnection::folder() const
{
    return d->folder;
}

void SqlConnection::setAlias(const QString& alias, MemTable& table)
{
    d->detach(alias.toLower());
    d->aliases[alias.toLower()] = Private::Alias{nullptr, &table};
}

void SqlConnection::setAlias(const QString& alias, DbfTable& table)
{
    d->detach(alias.toLower());
    d->aliases[alias.toLower()] = Private::Alias{&table, nullptr};
}

void SqlConnection::removeAlias(const QString& alias)
{
    d->detach(alias.toLower());
    d->aliases.erase(alias.toLower());
}

void SqlConnection::setScratchTables(std::function<bool(const QString& fileName)> isScratch)
{
    d->isScratch = std::move(isScratch);
    for (auto& [path, source] : d->files) {
        if (const auto dbf = source.lock())
            dbf->setDurable(!d->isScratch || !d->isScratch(QFileInfo(path).fileName()));
    }
}

void SqlConnection::setPlainTrace(std::function<void(sqlite3_stmt*, qint64 nanoseconds)> trace)
{
    d->plainTrace = std::move(trace);
}

QString SqlConnection::tableName(const QString& fileName) const
{
    const QString name = fileName.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('"')) || d->folder.isEmpty() || !tablefiles::find(d->folder, name))
        throw DataError(QStringLiteral("Файл %1 не знайдено!").arg(name), name);
    return sqltext::quoteName(name);
}

int SqlConnection::execute(const QString& sql, const QVariantMap& parameters)
{
    SqlStatement statement(*this, sql);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        statement.bind(it.key(), it.value());
    while (statement.step()) {
    }
    return statement.changes();
}

std::int64_t SqlConnection::recordsRead() const
{
    std::int64_t read = d->plainRecordsRead;
    for (const auto& [path, file] : d->files) {
        if (const auto source = file.lock())
            read += source->recordsRead();
    }
    return read;
}

qlonglong SqlConnection::lastInsertedRecord() const
{
    return d->db ? qlonglong(sqlite3_last_insert_rowid(d->db)) : -1;
}

QList<SqlQuery*> SqlConnection::queries() const
{
    return d->queries;
}

void SqlConnection::reconnect()
{
    d->detachAll();
}

sqlite3* SqlConnection::handle() const
{
    return d->db;
}
