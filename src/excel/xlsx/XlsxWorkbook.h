#pragma once

#include "excel/xlsx/CellRef.h"
#include "excel/xlsx/SharedStrings.h"
#include "excel/xlsx/XlsxSheet.h"
#include "excel/xlsx/ZipPackage.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A workbook read from a template (.xltx or .xlsx) or made blank, changed in
// memory and written as a new .xlsx. Only the parts the changes touch are
// rewritten: the changed sheets, the shared strings, the workbook part with
// its names and, when a date needs a date format, the styles; the cached
// calculation chain is dropped so that the program that opens the file
// recalculates.
class XlsxWorkbook {
public:
    struct DefinedName {
        std::string name;
        int localSheet = -1;     // the sheet a local name belongs to, or -1
        std::string text;        // the reference or constant, without "="
        std::string otherAttrs;  // further attributes, as written
    };

    // Raises XlsxError when the file is no workbook.
    static std::unique_ptr<XlsxWorkbook> open(const QString& path);
    // A workbook of one empty sheet.
    static std::unique_ptr<XlsxWorkbook> createBlank(const std::string& sheetName);

    int sheetCount() const { return int(m_sheets.size()); }
    const std::string& sheetName(int index) const { return m_sheets[size_t(index)].name; }
    // The name as references write it: quoted when it needs quotes.
    std::string sheetReferenceName(int index) const;
    // The sheet's index by name (letter case ignored), or -1.
    int sheetIndex(std::string_view name) const;
    // Loaded on first use and written back on save. Raises XlsxError for a
    // chart sheet or a damaged part.
    XlsxSheet& sheet(int index);
    // A new empty sheet at the end; returns its index.
    int addSheet(const std::string& name);

    std::vector<DefinedName>& names() { return m_names; }
    SharedStrings& sharedStrings() { return m_sst; }

    // A style that shows dates: the given one when its number format already
    // is a date or any other explicit format, otherwise a copy of it with the
    // day.month.year format.
    int dateStyle(int style);

    // Room for `count` rows before row `at` of a sheet: the rows move down and
    // every formula, name, merged area and range that points at them follows.
    void insertRows(int sheetIndex, int at, int count, int blockFirst);
    // Removes the cells of an area; the cells below (or right) move in.
    void deleteCells(int sheetIndex, const cellref::Area& area, bool shiftUp);

    // Writes a new .xlsx under the first free name of nameFor(1),
    // nameFor(2), ..., never in the place of anything (ZipPackage::writeNew),
    // and returns that name. Raises XlsxError, or DbfError when the file
    // cannot be made or named.
    QString saveNew(const std::function<QString(int n)>& nameFor, int compressionLevel = 6);

    // The bytes the parts read from the file took once expanded: the parts
    // the workbook needed, never the others (ZipPackage).
    std::uint64_t expandedBytes() const { return m_package.expandedBytes(); }

    ~XlsxWorkbook();

private:
    struct SheetEntry {
        std::string name;
        std::string relId;
        std::string part;  // the part's path in the package
        bool isWorksheet = true;
        std::unique_ptr<XlsxSheet> loaded;
    };

    XlsxWorkbook() = default;
    void init();
    void loadStyles();
    template <typename Fn>
    void rewriteEverywhere(int sheetIndex, Fn rewrite);

    ZipPackage m_package;
    std::string m_workbookPart;
    std::string m_workbookRelsPart;
    std::string m_sstPart;
    std::string m_stylesPart;
    bool m_hadSst = false;
    struct Docs;
    std::unique_ptr<Docs> m_docs;
    std::vector<SheetEntry> m_sheets;
    std::vector<DefinedName> m_names;
    SharedStrings m_sst;
    std::map<int, int> m_dateStyles;
    bool m_stylesChanged = false;
    int m_nextRelId = 1;
};
