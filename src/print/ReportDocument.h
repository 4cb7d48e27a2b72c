#pragma once

#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <memory>
#include <memory_resource>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// The finished pages of a print: positioned texts, lines and frames in
// layout units from the paper's top left corner. Built once by the engine,
// then painted as often as needed (preview, printer, PDF) at the device's
// own resolution.
struct PageItem {
    enum class Kind { Text, Line, Rect };
    Kind kind = Kind::Text;
    QRectF rect;        // a line runs from topLeft to bottomRight
    QString text;
    int font = -1;      // index into ReportDocument::fonts
    int flags = 0;      // Qt alignment flags of a text
    double penWidth = 1;
};

struct ReportPage {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double unitsPerInch = 96;
    std::pmr::vector<PageItem> items;
};

class PageItemMemory;

class ReportDocument {
public:
    QString caption;
    // Where the engine lays out the pages' items (PageItemMemory.h); it
    // outlives the pages, and a copy's pages hold their items on the heap.
    std::shared_ptr<PageItemMemory> itemMemory;
    std::vector<ReportPage> pages;
    std::vector<QFont> fonts;

    int pageCount() const { return int(pages.size()); }
    int fontIndex(const QFont& font);
    // Every text of a page, in drawing order (for checks and searches).
    QStringList pageTexts(int page) const;

    // Paints all pages onto a printer or a PDF writer whose painting starts
    // at the paper's corner (full page). The device's orientation follows
    // the first page.
    void paint(QPagedPaintDevice& device) const;
    void paintPage(QPainter& painter, int page, double dotsPerInchX, double dotsPerInchY) const;
    // A4 PDF; false with the reason in `error` when the file cannot be written.
    bool writePdf(const QString& path, QString* error = nullptr) const;
};
