#include "db/TextPages.h"

#include "db/SqlFunctions.h"
#include "db/SqlText.h"

#include <QScopeGuard>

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

unsigned TextPages::pagesOfRows(const std::vector<int>& queries, int depth) const
{
    unsigned pages = None;
    for (const int query : queries) {
        for (const sqltext::NamedTable& table : m_scopes[std::size_t(query)].tables) {
            if (table.queries.empty())
                pages |= bitOf(m_tablePage(table.name));
            else if (depth < kDeepest)
                pages |= pagesOfRows(table.queries, depth + 1);
        }
    }
    return pages;
}

unsigned TextPages::pagesOfTableColumn(const sqltext::NamedTable& table, const QString& column) const
{
    if (!holds(table, column, 0))
        return None;
    if (!table.queries.empty())
        return pagesOfResult(table, column, 0);
    return m_fieldOf(table.name, column) == Field::Text ? bitOf(m_tablePage(table.name)) : None;
}

QStringList TextPages::columnsOf(const sqltext::NamedTable& table) const
{
    if (table.queries.empty())
        return m_fieldsOf(table.name);
    if (!table.columns.isEmpty())
        return table.columns;
    QStringList names;
    if (const auto result = resultOf(table.queries.front())) {
        for (const ResultColumn& column : *result)
            names.push_back(column.name);
    }
    return names;
}

QString TextPages::tableOf(const sqltext::ColumnMention& column) const
{
    for (int s = column.scope; s >= 0 && s < int(m_scopes.size()); s = m_scopes[std::size_t(s)].parent) {
        for (const sqltext::NamedTable& table : m_scopes[std::size_t(s)].tables) {
            if (column.table.isEmpty() ? holds(table, column.column, 0) : names(table, column.table))
                return table.queries.empty() ? table.name : QString();
        }
    }
    return {};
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
    if (depth > kDeepest || std::find(m_reading.begin(), m_reading.end(), query) != m_reading.end())
        return std::nullopt;
    m_reading.push_back(query);
    const auto done = qScopeGuard([this] { m_reading.pop_back(); });
    const sqltext::QueryScope& scope = m_scopes[std::size_t(query)];
    std::vector<ResultColumn> out;
    for (std::size_t i = 0; i < scope.columns.size(); ++i) {
        const sqltext::OutputColumn& column = scope.columns[i];
        if (!column.all) {
            out.push_back({column.name, pagesOfColumns(column.mentions, depth + 1), i, {}});
            continue;
        }
        // A "*" of the tables of its SELECT, each in turn, or of the table
        // it names. One of several is told by its name: a sub-query without
        // an alias cannot be. A join by shared columns gives them once.
        std::vector<const sqltext::NamedTable*> covered;
        for (const sqltext::NamedTable& candidate : scope.tables) {
            if (column.allOf.isEmpty() || names(candidate, column.allOf))
                covered.push_back(&candidate);
        }
        if (covered.empty() || (column.allOf.isEmpty() && !scope.sharedJoins.empty()))
            return std::nullopt;
        for (const sqltext::NamedTable* table : covered) {
            const QString qualifier = covered.size() == 1       ? QString()
                                      : !table->alias.isEmpty() ? table->alias
                                                                : table->name;
            if (covered.size() > 1 && qualifier.isEmpty())
                return std::nullopt;
            QStringList fields = table->queries.empty() ? m_fieldsOf(table->name) : table->columns;
            if (fields.isEmpty() && !table->queries.empty()) {
                if (const auto inner = resultOf(table->queries.front(), depth + 1)) {
                    for (const ResultColumn& c : *inner)
                        fields.push_back(c.name);
                }
            }
            if (fields.isEmpty())
                return std::nullopt;
            for (const QString& field : fields) {
                const unsigned pages = table->queries.empty() ? (m_fieldOf(table->name, field) == Field::Text
                                                                     ? bitOf(m_tablePage(table->name))
                                                                     : unsigned(None))
                                                              : pagesOfResult(*table, field, depth + 1);
                out.push_back({field, pages, i, qualifier});
            }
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
    return pagesAtPlace(queries, std::size_t(place - first->begin()), depth);
}

unsigned TextPages::pagesAtPlace(const std::vector<int>& queries, std::size_t place, int depth) const
{
    unsigned pages = None;
    for (const int query : queries) {
        // A SELECT of a recursive table of the WITH reads the rows its
        // other SELECTs give: it brings no text of its own.
        if (std::find(m_reading.begin(), m_reading.end(), query) != m_reading.end())
            continue;
        const auto columns = resultOf(query, depth);
        if (!columns || place >= columns->size())
            return Untold;
        pages |= (*columns)[place].pages;
    }
    return pages;
}

unsigned TextPages::pagesOfResult(const sqltext::NamedTable& table, const QString& name, int depth) const
{
    if (depth > kDeepest)
        return Untold;
    const std::vector<int>& queries = table.queries;
    if (!table.columns.isEmpty()) {
        const auto place = std::find_if(table.columns.begin(), table.columns.end(), [&](const QString& column) {
            return column.compare(name, Qt::CaseInsensitive) == 0;
        });
        return place == table.columns.end() ? Untold
                                            : pagesAtPlace(queries, std::size_t(place - table.columns.begin()), depth);
    }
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
    if (!table.columns.isEmpty())
        return table.columns.contains(column, Qt::CaseInsensitive);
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
        const sqltext::QueryScope& scope = m_scopes[std::size_t(s)];
        for (const sqltext::NamedTable& table : scope.tables) {
            if (column.table.isEmpty() ? !holds(table, column.column, depth) : !names(table, column.table))
                continue;
            matched = true;
            if (!table.queries.empty())
                pages |= pagesOfResult(table, column.column, depth);
            else if (m_fieldOf(table.name, column.column) != Field::Other)
                pages |= bitOf(m_tablePage(table.name));
        }
        if (matched)
            return pages;
        // A name no table of the query has may be the alias of a column of
        // its result ("GROUP BY c HAVING c > 'І'"): that column's texts.
        if (!column.table.isEmpty() || depth > kDeepest)
            continue;
        for (const sqltext::OutputColumn& output : scope.columns) {
            if (output.aliased && output.name.compare(column.column, Qt::CaseInsensitive) == 0)
                return pagesOfColumns(output.mentions, depth + 1);
        }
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
        QString textCollation;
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
    const QString orderFunction = QLatin1String(sqlfunctions::kDosOrderFunction) + QLatin1Char('(');
    // Whether an operand holds a text written in the statement or a parameter.
    const auto holdsText = [&](const sqltext::Operand& operand) {
        return std::any_of(compared.texts.begin(), compared.texts.end(), [&](const sqltext::ComparedText& text) {
            return text.token.begin >= operand.begin && text.token.begin < operand.end;
        });
    };
    // The comparisons where texts of both pages meet: where two sides hold
    // them, or where one expression does (a concatenation, coalesce()); a
    // column alone of both is a compound query's, collated for them already
    // (but for LIKE, GLOB and the functions, which take no collation, and
    // where it is set in order against a text of the statement: the
    // collation would read a lone І there as the Latin I, which sorts
    // before the Cyrillic letters).
    std::vector<std::vector<unsigned>> of;
    std::vector<bool> meet;
    for (const sqltext::Comparison& comparison : compared.comparisons) {
        std::vector<unsigned>& each = of.emplace_back();
        for (const sqltext::Operand& operand : comparison.operands)
            each.push_back(pages.pagesOf(operand.columns));
        const bool typedText =
            comparison.ordered
            && std::any_of(comparison.operands.begin(), comparison.operands.end(),
                           [&](const sqltext::Operand& o) { return o.columns.empty() && holdsText(o); });
        bool meets = false;
        for (std::size_t i = 0; i < each.size(); ++i) {
            meets = meets
                    || (bothPages(each[i]) && (!comparison.operands[i].alone || comparison.byCharacters || typedText));
            for (std::size_t j = 0; j < each.size(); ++j)
                meets = meets || (i != j && (each[i] & TextPages::Dos) && (each[j] & kTyped));
        }
        if (meets && comparison.keepsFirst && (each.front() & kTyped)) {
            out.refused = QStringLiteral("replace() чи trim() шукає в тексті таблиці кодової сторінки 1251 або "
                                         "таблиці в пам'яті текст, що порівнюється з текстом таблиці сторінки 866, "
                                         "а вони записують літери І, Ґ, « » по-різному; обробіть текст кожної "
                                         "таблиці окремо");
            return out;
        }
        meet.push_back(meets);
    }
    // There the side the cp1251 or memory tables give is compared as the
    // cp866 side stores its text, and so is a value of no column (a text
    // written in the statement, a parameter) set against it; the cp866
    // column stays bare, so that its table is still searched by it. An
    // operand so compared is so in every comparison it stands in (a simple
    // CASE's operand with each WHEN), and the others there follow it. A
    // value of no column set in order takes the form a one-page statement
    // gives it there (a lone І stays the letter, where the cp866 form of
    // the other side is its table's text).
    std::map<std::pair<qsizetype, qsizetype>, const sqltext::Operand*> wrapped;
    std::set<std::pair<qsizetype, qsizetype>> inOrder;
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t c = 0; c < compared.comparisons.size(); ++c) {
            const std::vector<sqltext::Operand>& operands = compared.comparisons[c].operands;
            const bool follows = std::any_of(operands.begin(), operands.end(), [&](const sqltext::Operand& o) {
                return wrapped.count({o.begin, o.end}) > 0;
            });
            if (!meet[c] && !follows)
                continue;
            for (std::size_t i = 0; i < operands.size(); ++i) {
                if (!(of[c][i] & kTyped) && !operands[i].columns.empty())
                    continue;
                const std::pair place(operands[i].begin, operands[i].end);
                grew = wrapped.emplace(place, &operands[i]).second || grew;
                if (compared.comparisons[c].ordered)
                    inOrder.insert(place);
            }
        }
    }
    // A column alone keeps its collation, and so does a text set in order,
    // whatever collation is written inside it (that of min() of both pages,
    // below, which would read a lone І of the other side as the Latin I);
    // one written after it is the outer one and stays.
    for (const auto& [place, operand] : wrapped) {
        const bool ordered = inOrder.count(place) > 0;
        insertions[operand->begin].opens += ordered && operand->columns.empty() ? orderFunction : function;
        insertions[operand->end].closes += QLatin1Char(')');
        if ((operand->alone && !operand->collated) || (ordered && !operand->columns.empty()))
            insertions[operand->end].collation =
                QStringLiteral(" COLLATE ") + QLatin1String(sqlfunctions::kTextCollation);
    }
    // A text of the statement that a compound query's column of both pages
    // is equal to or not compares by that column's collation; it is given
    // it in writing too, so that an order the engine gives the expression
    // around it (a comparison written as a term of GROUP BY, ORDER BY or
    // PARTITION BY, db/ExpressionOrder.h) does not compare it instead.
    for (const sqltext::Comparison& comparison : compared.comparisons) {
        if (comparison.ordered || comparison.byCharacters
            || std::none_of(comparison.operands.begin(), comparison.operands.end(), [&](const sqltext::Operand& o) {
                   return o.alone && !o.collated && bothPages(pages.pagesOf(o.columns));
               }))
            continue;
        for (const sqltext::Operand& operand : comparison.operands) {
            if (operand.columns.empty() && !operand.collated && holdsText(operand)
                && !wrapped.count({operand.begin, operand.end}))
                insertions[operand.end].textCollation = dosForm;
        }
    }
    // A compound query whose column holds texts of both pages compares
    // them (UNION, INTERSECT, EXCEPT; DISTINCT, GROUP BY and joins over it
    // as a sub-query) as cp866 tables store them, while each row keeps its
    // text: the engine takes the column's collation from its first SELECT.
    // A "*" there is spelt out, so that its column can carry it.
    for (const std::vector<int>& arms : compared.compounds) {
        const std::optional<std::vector<TextPages::ResultColumn>> first = pages.resultOf(arms.front());
        bool told = first.has_value();
        std::vector<unsigned> held(told ? first->size() : 0, TextPages::None);
        for (const int arm : arms) {
            const auto columns = told ? pages.resultOf(arm) : std::nullopt;
            told = told && columns && columns->size() == first->size();
            for (std::size_t c = 0; told && c < first->size(); ++c)
                held[c] |= (*columns)[c].pages;
        }
        if (!told) {
            // Its columns cannot be told ("*" over a sub-query without a
            // name): where its rows come from tables of both pages, which
            // of them meet is not known.
            if (bothPages(pages.pagesOfRows(arms))) {
                out.refused = QStringLiteral("складений запит (UNION, INTERSECT, EXCEPT) над таблицями кодових "
                                             "сторінок 866 і 1251 порівнює стовпці, яких не вдалося перелічити; "
                                             "перелічіть їх замість «*» і дайте кожному підзапиту назву");
                return out;
            }
            continue;
        }
        const std::vector<sqltext::OutputColumn>& written = compared.scopes[std::size_t(arms.front())].columns;
        for (std::size_t c = 0; c < first->size(); ++c) {
            const sqltext::OutputColumn& column = written[(*first)[c].written];
            if (!bothPages(held[c]) || column.collated)
                continue;
            if (!column.all) {
                insertions[column.end].collation = dosForm;
                continue;
            }
            // Every column of the "*", as its tables name them.
            QStringList spelt;
            for (std::size_t s = 0; s < first->size(); ++s) {
                const TextPages::ResultColumn& each = (*first)[s];
                if (each.written != (*first)[c].written)
                    continue;
                const QString& table = column.allOf.isEmpty() ? each.table : column.allOf;
                const QString qualifier = table.isEmpty() ? QString() : sqltext::quoteName(table) + QLatin1Char('.');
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
        for (const auto& [place, operand] : wrapped) {
            if (place.first >= expression.begin && place.second <= expression.end)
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
                                in.textCollation + in.closes + in.collation + in.alias + in.opens + in.replacement});
    }
    out.sql = sqltext::withReplaced(sql, std::move(replacements));
    return out;
}
