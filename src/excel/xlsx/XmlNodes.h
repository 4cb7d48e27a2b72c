#pragma once

#include <pugixml.hpp>

#include <string>

// The XML of a workbook's parts as the reader and the writer handle it.

// The local part of an element name ("x:row" gives "row").
const char* xlsxLocalName(const pugi::xml_node& node);
// The namespace prefix of an element name with its colon ("x:" for
// "x:worksheet"), empty without one: new elements beside it take it.
std::string xlsxPrefix(const pugi::xml_node& node);

// Appends ` name="value"` with the value escaped: the attributes a light
// model keeps as written.
void xlsxAppendAttribute(std::string& out, const pugi::xml_attribute& attribute);

// The children of a node as the part wrote them (the inner XML of a string
// item), unformatted.
std::string xlsxInnerXml(const pugi::xml_node& node);

// A part's document as it is written back: the standard declaration, then
// the XML unformatted.
std::string xlsxPartXml(const pugi::xml_document& doc);
