#pragma once

#include "dbf/CodePage.h"

#include <QString>
#include <QStringView>

#include <string_view>

// The order of text in every sort and ORDER BY of the program: the Ukrainian
// and Russian alphabets merged (Ґ after Г, Є after Е, І and Ї after И, Й
// after Ї), letters of one kind before case, trailing blanks not counted.
// A Latin I or i next to a Cyrillic letter sorts as the Ukrainian І, since the
// DOS-coded tables store that letter as the Latin one. Two texts compare equal
// only when they are the same apart from trailing blanks.
//
// Texts are compared from the character where they first differ (the one
// before it too, when that is a Latin I whose neighbour counts), so that a
// long common beginning costs a memory comparison; the two forms give the
// same answer for the same text.
namespace textorder {

int compare(QStringView a, QStringView b);

// A text of a statement as it is set against the texts a table of that
// code page stores: as the table keeps it (codepage::nearest), so that
// "«Дар»" equals the "\"Дар\"" of a cp866 table. Set in order (`ordered`:
// <, >, BETWEEN) against a cp866 table's texts, a Ukrainian І or і whose
// Latin stand-in would have no Cyrillic letter beside it, and so would sort
// as a Latin letter, keeps its own letter, which sorts where the typed one
// does.
QString comparedForm(TextCodec codec, QStringView text, bool ordered);
// The same over UTF-8 (the SQL engine's text): bytes that are no UTF-8 are
// read as one replacement character each.
int compareUtf8(std::string_view a, std::string_view b);

}  // namespace textorder
