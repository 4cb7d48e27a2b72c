#include "print/ReportDocument.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <limits>
#include <span>


ReportDocument::ReportDocument() = default;
ReportDocument::~ReportDocument() = default;
ReportDocument::ReportDocument(const ReportDocument&) = default;
ReportDocument::ReportDocument(ReportDocument&&) noexcept = default;
ReportDocument& ReportDocument::operator=(const ReportDocument&) = default;
ReportDocument& ReportDocument::operator=(ReportDocument&&) noexcept = default;

int ReportDocument::fontIndex(const QFont& font)
{
    // A cell's font is mostly a copy of its element's, which shares the
    // font kept here: found without comparing every attribute.
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].isCopyOf(font))
            return int(i);
    }
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i] == font)
            return int(i);
    }
    fonts.push_back(font);
    return int(fonts.size() - 1);
}

namespace {

// The distinct numbers of a page, told apart by their bits so that each
// comes back exactly, in a table of open addressing: a page has a few
// hundred of them among thousands of items.
class PageNumbers {
public:
    explicit PageNumbers(std::vector<double>& numbers) : m_numbers(numbers), m_slots(256, kEmpty) {}

    std::uint32_t numberOf(double value)
    {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        std::uint32_t* slot = find(bits);
        if (*slot == kEmpty) {
            *slot = std::uint32_t(m_numbers.size());
            m_numbers.push_back(value);
            if (2 * m_numbers.size() > m_slots.size())
                grow();
            return std::uint32_t(m_numbers.size() - 1);
        }
        return *slot;
    }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    // The slot of the number with these bits, or the empty one it would take.
    std::uint32_t* find(std::uint64_t bits)
    {
        // The product's top bits: a short decimal's low bits are all zero.
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = std::size_t((bits * 0x9E3779B97F4A7C15ULL) >> m_shift);; slot = (slot + 1) & mask) {
            const std::uint32_t number = m_slots[slot];
            if (number == kEmpty || std::bit_cast<std::uint64_t>(m_numbers[number]) == bits)
                return &m_slots[slot];
        }
    }

    void grow()
    {
        m_slots.assign(2 * m_slots.size(), kEmpty);
        --m_shift;
        for (std::uint32_t number = 0; number < m_numbers.size(); ++number)
            *find(std::bit_cast<std::uint64_t>(m_numbers[number])) = number;
    }

    std::vector<double>& m_numbers;
    std::vector<std::uint32_t> m_slots;
    int m_shift = 64 - 8;  // of 256 slots
};

constexpr int kNumbersPerItem = 5;
// The first block holds a few short pages; each next one twice its
// predecessor, up to blocks of megabytes.
constexpr std::size_t kFirstBlockItems = 4096;
constexpr std::size_t kLargestBlockItems = std::size_t(1) << 18;

template <class Number>
void unpack(const PackedPageItem<Number>* packed, std::size_t count, const std::vector<double>& numbers,
            const TextPool& texts, std::vector<PageItem>& items)
{
    for (const PackedPageItem<Number>& p : std::span(packed, count)) {
        items.push_back({p.kind,
                         QRectF(numbers[p.numbers[0]], numbers[p.numbers[1]], numbers[p.numbers[2]], numbers[p.numbers[3]]),
                         texts.at(p.text).toString(), p.font, p.flags, numbers[p.numbers[4]]});
    }
}

}  // namespace

ReportDocument::ItemBlock& ReportDocument::blockWithRoom(std::size_t items)
{
    if (!m_blocks.empty() && m_blocks.back().capacity() - m_blocks.back().size() >= items)
        return m_blocks.back();
    const std::size_t next = m_blocks.empty() ? kFirstBlockItems
                                              : std::min(kLargestBlockItems, 2 * m_blocks.back().capacity());
    ItemBlock& block = m_blocks.emplace_back();
    block.reserve(std::max(items, next));
    return block;
}

void ReportDocument::addPage(QPageLayout::Orientation orientation, double unitsPerInch,
                             const std::vector<PageItem>& items)
{
    ReportPage& page = pages.emplace_back();
    page.orientation = orientation;
    page.unitsPerInch = unitsPerInch;
    PageNumbers distinct(page.m_numbers);
    ItemBlock& block = blockWithRoom(items.size());
    page.m_block = m_blocks.size() - 1;
    page.m_firstNarrow = block.size();
    std::uint32_t numbers[kNumbersPerItem];
    const auto numbersOf = [&](const PageItem& item) {
        const double values[kNumbersPerItem] = {item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height(),
                                                item.penWidth};
        std::uint32_t largest = 0;
        for (int n = 0; n < kNumbersPerItem; ++n)
            largest = std::max(largest, numbers[n] = distinct.numberOf(values[n]));
        return largest;
    };
    for (const PageItem& item : items) {
        if (numbersOf(item) > std::numeric_limits<std::uint16_t>::max()) {
            // More numbers than 16 bits tell apart: the page keeps its
            // items itself, each number asked for again finds its own.
            block.resize(page.m_firstNarrow);
            page.m_wide.reserve(items.size());
            for (const PageItem& wide : items) {
                numbersOf(wide);
                page.m_wide.push_back({m_textNumbers.numberOf(wide.text, m_texts), std::int32_t(wide.flags),
                                       std::int16_t(wide.font), wide.kind,
                                       {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]}});
            }
            return;
        }
        block.push_back({m_textNumbers.numberOf(item.text, m_texts), std::int32_t(item.flags), std::int16_t(item.font),
                         item.kind,
                         {std::uint16_t(numbers[0]), std::uint16_t(numbers[1]), std::uint16_t(numbers[2]),
                          std::uint16_t(numbers[3]), std::uint16_t(numbers[4])}});
    }
    page.m_narrowCount = items.size();
}

std::vector<PageItem> ReportDocument::pageItems(int page) const
{
    const ReportPage& p = pages.at(std::size_t(page));
    std::vector<PageItem> items;
    items.reserve(std::size_t(p.itemCount()));
    if (p.m_narrowCount > 0)
        unpack(m_blocks[p.m_block].data() + p.m_firstNarrow, p.m_narrowCount, p.m_numbers, m_texts, items);
    unpack(p.m_wide.data(), p.m_wide.size(), p.m_numbers, m_texts, items);
    return items;
}

QStringList ReportDocument::pageTexts(int page) const
{
    QStringList texts;
    for (const PageItem& item : pageItems(page)) {
        if (item.kind == PageItem::Kind::Text)
            texts << item.text;
    }
    return texts;
}

namespace {

// Whether a text can be drawn glyph by glyph: letters, digits and signs of
// the Latin and Cyrillic alphabets only, which take no shaping (no joining,
// no combining marks), and no trailing blank, which a laid-out line would
// leave out of its width.
bool plainText(QStringView text)
{
    if (text.isEmpty() || text.back() == QLatin1Char(' '))
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u < 0x250) || (u >= 0x400 && u < 0x483)
                           || (u >= 0x48A && u < 0x500) || (u >= 0x2010 && u < 0x2045) || u == 0x20AC || u == 0x2116;
        if (!plain)
            return false;
    }
    return true;
}

// Paints the items of pages. A text on one line is laid out by the painter
// as a paragraph of its own (script runs, shaping, line breaking) for each
// cell of a register, which is most of a print's time; a plain text is
// placed instead as the font's glyphs by their advances, where the
// painter would put its line, and the glyphs of a page are drawn as one run
// per font once its items are painted (a PDF then holds one text object
// per font and page instead of one per cell). Any other text goes the
// painter's way.
class PagePainter {
public:
    PagePainter(const ReportDocument& doc, QPainter& painter) : m_doc(doc), m_painter(painter)
    {
        m_fonts.resize(doc.fonts.size());
    }

    void paint(int page, double dotsPerInchX, double dotsPerInchY)
    {
        const ReportPage& p = m_doc.pages.at(std::size_t(page));
        const double sx = dotsPerInchX / p.unitsPerInch;
        const double sy = dotsPerInchY / p.unitsPerInch;
        auto toDevice = [&](const QRectF& r) {
            return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
        };
        int currentFont = -1;
        double currentPen = -1;
        m_painter.setBrush(Qt::NoBrush);
        for (const PageItem& item : m_doc.pageItems(page)) {
            switch (item.kind) {
            case PageItem::Kind::Text:
                if (placeGlyphs(toDevice(item.rect), item.flags, item.text, item.font))
                    break;
                if (item.font != currentFont) {
                    m_painter.setFont(m_doc.fonts.at(std::size_t(item.font)));
                    currentFont = item.font;
                }
                m_painter.drawText(toDevice(item.rect), item.flags, item.text);
                break;
            case PageItem::Kind::Line:
            case PageItem::Kind::Rect:
                if (item.penWidth != currentPen) {
                    QPen pen(Qt::black);
                    pen.setWidthF(item.penWidth * sx);
                    pen.setCapStyle(Qt::SquareCap);
                    m_painter.setPen(pen);
                    currentPen = item.penWidth;
                }
                if (item.kind == PageItem::Kind::Line)
                    m_painter.drawLine(QPointF(item.rect.left() * sx, item.rect.top() * sy),
                                       QPointF(item.rect.right() * sx, item.rect.bottom() * sy));
                else
                    m_painter.drawRect(toDevice(item.rect));
                break;
            }
        }
        for (DeviceFont& f : m_fonts) {
            if (f.glyphs.isEmpty())
                continue;
            QGlyphRun run;
            run.setRawFont(f.raw);
            run.setGlyphIndexes(f.glyphs);
            run.setPositions(f.positions);
            m_painter.drawGlyphRun(QPointF(0, 0), run);
            f.glyphs.clear();
            f.positions.clear();
        }
    }

private:
    // A font as the painter's device has it: its glyphs and the metrics its
    // lines are placed by.
    struct DeviceFont {
        bool made = false;
        QRawFont raw;
        double ascent = 0;
        double height = 0;  // of one line, without leading, as the painter places a single line
        QList<quint32> glyphs;      // placed on the page, not drawn yet
        QList<QPointF> positions;  // their baselines' starts on the page
    };

    DeviceFont& deviceFont(int index)
    {
        DeviceFont& f = m_fonts[std::size_t(index)];
        if (!f.made) {
            f.made = true;
            const QFont font(m_doc.fonts[std::size_t(index)], m_painter.device());
            f.raw = QRawFont::fromFont(font);
            const QFontMetricsF metrics(font, m_painter.device());
            f.ascent = metrics.ascent();
            f.height = metrics.ascent() + metrics.descent();
        }
        return f;
    }

    // Places a plain one-line text where the painter's own layout puts it;
    // false (nothing placed) for any other text, or one the font lacks a
    // glyph for, which the painter takes from another font.
    bool placeGlyphs(const QRectF& r, int flags, const QString& text, int font)
    {
        if (!(flags & Qt::TextSingleLine) || !plainText(text))
            return false;
        DeviceFont& f = deviceFont(font);
        if (!f.raw.isValid())
            return false;
        m_glyphs = f.raw.glyphIndexesForString(text);
        if (m_glyphs.size() != text.size() || m_glyphs.contains(0u))
            return false;
        m_advances = f.raw.advancesForGlyphIndexes(m_glyphs, QRawFont::KernedAdvances);
        double width = 0;
        for (const QPointF& advance : m_advances)
            width += advance.x();
        double x = r.left();
        if (flags & Qt::AlignRight)
            x = r.right() - width;
        else if (flags & Qt::AlignHCenter)
            x = r.left() + (r.width() - width) / 2;
        double y = r.top();
        if (flags & Qt::AlignVCenter)
            y += (r.height() - f.height) / 2;
        else if (flags & Qt::AlignBottom)
            y = r.bottom() - f.height;
        const double baseline = y + f.ascent;
        f.glyphs.append(m_glyphs);
        for (const QPointF& advance : m_advances) {
            f.positions.append(QPointF(x, baseline));
            x += advance.x();
        }
        return true;
    }

    const ReportDocument& m_doc;
    QPainter& m_painter;
    std::vector<DeviceFont> m_fonts;
    QList<quint32> m_glyphs;
    QList<QPointF> m_advances;
};

}  // namespace

void ReportDocument::paintPage(QPainter& painter, int page, double dotsPerInchX, double dotsPerInchY) const
{
    PagePainter(*this, painter).paint(page, dotsPerInchX, dotsPerInchY);
}

void ReportDocument::paint(QPagedPaintDevice& device) const
{
    if (pages.empty())
        return;
    device.setPageOrientation(pages.front().orientation);
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PagePainter pagePainter(*this, painter);
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            device.newPage();
        painter.setPen(Qt::black);
        pagePainter.paint(i, device.logicalDpiX(), device.logicalDpiY());
    }
}

bool ReportDocument::writePdf(const QString& path, QString* error) const
{
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("Не вдалося записати файл %1: %2").arg(path, probe.errorString());
            return false;
        }
    }
    QPdfWriter writer(path);
    writer.setTitle(caption);
    writer.setCreator(QStringLiteral("TORVENIX"));
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     pages.empty() ? QPageLayout::Portrait : pages.front().orientation,
                                     QMarginsF(0, 0, 0, 0)));
    if (pages.empty()) {
        // A PDF needs a page; an empty print gives one blank page.
        QPainter painter(&writer);
        return true;
    }
    paint(writer);
    return true;
}
