#pragma once

#include <QString>

// Text computed in a statement (trim(NAZ), NAZ || '', upper(NAZ), a CASE) is
// ordered and compared by the program's text order, as the tables' text
// columns are, not by its bytes: the engine gives such an expression no
// collation of its own and falls back to its bytes, where "Ґ" sorts after
// "я" and "І" before "А".
namespace sqltext {

// The text with "COLLATE <collation>" put after each expression whose order
// the engine would otherwise take from bytes: a term of ORDER BY, GROUP BY
// or PARTITION BY, the argument of min() and max(), an operand of <, <=, >,
// >= and BETWEEN, and a computed column of a sub-query in the FROM, of a
// table of the WITH or of a compound SELECT (whose result the engine
// collates as its columns' expressions are). A column alone keeps its own collation (the tables'
// text columns already have it; a table the statement made has what it was
// made with), and so does a term of ORDER BY or GROUP BY that names a
// result column (by its alias or place) that is a column alone or has a
// COLLATE written in it; an
// expression with a COLLATE written in it keeps that one. Numbers are
// ordered as numbers whatever the collation; dates, as 'yyyy-mm-dd' text,
// keep their order in the text order. A result column without an alias
// that the collation goes into gets its text as written for one, the name
// the engine would give it.
QString withTextOrder(const QString& text, const QString& collation);

}  // namespace sqltext
