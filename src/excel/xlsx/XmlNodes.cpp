#include "excel/xlsx/XmlNodes.h"

#include <cstring>

namespace {

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

constexpr unsigned kRaw = pugi::format_raw | pugi::format_no_declaration;

}  // namespace

const char* xlsxLocalName(const pugi::xml_node& node)
{
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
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
