/*
 * Splits element names into prefix and local part and turns pugixml attributes, nodes and
 * documents back into XML text, the larger pieces through an in-memory writer.
 */
#include "excel/xlsx/XmlNodes.h"

#include "excel/xlsx/XmlText.h"

#include <cstring>

namespace {

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// Raw output adds no indentation, which could end up as text inside elements. The declaration is
// left out because xlsxPartXml writes its own.
constexpr unsigned kRaw = pugi::format_raw | pugi::format_no_declaration;

}  // namespace

const char* xlsxLocalName(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// The colon is kept: "x:sheets" gives "x:", ready to stand before a local name.
std::string xlsxPrefix(const pugi::xml_node& node)
{
    const std::string name = node.name();
    const size_t colon = name.rfind(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon + 1);
}

void xlsxAppendAttribute(std::string& out, const pugi::xml_attribute& attribute)
{
    out += ' ';
    out += attribute.name();
    out += "=\"";
    xmltext::appendEscaped(out, attribute.value(), true);
    out += '"';
}

std::string xlsxInnerXml(const pugi::xml_node& node)
{
    StringWriter w;
    for (pugi::xml_node child : node.children())
        child.print(w, "", kRaw);
    return std::move(w.out);
}

std::string xlsxPartXml(const pugi::xml_document& doc)
{
    StringWriter w;
    w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    doc.save(w, "", kRaw);
    return std::move(w.out);
}
