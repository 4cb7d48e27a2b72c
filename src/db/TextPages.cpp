#include "db/TextPages.h"

#include "db/SqlFunctions.h"
#include "db/SqlText.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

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

namespace {

unsigned bitOf(const std::optional<TextPage>& page)
{
    if (!page)
        return TextPages::Untold;
    switch (*page) {
    case TextPage::Cp866:
        return TextPages::Dos;
    case TextPage::Cp1251:
        return TextPages::Windows;
    case TextPage::AsGiven:
        break;
    }
    return TextPages::Given;
}

// The one page of these, nothing for none or more.
std::optional<TextPage> single(unsigned pages)
{
    switch (pages) {
    case TextPages::Dos:
        return TextPage::Cp866;
    case TextPages::Windows:
        return TextPage::Cp1251;
    case TextPages::Given:
        return TextPage::AsGiven;
    default:
        return std::nullopt;
    }
}

bool names(const sqltext::NamedTable& table, const QString& qualifier)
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
constexpr int kDeepest = 16;

// Where a column of the result of a sub-query (its SELECTs) comes from:
// the result's column of that name, by its place in each SELECT of a
// compound one; or, through a "*", the column of the SELECT's tables.
std::optional<int> placeOf(const std::vector<sqltext::OutputColumn>& columns, const QString& name)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].all && columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return std::nullopt;
}

}  // namespace

TextPages::TextPages(TablePage tablePage, FieldOf fieldOf, FieldsOf fieldsOf, const QStringList& tables,
                     const std::vector<sqltext::QueryScope>& scopes)
    : m_tablePage(std::move(tablePage)),
      m_fieldOf(std::move(fieldOf)),
      m_fieldsOf(std::move(fieldsOf)),
      m_scopes(scopes)
{
    for (const QString& name : tables) {
        const std::optional<TextPage> page = m_tablePage(name);
        if (!page)
            continue;
        m_tablePages |= bitOf(page);
        if (*page == TextPage::AsGiven)
            continue;
        if (m_fallback == TextPage::AsGiven || *page == TextPage::Cp866)
            m_fallback = *page;
    }
}

TextPage TextPages::of(const sqltext::ComparedText& text) const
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

unsigned TextPages::pagesOf(const std::vector<sqltext::ColumnMention>& columns) const
{
    unsigned pages = None;
    for (const sqltext::ColumnMention& column : columns)
        pages |= pagesOfColumn(column);
    return pages;
}

unsigned TextPages::pagesOfTableColumn(const sqltext::NamedTable& table, const QString& column) const
{
    if (!holds(table, column, 0))
        return None;
    if (!table.queries.empty())
        return pagesOfResult(table.queries, column, 0);
    return m_fieldOf(table.name, column) == Field::Text ? bitOf(m_tablePage(table.name)) : None;
}

QStringList TextPages::columnsOf(const sqltext::NamedTable& table) const
{
    if (table.queries.empty())
        return m_fieldsOf(table.name);
    QStringList names;
    if (const auto result = resultOf(table.queries.front())) {
        for (const ResultColumn& column : *result)
            names.push_back(column.name);
    }
    return names;
}

// The pages of all the columns; Untold when there are none.
unsigned TextPages::pagesOfColumns(const std::vector<sqltext::ColumnMention>& columns, int depth) const
{
    if (columns.empty())
        return Untold;
    unsigned pages = None;
    for (const sqltext::ColumnMention& column : columns)
        pages |= pagesOfColumn(column, depth);
    return pages;
}

std::optional<std::vector<TextPages::ResultColumn>> TextPages::resultOf(int query, int depth) const
{
    if (depth > kDeepest)
        return std::nullopt;
    const sqltext::QueryScope& scope = m_scopes[std::size_t(query)];
    std::vector<ResultColumn> out;
    for (std::size_t i = 0; i < scope.columns.size(); ++i) {
        const sqltext::OutputColumn& column = scope.columns[i];
        if (!column.all) {
            out.push_back({column.name, pagesOfColumns(column.mentions, depth + 1), i});
            continue;
        }
        // A "*" of the one table of its SELECT, or of the table it names.
        const sqltext::NamedTable* table = nullptr;
        for (const sqltext::NamedTable& candidate : scope.tables) {
            if (!column.allOf.isEmpty() && !names(candidate, column.allOf))
                continue;
            if (table)
                return std::nullopt;
            table = &candidate;
        }
        if (!table || (column.allOf.isEmpty() && !scope.sharedJoins.empty()))
            return std::nullopt;
        QStringList fields;
        if (table->queries.empty()) {
            fields = m_fieldsOf(table->name);
        } else if (const auto inner = resultOf(table->queries.front(), depth + 1)) {
            for (const ResultColumn& c : *inner)
                fields.push_back(c.name);
        }
        if (fields.isEmpty())
            return std::nullopt;
        for (const QString& field : fields) {
            const unsigned pages =
                table->queries.empty()
                    ? (m_fieldOf(table->name, field) == Field::Text ? bitOf(m_tablePage(table->name)) : unsigned(None))
                    : pagesOfResult(table->queries, field, depth + 1);
            out.push_back({field, pages, i});
        }
    }
    return out;
}

unsigned TextPages::pagesOfCompound(const std::vector<int>& queries, const QString& name, int depth) const
{
    const auto first = resultOf(queries.front(), depth);
    if (!first)
        return Untold;
    const auto place = std::find_if(first->begin(), first->end(), [&](const ResultColumn& c) {
        return c.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (place == first->end())
        return Untold;
    const std::size_t at = std::size_t(place - first->begin());
    unsigned pages = None;
    for (const int query : queries) {
        const auto columns = resultOf(query, depth);
        if (!columns || columns->size() != first->size())
            return Untold;
        pages |= (*columns)[at].pages;
    }
    return pages;
}

unsigned TextPages::pagesOfResult(const std::vector<int>& queries, const QString& name, int depth) const
{
    if (depth > kDeepest)
        return Untold;
    if (queries.size() > 1)
        return pagesOfCompound(queries, name, depth);
    const sqltext::QueryScope& first = m_scopes[std::size_t(queries.front())];
    const std::optional<int> place = placeOf(first.columns, name);
    if (!place) {
        // Only "*" of the one SELECT's tables can give it.
        if (first.columns.size() != 1 || !first.columns.front().all)
            return Untold;
        return pagesOfColumn({first.columns.front().allOf, name, queries.front()}, depth + 1);
    }
    return pagesOfColumns(first.columns[std::size_t(*place)].mentions, depth + 1);
}

// Whether the table has a column of that name: a sub-query's result
// by its name, or through a "*" as a table of the sub-query's has it.
bool TextPages::holds(const sqltext::NamedTable& table, const QString& column, int depth) const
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

unsigned TextPages::pagesOfColumn(const sqltext::ColumnMention& column, int depth) const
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

namespace {

// The texts a memory table keeps as typed, as a cp1251 table does.
constexpr unsigned kTyped = TextPages::Windows | TextPages::Given;

bool bothPages(unsigned pages)
{
    return (pages & TextPages::Dos) && (pages & kTyped);
}

// Why a join by shared columns is refused, where one of them holds texts of
// both pages; empty when none does.
QString sharedColumnsRefusal(const sqltext::ComparedTexts& compared, const TextPages& pages)
{
    for (const sqltext::QueryScope& scope : compared.scopes) {
        for (const sqltext::SharedColumnsJoin& join : scope.sharedJoins) {
            if (join.table >= scope.tables.size())
                continue;
            const sqltext::NamedTable& joined = scope.tables[join.table];
            const QStringList columns = join.natural ? pages.columnsOf(joined) : join.columns;
            for (const QString& column : columns) {
                unsigned other = TextPages::None;
                for (std::size_t t = 0; t < join.table; ++t)
                    other |= pages.pagesOfTableColumn(scope.tables[t], column);
                const unsigned own = pages.pagesOfTableColumn(joined, column);
                if (other != TextPages::None && own != TextPages::None && bothPages(other | own))
                    return QStringLiteral("текстові стовпці таблиць різних кодових сторінок з'єднано за спільною "
                                          "назвою (USING, NATURAL); запишіть умову з'єднання через ON");
            }
        }
    }
    return {};
}

}  // namespace

CrossPageText comparedAcrossPages(const QString& sql, const sqltext::ComparedTexts& compared, const TextPages& pages)
{
    CrossPageText out{sql, sharedColumnsRefusal(compared, pages)};
    if (!out.refused.isEmpty())
        return out;
    // What goes in at each place of the text, in this order: the ends of
    // the expressions wrapped, a collation, an alias, the starts; or what
    // stands in place of a "*" spelt out.
    struct Insertion {
        QString closes;
        QString collation;
        QString alias;
        QString opens;
        qsizetype replaced = 0;
        QString replacement;
    };
    std::map<qsizetype, Insertion> insertions;
    const QString dosForm = QStringLiteral(" COLLATE ") + QLatin1String(sqlfunctions::kDosFormCollation);
    const QString function = QLatin1String(sqlfunctions::kDosFormFunction) + QLatin1Char('(');
    std::set<std::pair<qsizetype, qsizetype>> wrapped;
    for (const sqltext::Comparison& comparison : compared.comparisons) {
        std::vector<unsigned> of;
        for (const sqltext::Operand& operand : comparison.operands)
            of.push_back(pages.pagesOf(operand.columns));
        bool meet = false;
        for (std::size_t i = 0; i < of.size(); ++i) {
            for (std::size_t j = 0; j < of.size(); ++j)
                meet = meet || (i != j && (of[i] & TextPages::Dos) && (of[j] & kTyped));
        }
        if (!meet)
            continue;
        // The side the cp1251 or memory tables give is compared as the
        // cp866 side stores its text; the cp866 column stays bare, so that
        // its table is still searched by it. A column alone keeps its
        // collation.
        for (std::size_t i = 0; i < of.size(); ++i) {
            const sqltext::Operand& operand = comparison.operands[i];
            if (!(of[i] & kTyped) || !wrapped.insert({operand.begin, operand.end}).second)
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
    // A "*" there is spelt out, so that its column can carry it.
    for (const std::vector<int>& arms : compared.compounds) {
        const std::optional<std::vector<TextPages::ResultColumn>> first = pages.resultOf(arms.front());
        if (!first)
            continue;
        std::vector<unsigned> held(first->size(), TextPages::None);
        bool told = true;
        for (const int arm : arms) {
            const auto columns = pages.resultOf(arm);
            told = told && columns && columns->size() == first->size();
            for (std::size_t c = 0; told && c < first->size(); ++c)
                held[c] |= (*columns)[c].pages;
        }
        if (!told)
            continue;
        const std::vector<sqltext::OutputColumn>& written = compared.scopes[std::size_t(arms.front())].columns;
        for (std::size_t c = 0; c < first->size(); ++c) {
            const sqltext::OutputColumn& column = written[(*first)[c].written];
            if (!bothPages(held[c]) || column.collated)
                continue;
            if (!column.all) {
                insertions[column.end].collation = dosForm;
                continue;
            }
            // Every column of the "*", as its table names them.
            const QString qualifier =
                column.allOf.isEmpty() ? QString() : sqltext::quoteName(column.allOf) + QLatin1Char('.');
            QStringList spelt;
            for (std::size_t s = 0; s < first->size(); ++s) {
                const TextPages::ResultColumn& each = (*first)[s];
                if (each.written != (*first)[c].written)
                    continue;
                const QString name = sqltext::quoteName(each.name);
                spelt.push_back(bothPages(held[s]) ? qualifier + name + dosForm + QStringLiteral(" AS ") + name
                                                   : qualifier + name);
            }
            Insertion& at = insertions[column.begin];
            at.replaced = column.end - column.begin;
            at.replacement = spelt.join(QStringLiteral(", "));
        }
    }
    // An expression of texts of both pages that a query groups, sorts or
    // picks by, or gives as a column of its result (which a query around it
    // may do so by), compares them the same way; one that holds such a
    // comparison is a truth, no text.
    const auto collate = [&](const sqltext::Operand& expression) {
        if (expression.begin >= expression.end || expression.alone || expression.collated
            || !bothPages(pages.pagesOf(expression.columns)))
            return;
        for (const auto& [begin, end] : wrapped) {
            if (begin >= expression.begin && end <= expression.end)
                return;
        }
        insertions[expression.begin].opens += QLatin1Char('(');
        insertions[expression.end].closes += QLatin1Char(')');
        insertions[expression.end].collation = dosForm;
    };
    for (const sqltext::Operand& sorted : compared.sorted)
        collate(sorted);
    for (const sqltext::QueryScope& scope : compared.scopes) {
        for (const sqltext::OutputColumn& column : scope.columns) {
            if (!column.all)
                collate({column.begin, column.end, column.mentions, column.alone, column.collated});
        }
    }
    if (insertions.empty())
        return out;
    // A result column changed keeps the name the engine gives it as written.
    for (const sqltext::QueryScope& scope : compared.scopes) {
        for (const sqltext::OutputColumn& column : scope.columns) {
            if (column.all || column.aliased || column.begin == column.end)
                continue;
            const auto in = insertions.lower_bound(column.begin);
            if (in == insertions.end() || in->first > column.end)
                continue;
            const QString name =
                column.alone && !column.name.isEmpty() ? column.name : sql.mid(column.begin, column.end - column.begin);
            insertions[column.end].alias = QStringLiteral(" AS ") + sqltext::quoteName(name);
        }
    }
    std::vector<sqltext::Replacement> replacements;
    for (const auto& [at, in] : insertions) {
        replacements.push_back({{sqltext::Token::Space, at, in.replaced},
                                in.closes + in.collation + in.alias + in.opens + in.replacement});
    }
    out.sql = sqltext::withReplaced(sql, std::move(replacements));
    return out;
}
