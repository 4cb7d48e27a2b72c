/*
 * Opens a spreadsheet package, keeps its workbook-level XML as pugixml trees and holds edits in
 * memory until saveNew puts the changed parts back. Both factories fill the package and then run
 * init, which resolves relationships into the sheet list and moves the defined names out of the
 * workbook tree. Sheets and styles are parsed on first use. Row insertion and cell deletion change
 * one sheet first, then pass formulas and names through a shared rewriting step. New sheets and
 * styles are appended, so existing indexes stay valid.
 */
#include "excel/xlsx/XlsxWorkbook.h"

#include "excel/xlsx/FormulaRefs.h"
#include "excel/xlsx/XlsxError.h"
#include "excel/xlsx/XmlNodes.h"
#include "excel/xlsx/XmlText.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace {

// Relationship types are recognised by their ending, so the transitional and the strict namespace
// both match. Types written here are kRelTypeBase followed by one of these endings.
constexpr const char* kRelOfficeDocument = "/officeDocument";
constexpr const char* kRelWorksheet = "/worksheet";
constexpr const char* kRelSharedStrings = "/sharedStrings";
constexpr const char* kRelStyles = "/styles";
constexpr const char* kRelCalcChain = "/calcChain";
constexpr const char* kRelTypeBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kTemplateType = "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
constexpr const char* kWorkbookType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr const char* kWorksheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* kSstType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr const char* kDateFormat = "dd.mm.yyyy";

bool endsWith(std::string_view s, std::string_view suffix)
{
    // The size test must come first: for a shorter s the unsigned subtraction would wrap round.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Raises XlsxError naming the part when the XML is malformed or has no root element, so callers
// can use document_element() without a check of their own.
void parse(pugi::xml_document& doc, const std::string& bytes, const std::string& part)
{
    // Whitespace between elements is dropped, so children() can be counted to get indexes, as
    // dateStyle does. Whitespace that is the sole content of an element is kept, because there it
    // may be a value.
    const pugi::xml_parse_result ok =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!ok || !doc.document_element())
        throw XlsxError(QStringLiteral("Пошкоджена частина книги %1: %2")
                            .arg(QString::fromStdString(part), QString::fromUtf8(ok.description())));
}

// Matches whatever namespace prefix the file uses. The result is a null node when nothing matches;
// pugixml gives a null node no children, so callers may loop over the result directly.
pugi::xml_node childNamed(pugi::xml_node parent, const char* local)
{
    for (pugi::xml_node n : parent.children())
        if (std::strcmp(xlsxLocalName(n), local) == 0)
            return n;
    return {};
}

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::string relsPartOf(const std::string& part)
{
    // Without a slash the folder is empty: "workbook.xml" gives "_rels/workbook.xml.rels".
    const size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

// A relationship target resolved against the folder of its source part.
std::string resolveTarget(const std::string& sourcePart, std::string target)
{
    // A leading slash means the path starts at the package root; part names in the package carry
    // no such slash.
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    const size_t slash = sourcePart.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : sourcePart.substr(0, slash);
    // Each "../" drops one folder level, and at the root further ones change nothing. From
    // "xl/workbook.xml", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", while
    // "../custom/a.xml" empties the folder and gives "custom/a.xml".
    while (target.rfind("../", 0) == 0) {
        target.erase(0, 3);
        const size_t up = folder.rfind('/');
        folder = up == std::string::npos ? std::string() : folder.substr(0, up);
    }
    return folder.empty() ? target : folder + "/" + target;
}

// Finds the relationship id under any namespace prefix, since a file need not call it "r". The
// colon is required, so an unprefixed attribute never counts. The pointer belongs to the document
// and lasts no longer than the attribute.
const char* relIdOf(pugi::xml_node sheet)
{
    for (pugi::xml_attribute a : sheet.attributes()) {
        const char* name = a.name();
        const char* colon = std::strchr(name, ':');
        if (colon && std::strcmp(colon + 1, "id") == 0)
            return a.value();
    }
    return "";
}

// Shared by blankPackage and addSheet, so a blank workbook and an added sheet start from the same
// content.
std::string emptySheetXml()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<dimension ref=\"A1\"/><sheetData/>"
           "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
           "</worksheet>";
}

// The minimal parts of a workbook with one empty sheet.
ZipPackage blankPackage(const std::string& sheetName)
{
    // The part names and relationship ids below refer to each other: a renamed part must change in
    // the content types, in the relationships and in its setPart call.
    ZipPackage p;
    p.setPart("[Content_Types].xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/xl/workbook.xml\" ContentType=\""
                  + std::string(kWorkbookType)
                  + "\"/>"
                    "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\""
                  + std::string(kWorksheetType)
                  + "\"/>"
                    "<Override PartName=\"/xl/styles.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                    "</Types>");
    p.setPart("_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                             "<Relationship Id=\"rId1\" "
                             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                             "officeDocument\" Target=\"xl/workbook.xml\"/>"
                             "</Relationships>");
    // The name lands inside a quoted attribute, so it is escaped before the text is joined.
    std::string sheet;
    xmltext::appendEscaped(sheet, sheetName, true);
    p.setPart("xl/workbook.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                 "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                 "<sheets><sheet name=\""
                                     + sheet + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    p.setPart(
        "xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "</Relationships>");
    // The single cellXfs entry is the General format, which gives dateStyle an entry to copy. The
    // first two fills are the ones Excel reserves.
    p.setPart("xl/styles.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"
              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
              "patternType=\"gray125\"/></fill></fills>"
              "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
              "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
              "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
              "</styleSheet>");
    p.setPart("xl/worksheets/sheet1.xml", emptySheetXml());
    return p;
}

}  // namespace

// Trees that stay in memory between calls. Elements this class doesn't know remain in them and are
// written out again with the rest.
struct XlsxWorkbook::Docs {
    pugi::xml_document contentTypes;
    pugi::xml_document workbook;
    pugi::xml_document workbookRels;
    pugi::xml_document styles;
    // Tells an unparsed styles tree from a parsed one; loadStyles sets it only after parsing
    // succeeded.
    bool stylesLoaded = false;
};

// Defined here because the header only declares Docs, and unique_ptr needs the complete type to
// delete it.
XlsxWorkbook::~XlsxWorkbook() = default;

std::unique_ptr<XlsxWorkbook> XlsxWorkbook::open(const QString& path)
{
    // The constructor is private, so make_unique can't call it. If reading or init throws, the
    // half-built book is freed and the caller gets nothing.
    std::unique_ptr<XlsxWorkbook> book(new XlsxWorkbook);
    book->m_package = ZipPackage::read(path);
    book->init();
    return book;
}

std::unique_ptr<XlsxWorkbook> XlsxWorkbook::createBlank(const std::string& sheetName)
{
    std::unique_ptr<XlsxWorkbook> book(new XlsxWorkbook);
    book->m_package = blankPackage(sheetName);
    // The generated package takes the same path as a file, so the later edits need no special case
    // for a blank workbook.
    book->init();
    return book;
}

// Must run once, after m_package is filled and before any other method, since the others rely on
// m_docs and the sheet list. The order inside matters too: the root relationships give the
// workbook part, whose path gives its relationships part and the base for their targets.
void XlsxWorkbook::init()
{
    m_docs = std::make_unique<Docs>();
    if (!m_package.contains("[Content_Types].xml") || !m_package.contains("_rels/.rels"))
        throw XlsxError(QStringLiteral("Файл не є книгою Excel: відсутній опис частин"));
    parse(m_docs->contentTypes, m_package.part("[Content_Types].xml"), "[Content_Types].xml");

    pugi::xml_document rootRels;
    parse(rootRels, m_package.part("_rels/.rels"), "_rels/.rels");
    // The main part is found through its relationship, not assumed to be "xl/workbook.xml". If
    // several match, the last one wins.
    for (pugi::xml_node rel : rootRels.document_element().children())
        if (endsWith(rel.attribute("Type").value(), kRelOfficeDocument))
            m_workbookPart = resolveTarget("", rel.attribute("Target").value());
    if (m_workbookPart.empty())
        throw XlsxError(QStringLiteral("Файл не є книгою Excel: не знайдено основної частини"));
    m_workbookRelsPart = relsPartOf(m_workbookPart);
    parse(m_docs->workbook, m_package.part(m_workbookPart), m_workbookPart);
    parse(m_docs->workbookRels, m_package.part(m_workbookRelsPart), m_workbookRelsPart);

    // Collected in full before the sheets are read, because a sheet element holds only an id and
    // both its path and its kind come from here.
    std::map<std::string, std::pair<std::string, std::string>> rels;  // id -> type, part
    for (pugi::xml_node rel : m_docs->workbookRels.document_element().children()) {
        const std::string id = rel.attribute("Id").value();
        const std::string type = rel.attribute("Type").value();
        const std::string target = resolveTarget(m_workbookPart, rel.attribute("Target").value());
        rels[id] = {type, target};
        if (endsWith(type, kRelSharedStrings))
            m_sstPart = target;
        else if (endsWith(type, kRelStyles))
            m_stylesPart = target;
        // Keeps the counter above every numbered id: after "rId3" and "rId7" it is 8. An id
        // without digits after "rId" counts as 0 and can't lower it.
        if (id.rfind("rId", 0) == 0)
            m_nextRelId = std::max(m_nextRelId, std::atoi(id.c_str() + 3) + 1);
    }

    pugi::xml_node wb = m_docs->workbook.document_element();
    for (pugi::xml_node s : childNamed(wb, "sheets").children()) {
        SheetEntry e;
        e.name = s.attribute("name").value();
        e.relId = relIdOf(s);
        const auto rel = rels.find(e.relId);
        // A sheet with no matching relationship, or with one of another kind such as a chart
        // sheet, still gets an entry. Leaving it out would shift the indexes of the sheets after
        // it.
        if (rel != rels.end()) {
            e.part = rel->second.second;
            e.isWorksheet = endsWith(rel->second.first, kRelWorksheet);
        } else {
            e.isWorksheet = false;
        }
        m_sheets.push_back(std::move(e));
    }
    // From here on m_names is the only holder of the names. They leave the tree and saveNew builds
    // the element anew, so edits made through names() are what gets written.
    if (pugi::xml_node dn = childNamed(wb, "definedNames")) {
        for (pugi::xml_node n : dn.children()) {
            DefinedName name;
            name.name = n.attribute("name").value();
            name.text = n.text().get();
            for (pugi::xml_attribute a : n.attributes()) {
                if (std::strcmp(a.name(), "name") == 0)
                    continue;
                // This number is a sheet's position in the list. It stays right because sheets are
                // only ever appended.
                if (std::strcmp(a.name(), "localSheetId") == 0) {
                    name.localSheet = a.as_int(-1);
                    continue;
                }
                // Kept as escaped text with a leading space, ready for saveNew to insert
                // unchanged.
                xlsxAppendAttribute(name.otherAttrs, a);
            }
            m_names.push_back(std::move(name));
        }
        wb.remove_child(dn);
    }
    // The relationship may name a part the package lacks; the table then stays as constructed and
    // m_hadSst stays false.
    if (!m_sstPart.empty() && m_package.contains(m_sstPart)) {
        m_sst.load(m_package.part(m_sstPart));
        m_hadSst = true;
    }
}

// A name goes unquoted only if it is not empty, doesn't start with a digit, has just ASCII
// letters, digits, "_" and ".", and can't be read as a cell address. "2024" and "My data" are
// therefore quoted.
std::string XlsxWorkbook::sheetReferenceName(int index) const
{
    const std::string& name = sheetName(index);
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    // The test is per byte, so a UTF-8 name with letters outside ASCII, such as a Cyrillic one, is
    // quoted.
    for (char c : name) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
        plain = plain && ok;
    }
    cellref::Cell probe;
    if (plain && !cellref::parseCell(name, probe))
        return name;
    return formularefs::quoted(name, '\'');
}

int XlsxWorkbook::sheetIndex(std::string_view name) const
{
    for (int i = 0; i < sheetCount(); ++i)
        if (formularefs::sameSheet(m_sheets[size_t(i)].name, name))
            return i;
    return -1;
}

// An index outside the list raises std::out_of_range through at(). The returned reference survives
// addSheet, because the vector moves the owning pointers and not the sheets.
XlsxSheet& XlsxWorkbook::sheet(int index)
{
    SheetEntry& e = m_sheets.at(size_t(index));
    if (!e.loaded) {
        if (!e.isWorksheet || !m_package.contains(e.part))
            throw XlsxError(QStringLiteral("Аркуш \"%1\" не є робочим аркушем").arg(QString::fromStdString(e.name)));
        // The entry takes the sheet only after load succeeds, so a failed load leaves it unloaded
        // and a later call tries again.
        auto sheet = std::make_unique<XlsxSheet>();
        sheet->load(m_package.part(e.part));
        e.loaded = std::move(sheet);
    }
    return *e.loaded;
}

int XlsxWorkbook::addSheet(const std::string& name)
{
    int number = 1;
    std::string part;
    // The sheet list is checked as well as the package: a sheet added earlier has no part in the
    // package until saveNew, and its path would otherwise be handed out twice.
    do {
        part = "xl/worksheets/sheet" + std::to_string(number++) + ".xml";
    } while (m_package.contains(part)
             || std::any_of(m_sheets.begin(), m_sheets.end(), [&](const SheetEntry& e) { return e.part == part; }));
    const std::string relId = "rId" + std::to_string(m_nextRelId++);

    pugi::xml_node rels = m_docs->workbookRels.document_element();
    pugi::xml_node rel = rels.append_child("Relationship");
    rel.append_attribute("Id").set_value(relId.c_str());
    rel.append_attribute("Type").set_value((std::string(kRelTypeBase) + kRelWorksheet).c_str());
    // The leading slash makes the target absolute, so it doesn't depend on the workbook part's
    // folder.
    rel.append_attribute("Target").set_value(("/" + part).c_str());

    pugi::xml_node types = m_docs->contentTypes.document_element();
    pugi::xml_node over = types.append_child("Override");
    over.append_attribute("PartName").set_value(("/" + part).c_str());
    over.append_attribute("ContentType").set_value(kWorksheetType);

    pugi::xml_node sheets = childNamed(m_docs->workbook.document_element(), "sheets");
    // Sheet ids are unrelated to positions and may have gaps: with ids 1 and 4 the new sheet gets
    // 5.
    int sheetId = 0;
    for (pugi::xml_node s : sheets.children())
        sheetId = std::max(sheetId, s.attribute("sheetId").as_int());
    // The new element takes its parent's prefix; without it, in a prefixed file, it would fall
    // outside the spreadsheet namespace.
    const std::string prefix = xlsxPrefix(sheets);
    pugi::xml_node s = sheets.append_child((prefix + "sheet").c_str());
    s.append_attribute("name").set_value(name.c_str());
    s.append_attribute("sheetId").set_value(sheetId + 1);
    s.append_attribute("r:id").set_value(relId.c_str());
    // The attribute above uses the prefix "r", which must be declared even if the file binds the
    // relationships namespace to another one.
    if (!m_docs->workbook.document_element().attribute("xmlns:r"))
        m_docs->workbook.document_element().append_attribute("xmlns:r").set_value(kRelTypeBase);

    SheetEntry e;
    e.name = name;
    e.relId = relId;
    e.part = part;
    // Loaded at once, since the package has no bytes for sheet() to read; being loaded also makes
    // saveNew write it.
    e.loaded = std::make_unique<XlsxSheet>();
    e.loaded->load(emptySheetXml());
    m_sheets.push_back(std::move(e));
    return sheetCount() - 1;
}

// Does nothing after the first success, so style edits already made in the tree are not
// overwritten by a second parse.
void XlsxWorkbook::loadStyles()
{
    if (m_docs->stylesLoaded)
        return;
    if (m_stylesPart.empty() || !m_package.contains(m_stylesPart))
        throw XlsxError(QStringLiteral("У книзі відсутні стилі клітинок"));
    parse(m_docs->styles, m_package.part(m_stylesPart), m_stylesPart);
    m_docs->stylesLoaded = true;
}

// Returns an index into cellXfs. The given style itself comes back when it has a format other than
// General (id 0) or when the table is empty.
int XlsxWorkbook::dateStyle(int style)
{
    // Besides saving time, the cache keeps repeated calls for one style from appending a new copy
    // each time.
    if (const auto found = m_dateStyles.find(style); found != m_dateStyles.end())
        return found->second;
    loadStyles();
    pugi::xml_node root = m_docs->styles.document_element();
    pugi::xml_node cellXfs = childNamed(root, "cellXfs");
    std::vector<pugi::xml_node> xfs;
    for (pugi::xml_node xf : cellXfs.children())
        xfs.push_back(xf);
    if (xfs.empty())
        return m_dateStyles[style] = style;
    // An index outside the table is judged by the first entry, which is then also the one copied.
    const pugi::xml_node xf = style >= 0 && size_t(style) < xfs.size() ? xfs[size_t(style)] : xfs[0];
    const int numFmt = xf.attribute("numFmtId").as_int(0);
    if (numFmt != 0)
        return m_dateStyles[style] = style;

    // A custom day.month.year format, added once.
    pugi::xml_node numFmts = childNamed(root, "numFmts");
    // Custom format ids start at 164, as lower ones are kept for built-in formats. With none
    // defined the new id is 163 + 1 = 164; with 170 as the highest it is 171.
    int fmtId = -1, maxId = 163;
    for (pugi::xml_node f : numFmts.children()) {
        maxId = std::max(maxId, f.attribute("numFmtId").as_int());
        if (std::strcmp(f.attribute("formatCode").value(), kDateFormat) == 0)
            fmtId = f.attribute("numFmtId").as_int();
    }
    const std::string prefix = xlsxPrefix(root);
    if (fmtId < 0) {
        // The schema wants numFmts as the first child of the style sheet, so it is put in front
        // and not appended.
        if (!numFmts)
            numFmts = root.prepend_child((prefix + "numFmts").c_str());
        fmtId = maxId + 1;
        pugi::xml_node f = numFmts.append_child((prefix + "numFmt").c_str());
        f.append_attribute("numFmtId").set_value(fmtId);
        f.append_attribute("formatCode").set_value(kDateFormat);
        if (pugi::xml_attribute count = numFmts.attribute("count"))
            count.set_value(int(std::distance(numFmts.children().begin(), numFmts.children().end())));
        else
            numFmts.append_attribute("count").set_value(1);
    }
    // Copying keeps the font, fill, borders and alignment; only the number format differs. The
    // original is left alone because other cells may use it.
    pugi::xml_node copy = cellXfs.append_copy(xf);
    if (!copy.attribute("numFmtId"))
        copy.append_attribute("numFmtId");
    copy.attribute("numFmtId").set_value(fmtId);
    if (!copy.attribute("applyNumberFormat"))
        copy.append_attribute("applyNumberFormat");
    copy.attribute("applyNumberFormat").set_value(1);
    // The copy sits at the end, so its index is the old size: with 12 entries it becomes number 12
    // and the count 13.
    const int index = int(xfs.size());
    if (pugi::xml_attribute count = cellXfs.attribute("count"))
        count.set_value(index + 1);
    m_stylesChanged = true;
    return m_dateStyles[style] = index;
}

// Calls rewrite(formula, home) for formulas in worksheets and for defined names, where home is the
// sheet that an unqualified reference means. The sheet at sheetIndex is always visited, since its
// own formulas can refer to it without naming it. Loaded sheets skip the text search below,
// because the package bytes may no longer match them.
template <typename Fn>
void XlsxWorkbook::rewriteEverywhere(int sheetIndex, Fn rewrite)
{
    for (int i = 0; i < sheetCount(); ++i) {
        SheetEntry& e = m_sheets[size_t(i)];
        if (!e.isWorksheet)
            continue;
        // Another sheet can point here only through a formula naming a sheet
        // (the name itself may be written as character references).
        if (i != sheetIndex && !e.loaded) {
            if (!m_package.contains(e.part))
                continue;
            const std::string& raw = m_package.part(e.part);
            // A chance match, such as "!" in ordinary text, costs only a needless load. A sheet
            // passed over stays unparsed and keeps its original bytes on save.
            if (raw.find("<f") == std::string::npos || raw.find('!') == std::string::npos)
                continue;
        }
        const std::string home = e.name;
        sheet(i).rewriteFormulas([&](std::string_view f) { return rewrite(f, home); });
    }
    // A defined name lies on no sheet, so its home is empty.
    for (DefinedName& n : m_names)
        n.text = rewrite(n.text, std::string());
}

// The sheet index must be valid, because sheetName doesn't check it. A count of zero or less
// changes nothing.
void XlsxWorkbook::insertRows(int sheetIndex, int at, int count, int blockFirst)
{
    if (count <= 0)
        return;
    // One description of the change serves both the sheet's areas and the formulas, so they shift
    // by the same rule.
    const formularefs::RowInsertion change{sheetName(sheetIndex), at, count, blockFirst};
    sheet(sheetIndex).moveRowsDown(at, count);
    sheet(sheetIndex).adjustAreas(change, sheetName(sheetIndex));
    rewriteEverywhere(sheetIndex, [&](std::string_view f, const std::string& home) {
        return formularefs::applyInsertion(f, home, change);
    });
}

// Works in the order of insertRows: the cells first, then the sheet's own areas, then formulas and
// names across the workbook.
void XlsxWorkbook::deleteCells(int sheetIndex, const cellref::Area& area, bool shiftUp)
{
    const formularefs::CellDeletion change{sheetName(sheetIndex), area, shiftUp};
    sheet(sheetIndex).deleteCells(area, shiftUp);
    sheet(sheetIndex).adjustAreas(change, sheetName(sheetIndex));
    rewriteEverywhere(sheetIndex, [&](std::string_view f, const std::string& home) {
        return formularefs::applyDeletion(f, home, change);
    });
}

// Brings the trees up to date, stores them as parts and writes the package last. The workbook part
// is stored early because nothing after it changes that tree; content types and relationships are
// stored at the end because the shared strings and calculation chain steps still edit them.
QString XlsxWorkbook::saveNew(const std::function<QString(int n)>& nameFor, int compressionLevel)
{
    pugi::xml_node wb = m_docs->workbook.document_element();
    const std::string prefix = xlsxPrefix(wb);

    // The names, placed where the workbook part expects them.
    if (pugi::xml_node old = childNamed(wb, "definedNames"))
        wb.remove_child(old);
    if (!m_names.empty()) {
        // The schema fixes the order sheets, functionGroups, externalReferences, definedNames. The
        // loop leaves the last of these present as the anchor.
        pugi::xml_node after = childNamed(wb, "sheets");
        for (const char* local : {"functionGroups", "externalReferences"})
            if (pugi::xml_node n = childNamed(wb, local))
                after = n;
        pugi::xml_node dn = after ? wb.insert_child_after((prefix + "definedNames").c_str(), after)
                                  : wb.append_child((prefix + "definedNames").c_str());
        for (const DefinedName& n : m_names) {
            std::string xml = "<definedName name=\"";
            xmltext::appendEscaped(xml, n.name, true);
            xml += '"';
            if (n.localSheet >= 0)
                xml += " localSheetId=\"" + std::to_string(n.localSheet) + "\"";
            // Already escaped when init collected it; escaping again would turn "&amp;" into
            // "&amp;amp;".
            xml += n.otherAttrs;
            xml += '>';
            xmltext::appendEscaped(xml, n.text);
            xml += "</definedName>";
            pugi::xml_document frag;
            frag.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
            pugi::xml_node copy = dn.append_copy(frag.document_element());
            // The fragment is parsed without a prefix because it has no declaration for one, so
            // the name is put right after copying.
            if (!prefix.empty())
                copy.set_name((prefix + "definedName").c_str());
        }
    }
    // Formulas are recalculated by the program that opens the workbook.
    pugi::xml_node calcPr = childNamed(wb, "calcPr");
    // calcPr follows definedNames in the schema, so this has to run after the names are in place.
    if (!calcPr) {
        pugi::xml_node after = childNamed(wb, "definedNames");
        if (!after)
            after = childNamed(wb, "sheets");
        calcPr = after ? wb.insert_child_after((prefix + "calcPr").c_str(), after)
                       : wb.append_child((prefix + "calcPr").c_str());
    }
    // Removing first leaves exactly one such attribute, whatever value the file had.
    calcPr.remove_attribute("fullCalcOnLoad");
    calcPr.append_attribute("fullCalcOnLoad").set_value("1");
    m_package.setPart(m_workbookPart, xlsxPartXml(m_docs->workbook));

    // Sheets never loaded keep the bytes they have in the package.
    for (SheetEntry& e : m_sheets)
        if (e.loaded)
            m_package.setPart(e.part, e.loaded->partWriter());

    pugi::xml_node types = m_docs->contentTypes.document_element();
    pugi::xml_node rels = m_docs->workbookRels.document_element();
    if (m_sst.changed()) {
        // The first string table of a workbook needs a relationship and a content type as well as
        // the part itself.
        if (!m_hadSst) {
            m_sstPart = "xl/sharedStrings.xml";
            const std::string relId = "rId" + std::to_string(m_nextRelId++);
            pugi::xml_node rel = rels.append_child("Relationship");
            rel.append_attribute("Id").set_value(relId.c_str());
            rel.append_attribute("Type").set_value((std::string(kRelTypeBase) + kRelSharedStrings).c_str());
            rel.append_attribute("Target").set_value("/xl/sharedStrings.xml");
            pugi::xml_node over = types.append_child("Override");
            over.append_attribute("PartName").set_value("/xl/sharedStrings.xml");
            over.append_attribute("ContentType").set_value(kSstType);
            // Keeps a second save from registering the same part again.
            m_hadSst = true;
        }
        m_package.setPart(m_sstPart, m_sst.toXml());
    }
    if (m_stylesChanged)
        m_package.setPart(m_stylesPart, xlsxPartXml(m_docs->styles));

    // The cached calculation chain would name cells that moved.
    for (pugi::xml_node rel = rels.first_child(); rel;) {
        // Taken before the removal below, after which rel can no longer be used to move on. The
        // inner loop does the same.
        pugi::xml_node next = rel.next_sibling();
        if (endsWith(rel.attribute("Type").value(), kRelCalcChain)) {
            const std::string part = resolveTarget(m_workbookPart, rel.attribute("Target").value());
            m_package.removePart(part);
            for (pugi::xml_node o = types.first_child(); o;) {
                pugi::xml_node nextO = o.next_sibling();
                // Content types write part names with a leading slash, which resolveTarget leaves
                // off. An entry left behind would describe a part that is gone.
                if (o.attribute("PartName").value() == "/" + part)
                    types.remove_child(o);
                o = nextO;
            }
            rels.remove_child(rel);
        }
        rel = next;
    }
    // A template becomes a workbook.
    for (pugi::xml_node o : types.children())
        if (std::strcmp(o.attribute("ContentType").value(), kTemplateType) == 0)
            o.attribute("ContentType").set_value(kWorkbookType);
    m_package.setPart("[Content_Types].xml", xlsxPartXml(m_docs->contentTypes));
    m_package.setPart(m_workbookRelsPart, xlsxPartXml(m_docs->workbookRels));
    return m_package.writeNew(nameFor, compressionLevel);
}
