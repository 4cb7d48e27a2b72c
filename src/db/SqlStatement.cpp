#include "db/SqlStatement.h"

#include "db/DataError.h"
#include "db/ComparedTexts.h"
#include "db/SqlConnectionPrivate.h"
#include "db/SqlFunctions.h"
#include "db/SqlText.h"
#include "db/ValueKind.h"
#include "dbf/ExactNumber.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

SqlStatement::SqlStatement(SqlConnection& connection, const QString& sql) : m_connection(connection), m_sql(sql)
{
    m_stmt = connection.d->prepare(m_sql, m_tables, m_written);
    // A plain copy compares its conditions as its source table stores
    // them itself, with the parameters as the caller names them.
    const QString unmapped = m_sql;
    if (m_stmt)
        mapConditionTexts();
    if (m_stmt)
        compareAcrossPages();
    if (m_stmt && !connection.d->folder.isEmpty()
        && unmapped.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
        m_copy = plainselect::parseCopy(unmapped);
}

namespace {

// How a text compared with a column goes: as given (a memory table's
// column), or as a table of that code page stores it.
enum class TextPage { AsGiven, Cp866, Cp1251 };

TextPage pageOf(TextCodec codec)
{
    return codec == TextCodec::Cp866 ? TextPage::Cp866 : TextPage::Cp1251;
}

std::optional<TextCodec> codecOf(TextPage page)
{
    switch (page) {
    case TextPage::Cp866:
        return TextCodec::Cp866;
    case TextPage::Cp1251:
        return TextCodec::Cp1251;
    case TextPage::AsGiven:
        break;
    }
    return std::nullopt;
}

// The page each compared text of a statement meets: that of the table
// whose column it is compared with, the column found by its table's name
// or alias, or by its name among the tables of its query and then of the
// queries around it; a column of a sub-query in the FROM or of a table of
// the WITH by the columns its result's column is made of. A text whose
// columns cannot be told (none at all, columns of two pages, a sub-query's
// column made of nothing named) goes by the statement's tables: cp866 when
// it names a table of that page, else cp1251 when it names a file, else as
// given.
class TextPages {
public:
    // `tablePage`: the page of a table the statement names, nothing for a
    // name that is none (or a file that cannot be read: the statement's
    // first step reports it); `fieldOf`: whether that table has a column,
    // and whether it holds text (a memory table's column may).
    using TablePage = std::function<std::optional<TextPage>(const QString& table)>;
    enum class Field { None, Text, Other };
    using FieldOf = std::function<Field(const QString& table, const QString& column)>;

    TextPages(TablePage tablePage, FieldOf fieldOf, const QStringList& tables,
              const std::vector<sqltext::QueryScope>& scopes)
        : m_tablePage(std::move(tablePage)), m_fieldOf(std::move(fieldOf)), m_scopes(scopes)
    {
        for (const QString& name : tables) {
            const std::optional<TextPage> page = m_tablePage(name);
            if (!page || *page == TextPage::AsGiven)
                continue;
            if (m_fallback == TextPage::AsGiven || *page == TextPage::Cp866)
                m_fallback = *page;
        }
    }

    TextPage of(const sqltext::ComparedText& text) const
    {
        std::optional<TextPage> found;
        for (const sqltext::ColumnMention& column : text.columns) {
            const std::optional<TextPage> page = single(pagesOfColumn(column));
            if (!page)
                continue;
            if (found && *found != *page)
                return m_fallback;
            found = page;
        }
        return found ? *found : m_fallback;
    }

    // The pages the texts of an expression of these columns may come from
    // (a column of a compound sub-query's result from each of its SELECTs;
    // a column of numbers or dates from none), and Untold where a column's
    // cannot be told.
    enum Pages : unsigned { None = 0, Dos = 1, Windows = 2, Given = 4, Untold = 8 };
    unsigned pagesOf(const std::vector<sqltext::ColumnMention>& columns) const
    {
        unsigned pages = None;
        for (const sqltext::ColumnMention& column : columns)
            pages |= pagesOfColumn(column);
        return pages;
    }

private:
    static unsigned bitOf(const std::optional<TextPage>& page)
    {
        if (!page)
            return Untold;
        switch (*page) {
        case TextPage::Cp866:
            return Dos;
        case TextPage::Cp1251:
            return Windows;
        case TextPage::AsGiven:
            break;
        }
        return Given;
    }

    // The one page of these, nothing for none or more.
    static std::optional<TextPage> single(unsigned pages)
    {
        switch (pages) {
        case Dos:
            return TextPage::Cp866;
        case Windows:
            return TextPage::Cp1251;
        case Given:
            return TextPage::AsGiven;
        default:
            return std::nullopt;
        }
    }

    static bool names(const sqltext::NamedTable& table, const QString& qualifier)
    {
        if (!table.alias.isEmpty())
            return table.alias.compare(qualifier, Qt::CaseInsensitive) == 0;
        static const QLatin1StringView dbf(".dbf");
        return table.name.compare(qualifier, Qt::CaseInsensitive) == 0
               || (table.name.endsWith(dbf, Qt::CaseInsensitive)
                   && QStringView(table.name).chopped(dbf.size()).compare(qualifier, Qt::CaseInsensitive) == 0);
    }

    // A sub-query's columns come from queries that may hold sub-queries in
    // turn; a table of the WITH that names itself stops there.
    static constexpr int kDeepest = 16;

    // The pages of all the columns; Untold when there are none.
    unsigned pagesOfColumns(const std::vector<sqltext::ColumnMention>& columns, int depth) const
    {
        if (columns.empty())
            return Untold;
        unsigned pages = None;
        for (const sqltext::ColumnMention& column : columns)
            pages |= pagesOfColumn(column, depth);
        return pages;
    }

    // Where a column of the result of a sub-query (its SELECTs) comes from:
    // the result's column of that name, by its place in each SELECT of a
    // compound one; or, through a "*", the column of the SELECT's tables.
    static std::optional<int> placeOf(const std::vector<sqltext::OutputColumn>& columns, const QString& name)
    {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (!columns[i].all && columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return std::nullopt;
    }

    static bool anyAll(const std::vector<sqltext::OutputColumn>& columns)
    {
        return std::any_of(columns.begin(), columns.end(), [](const auto& c) { return c.all; });
    }

    unsigned pagesOfResult(const std::vector<int>& queries, const QString& name, int depth) const
    {
        if (depth > kDeepest)
            return Untold;
        const sqltext::QueryScope& first = m_scopes[std::size_t(queries.front())];
        const std::optional<int> place = placeOf(first.columns, name);
        if (!place) {
            // Only "*" of the one SELECT's tables can give it.
            if (queries.size() != 1 || first.columns.size() != 1 || !first.columns.front().all)
                return Untold;
            return pagesOfColumn({first.columns.front().allOf, name, queries.front()}, depth + 1);
        }
        unsigned pages = None;
        for (const int query : queries) {
            const auto& columns = m_scopes[std::size_t(query)].columns;
            if (queries.size() > 1 && (anyAll(columns) || columns.size() != first.columns.size()))
                return Untold;
            pages |= pagesOfColumns(columns[std::size_t(*place)].mentions, depth + 1);
        }
        return pages;
    }

    // Whether the table has a column of that name: a sub-query's result
    // by its name, or through a "*" as a table of the sub-query's has it.
    bool holds(const sqltext::NamedTable& table, const QString& column, int depth) const
    {
        if (table.queries.empty())
            return m_fieldOf(table.name, column) != Field::None;
        if (depth > kDeepest)
            return false;
        const sqltext::QueryScope& query = m_scopes[std::size_t(table.queries.front())];
        if (placeOf(query.columns, column))
            return true;
        for (const sqltext::OutputColumn& all : query.columns) {
            if (!all.all)
                continue;
            for (const sqltext::NamedTable& inner : query.tables) {
                if ((all.allOf.isEmpty() || names(inner, all.allOf)) && holds(inner, column, depth + 1))
                    return true;
            }
        }
        return false;
    }

    unsigned pagesOfColumn(const sqltext::ColumnMention& column, int depth = 0) const
    {
        for (int s = column.scope; s >= 0 && s < int(m_scopes.size()); s = m_scopes[std::size_t(s)].parent) {
            unsigned pages = None;
            bool matched = false;
            for (const sqltext::NamedTable& table : m_scopes[std::size_t(s)].tables) {
                if (column.table.isEmpty() ? !holds(table, column.column, depth) : !names(table, column.table))
                    continue;
                matched = true;
                if (!table.queries.empty())
                    pages |= pagesOfResult(table.queries, column.column, depth);
                else if (m_fieldOf(table.name, column.column) != Field::Other)
                    pages |= bitOf(m_tablePage(table.name));
            }
            if (matched)
                return pages;
        }
        return Untold;
    }

    TablePage m_tablePage;
    FieldOf m_fieldOf;
    const std::vector<sqltext::QueryScope>& m_scopes;
    TextPage m_fallback = TextPage::AsGiven;
};

// A parameter's own name for the texts compared in one page, where it is
// compared in another too or also written: "naz__cp866".
QString pageParameterName(const QString& name, TextPage page)
{
    return name + (page == TextPage::Cp866 ? QStringLiteral("__cp866") : QStringLiteral("__cp1251"));
}

// The page of each table a statement names, as its connection (the inside
// of SqlConnection) has it.
std::optional<TextPage> tablePageOf(const auto& d, const QString& name)
{
    const auto it = d.attached.find(name.toLower());
    if (it == d.attached.end())
        return std::nullopt;
    if (!it->second.dbf)
        return TextPage::AsGiven;
    try {
        return pageOf(it->second.dbf->file().codec());
    } catch (const DbfError&) {
        return std::nullopt;
    }
}

TextPages textPagesOf(const auto& d, const QStringList& tables, const std::vector<sqltext::QueryScope>& scopes)
{
    const auto tablePage = [&d](const QString& name) { return tablePageOf(d, name); };
    const auto fieldOf = [&d](const QString& name, const QString& column) {
        using Field = TextPages::Field;
        const auto it = d.attached.find(name.toLower());
        if (it == d.attached.end())
            return Field::None;
        const auto named = [&](const auto& field) { return field.name.compare(column, Qt::CaseInsensitive) == 0; };
        const auto& table = it->second;
        const auto dbf = std::find_if(table.dbfLayout.begin(), table.dbfLayout.end(), named);
        if (dbf != table.dbfLayout.end())
            return dbf->type == DbfType::Character || dbf->type == DbfType::Memo ? Field::Text : Field::Other;
        const auto memory = std::find_if(table.memoryLayout.begin(), table.memoryLayout.end(), named);
        if (memory != table.memoryLayout.end())
            return memory->type == MemFieldType::Text || memory->type == MemFieldType::Variant ? Field::Text
                                                                                               : Field::Other;
        return Field::None;
    };
    return TextPages(tablePage, fieldOf, tables, scopes);
}

}  // namespace

void SqlStatement::mapConditionTexts()
{
    const sqltext::ComparedTexts compared = sqltext::comparedTexts(m_sql);
    const TextPages pages = textPagesOf(*m_connection.d, m_tables, compared.scopes);
    std::vector<sqltext::Replacement> replacements;
    std::map<qsizetype, TextPage> comparedParameters;  // by the place of the occurrence
    for (const sqltext::ComparedText& text : compared.texts) {
        const TextPage page = pages.of(text);
        if (text.token.kind == sqltext::Token::Parameter) {
            comparedParameters[text.token.begin] = page;
            continue;
        }
        const std::optional<TextCodec> codec = codecOf(page);
        if (!codec)
            continue;
        const QString value = sqltext::literalValue(m_sql, text.token);
        const QString mapped = codepage::nearest(*codec, value);
        if (mapped != value)
            replacements.push_back({text.token, sqltext::quotedLiteral(mapped)});
    }

    // Every occurrence of each parameter: one not compared (written, or
    // handed to a function) keeps the text as given.
    struct Occurrence {
        sqltext::Token token;
        TextPage page;
    };
    std::map<QString, std::vector<Occurrence>> occurrences;
    for (const sqltext::Token& t : sqltext::tokenize(m_sql)) {
        if (t.kind != sqltext::Token::Parameter)
            continue;
        const auto it = comparedParameters.find(t.begin);
        occurrences[m_sql.mid(t.begin + 1, t.length - 1).toLower()].push_back(
            {t, it == comparedParameters.end() ? TextPage::AsGiven : it->second});
    }
    m_parameterPages.clear();
    for (const auto& [name, found] : occurrences) {
        std::vector<TextPage> distinct;
        for (const Occurrence& o : found) {
            if (std::find(distinct.begin(), distinct.end(), o.page) == distinct.end())
                distinct.push_back(o.page);
        }
        auto& bound = m_parameterPages[name];
        if (distinct.size() == 1) {
            bound.emplace_back(name, codecOf(distinct.front()));
            continue;
        }
        for (const TextPage page : distinct)
            bound.emplace_back(page == TextPage::AsGiven ? name : pageParameterName(name, page), codecOf(page));
        for (const Occurrence& o : found) {
            if (o.page != TextPage::AsGiven)
                replacements.push_back({o.token, QLatin1Char(':') + pageParameterName(name, o.page)});
        }
    }
    if (replacements.empty())
        return;
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_sql = sqltext::withReplaced(m_sql, std::move(replacements));
    m_stmt = m_connection.d->prepare(m_sql, m_tables, m_written);
}

void SqlStatement::compareAcrossPages()
{
    // Most statements read tables of one page: they go as written.
    bool dos = false;
    bool windows = false;
    for (const QString& name : m_tables) {
        const std::optional<TextPage> page = tablePageOf(*m_connection.d, name);
        dos = dos || page == TextPage::Cp866;
        windows = windows || page == TextPage::Cp1251;
    }
    if (!dos || !windows)
        return;
    const sqltext::ComparedTexts compared = sqltext::comparedTexts(m_sql);
    const TextPages pages = textPagesOf(*m_connection.d, m_tables, compared.scopes);
    // What goes in at each place of the text, in this order: the ends of
    // the expressions wrapped, a collation, an alias, the starts.
    struct Insertion {
        QString closes;
        QString collation;
        QString alias;
        QString opens;
    };
    std::map<qsizetype, Insertion> insertions;
    const QString function = QLatin1String(sqlfunctions::kDosFormFunction) + QLatin1Char('(');
    std::set<std::pair<qsizetype, qsizetype>> wrapped;
    for (const sqltext::Comparison& comparison : compared.comparisons) {
        std::vector<unsigned> of;
        for (const sqltext::Operand& operand : comparison.operands)
            of.push_back(pages.pagesOf(operand.columns));
        bool meet = false;
        for (std::size_t i = 0; i < of.size(); ++i) {
            for (std::size_t j = 0; j < of.size(); ++j)
                meet = meet || (i != j && (of[i] & TextPages::Dos) && (of[j] & TextPages::Windows));
        }
        if (!meet)
            continue;
        // The side the cp1251 tables give is compared as the cp866 side
        // stores its text; the cp866 column stays bare, so that its table
        // is still searched by it. A column alone keeps its collation.
        for (std::size_t i = 0; i < of.size(); ++i) {
            const sqltext::Operand& operand = comparison.operands[i];
            if (!(of[i] & TextPages::Windows) || !wrapped.insert({operand.begin, operand.end}).second)
                continue;
            insertions[operand.begin].opens += function;
            insertions[operand.end].closes += QLatin1Char(')');
            if (operand.alone && !operand.collated)
                insertions[operand.end].collation =
                    QStringLiteral(" COLLATE ") + QLatin1String(sqlfunctions::kTextCollation);
        }
    }
    // A compound query whose column holds texts of both pages compares
    // them (UNION, INTERSECT, EXCEPT; DISTINCT, GROUP BY and joins over it
    // as a sub-query) as cp866 tables store them, while each row keeps its
    // text: the engine takes the column's collation from its first SELECT.
    for (const std::vector<int>& arms : compared.compounds) {
        const std::vector<sqltext::OutputColumn>& first = compared.scopes[std::size_t(arms.front())].columns;
        for (std::size_t c = 0; c < first.size(); ++c) {
            unsigned held = TextPages::None;
            for (const int arm : arms) {
                const std::vector<sqltext::OutputColumn>& columns = compared.scopes[std::size_t(arm)].columns;
                if (columns.size() != first.size() || columns[c].all) {
                    held = TextPages::Untold;
                    break;
                }
                held |= pages.pagesOf(columns[c].mentions);
            }
            if ((held & TextPages::Dos) && (held & TextPages::Windows) && !first[c].collated)
                insertions[first[c].end].collation =
                    QStringLiteral(" COLLATE ") + QLatin1String(sqlfunctions::kDosFormCollation);
        }
    }
    if (insertions.empty())
        return;
    // A result column changed keeps the name the engine gives it as written.
    for (const sqltext::QueryScope& scope : compared.scopes) {
        for (const sqltext::OutputColumn& column : scope.columns) {
            if (column.all || column.aliased || column.begin == column.end)
                continue;
            const auto in = insertions.lower_bound(column.begin);
            if (in == insertions.end() || in->first > column.end)
                continue;
            const QString name = column.alone && !column.name.isEmpty()
                                     ? column.name
                                     : m_sql.mid(column.begin, column.end - column.begin);
            insertions[column.end].alias = QStringLiteral(" AS ") + sqltext::quoteName(name);
        }
    }
    std::vector<sqltext::Replacement> replacements;
    for (const auto& [at, in] : insertions)
        replacements.push_back({{sqltext::Token::Space, at, 0}, in.closes + in.collation + in.alias + in.opens});
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_sql = sqltext::withReplaced(m_sql, std::move(replacements));
    m_stmt = m_connection.d->prepare(m_sql, m_tables, m_written);
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(m_stmt);
    if (m_started)
        m_connection.d->endStatement();
}

void SqlStatement::finish()
{
    m_started = false;
    m_connection.d->endStatement();
}

BoundValue BoundValueOf(const QVariant& value)
{
    BoundValue bound;
    switch (ValueKindOf(value)) {
    case ValueKind::Null:
        break;
    case ValueKind::Integer:
        bound.kind = BoundValue::Integer;
        bound.integer = value.toLongLong();
        break;
    case ValueKind::Real:
        if (exactnumber::holds(value)) {
            // Its digits, which the record writer stores as they are.
            bound.kind = BoundValue::Text;
            bound.text = value.toString();
            break;
        }
        bound.kind = BoundValue::Real;
        bound.real = value.toDouble();
        break;
    case ValueKind::Date: {
        // By day: a time of day never makes a date differ from a D field.
        const QDate day = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
        if (day.isValid()) {
            bound.kind = BoundValue::Text;
            bound.text = day.toString(QStringLiteral("yyyy-MM-dd"));
        }
        break;
    }
    case ValueKind::Bytes:
        bound.kind = BoundValue::Bytes;
        bound.bytes = value.toByteArray();
        break;
    case ValueKind::Text:
        bound.kind = BoundValue::Text;
        bound.text = value.toString();
        break;
    }
    return bound;
}

bool IsDayText(const QString& text)
{
    static const QRegularExpression day(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return day.match(text).hasMatch();
}

namespace {

// Binds every parameter of the statement of that name.
void bindNamed(sqlite3_stmt* stmt, const QString& name, const QVariant& value)
{
    const BoundValue bound = BoundValueOf(value);
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* own = sqlite3_bind_parameter_name(stmt, i);
        if (!own || QString::fromUtf8(own + 1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        switch (bound.kind) {
        case BoundValue::Null:
            sqlite3_bind_null(stmt, i);
            break;
        case BoundValue::Integer:
            sqlite3_bind_int64(stmt, i, bound.integer);
            break;
        case BoundValue::Real:
            sqlite3_bind_double(stmt, i, bound.real);
            break;
        case BoundValue::Text: {
            const QByteArray text = sqltext::toEngine(bound.text);
            sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case BoundValue::Bytes:
            sqlite3_bind_blob(stmt, i, bound.bytes.constData(), int(bound.bytes.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

}  // namespace

void SqlStatement::bind(const QString& name, const QVariant& value)
{
    if (!m_stmt)
        return;
    const auto pages = m_parameterPages.find(name.toLower());
    if (pages == m_parameterPages.end()) {
        bindNamed(m_stmt, name, value);
    } else {
        const bool text = ValueKindOf(value) == ValueKind::Text;
        for (const auto& [bound, codec] : pages->second)
            bindNamed(m_stmt, bound, text && codec ? QVariant(codepage::nearest(*codec, value.toString())) : value);
    }
    if (m_copy)
        m_bound[name.toLower()] = value;
}

void SqlStatement::clearBindings()
{
    if (m_stmt)
        sqlite3_clear_bindings(m_stmt);
    m_bound.clear();
}

bool SqlStatement::copyConstants(std::vector<sqlite3_value*>& values)
{
    QStringList texts;
    for (const plainselect::Copy::Item& item : m_copy->items) {
        if (!item.constant.isEmpty())
            texts.push_back(item.constant);
    }
    if (texts.isEmpty())
        return true;
    const QByteArray sql = sqltext::toEngine(QStringLiteral("SELECT ") + texts.join(QStringLiteral(", ")));
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_connection.d->db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    for (const auto& [name, value] : m_bound)
        bindNamed(stmt, name, value);
    const bool row = sqlite3_step(stmt) == SQLITE_ROW;
    for (int i = 0; row && i < sqlite3_column_count(stmt); ++i)
        values.push_back(sqlite3_value_dup(sqlite3_column_value(stmt, i)));
    sqlite3_finalize(stmt);
    return row && std::find(values.begin(), values.end(), nullptr) == values.end();
}

bool SqlStatement::copyPlain(const std::vector<sqlite3_value*>& constants)
{
    QElapsedTimer timer;
    timer.start();
    const auto rows = m_connection.d->copyPlain(
        *m_copy, constants,
        [this](const QString& name) {
            const auto it = m_bound.find(name.toLower());
            return it == m_bound.end() ? QVariant() : it->second;
        },
        m_tables);
    if (!rows)
        return false;
    m_copied = *rows;
    if (m_connection.d->plainTrace)
        m_connection.d->plainTrace(m_stmt, timer.nsecsElapsed());
    return true;
}

bool SqlStatement::step()
{
    if (!m_stmt)
        return false;
    if (!m_started) {
        std::vector<sqlite3_value*> constants;
        const auto freeConstants = qScopeGuard([&] {
            for (sqlite3_value* v : constants)
                sqlite3_value_free(v);
        });
        // The constants first: the engine's statement for them ends, and
        // with it the locks of no statement of ours may go.
        const bool plain = m_copy && copyConstants(constants);
        m_started = true;
        m_copied = -1;
        try {
            m_connection.d->beginStatement(m_tables, m_written);
            if (plain && copyPlain(constants)) {
                finish();
                return false;
            }
        } catch (const StatementOutOfMemory&) {
            finish();
            throw;
        } catch (const std::bad_alloc&) {
            finish();
            throw StatementOutOfMemory(m_tables);
        } catch (...) {
            finish();
            throw;
        }
    }
    m_connection.d->refused.reset();
    m_connection.d->damaged.reset();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        finish();
        return false;
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_connection.d->db));
    const std::optional<FieldRefusal> refused = std::exchange(m_connection.d->refused, std::nullopt);
    const std::optional<DbfError> damaged = std::exchange(m_connection.d->damaged, std::nullopt);
    sqlite3_reset(m_stmt);
    finish();
    if (rc == SQLITE_NOMEM)
        throw StatementOutOfMemory(m_tables);
    if (damaged)
        throw m_connection.d->failure(*damaged, m_tables);
    throw m_connection.d->error(message, m_tables, refused ? &*refused : nullptr);
}

void SqlStatement::reset()
{
    m_copied = -1;
    if (m_stmt)
        sqlite3_reset(m_stmt);
    if (m_started)
        finish();
}

int SqlStatement::changes() const
{
    if (m_copied >= 0)
        return m_copied;
    return m_stmt ? sqlite3_changes(m_connection.d->db) : 0;
}

bool SqlStatement::readsOnly() const
{
    // The engine tells what a statement writes; ATTACH, DETACH and PRAGMA
    // count as reading for it, so the statement must also begin as a query.
    if (!m_stmt || !sqlite3_stmt_readonly(m_stmt) || sqlite3_stmt_isexplain(m_stmt) != 0
        || sqlite3_column_count(m_stmt) == 0)
        return false;
    for (const sqltext::Token& t : sqltext::tokenize(m_sql)) {
        if (t.kind == sqltext::Token::Space || t.kind == sqltext::Token::Comment)
            continue;
        const QStringView word = QStringView(m_sql).mid(t.begin, t.length);
        return t.kind == sqltext::Token::Word
               && (word.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0
                   || word.compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0);
    }
    return false;
}

int SqlStatement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString SqlStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString SqlStatement::columnDeclaredType(int column) const
{
    const char* type = sqlite3_column_decltype(m_stmt, column);
    return type ? QString::fromUtf8(type) : QString();
}

QVariant SqlStatement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                          sqlite3_column_bytes(m_stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
                                   sqlite3_column_bytes(m_stmt, column)));
    default:
        return {};
    }
}

MemField SqlStatement::fieldOfType(const QString& name, const QString& declaredType)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\s*([A-Za-z]+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?"));
    MemField field;
    field.name = name;
    const auto m = shape.match(declaredType);
    if (!m.hasMatch())
        return field;
    const QString type = m.captured(1).toUpper();
    const int size = m.captured(2).toInt();
    const bool hasDecimals = !m.captured(3).isEmpty();
    const int decimals = m.captured(3).toInt();
    field.size = size;
    if (type == QLatin1String("CHAR") || type == QLatin1String("VARCHAR") || type == QLatin1String("TEXT")) {
        field.type = MemFieldType::Text;
    } else if (type == QLatin1String("NUMERIC") || type == QLatin1String("FLOAT") || type == QLatin1String("DECIMAL")) {
        field.type = hasDecimals && (decimals > 0 || type == QLatin1String("NUMERIC")) ? MemFieldType::Number
                                                                                       : MemFieldType::Integer;
        field.decimals = decimals;
    } else if (type == QLatin1String("INTEGER") || type == QLatin1String("INT")) {
        field.type = MemFieldType::Integer;
    } else if (type == QLatin1String("REAL") || type == QLatin1String("DOUBLE")) {
        field.type = MemFieldType::Number;
        field.decimals = 2;
    } else if (type == QLatin1String("DATE")) {
        field.type = MemFieldType::Date;
    } else if (type == QLatin1String("BOOLEAN")) {
        field.type = MemFieldType::Boolean;
    }
    return field;
}
