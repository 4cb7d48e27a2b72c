#include "excel/xlsx/SharedStrings.h"

#include "excel/xlsx/XlsxError.h"
#include "excel/xlsx/XmlNodes.h"
#include "excel/xlsx/XmlText.h"

#include <pugixml.hpp>

#include <cstring>

namespace {

// The text of <t> elements, skipping phonetic runs.
void collectText(const pugi::xml_node& node, std::string& out)
{
    for (pugi::xml_node child : node.children()) {
        const char* name = xlsxLocalName(child);
        if (std::strcmp(name, "t") == 0)
            out += child.text().get();
        else if (std::strcmp(name, "r") == 0)
            collectText(child, out);
    }
}

}  // namespace

void SharedStrings::load(std::string_view xml)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result ok = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!ok)
        throw XlsxError(QStringLiteral("Пошкоджена таблиця рядків книги: %1").arg(QString::fromUtf8(ok.description())));
    m_items.clear();
    m_index.clear();
    m_indexed = false;
    for (pugi::xml_node si : doc.document_element().children()) {
        if (std::strcmp(xlsxLocalName(si), "si") != 0)
            continue;
        Item item;
        item.xml = xlsxInnerXml(si);
        std::string raw;
        collectText(si, raw);
        item.text = xmltext::decodeCellText(raw);
        m_items.push_back(std::move(item));
    }
}

std::string SharedStrings::text(int index) const
{
    if (index < 0 || index >= size())
        return {};
    return m_items[size_t(index)].text;
}

int SharedStrings::add(std::string_view text)
{
    if (!m_indexed) {
        for (int i = 0; i < size(); ++i) {
            const std::string& xml = m_items[size_t(i)].xml;
            // Only plain items can be shared with new text; rich ones keep their runs.
            if (xml.rfind("<t", 0) == 0 && xml.find("<r>") == std::string::npos && xml.find("<rPh") == std::string::npos)
                m_index.emplace(m_items[size_t(i)].text, i);
        }
        m_indexed = true;
    }
    const auto found = m_index.find(std::string(text));
    if (found != m_index.end())
        return found->second;
    Item item;
    item.xml.reserve(text.size() + 32);
    item.xml += xmltext::needsPreserve(text) ? "<t xml:space=\"preserve\">" : "<t>";
    xmltext::appendCellText(item.xml, text);
    item.xml += "</t>";
    item.text = std::string(text);
    const int index = size();
    m_index.emplace(item.text, index);
    m_items.push_back(std::move(item));
    m_changed = true;
    return index;
}

std::string SharedStrings::toXml() const
{
    std::string out;
    size_t total = 0;
    for (const Item& item : m_items)
        total += item.xml.size() + 9;
    out.reserve(total + 256);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" uniqueCount=\"";
    out += std::to_string(m_items.size());
    out += "\">";
    for (const Item& item : m_items) {
        out += "<si>";
        out += item.xml;
        out += "</si>";
    }
    out += "</sst>";
    return out;
}
