#include "db/ComparedTexts.h"

#include "db/SqlTokens.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace sqltext {
namespace {

// Words of the dialect that stand where a column could, and are none.
constexpr const char* kKeywords[] = {
    "ALL",
    "AND",
    "AS",
    "ASC",
    "BETWEEN",
    "BY",
    "CASE",
    "CAST",
    "COLLATE",
    "CROSS",
    "CURRENT_DATE",
    "CURRENT_TIME",
    "CURRENT_TIMESTAMP",
    "DESC",
    "DISTINCT",
    "ELSE",
    "END",
    "ESCAPE",
    "EXCEPT",
    "EXISTS",
    "FALSE",
    "FROM",
    "GLOB",
    "GROUP",
    "HAVING",
    "IN",
    "INNER",
    "INTERSECT",
    "IS",
    "JOIN",
    "LEFT",
    "LIKE",
    "LIMIT",
    "NATURAL",
    "NOT",
    "NULL",
    "OFFSET",
    "ON",
    "OR",
    "ORDER",
    "OUTER",
    "RIGHT",
    "SELECT",
    "THEN",
    "TRUE",
    "UNION",
    "USING",
    "WHEN",
    "WHERE",
};

// Words that end an expression where no parenthesis holds them.
constexpr const char* kBounds[] = {
    "AND",       "BETWEEN", "BY",    "ELSE",  "ESCAPE", "EXCEPT", "FROM",  "GLOB",     "GROUP", "HAVING",    "IN",
    "INTERSECT", "IS",      "JOIN",  "LIKE",  "LIMIT",  "NOT",    "ON",    "OR",       "ORDER", "RETURNING", "SELECT",
    "SET",       "THEN",    "UNION", "USING", "VALUES", "WHEN",   "WHERE", "DISTINCT", "ALL",
};

// Words that end an expression looking on, besides the bounds: what may
// follow a column of a SELECT's list or a term of ORDER BY.
constexpr const char* kAfterOperand[] = {"AS", "ASC", "DESC", "COLLATE", "NULLS"};

// Words that may follow a whole operand where no operator stands between,
// and are no name given to it.
constexpr const char* kAfterValue[] = {"FILTER", "ISNULL", "MATCH", "NOTNULL", "OVER", "REGEXP"};

// Words that end the list of a query's tables.
constexpr const char* kAfterTables[] = {
    "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "WINDOW", "RETURNING", "SET",
};

// Words that join two tables of a list, besides JOIN itself.
constexpr const char* kJoinWords[] = {"LEFT", "RIGHT", "FULL", "INNER", "OUTER", "CROSS", "NATURAL"};

// Whether an operator sets its sides in order: <, <=, >, >=.
bool isOrdering(const QString& op)
{
    return op == QLatin1String("<") || op == QLatin1String("<=") || op == QLatin1String(">")
           || op == QLatin1String(">=");
}

class Reader : private SqlTokens {
public:
    explicit Reader(const QString& text) : SqlTokens(text) {}

    ComparedTexts read();

private:
    // A name without its quotes, inner quotes undoubled.
    QString name(std::size_t i) const
    {
        const QStringView t = textOf(i);
        if (at(i).kind != Token::QuotedName || t.size() < 2)
            return t.toString();
        const QChar close = t.front() == QLatin1Char('[') ? QLatin1Char(']') : t.front();
        QString inner = t.mid(1, t.back() == close ? t.size() - 2 : t.size() - 1).toString();
        if (close != QLatin1Char(']'))
            inner.replace(QString(2, close), QString(close));
        return inner;
    }
    bool isBound(std::size_t i) const { return symbol(i, ",;=<>!") || wordOf(i, kBounds); }
    // Whether the token ends a value: a text, a number, a parameter, a
    // name, or what closes a parenthesis or a CASE.
    bool givesValue(std::size_t i) const;
    // The FROM of a query, or of an UPDATE, not that of "IS [NOT] DISTINCT FROM".
    bool fromClause(std::size_t i) const { return word(i, "FROM") && !word(i - 1, "DISTINCT"); }

    void readScopes();
    void readFrom(std::size_t from, int scope);
    std::size_t readTable(std::size_t i, int scope);
    std::size_t closing(std::size_t open) const;
    // The tables the statement's WITH makes, each by the parenthesis that
    // holds its query, and the list of its columns' names if it is given one.
    void readWith();
    // The columns of the result of the SELECT at `select`.
    std::vector<OutputColumn> outputColumns(std::size_t select) const;
    // The SELECTs of the query in the parentheses that open at `open`.
    std::vector<int> queriesIn(std::size_t open) const;
    // The columns a text before "[NOT] IN (SELECT ..." at `at` is compared
    // with: those of the sub-query's first column.
    std::optional<std::vector<ColumnMention>> inSubQuery(std::size_t at) const;
    // The expression that ends just before `end` / begins at `begin`, as
    // [first, last): empty when none.
    std::size_t expressionStart(std::size_t end) const;
    std::size_t expressionEnd(std::size_t begin) const;
    std::vector<ColumnMention> mentions(std::size_t first, std::size_t last) const;
    std::vector<ColumnMention> leftOf(std::size_t end) const { return mentions(expressionStart(end), end); }
    std::vector<ColumnMention> rightFrom(std::size_t begin) const { return mentions(begin, expressionEnd(begin)); }
    // Where the operand of the simple CASE whose WHEN stands at `when`
    // begins, if it has one.
    std::optional<std::size_t> caseOperandStart(std::size_t when) const;
    // The members of the row value "(a, b)" that the tokens [first, last)
    // are, each as its tokens [first, last); none for any other expression.
    std::vector<std::pair<std::size_t, std::size_t>> rowMembers(std::size_t first, std::size_t last) const;
    // What the parentheses that open at `open` hold, split at their commas:
    // a function's arguments, or a list's values.
    std::vector<std::pair<std::size_t, std::size_t>> listed(std::size_t open) const;
    // The expression of the tokens [first, last) as a comparison's operand.
    Operand operand(std::size_t first, std::size_t last) const;
    // Whether the tokens [first, last) are a column alone: a name, or names
    // joined by dots.
    bool columnAlone(std::size_t first, std::size_t last) const;
    // The comparisons of expressions with each other, and the compound queries.
    void readComparisons();
    void readCompounds();
    // The expressions the queries group, sort or pick their rows by.
    void readSorted();
    // The texts inside what the comparisons set against each other that
    // no operator stands beside, and those a function gives back too.
    void readOperandTexts();
    // The runs of tokens [first, last) that give what an operand compares:
    // its own, or the first column of each SELECT of the sub-query it is.
    std::vector<std::pair<std::size_t, std::size_t>> reaching(const Operand& operand) const;
    // The first token that begins at `place` or after it.
    std::size_t tokenFrom(qsizetype place) const;

    std::vector<int> m_depth;       // the parentheses open around each
    std::vector<int> m_scope;       // the query each lies in
    std::vector<bool> m_tableName;  // the name or alias of a table, not a column
    std::vector<int> m_opened;      // the query a SELECT opens, -1 for any other token
    struct SubQuery {
        int scope;
        std::size_t table;
        std::size_t open;  // its opening parenthesis
    };
    std::vector<SubQuery> m_subQueries;  // the sub-queries among the tables
    struct WithTable {
        QString name;
        std::size_t open;
        QStringList columns;
    };
    std::vector<WithTable> m_with;
    ComparedTexts m_out;
};

std::size_t Reader::closing(std::size_t open) const
{
    int depth = 0;
    for (std::size_t j = open; j < size(); ++j) {
        if (symbol(j, "("))
            ++depth;
        else if (symbol(j, ")") && --depth == 0)
            return j;
    }
    return size();
}

std::size_t Reader::readTable(std::size_t i, int scope)
{
    std::size_t next = i;
    QString table;
    std::optional<std::size_t> subQuery;
    if (symbol(i, "(")) {
        next = closing(i) + 1;  // a sub-query: its own tables are read at its SELECT
        subQuery = i;
    } else if (isName(i) && !wordOf(i, kAfterTables) && !wordOf(i, kJoinWords) && !word(i, "JOIN")) {
        std::size_t last = i;
        if (symbol(i + 1, ".") && isName(i + 2))
            last = i + 2;  // schema.table
        for (std::size_t j = i; j <= last; ++j)
            m_tableName[j] = true;
        table = name(last);
        next = last + 1;
    } else {
        return i;
    }
    QString alias;
    if (word(next, "AS")) {
        m_tableName[next] = true;
        ++next;
    }
    if (isName(next) && !wordOf(next, kKeywords) && !wordOf(next, kAfterTables) && !wordOf(next, kJoinWords)) {
        m_tableName[next] = true;
        alias = name(next);
        ++next;
    }
    auto& tables = m_out.scopes[std::size_t(scope)].tables;
    tables.push_back({table, alias, {}, {}});
    if (subQuery)
        m_subQueries.push_back({scope, tables.size() - 1, *subQuery});
    return next;
}

void Reader::readWith()
{
    for (std::size_t i = 0; i < size(); ++i) {
        if (!word(i, "WITH"))
            continue;
        std::size_t j = word(i + 1, "RECURSIVE") ? i + 2 : i + 1;
        // name [(columns)] AS [[NOT] MATERIALIZED] (query) [, ...]
        while (isName(j)) {
            const QString name = this->name(j);
            QStringList columns;
            if (symbol(j + 1, "(")) {
                for (const auto& [first, last] : listed(j + 1))
                    columns.push_back(last == first + 1 ? this->name(first) : QString());
            }
            std::size_t k = columns.isEmpty() ? j + 1 : closing(j + 1) + 1;
            if (!word(k, "AS"))
                break;
            ++k;
            if (word(k, "NOT"))
                ++k;
            if (word(k, "MATERIALIZED"))
                ++k;
            if (!symbol(k, "("))
                break;
            m_with.push_back({name, k, columns});
            j = closing(k) + 1;
            if (!symbol(j, ","))
                break;
            ++j;
        }
    }
}

std::vector<int> Reader::queriesIn(std::size_t open) const
{
    std::vector<int> queries;
    const std::size_t close = closing(open);
    for (std::size_t j = open + 1; j < close; ++j) {
        if (m_depth[j] == m_depth[open] + 1 && m_opened[j] >= 0)
            queries.push_back(m_opened[j]);
    }
    return queries;
}

std::vector<OutputColumn> Reader::outputColumns(std::size_t select) const
{
    std::vector<OutputColumn> out;
    const int depth = m_depth[select];
    std::size_t first = select + 1;
    if (word(first, "DISTINCT") || word(first, "ALL"))
        ++first;
    // Each column up to a comma, FROM, or the end of the query.
    for (std::size_t j = first;; ++j) {
        const bool ends = j >= size() || m_depth[j] < depth || symbol(j, ";")
                          || (m_depth[j] == depth && (fromClause(j) || wordOf(j, kAfterTables)));
        if (!ends && !(m_depth[j] == depth && symbol(j, ",")))
            continue;
        std::size_t last = j;
        OutputColumn column;
        if (last == first + 1 && symbol(first, "*")) {
            column.all = true;
        } else if (last == first + 3 && isName(first) && symbol(first + 1, ".") && symbol(first + 2, "*")) {
            column.all = true;
            column.allOf = name(first);
        }
        if (column.all) {
            column.begin = at(first).begin;
            column.end = endOf(last - 1);
        } else if (last > first) {
            // "expression AS name", "expression name", or a column alone.
            if (last >= first + 2 && isName(last - 1) && !wordOf(last - 1, kKeywords) && !word(last - 2, "COLLATE")
                && (word(last - 2, "AS") || !(at(last - 2).kind == Token::Symbol && !symbol(last - 2, ")")))) {
                column.name = name(last - 1);
                column.aliased = true;
                last -= word(last - 2, "AS") ? 2 : 1;
            } else if (last == first + 1 && isName(first)) {
                column.name = name(first);
            } else if (last == first + 3 && isName(first) && symbol(first + 1, ".") && isName(first + 2)) {
                column.name = name(first + 2);
            }
            column.mentions = mentions(first, last);
            const Operand expression = operand(first, last);
            column.begin = expression.begin;
            column.end = expression.end;
            column.alone = expression.alone;
            column.collated = expression.collated;
        }
        out.push_back(std::move(column));
        if (ends)
            return out;
        first = j + 1;
    }
}

std::optional<std::vector<ColumnMention>> Reader::inSubQuery(std::size_t at) const
{
    if (word(at, "NOT"))
        ++at;
    if (!word(at, "IN") || !symbol(at + 1, "(") || !word(at + 2, "SELECT"))
        return std::nullopt;
    const std::vector<OutputColumn>& columns = m_out.scopes[std::size_t(m_opened[at + 2])].columns;
    if (columns.empty() || columns.front().all)
        return std::vector<ColumnMention>();
    return columns.front().mentions;
}

void Reader::readFrom(std::size_t from, int scope)
{
    const int depth = m_depth[from];
    bool tableNext = true;
    bool natural = false;
    auto& tables = m_out.scopes[std::size_t(scope)].tables;
    auto& shared = m_out.scopes[std::size_t(scope)].sharedJoins;
    std::size_t j = from + 1;
    while (j < size() && m_depth[j] >= depth) {
        if (m_depth[j] > depth) {
            ++j;
            continue;
        }
        if (symbol(j, ";") || wordOf(j, kAfterTables))
            return;
        if (symbol(j, ",") || word(j, "JOIN")) {
            tableNext = true;
            ++j;
            continue;
        }
        if (word(j, "NATURAL"))
            natural = true;
        if (word(j, "USING") && symbol(j + 1, "(") && !tables.empty()) {
            SharedColumnsJoin join{tables.size() - 1, false, {}};
            const std::size_t close = closing(j + 1);
            for (std::size_t k = j + 2; k < close; ++k) {
                if (isName(k))
                    join.columns.push_back(name(k));
            }
            shared.push_back(std::move(join));
            j = close + 1;
            continue;
        }
        if (tableNext && !wordOf(j, kJoinWords)) {
            const std::size_t count = tables.size();
            const std::size_t next = readTable(j, scope);
            if (natural && tables.size() > count)
                shared.push_back({count, true, {}});
            natural = false;
            tableNext = false;
            j = next > j ? next : j + 1;
            continue;
        }
        ++j;  // a join's words and its ON condition
    }
}

void Reader::readScopes()
{
    const std::size_t n = size();
    m_depth.assign(n, 0);
    m_scope.assign(n, -1);
    m_tableName.assign(n, false);
    m_opened.assign(n, -1);
    int depth = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (symbol(i, ")"))
            depth = std::max(0, depth - 1);
        m_depth[i] = depth;
        if (symbol(i, "("))
            ++depth;
    }
    struct Open {
        int scope;
        int depth;
    };
    std::vector<Open> open;
    const auto openScope = [&](int at) {
        while (!open.empty() && open.back().depth >= at)
            open.pop_back();
        m_out.scopes.push_back({{}, open.empty() ? -1 : open.back().scope, {}, {}});
        open.push_back({int(m_out.scopes.size()) - 1, at});
        return open.back().scope;
    };
    for (std::size_t i = 0; i < n; ++i) {
        while (!open.empty() && open.back().depth > m_depth[i])
            open.pop_back();
        if (word(i, "SELECT")) {
            m_opened[i] = openScope(m_depth[i]);
        } else if (m_depth[i] == 0 && open.empty() && word(i, "UPDATE")) {
            // The table it changes; "UPDATE OR REPLACE t".
            const int scope = openScope(0);
            std::size_t t = i + 1;
            if (word(t, "OR"))
                t += 2;
            readTable(t, scope);
        } else if (m_depth[i] == 0 && open.empty() && word(i, "DELETE") && word(i + 1, "FROM")) {
            readTable(i + 2, openScope(0));
        }
        m_scope[i] = open.empty() ? -1 : open.back().scope;
        if (fromClause(i) && !open.empty() && open.back().depth == m_depth[i] && !word(i - 1, "DELETE"))
            readFrom(i, open.back().scope);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (m_opened[i] >= 0)
            m_out.scopes[std::size_t(m_opened[i])].columns = outputColumns(i);
    }
    for (const SubQuery& q : m_subQueries)
        m_out.scopes[std::size_t(q.scope)].tables[q.table].queries = queriesIn(q.open);
    readWith();
    for (QueryScope& scope : m_out.scopes) {
        for (NamedTable& table : scope.tables) {
            for (const WithTable& with : m_with) {
                if (table.queries.empty() && !table.name.isEmpty()
                    && table.name.compare(with.name, Qt::CaseInsensitive) == 0) {
                    table.queries = queriesIn(with.open);
                    table.columns = with.columns;
                }
            }
        }
    }
}

std::size_t Reader::expressionStart(std::size_t end) const
{
    int level = 0;
    std::size_t j = end;
    while (j > 0) {
        const std::size_t k = j - 1;
        if (symbol(k, ")") || word(k, "END")) {
            ++level;
        } else if (symbol(k, "(") || word(k, "CASE")) {
            if (level == 0)
                break;
            --level;
        } else if (level == 0 && isBound(k)) {
            break;
        }
        j = k;
    }
    return j;
}

std::size_t Reader::expressionEnd(std::size_t begin) const
{
    int level = 0;
    std::size_t j = begin;
    for (; j < size(); ++j) {
        if (symbol(j, "(") || word(j, "CASE")) {
            ++level;
        } else if (symbol(j, ")") || word(j, "END")) {
            if (level == 0)
                break;
            --level;
        } else if (level == 0 && (isBound(j) || wordOf(j, kAfterOperand))) {
            break;
        } else if (level == 0 && j > begin && givesValue(j - 1) && isName(j) && !wordOf(j, kKeywords)
                   && !wordOf(j, kAfterValue)) {
            break;  // the name a column of a SELECT's list is given without AS
        }
    }
    return j;
}

bool Reader::givesValue(std::size_t i) const
{
    switch (at(i).kind) {
    case Token::String:
    case Token::Number:
    case Token::Parameter:
    case Token::QuotedName:
        return true;
    case Token::Word:
        return !wordOf(i, kKeywords) || word(i, "NULL") || word(i, "TRUE") || word(i, "FALSE") || word(i, "END");
    case Token::Symbol:
        return symbol(i, ")");
    default:
        return false;
    }
}

std::vector<ColumnMention> Reader::mentions(std::size_t first, std::size_t last) const
{
    std::vector<ColumnMention> out;
    for (std::size_t j = first; j < last; ++j) {
        if (m_tableName[j] || !isName(j) || symbol(j - 1, "."))
            continue;
        const bool bare = at(j).kind == Token::Word;
        if (bare && (symbol(j + 1, "(") || wordOf(j, kKeywords) || word(j - 1, "AS")))
            continue;  // a function, a word of the dialect, a type
        if (symbol(j + 1, ".") && isName(j + 2))
            out.push_back({name(j), name(j + 2), m_scope[j]});
        else
            out.push_back({QString(), name(j), m_scope[j]});
    }
    return out;
}

std::optional<std::size_t> Reader::caseOperandStart(std::size_t when) const
{
    int level = 0;
    for (std::size_t j = when; j > 0; --j) {
        const std::size_t k = j - 1;
        if (symbol(k, ")") || word(k, "END")) {
            ++level;
        } else if (symbol(k, "(")) {
            if (level == 0)
                return std::nullopt;
            --level;
        } else if (word(k, "CASE")) {
            if (level > 0) {
                --level;
                continue;
            }
            if (word(k + 1, "WHEN"))
                return std::nullopt;  // a searched CASE: its WHEN holds a condition
            return k + 1;
        }
    }
    return std::nullopt;
}

bool Reader::columnAlone(std::size_t first, std::size_t last) const
{
    if (last <= first || (last - first) % 2 == 0)
        return false;
    for (std::size_t j = first; j < last; j += 2) {
        if (!isName(j) || m_tableName[j] || (j + 1 < last && !symbol(j + 1, ".")))
            return false;
    }
    return true;
}

std::vector<std::pair<std::size_t, std::size_t>> Reader::rowMembers(std::size_t first, std::size_t last) const
{
    std::vector<std::pair<std::size_t, std::size_t>> members;
    if (last <= first || last > size() || !symbol(first, "(") || closing(first) != last - 1
        || word(first + 1, "SELECT"))
        return members;
    std::size_t begin = first + 1;
    for (std::size_t j = first + 1; j < last; ++j) {
        if (j == last - 1 || (m_depth[j] == m_depth[first] + 1 && symbol(j, ","))) {
            members.emplace_back(begin, j);
            begin = j + 1;
        }
    }
    if (members.size() < 2)
        members.clear();
    return members;
}

std::vector<std::pair<std::size_t, std::size_t>> Reader::listed(std::size_t open) const
{
    std::vector<std::pair<std::size_t, std::size_t>> items;
    const std::size_t close = closing(open);
    std::size_t begin = open + 1;
    for (std::size_t j = open + 1; j <= close && j < size(); ++j) {
        if (j == close || (m_depth[j] == m_depth[open] + 1 && symbol(j, ","))) {
            items.emplace_back(begin, j);
            begin = j + 1;
        }
    }
    return items;
}

Operand Reader::operand(std::size_t first, std::size_t last) const
{
    Operand out;
    if (last <= first || last > size())
        return out;
    if (symbol(first, "(") && closing(first) == last - 1) {
        // A row value "(a, b)" is compared by its members: none to wrap.
        for (std::size_t j = first + 1; j + 1 < last; ++j) {
            if (m_depth[j] == m_depth[first] + 1 && symbol(j, ","))
                return out;
        }
    }
    out.begin = at(first).begin;
    out.end = endOf(last - 1);
    if (symbol(first, "(") && word(first + 1, "SELECT") && closing(first) == last - 1) {
        // A sub-query's value: its first column, of each SELECT of a compound.
        for (const int query : queriesIn(first)) {
            const std::vector<OutputColumn>& columns = m_out.scopes[std::size_t(query)].columns;
            if (!columns.empty())
                out.columns.insert(out.columns.end(), columns.front().mentions.begin(), columns.front().mentions.end());
        }
    } else {
        out.columns = mentions(first, last);
    }
    out.alone = columnAlone(first, last);
    out.collated = word(last, "COLLATE");
    for (std::size_t j = first; j < last && !out.collated; ++j)
        out.collated = word(j, "COLLATE");
    return out;
}

void Reader::readComparisons()
{
    const auto withoutNot = [&](std::size_t at) { return at > 0 && word(at - 1, "NOT") ? at - 1 : at; };
    const auto before = [&](std::size_t end) { return operand(expressionStart(end), end); };
    const auto after = [&](std::size_t begin) { return operand(begin, expressionEnd(begin)); };
    // The depth of an UPDATE's SET list while it runs (-1 when none): its
    // "=" assigns.
    int assigning = -1;
    for (std::size_t i = 0; i < size(); ++i) {
        if (word(i, "SET"))
            assigning = m_depth[i];
        else if (assigning == m_depth[i] && (word(i, "WHERE") || fromClause(i)))
            assigning = -1;
        Comparison comparison;
        if (symbol(i, "=<>!") && !(i > 0 && symbol(i - 1, "=<>!"))) {
            QString op;
            std::size_t k = i;
            for (; symbol(k, "=<>!"); ++k)
                op += textOf(k);
            // Shifts, and the "=" of a SET that assigns.
            if (op == QLatin1String("<<") || op == QLatin1String(">>")
                || (op == QLatin1String("=") && assigning == m_depth[i]))
                continue;
            const bool ordered = isOrdering(op);
            const auto left = rowMembers(expressionStart(i), i);
            const auto right = rowMembers(k, expressionEnd(k));
            if (!left.empty() && left.size() == right.size()) {
                for (std::size_t m = 0; m < left.size(); ++m) {
                    m_out.comparisons.push_back({{operand(left[m].first, left[m].second),
                                                  operand(right[m].first, right[m].second)},
                                                 false,
                                                 false,
                                                 ordered});
                }
                continue;
            }
            comparison.operands = {before(i), after(k)};
            comparison.ordered = ordered;
        } else if ((word(i, "INSTR") || word(i, "REPLACE") || word(i, "TRIM") || word(i, "LTRIM") || word(i, "RTRIM")
                    || ((word(i, "LIKE") || word(i, "GLOB")) && expressionStart(i) == i))
                   && symbol(i + 1, "(")) {
            // Functions that look for one text in another by its bytes:
            // instr(text, part), like(pattern, text[, escape]), glob(pattern,
            // text), replace(text, part, with) and trim(text, characters)
            // (ltrim, rtrim), whose result keeps the text's.
            const auto arguments = listed(i + 1);
            if (arguments.size() < 2)
                continue;
            comparison.operands = {operand(arguments[0].first, arguments[0].second),
                                   operand(arguments[1].first, arguments[1].second)};
            comparison.keepsFirst = word(i, "REPLACE") || word(i, "TRIM") || word(i, "LTRIM") || word(i, "RTRIM");
            comparison.byCharacters = true;
        } else if (word(i, "LIKE") || word(i, "GLOB")) {
            comparison.operands = {before(withoutNot(i)), after(i + 1)};
            comparison.byCharacters = true;
        } else if (word(i, "IS")) {
            std::size_t k = word(i + 1, "NOT") ? i + 2 : i + 1;
            if (word(k, "DISTINCT") && word(k + 1, "FROM"))
                k += 2;
            comparison.operands = {before(i), after(k)};
        } else if (word(i, "BETWEEN")) {
            const std::size_t lowEnd = expressionEnd(i + 1);
            if (!word(lowEnd, "AND"))
                continue;
            comparison.operands = {before(withoutNot(i)), operand(i + 1, lowEnd), after(lowEnd + 1)};
            comparison.ordered = true;
        } else if (word(i, "IN") && symbol(i + 1, "(")) {
            comparison.operands = {before(withoutNot(i))};
            const std::size_t end = withoutNot(i);
            const auto members = rowMembers(expressionStart(end), end);
            if (!members.empty() && word(i + 2, "SELECT")) {
                // Each member against the column of its place in each SELECT.
                for (std::size_t m = 0; m < members.size(); ++m) {
                    Comparison member{{operand(members[m].first, members[m].second)}};
                    for (const int query : queriesIn(i + 1)) {
                        const std::vector<OutputColumn>& columns = m_out.scopes[std::size_t(query)].columns;
                        if (columns.size() != members.size() || columns[m].all)
                            continue;
                        const OutputColumn& column = columns[m];
                        member.operands.push_back({column.begin, column.end, column.mentions, false, column.collated});
                    }
                    if (member.operands.size() >= 2 && member.operands.front().begin < member.operands.front().end)
                        m_out.comparisons.push_back(std::move(member));
                }
                continue;
            }
            if (word(i + 2, "SELECT")) {
                for (const int query : queriesIn(i + 1)) {
                    const std::vector<OutputColumn>& columns = m_out.scopes[std::size_t(query)].columns;
                    if (columns.empty() || columns.front().all)
                        continue;
                    // Compared under the collation of what stands before IN.
                    const OutputColumn& first = columns.front();
                    comparison.operands.push_back({first.begin, first.end, first.mentions, false, first.collated});
                }
            } else if (!members.empty()) {
                // Each member against the member of its place in each row
                // value of the list.
                std::vector<Comparison> byMember(members.size());
                for (std::size_t m = 0; m < members.size(); ++m)
                    byMember[m].operands.push_back(operand(members[m].first, members[m].second));
                for (const auto& [first, last] : listed(i + 1)) {
                    const auto row = rowMembers(first, last);
                    for (std::size_t m = 0; m < members.size() && row.size() == members.size(); ++m)
                        byMember[m].operands.push_back(operand(row[m].first, row[m].second));
                }
                for (Comparison& member : byMember) {
                    if (member.operands.size() >= 2
                        && std::all_of(member.operands.begin(), member.operands.end(),
                                       [](const Operand& o) { return o.begin < o.end; }))
                        m_out.comparisons.push_back(std::move(member));
                }
                continue;
            } else {
                const std::size_t close = closing(i + 1);
                for (std::size_t j = i + 2; j < close;) {
                    const std::size_t end = expressionEnd(j);
                    comparison.operands.push_back(operand(j, end));
                    j = end + 1;
                }
            }
        } else if (word(i, "WHEN")) {
            const std::optional<std::size_t> caseStart = caseOperandStart(i);
            if (!caseStart)
                continue;
            comparison.operands = {operand(*caseStart, expressionEnd(*caseStart)), after(i + 1)};
        } else {
            continue;
        }
        const bool whole = std::all_of(comparison.operands.begin(), comparison.operands.end(),
                                       [](const Operand& o) { return o.begin < o.end; });
        if (whole && comparison.operands.size() >= 2)
            m_out.comparisons.push_back(std::move(comparison));
    }
}

void Reader::readCompounds()
{
    // The SELECTs of each parenthesis (by its place; past the end for the
    // text itself), each run joined by UNION, INTERSECT or EXCEPT one query.
    std::map<std::size_t, std::vector<int>> running;
    std::vector<std::size_t> open;
    const auto done = [&](std::vector<int>& arms) {
        if (arms.size() >= 2)
            m_out.compounds.push_back(arms);
        arms.clear();
    };
    for (std::size_t i = 0; i < size(); ++i) {
        if (symbol(i, "(")) {
            open.push_back(i);
        } else if (symbol(i, ")") && !open.empty()) {
            done(running[open.back()]);
            open.pop_back();
        } else if (m_opened[i] >= 0) {
            std::vector<int>& arms = running[open.empty() ? size() : open.back()];
            const bool joined = i > 0
                                && (word(i - 1, "UNION") || word(i - 1, "INTERSECT") || word(i - 1, "EXCEPT")
                                    || (word(i - 1, "ALL") && i > 1 && word(i - 2, "UNION")));
            if (!joined)
                done(arms);
            arms.push_back(m_opened[i]);
        }
    }
    for (auto& [at, arms] : running)
        done(arms);
}

void Reader::readSorted()
{
    for (std::size_t i = 0; i < size(); ++i) {
        if ((word(i, "GROUP") || word(i, "ORDER") || word(i, "PARTITION")) && word(i + 1, "BY")) {
            // Its terms, up to what ends the clause at its depth.
            const int depth = m_depth[i];
            std::size_t j = i + 2;
            while (j < size()) {
                const std::size_t end = expressionEnd(j);
                m_out.sorted.push_back(operand(j, end));
                std::size_t next = end;
                while (next < size() && m_depth[next] >= depth && !symbol(next, ",;")
                       && !(m_depth[next] == depth && (wordOf(next, kAfterTables) || symbol(next, ")"))))
                    ++next;
                if (!symbol(next, ",") || m_depth[next] != depth)
                    break;
                j = next + 1;
            }
        } else if (isName(i) && symbol(i + 1, "(")) {
            // min(a, b, ...), max(a, b, ...) and nullif(a, b) compare their
            // arguments as the first one that has a collation orders it.
            const auto arguments = listed(i + 1);
            if (arguments.size() >= 2 && (word(i, "MIN") || word(i, "MAX") || word(i, "NULLIF"))) {
                Operand first = operand(arguments[0].first, arguments[0].second);
                first.alone = false;
                for (std::size_t a = 1; a < arguments.size(); ++a) {
                    const auto more = mentions(arguments[a].first, arguments[a].second);
                    first.columns.insert(first.columns.end(), more.begin(), more.end());
                    first.collated = first.collated || operand(arguments[a].first, arguments[a].second).collated;
                }
                m_out.sorted.push_back(std::move(first));
                continue;
            }
            // min(x), max(x), and an aggregate of DISTINCT x.
            const std::size_t close = closing(i + 1);
            std::size_t first = i + 2;
            if (word(first, "DISTINCT"))
                ++first;
            else if (!word(i, "MIN") && !word(i, "MAX"))
                continue;
            if (expressionEnd(first) == close)
                m_out.sorted.push_back(operand(first, close));
        }
    }
}

std::size_t Reader::tokenFrom(qsizetype place) const
{
    std::size_t low = 0;
    std::size_t high = size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (at(middle).begin < place)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::vector<std::pair<std::size_t, std::size_t>> Reader::reaching(const Operand& operand) const
{
    const std::size_t first = tokenFrom(operand.begin);
    const std::size_t last = tokenFrom(operand.end);
    if (last <= first)
        return {};
    if (!(symbol(first, "(") && word(first + 1, "SELECT") && closing(first) == last - 1))
        return {{first, last}};
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (const int query : queriesIn(first)) {
        const std::vector<OutputColumn>& columns = m_out.scopes[std::size_t(query)].columns;
        if (!columns.empty() && !columns.front().all)
            runs.emplace_back(tokenFrom(columns.front().begin), tokenFrom(columns.front().end));
    }
    return runs;
}

void Reader::readOperandTexts()
{
    // nullif(a, b) compares b with a, and gives a back.
    std::vector<Comparison> comparisons = m_out.comparisons;
    for (std::size_t i = 0; i + 1 < size(); ++i) {
        if (!word(i, "NULLIF") || !symbol(i + 1, "("))
            continue;
        const auto arguments = listed(i + 1);
        if (arguments.size() == 2)
            comparisons.push_back({{operand(arguments[0].first, arguments[0].second),
                                    operand(arguments[1].first, arguments[1].second)},
                                   true});
    }
    // Each text goes with the innermost comparison of columns that holds
    // it: in "instr(NAZ, 'x') > 0", with instr()'s.
    struct Holder {
        qsizetype length;
        std::size_t comparison;
        bool kept;
    };
    std::map<std::size_t, Holder> holders;  // by the token
    for (std::size_t c = 0; c < comparisons.size(); ++c) {
        const std::vector<Operand>& operands = comparisons[c].operands;
        if (std::all_of(operands.begin(), operands.end(), [](const Operand& o) { return o.columns.empty(); }))
            continue;  // compares nothing a table stores
        for (std::size_t k = 0; k < operands.size(); ++k) {
            const Holder here{operands[k].end - operands[k].begin, c, k == 0 && comparisons[c].keepsFirst};
            for (const auto& [first, last] : reaching(operands[k])) {
                // A sub-query's own texts are compared, if at all, in it.
                for (std::size_t j = first; j < last; ++j) {
                    const Token::Kind kind = at(j).kind;
                    if ((kind != Token::String && kind != Token::Parameter) || m_scope[j] != m_scope[first])
                        continue;
                    const auto [held, added] = holders.try_emplace(j, here);
                    if (!added && here.length < held->second.length)
                        held->second = here;
                }
            }
        }
    }
    std::vector<qsizetype> found;
    for (const ComparedText& text : m_out.texts)
        found.push_back(text.token.begin);
    for (const auto& [j, holder] : holders) {
        const Comparison& comparison = comparisons[holder.comparison];
        std::vector<ColumnMention> columns;
        for (const Operand& o : comparison.operands)
            columns.insert(columns.end(), o.columns.begin(), o.columns.end());
        if (holder.kept)
            m_out.keptTexts.push_back({at(j), std::move(columns), true, comparison.ordered});
        else if (std::find(found.begin(), found.end(), at(j).begin) == found.end())
            m_out.texts.push_back({at(j), std::move(columns), true, comparison.ordered});
    }
    std::sort(m_out.texts.begin(), m_out.texts.end(),
              [](const ComparedText& a, const ComparedText& b) { return a.token.begin < b.token.begin; });
}

ComparedTexts Reader::read()
{
    readScopes();
    readComparisons();
    readCompounds();
    readSorted();
    const auto comparing = [&](std::size_t i) { return word(i, "LIKE") || word(i, "GLOB"); };
    // The operator's first symbol before `at` ("<>", ">=", "!=" are two).
    const auto operatorStart = [&](std::size_t at) {
        while (at > 0 && symbol(at - 1, "=<>!"))
            --at;
        return at;
    };
    const auto withoutNot = [&](std::size_t at) { return at > 0 && word(at - 1, "NOT") ? at - 1 : at; };
    // The operator the symbols [first, last) spell.
    const auto operatorText = [&](std::size_t first, std::size_t last) {
        QString op;
        for (std::size_t j = first; j < last; ++j)
            op += textOf(j);
        return op;
    };
    std::vector<std::size_t> parens;  // the open parentheses
    std::vector<bool> inList;         // for each: whether it opens an IN list
    // The depth of an UPDATE's SET list while it runs: its "=" assigns.
    // A plain number rather than an optional, which GCC takes for unset.
    constexpr std::size_t kNoSetList = std::numeric_limits<std::size_t>::max();
    std::size_t assigning = kNoSetList;
    for (std::size_t i = 0; i < size(); ++i) {
        const Token& t = at(i);
        if (word(i, "SET"))
            assigning = inList.size();
        else if (assigning == inList.size() && (word(i, "WHERE") || fromClause(i)))
            assigning = kNoSetList;
        if (symbol(i, "(")) {
            parens.push_back(i);
            inList.push_back(i > 0 && word(i - 1, "IN"));
            continue;
        }
        if (symbol(i, ")")) {
            if (!inList.empty()) {
                inList.pop_back();
                parens.pop_back();
            }
            continue;
        }
        if (t.kind != Token::String && t.kind != Token::Parameter)
            continue;
        const std::size_t before = i > 0 ? i - 1 : size();  // no such token for the first
        const bool assigned = assigning == inList.size() && symbol(before, "=") && !(i >= 2 && symbol(i - 2, "=<>!"));
        const std::optional<std::size_t> caseStart = word(before, "WHEN") ? caseOperandStart(before) : std::nullopt;
        std::optional<std::vector<ColumnMention>> columns;
        bool ordered = false;
        if (symbol(before, "=<>") && !assigned) {
            columns = leftOf(operatorStart(before));
            ordered = isOrdering(operatorText(operatorStart(before), i));
        } else if (comparing(before) || word(before, "BETWEEN")) {
            columns = leftOf(withoutNot(before));
            ordered = word(before, "BETWEEN");
        } else if (word(before, "AND") && i >= 3 && word(i - 3, "BETWEEN")) {
            columns = leftOf(withoutNot(i - 3));
            ordered = true;
        } else if ((symbol(before, "(") || symbol(before, ",")) && !inList.empty() && inList.back()) {
            columns = leftOf(withoutNot(parens.back() - 1));
        } else if (caseStart) {
            columns = rightFrom(*caseStart);
        } else if (symbol(i + 1, "=<>!")) {
            std::size_t k = i + 1;
            while (symbol(k, "=<>!"))
                ++k;
            columns = rightFrom(k);
            ordered = isOrdering(operatorText(i + 1, k));
        } else if (comparing(i + 1)) {
            columns = rightFrom(i + 2);
        } else if (const auto column = inSubQuery(i + 1)) {
            columns = column;
        } else if (word(before, "WHEN")) {
            columns = std::vector<ColumnMention>();  // a searched CASE's value: compared with nothing named
        }
        if (columns)
            m_out.texts.push_back({t, std::move(*columns), false, ordered});
    }
    readOperandTexts();
    return std::move(m_out);
}

}  // namespace

ComparedTexts comparedTexts(const QString& text)
{
    return Reader(text).read();
}

}  // namespace sqltext
