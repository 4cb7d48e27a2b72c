#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

// The collation and the functions that the program's statements rely on,
// with the meaning the dBase SQL dialect gives them:
//
//   DBFTEXT         collation of every text column: equal without trailing
//                   blanks (leading blanks count), ordered by textorder
//   DBFTEXT866      DBFTEXT of the two texts as a cp866 table keeps them
//                   (codepage::nearest): "ІВАН" equals "IВАН", "«Дар»"
//                   equals "\"Дар\"", each text keeping its own letters
//   cp866(s)        s as a cp866 table keeps it; a value that is no text
//                   as it is
//   cp866order(s)   s as it is set in order against a cp866 table's texts
//                   (textorder::comparedForm): a lone І stays the letter,
//                   where its Latin stand-in would sort among the Latin ones
//   alltrim(s)      s without leading and trailing blanks
//   trim(s)         s without trailing blanks (rtrim and ltrim as SQLite's)
//   upper(s)        s with every letter a capital, Cyrillic ones too (the
//                   engine's own folds ASCII alone)
//   lower(s)        s with every letter a small one, the same way
//   str(n[,w[,d]])  n rounded to d decimals (0), right-aligned in w (10)
//                   characters; fewer decimals when it does not fit, w
//                   asterisks when the whole part does not fit
//   int(x)          x truncated toward zero
//   mod(a,b)        remainder with the sign of b
//   nvl(a,b)        b when a is NULL
//   sum(x)          the exact sum of the decimals the values stand for
//                   (db/DecimalSum.h)
//
// LIKE is case-sensitive, as in the dBase dialect.
namespace sqlfunctions {

inline constexpr const char* kTextCollation = "DBFTEXT";
// Where texts of the tables of both code pages meet (SqlStatement).
inline constexpr const char* kDosFormCollation = "DBFTEXT866";
inline constexpr const char* kDosFormFunction = "cp866";
inline constexpr const char* kDosOrderFunction = "cp866order";

// Registers everything on a connection; false when SQLite refuses.
bool registerAll(sqlite3* db);

// str() of an integer (`integer`) or a real number, for the statements read
// without the engine; the width and decimals must be valid.
bool strArgumentsValid(int width, int decimals);
std::string strText(bool integer, std::int64_t i, double d, int width, int decimals);

}  // namespace sqlfunctions
