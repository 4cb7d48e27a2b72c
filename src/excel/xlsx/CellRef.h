#pragma once

#include <string>
#include <string_view>

// A1-style cell addresses of a worksheet.
namespace cellref {

inline constexpr int kMaxRow = 1048576;
inline constexpr int kMaxColumn = 16384;

// "A" for 1, "Z" for 26, "AA" for 27, ... "XFD" for 16384.
std::string columnName(int column);
// Appends the column letters (faster than building a string per cell).
void appendColumnName(std::string& out, int column);
// 1-based column of the letters, or 0 when they are not a column.
int columnNumber(std::string_view letters);
// The leading run of ASCII letters of the text (a column's letters, when
// they name one).
std::string_view leadingLetters(std::string_view text);
// The row of the digits, 1 to kMaxRow; 0 when the text is no such number.
int rowNumber(std::string_view digits);
// "B7" for row 7, column 2.
std::string CellAddress(int row, int column);

struct Cell {
    int row = 0;
    int column = 0;
};
// Parses "B7" or "$B$7"; false when the text is no cell address.
bool parseCell(std::string_view text, Cell& cell);

// A rectangle of cells, rows and columns from 1, inclusive.
struct Area {
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0;
    int rows() const { return row2 - row1 + 1; }
    int columns() const { return column2 - column1 + 1; }
    bool contains(int row, int column) const
    {
        return row >= row1 && row <= row2 && column >= column1 && column <= column2;
    }
};
// Parses "A1", "A1:C3", "$A$1:$C$3", "5:7" (whole rows), "B:D" (whole columns).
bool parseArea(std::string_view text, Area& area);
// "A1:C3" ("A1" for one cell), with $ signs when absolute.
std::string areaText(const Area& area, bool absolute = false);

}  // namespace cellref
