#include "excel/ExcelNames.h"

#include "excel/xlsx/FormulaRefs.h"
#include "excel/xlsx/XlsxWorkbook.h"
#include "excel/xlsx/XmlText.h"

#include <pugixml.hpp>

#include <cstring>

namespace excelnames {

namespace {

bool sameName(const std::string& a, const QString& b)
{
    return QString::fromStdString(a).compare(b, Qt::CaseInsensitive) == 0;
}

// "Sheet!$A$1:$B$2" (the first area of a list) split into sheet and area.
bool parseReference(std::string_view text, std::string& sheet, cellref::Area& area)
{
    const size_t bang = text.rfind('!');
    if (bang == std::string_view::npos)
        return false;
    std::string_view sheetPart = text.substr(0, bang);
    std::string_view ref = text.substr(bang + 1);
    if (const size_t comma = ref.find(','); comma != std::string_view::npos)
        ref = ref.substr(0, comma);
    if (sheetPart.size() >= 2 && sheetPart.front() == '\'' && sheetPart.back() == '\'')
        sheet = formularefs::unquoted(sheetPart, '\'');
    else
        sheet = std::string(sheetPart);
    return cellref::parseArea(ref, area);
}

}  // namespace

int FindExcelName(XlsxWorkbook& book, const QString& name, int sheet, int mode)
{
    auto& names = book.names();
    if (mode >= 2) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].localSheet < 0 && sameName(names[i].name, name))
                return int(i);
        return -1;
    }
    int remembered = -1;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!sameName(names[i].name, name))
            continue;
        if (names[i].localSheet == sheet)
            return int(i);
        if (names[i].localSheet < 0 && remembered < 0)
            remembered = int(i);
    }
    return mode == 0 ? remembered : -1;
}

void SetExcelName(XlsxWorkbook& book, const QString& name, const QString& text)
{
    auto& names = book.names();
    const int index = FindExcelName(book, name, -1, 3);
    if (text.isEmpty()) {
        if (index >= 0)
            names.erase(names.begin() + index);
        return;
    }
    const std::string constant = formularefs::quoted(text.toStdString(), '"');
    if (index >= 0) {
        names[size_t(index)].text = constant;
    } else {
        XlsxWorkbook::DefinedName n;
        n.name = name.toStdString();
        n.text = constant;
        names.push_back(std::move(n));
    }
}

bool DeleteExcelName(XlsxWorkbook& book, const QString& name, int sheet)
{
    const int index = FindExcelName(book, name, sheet, 0);
    if (index < 0)
        return false;
    book.names().erase(book.names().begin() + index);
    return true;
}

bool NameTarget(XlsxWorkbook& book, int nameIndex, int& sheet, cellref::Area& area)
{
    const std::string& text = book.names()[size_t(nameIndex)].text;
    if (text.find("#REF!") != std::string::npos)
        return false;
    std::string sheetName;
    if (!parseReference(text, sheetName, area))
        return false;
    sheet = book.sheetIndex(sheetName);
    return sheet >= 0;
}

bool FindNameRange(XlsxWorkbook& book, const QString& name, int sheet, cellref::Area& area)
{
    const int index = FindExcelName(book, name, sheet, 0);
    int on = -1;
    return index >= 0 && NameTarget(book, index, on, area) && on == sheet;
}

QString CellText(XlsxWorkbook& book, int sheet, int row, int column)
{
    const XlsxCell* cell = book.sheet(sheet).findCell(row, column);
    if (!cell)
        return {};
    switch (cell->type) {
    case XlsxCell::Type::Shared:
        return QString::fromStdString(book.sharedStrings().text(std::atoi(cell->value().c_str())));
    case XlsxCell::Type::Inline: {
        pugi::xml_document doc;
        const std::string wrapped = "<is>" + cell->value() + "</is>";
        doc.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        std::string text;
        for (pugi::xpath_node t : doc.select_nodes("//t"))
            if (std::strcmp(t.node().parent().name(), "rPh") != 0)
                text += t.node().text().get();
        return QString::fromStdString(xmltext::decodeCellText(text));
    }
    case XlsxCell::Type::Bool:
        return cell->value() == "1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case XlsxCell::Type::None:
        return {};
    default:
        return QString::fromStdString(xmltext::decodeCellText(cell->value()));
    }
}

bool ReadNameValue(XlsxWorkbook& book, const QString& name, int sheet, int flags, QString& value)
{
    const int index = FindExcelName(book, name, sheet, 0);
    if (index < 0)
        return false;
    const std::string& text = book.names()[size_t(index)].text;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        if (text.find("#REF!") != std::string::npos)
            return false;
        value = QString::fromStdString(formularefs::unquoted(text, '"'));
    } else {
        int on = -1;
        cellref::Area area;
        if (!NameTarget(book, index, on, area) || ((flags & ReadSameSheet) && on != sheet))
            return false;
        value = CellText(book, on, area.row1, area.column1);
    }
    if (flags & ReadTrim)
        value = value.trimmed();
    if (flags & ReadDelete)
        book.names().erase(book.names().begin() + index);
    return true;
}

}  // namespace excelnames
