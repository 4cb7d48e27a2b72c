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

bool parseCell(std::string_view text, Cell& cell)
{
    size_t i = 0;
    if (i < text.size() && text[i] == '$')
        ++i;
    const size_t lettersStart = i;
    while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z')))
        ++i;
    const int column = columnNumber(text.substr(lettersStart, i - lettersStart));
    if (column == 0)
        return false;
    if (i < text.size() && text[i] == '$')
        ++i;
    if (i >= text.size())
        return false;
    long row = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        row = row * 10 + (text[i] - '0');
        if (row > kMaxRow)
            return false;
    }
    if (row < 1)
        return false;
    cell = Cell{int(row), column};
    return true;
}

namespace {

bool parseRowNumber(std::string_view text, int& row)
{
    if (!text.empty() && text[0] == '$')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
        if (n > kMaxRow)
            return false;
    }
    row = int(n);
    return n >= 1;
}

bool parseColumnLetters(std::string_view text, int& column)
{
    if (!text.empty() && text[0] == '$')
        text.remove_prefix(1);
    column = columnNumber(text);
    return column != 0;
}

}  // namespace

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
