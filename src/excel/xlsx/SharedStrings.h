#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The shared string table of a workbook: the template's items are kept as
// they stand (rich text included); new texts are appended once each.
class SharedStrings {
public:
    // Parses the part's XML; raises XlsxError on malformed text.
    void load(std::string_view xml);

    int size() const { return int(m_items.size()); }
    // The plain text of an item (rich text runs joined).
    std::string text(int index) const;
    // The index of a plain item with this text, appended when missing.
    int add(std::string_view text);
    bool changed() const { return m_changed; }

    std::string toXml() const;

private:
    struct Item {
        std::string xml;   // the inner XML of <si>
        std::string text;  // its plain text
    };
    std::vector<Item> m_items;
    std::unordered_map<std::string, int> m_index;  // plain items by text
    bool m_indexed = false;
    bool m_changed = false;
};
