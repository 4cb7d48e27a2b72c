#include "db/ExpressionOrder.h"

#include "db/SqlTokens.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace sqltext {
namespace {

// Words that end an operand of a comparison, looking back from it.
constexpr const char* kBefore[] = {
    "ALL",    "AND",       "AS",     "BETWEEN", "BY",   "CASE",  "DISTINCT", "ELSE", "ESCAPE", "FROM", "GLOB",
    "HAVING", "IN",        "IS",     "JOIN",    "LIKE", "LIMIT", "MATCH",    "NOT",  "OFFSET", "ON",   "OR",
    "REGEXP", "RETURNING", "SELECT", "SET",     "THEN", "USING", "VALUES",   "WHEN", "WHERE",
};

// Words that end an operand of a comparison, looking on.
constexpr const char* kAfter[] = {
    "AND",       "AS",    "ASC",   "BETWEEN", "DESC",   "DO",   "ELSE",      "END",    "ESCAPE", "EXCEPT",
    "FROM",      "GLOB",  "GROUP", "GROUPS",  "HAVING", "IN",   "INTERSECT", "IS",     "JOIN",   "LIKE",
    "LIMIT",     "MATCH", "NOT",   "NULLS",   "OFFSET", "ON",   "OR",        "ORDER",  "RANGE",  "REGEXP",
    "RETURNING", "ROWS",  "THEN",  "UNION",   "USING",  "WHEN", "WHERE",     "WINDOW",
};

// Words that end a column of a SELECT's list or a term of ORDER BY, GROUP BY
// or PARTITION BY.
constexpr const char* kClauseEnds[] = {
    "AS",    "ASC",    "DESC", "DO",    "EXCEPT", "FROM",      "GROUP", "GROUPS", "HAVING", "INTERSECT", "LIMIT",
    "NULLS", "OFFSET", "ON",   "ORDER", "RANGE",  "RETURNING", "ROWS",  "UNION",  "WHERE",  "WINDOW",
};

// Words before the last name of a result column that make it no alias.
constexpr const char* kNoAliasAfter[] = {
    "ALL", "AND", "BETWEEN", "CASE",  "COLLATE", "DISTINCT", "ELSE",   "ESCAPE", "GLOB",
    "IN",  "IS",  "LIKE",    "MATCH", "NOT",     "OR",       "REGEXP", "THEN",   "WHEN",
};

// A column of a query's result: its alias (or its column's name) and
// whether it has an order of its own: a column alone, or a COLLATE.
struct ResultColumn {
    QString name;
    bool column = false;
};

// The result of a query as ORDER BY sees it: its columns, unknown past a "*".
struct Result {
    std::vector<ResultColumn> columns;
    bool all = false;
};

// A column of a SELECT's list: its expression's tokens [begin, end).
struct Item {
    std::size_t begin;
    std::size_t end;
    bool named;  // it has an alias
    bool alone;  // a column alone
};

// What goes into the text after a place: the collation, or an alias that
// keeps a result column's name as the text wrote it.
struct Insertion {
    qsizetype at;
    bool alias;
    QString text;
    bool operator<(const Insertion& o) const { return at != o.at ? at < o.at : alias < o.alias; }
    bool operator==(const Insertion& o) const { return at == o.at && alias == o.alias; }
};

class Rewriter : private SqlTokens {
public:
    explicit Rewriter(const QString& text) : SqlTokens(text) { pairUp(); }

    // What goes into the text, in the order of the places it goes to.
    std::vector<Insertion> insertions()
    {
        std::vector<Result> results(1);            // by depth of parentheses
        std::vector<bool> derived(1);              // whether the parenthesis holds a table of a FROM or a WITH
        std::vector<std::size_t> query(1, kNone);  // the (compound) query a SELECT at that depth began
        std::vector<bool> compound;                // by query
        struct ListedItem {
            Item item;
            std::size_t query;
            bool ofTable;
        };
        std::vector<ListedItem> items;
        std::size_t depth = 0;
        for (std::size_t i = 0; i < size(); ++i) {
            if (symbol(i, '(')) {
                ++depth;
                results.resize(depth + 1);
                results[depth] = {};
                derived.resize(depth + 1);
                derived[depth] = opensTable(i);
                query.resize(depth + 1);
                query[depth] = kNone;
                continue;
            }
            if (symbol(i, ')')) {
                depth = depth > 0 ? depth - 1 : 0;
                continue;
            }
            if (word(i, "SELECT")) {
                // A SELECT after UNION, EXCEPT or INTERSECT: the compound's
                // result is named by its first one.
                const bool arm = i > 0 && query[depth] != kNone
                                 && (word(i - 1, "UNION") || word(i - 1, "EXCEPT") || word(i - 1, "INTERSECT")
                                     || (word(i - 1, "ALL") && i > 1 && word(i - 2, "UNION")));
                if (arm) {
                    compound[query[depth]] = true;
                } else {
                    query[depth] = compound.size();
                    compound.push_back(false);
                    results[depth] = resultOf(i + 1);
                }
                for (const Item& item : itemsOf(i + 1))
                    items.push_back({item, query[depth], derived[depth]});
            } else if ((word(i, "ORDER") || word(i, "GROUP") || word(i, "PARTITION")) && word(i + 1, "BY")) {
                // A compound's ORDER BY term names a column of its result by
                // the column's expression, which gets the collation as the
                // term does (below).
                terms(i + 2, results[depth]);
            } else if ((word(i, "MIN") || word(i, "MAX")) && symbol(i + 1, '(')) {
                extreme(i + 1);
            } else if (comparison(i)) {
                compared(i);
            } else if (word(i, "BETWEEN")) {
                between(i);
            }
        }
        // A computed column of a table in the FROM or the WITH, or of a
        // compound's result, is ordered and compared as the statement's own
        // text is: the engine takes its collation from the column's
        // expression (the first SELECT's, for a compound).
        for (const ListedItem& listed : items) {
            const Item& item = listed.item;
            if ((listed.ofTable || compound[listed.query]) && !item.alone && !collated(item.begin, item.end))
                collateAfter(item.end - 1);
        }
        // A result column the collation went into keeps the name the
        // engine gives it after the text as written.
        std::sort(m_insertions.begin(), m_insertions.end());
        for (const ListedItem& listed : items) {
            const Item& item = listed.item;
            if (item.named)
                continue;
            const qsizetype from = at(item.begin).begin;
            const qsizetype to = endOf(item.end - 1);
            const bool changed = std::any_of(m_insertions.begin(), m_insertions.end(), [&](const Insertion& in) {
                return !in.alias && in.at > from && in.at <= to;
            });
            if (changed)
                m_insertions.push_back({to, true, QStringLiteral(" AS ") + quoteName(text().mid(from, to - from))});
        }
        std::sort(m_insertions.begin(), m_insertions.end());
        m_insertions.erase(std::unique(m_insertions.begin(), m_insertions.end()), m_insertions.end());
        return m_insertions;
    }

private:
    QString nameOf(std::size_t i) const
    {
        const QStringView t = textOf(i);
        if (at(i).kind == Token::QuotedName && t.size() >= 2)
            return t.mid(1, t.size() - 2).toString().toLower();
        return t.toString().toLower();
    }

    // Each parenthesis with the one that closes it, each CASE with its END.
    void pairUp()
    {
        m_partner.assign(size(), kNone);
        std::vector<std::size_t> open;
        std::vector<std::vector<std::size_t>> cases(1);
        for (std::size_t i = 0; i < size(); ++i) {
            if (symbol(i, '(')) {
                open.push_back(i);
                cases.emplace_back();
            } else if (symbol(i, ')') && !open.empty()) {
                m_partner[i] = open.back();
                m_partner[open.back()] = i;
                open.pop_back();
                cases.pop_back();
            } else if (word(i, "CASE")) {
                cases.back().push_back(i);
            } else if (word(i, "END") && !cases.back().empty()) {
                m_partner[i] = cases.back().back();
                m_partner[cases.back().back()] = i;
                cases.back().pop_back();
            }
        }
    }

    bool opens(std::size_t i) const { return m_partner[i] != kNone && m_partner[i] > i; }
    bool closes(std::size_t i) const { return m_partner[i] != kNone && m_partner[i] < i; }

    // Where an expression from `from` on ends (the index after its last
    // token), at the first of `bounds` outside its parentheses and CASEs.
    template <std::size_t N>
    std::size_t endFrom(std::size_t from, const char* const (&bounds)[N], bool comparisonsEnd) const
    {
        std::size_t j = from;
        while (j < size()) {
            if (opens(j)) {
                j = m_partner[j] + 1;
                continue;
            }
            if (symbol(j, ')') || symbol(j, ',') || symbol(j, ';') || wordOf(j, bounds) || word(j, "END"))
                break;
            if (comparisonsEnd && (symbol(j, '=') || symbol(j, '!') || symbol(j, '<') || symbol(j, '>')))
                break;
            ++j;
        }
        return j;
    }

    // Where the operand that ends just before `to` begins.
    std::size_t beginBefore(std::size_t to) const
    {
        std::size_t j = to;
        while (j > 0) {
            const std::size_t k = j - 1;
            if (closes(k)) {
                j = m_partner[k];
                continue;
            }
            if (symbol(k, '(') || symbol(k, ',') || symbol(k, ';') || symbol(k, '=') || symbol(k, '!') || symbol(k, '<')
                || symbol(k, '>') || wordOf(k, kBefore))
                break;
            j = k;
        }
        return j;
    }

    // Whether the tokens [b, e) are a column alone: a name, or names joined
    // by dots.
    bool columnAlone(std::size_t b, std::size_t e) const
    {
        if (e <= b || (e - b) % 2 == 0)
            return false;
        for (std::size_t i = b; i < e; i += 2) {
            if (!isName(i) || (i + 1 < e && !symbol(i + 1, '.')))
                return false;
        }
        return true;
    }

    bool collated(std::size_t b, std::size_t e) const
    {
        for (std::size_t i = b; i < e; ++i) {
            if (word(i, "COLLATE"))
                return true;
        }
        return false;
    }

    void collateAfter(std::size_t last) { m_insertions.push_back({endOf(last), false, {}}); }

    // Whether the parenthesis opening at `open` holds a table of a FROM, a
    // JOIN or a WITH: a sub-query whose columns the statement reads.
    bool opensTable(std::size_t open) const
    {
        if (open == 0)
            return false;
        const std::size_t k = open - 1;
        if (word(k, "FROM") || word(k, "JOIN") || word(k, "AS") || word(k, "MATERIALIZED"))
            return true;
        if (!symbol(k, ','))
            return false;
        // A list of tables after FROM, or of tables of a WITH.
        for (std::size_t j = k; j-- > 0;) {
            if (closes(j)) {
                j = m_partner[j];
                continue;
            }
            if (word(j, "FROM") || word(j, "WITH") || word(j, "RECURSIVE"))
                return true;
            if (symbol(j, '(') || word(j, "SELECT") || word(j, "WHERE") || word(j, "ON") || word(j, "SET")
                || word(j, "VALUES"))
                return false;
        }
        return false;
    }

    // The columns of a SELECT's list (from `from`) but its "*"s; `all`
    // tells whether it has one (which leaves the places of the columns untold).
    std::vector<Item> itemsOf(std::size_t from, bool* all = nullptr) const
    {
        std::vector<Item> items;
        std::size_t i = from;
        if (word(i, "DISTINCT") || word(i, "ALL"))
            ++i;
        while (i < size()) {
            const std::size_t e = endFrom(i, kClauseEnds, false);
            if (e == i)
                break;
            if (symbol(e - 1, '*')) {
                if (all)
                    *all = true;
            } else {
                if (word(e, "AS") && e + 1 < size())
                    items.push_back({i, e, true, columnAlone(i, e)});
                else if (aliasedWithoutAs(i, e))
                    items.push_back({i, e - 1, true, columnAlone(i, e - 1)});
                else
                    items.push_back({i, e, false, columnAlone(i, e)});
            }
            std::size_t next = e;
            if (word(next, "AS"))
                next += 2;
            if (!symbol(next, ','))
                break;
            i = next + 1;
        }
        return items;
    }

    // "expression alias", the AS left out.
    bool aliasedWithoutAs(std::size_t b, std::size_t e) const
    {
        return e - b >= 2 && isName(e - 1) && !wordOf(e - 2, kNoAliasAfter)
               && (at(e - 2).kind != Token::Symbol || symbol(e - 2, ')'));
    }

    // The columns of the result a SELECT's list (from `from`) gives.
    Result resultOf(std::size_t from) const
    {
        Result result;
        const std::vector<Item> items = itemsOf(from, &result.all);
        for (const Item& item : items) {
            const std::size_t nameAt = item.named ? (word(item.end, "AS") ? item.end + 1 : item.end) : item.end - 1;
            // One with a COLLATE written in it is ordered by that collation.
            result.columns.push_back({item.named || item.alone ? nameOf(nameAt) : QString(),
                                      item.alone || collated(item.begin, item.end)});
        }
        return result;
    }

    // Whether a term of ORDER BY or GROUP BY already has its order: a
    // column alone, or a result column (by alias or place) that is one.
    bool keepsOrder(std::size_t b, std::size_t e, const Result& result) const
    {
        if (e - b == 1 && at(b).kind == Token::Number) {
            bool number = false;
            const int place = textOf(b).toInt(&number);
            if (!number || result.all || place < 1 || place > int(result.columns.size()))
                return true;  // the engine's own reading of it stands
            return result.columns[std::size_t(place - 1)].column;
        }
        if (!columnAlone(b, e))
            return false;
        if (e - b > 1)
            return true;
        const QString name = nameOf(b);
        const auto it = std::find_if(result.columns.begin(), result.columns.end(),
                                     [&](const ResultColumn& c) { return c.name == name; });
        return it == result.columns.end() || it->column;
    }

    // The terms of an ORDER BY, GROUP BY or PARTITION BY from `from` on.
    void terms(std::size_t from, const Result& result)
    {
        std::size_t i = from;
        while (i < size()) {
            const std::size_t e = endFrom(i, kClauseEnds, false);
            if (e > i && !collated(i, e) && !keepsOrder(i, e, result))
                collateAfter(e - 1);
            std::size_t next = e;
            while (next < size()
                   && (word(next, "ASC") || word(next, "DESC") || word(next, "NULLS") || word(next, "FIRST")
                       || word(next, "LAST")))
                ++next;
            if (!symbol(next, ','))
                break;
            i = next + 1;
        }
    }

    // min() or max() whose parenthesis opens at `open`: one argument, or
    // several (the first with a collation gives it).
    void extreme(std::size_t open)
    {
        const std::size_t close = m_partner[open];
        if (close == kNone || close == open + 1 || collated(open + 1, close))
            return;
        std::size_t firstEnd = kNone;
        std::size_t i = open + 1;
        if (word(i, "DISTINCT"))
            ++i;
        while (i < close) {
            std::size_t e = i;
            while (e < close && !symbol(e, ',')) {
                e = opens(e) ? m_partner[e] + 1 : e + 1;
            }
            if (e == i || columnAlone(i, e) || (e - i == 1 && symbol(i, '*')))
                return;
            if (firstEnd == kNone)
                firstEnd = e;
            i = e + 1;
        }
        if (firstEnd != kNone)
            collateAfter(firstEnd - 1);
    }

    // Whether a comparison of order (<, <=, >, >=) begins at `i`; <> and
    // the shifts are none.
    bool comparison(std::size_t i) const
    {
        if (!symbol(i, '<') && !symbol(i, '>'))
            return false;
        const auto joined = [&](std::size_t k, char c) {
            return symbol(k, c) && at(k).begin == at(k - 1).begin + at(k - 1).length;
        };
        if (i > 0 && (joined(i, '<') || joined(i, '>')) && (symbol(i - 1, '<') || symbol(i - 1, '>')))
            return false;  // the second half of <>, << or >>
        if (symbol(i, '<') && (joined(i + 1, '>') || joined(i + 1, '<')))
            return false;
        if (symbol(i, '>') && joined(i + 1, '>'))
            return false;
        return true;
    }

    void compared(std::size_t op)
    {
        const std::size_t leftBegin = beginBefore(op);
        std::size_t right = op + 1;
        if (symbol(right, '=') && at(right).begin == at(op).begin + 1)
            ++right;
        const std::size_t rightEnd = endFrom(right, kAfter, true);
        if (leftBegin == op || rightEnd == right || columnAlone(leftBegin, op) || columnAlone(right, rightEnd)
            || collated(leftBegin, op) || collated(right, rightEnd))
            return;
        collateAfter(op - 1);
    }

    void between(std::size_t at)
    {
        const std::size_t to = at > 0 && word(at - 1, "NOT") ? at - 1 : at;
        const std::size_t leftBegin = beginBefore(to);
        std::size_t lowEnd = at + 1;
        while (lowEnd < size() && !word(lowEnd, "AND")) {
            if (opens(lowEnd))
                lowEnd = m_partner[lowEnd];
            else if (symbol(lowEnd, ')') || symbol(lowEnd, ',') || symbol(lowEnd, ';'))
                return;
            ++lowEnd;
        }
        const std::size_t highEnd = endFrom(lowEnd + 1, kAfter, true);
        if (leftBegin == to || lowEnd == at + 1 || lowEnd >= size() || highEnd == lowEnd + 1
            || columnAlone(leftBegin, to) || columnAlone(at + 1, lowEnd) || columnAlone(lowEnd + 1, highEnd)
            || collated(leftBegin, to) || collated(at + 1, highEnd))
            return;
        collateAfter(to - 1);
    }

    static constexpr std::size_t kNone = std::size_t(-1);

    std::vector<std::size_t> m_partner;
    std::vector<Insertion> m_insertions;
};

}  // namespace

QString withTextOrder(const QString& text, const QString& collation)
{
    // Most statements order and compare nothing computed: no need to read them.
    static const QRegularExpression mayOrder(QStringLiteral("[<>]|\\b(BY|MIN|MAX|BETWEEN)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (!mayOrder.match(text).hasMatch())
        return text;
    const std::vector<Insertion> insertions = Rewriter(text).insertions();
    if (insertions.empty())
        return text;
    const QString collate = QStringLiteral(" COLLATE ") + collation;
    QString out;
    out.reserve(text.size() + qsizetype(insertions.size()) * collate.size());
    qsizetype from = 0;
    for (const Insertion& in : insertions) {
        out += QStringView(text).mid(from, in.at - from);
        out += in.alias ? in.text : collate;
        from = in.at;
    }
    out += QStringView(text).mid(from);
    return out;
}

}  // namespace sqltext
