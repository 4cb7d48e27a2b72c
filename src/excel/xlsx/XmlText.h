#pragma once

#include <string>
#include <string_view>

// Text as it is written into and read from the parts of a workbook.
namespace xmltext {

// Appends the text with &, <, > (and " in attributes) escaped.
void appendEscaped(std::string& out, std::string_view text, bool attribute = false);

// Appends cell text: escaped, characters that XML cannot hold written as
// _xHHHH_, and a literal "_xHHHH_" protected as _x005F_xHHHH_.
void appendCellText(std::string& out, std::string_view text);

// The text of a cell or string item with the _xHHHH_ escapes decoded.
std::string decodeCellText(std::string_view text);

// True when the text needs xml:space="preserve" (leading or trailing blanks,
// tabs or line breaks).
bool needsPreserve(std::string_view text);

}  // namespace xmltext
