#include "excel/xlsx/CellRef.h"

namespace cellref {

void appendColumnName(std::string& out, int column)
{
    char buf[4];
    int n = 0;
    while (column > 0 && n < 4) {
        const int rem = (column - 1) % 26;
        buf[n++] = char('A' + rem);
        column = (column - 1) / 26;
    }
    while (n > 0)
        out += buf[--n];
}

std::string columnName(int column)
{
    std::string out;
    appendColumnName(out, column);
    return out;
}

int columnNumber(std::string_view letters)
{
    if (letters.empty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (char c : letters) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            return 0;
        n = n * 26 + (c - 'A' + 1);
    }
    return n <= kMaxColumn ? n : 0;
}

std::string CellAddress(int row, int column)
{
    std::string out = columnName(column);
    out += std::to_string(row);
    return out;
}

std::string_view leadingLetters(std::string_view text)
{
    size_t n = 0;
    while (n < text.size() && ((text[n] >= 'A' && text[n] <= 'Z') || (text[n] >= 'a' && text[n] <= 'z')))
        ++n;
    return text.substr(0, n);
}

int rowNumber(std::string_view digits)
{
    if (digits.empty())
        return 0;
    long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
        if (n > kMaxRow)
            return 0;
    }
    return int(n);
}

namespace {

void skipDollar(std::string_view& text)
{
    if (!text.empty() && text[0] == '$')
        text.remove_prefix(1);
}

bool parseRowNumber(std::string_view text, int& row)
{
    skipDollar(text);
    row = rowNumber(text);
    return row != 0;
}

bool parseColumnLetters(std::string_view text, int& column)
{
    skipDollar(text);
    column = columnNumber(text);
    return column != 0;
}

}  // namespace

bool parseCell(std::string_view text, Cell& cell)
{
    skipDollar(text);
    const std::string_view letters = leadingLetters(text);
    const int column = columnNumber(letters);
    if (column == 0)
        return false;
    text.remove_prefix(letters.size());
    skipDollar(text);
    const int row = rowNumber(text);
    if (row == 0)
        return false;
    cell = Cell{row, column};
    return true;
}

bool parseArea(std::string_view text, Area& area)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        Cell c;
        if (!parseCell(text, c))
            return false;
        area = Area{c.row, c.column, c.row, c.column};
        return true;
    }
    const std::string_view a = text.substr(0, colon);
    const std::string_view b = text.substr(colon + 1);
    Cell ca, cb;
    if (parseCell(a, ca) && parseCell(b, cb)) {
        area = Area{std::min(ca.row, cb.row), std::min(ca.column, cb.column), std::max(ca.row, cb.row),
                    std::max(ca.column, cb.column)};
        return true;
    }
    int r1 = 0, r2 = 0;
    if (parseRowNumber(a, r1) && parseRowNumber(b, r2)) {
        area = Area{std::min(r1, r2), 1, std::max(r1, r2), kMaxColumn};
        return true;
    }
    int c1 = 0, c2 = 0;
    if (parseColumnLetters(a, c1) && parseColumnLetters(b, c2)) {
        area = Area{1, std::min(c1, c2), kMaxRow, std::max(c1, c2)};
        return true;
    }
    return false;
}

std::string areaText(const Area& area, bool absolute)
{
    const auto cell = [absolute](int row, int column) {
        std::string s;
        if (absolute)
            s += '$';
        appendColumnName(s, column);
        if (absolute)
            s += '$';
        s += std::to_string(row);
        return s;
    };
    std::string out = cell(area.row1, area.column1);
    if (area.row2 != area.row1 || area.column2 != area.column1) {
        out += ':';
        out += cell(area.row2, area.column2);
    }
    return out;
}

}  // namespace cellref
