#pragma once

#include "excel/xlsx/CellRef.h"
#include "excel/xlsx/FormulaRefs.h"
#include "excel/xlsx/ZipPackage.h"

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One cell as the worksheet part stores it. A filled sheet holds hundreds of
// thousands of them, nearly all a value and a style; the formula and the
// attributes kept as written live apart, so that a plain cell stays small.
struct XlsxCell {
    enum class Type : unsigned char { None, Number, Shared, Bool, Error, Str, Inline, IsoDate };
    struct Extra {
        std::string formula;       // without "="; empty for none
        std::string formulaAttrs;  // further attributes of <f>, as written (` t="array"`, ` aca="1"`)
        std::string formulaRef;    // the range of an array formula
        std::string attrs;         // further attributes of <c>, as written
    };

    int column = 0;
    int style = 0;
    Type type = Type::None;
    std::string value;  // the <v> text; for Inline the inner XML of <is>
    std::unique_ptr<Extra> extra;  // none for a plain cell

    XlsxCell() = default;
    XlsxCell(const XlsxCell& other)
        : column(other.column), style(other.style), type(other.type), value(other.value),
          extra(other.extra ? std::make_unique<Extra>(*other.extra) : nullptr)
    {
    }
    XlsxCell& operator=(const XlsxCell& other)
    {
        if (this != &other)
            *this = XlsxCell(other);
        return *this;
    }
    XlsxCell(XlsxCell&&) noexcept = default;
    XlsxCell& operator=(XlsxCell&&) noexcept = default;

    bool hasFormula() const { return extra && !extra->formula.empty(); }
    Extra& ensureExtra()
    {
        if (!extra)
            extra = std::make_unique<Extra>();
        return *extra;
    }
    bool hasContent() const { return type != Type::None || hasFormula(); }
    void clearContent()
    {
        type = Type::None;
        value.clear();
        if (extra) {
            extra->formula.clear();
            extra->formulaAttrs.clear();
            extra->formulaRef.clear();
        }
    }
};

struct XlsxRow {
    int number = 0;
    std::string attrs;  // the attributes of <row> other than r and spans, as written
    std::vector<XlsxCell> cells;  // ordered by column
};

// A worksheet: the rows and cells in a light model for fast filling, the rest
// of the part (columns, merged cells, page setup, ...) as XML kept as it was.
class XlsxSheet {
public:
    // Parses the part; shared formulas are written out per cell so that each
    // cell can move on its own. Raises XlsxError.
    void load(std::string_view xml);
    // The part as it is written into the package; it reads the rows as they
    // stand then, so the sheet must live until the package is written.
    std::shared_ptr<const ZipPartWriter> partWriter();

    std::vector<XlsxRow>& rows() { return m_rows; }
    const std::vector<XlsxRow>& rows() const { return m_rows; }
    const XlsxRow* findRow(int number) const;
    XlsxRow* findRow(int number);
    // The row, inserted in order when missing.
    XlsxRow& row(int number);
    // Rows first .. first + count - 1 all present; returns the index of the first.
    size_t ensureRows(int first, int count);
    const XlsxCell* findCell(int row, int column) const;
    static XlsxCell& cell(XlsxRow& row, int column);

    // The used range: the rectangle of every cell element. False when empty.
    bool usedRange(cellref::Area& area) const;

    // Rows from `at` on move down by `count`; the cells only (formulas are
    // rewritten by the workbook, which knows every sheet).
    void moveRowsDown(int at, int count);
    // Row `row`, columns 1 to lastColumn, copied onto the next count - 1 rows
    // with its styles, row height and formulas (relative references moved);
    // merged areas of that row are repeated on every copy. Each copy makes
    // room for `cellsPerRow` cells at once, the cells it will hold once its
    // values are written, so that writing them moves nothing.
    void fillDown(int row, int lastColumn, int count, size_t cellsPerRow = 0);
    // Removes the cells of the area and moves the cells below (or to the right)
    // into its place; whole rows (or columns) take their heights (widths) along.
    void deleteCells(const cellref::Area& area, bool shiftUp);

    // Rewrites every formula of the sheet's cells.
    void rewriteFormulas(const std::function<std::string(std::string_view)>& rewrite);
    // Merged cells, conditional formats, validations, hyperlinks, page breaks.
    void adjustAreas(const formularefs::RowInsertion& change, std::string_view sheetName);
    void adjustAreas(const formularefs::CellDeletion& change, std::string_view sheetName);

    // The centre part of the page header or footer ("&C" section of the odd pages).
    std::string centerSection(bool header) const;
    void setCenterSection(bool header, std::string_view text);

private:
    pugi::xml_node root() const { return m_doc.document_element(); }
    pugi::xml_node child(const char* local) const;
    pugi::xml_node ensureChild(const char* local);

    pugi::xml_document m_doc;
    std::string m_prefix;  // the namespace prefix of the part's elements ("" or "x:")
    std::vector<XlsxRow> m_rows;
};
