#pragma once

#include <string>
#include <vector>

// The report templates: one per register, a sheet per grid, a column per
// field the register writes.
namespace templates {

enum class Kind { Text, Code, Money, Date };

struct Column {
    std::string field;
    std::string caption;
    Kind kind = Kind::Text;
    double width = 10;
    bool total = false;  // summed in the totals row
};

struct Sheet {
    std::string name;
    std::string title;
    std::vector<Column> columns;
};

struct Template {
    std::string file;  // "Urzb.xltx"
    std::vector<Sheet> sheets;
};

const std::vector<Template>& allTemplates();

}  // namespace templates
