#include "print/ReportDocument.h"

#include "core/files/SafeFiles.h"
#include "dbf/DbfError.h"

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

// Tops and styles told apart by their bits, so that each comes back exactly.
struct TopBits {
    static std::uint64_t hash(double top) { return std::bit_cast<std::uint64_t>(top) * 0x9E3779B97F4A7C15ULL; }
    static bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
};

struct StyleBits {
    static std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }
    static std::uint64_t hash(const PageItemStyle& s)
    {
        std::uint64_t h = 0;
        for (const std::uint64_t v : {bits(s.x), bits(s.width), bits(s.height), bits(s.penWidth),
                                      std::uint64_t(std::uint32_t(s.flags)) << 24
                                          ^ std::uint64_t(std::uint16_t(s.font)) << 8 ^ std::uint64_t(s.kind)})
            h = (h ^ v) * 0x9E3779B97F4A7C15ULL;
        return h;
    }
    static bool same(const PageItemStyle& a, const PageItemStyle& b)
    {
        return bits(a.x) == bits(b.x) && bits(a.width) == bits(b.width) && bits(a.height) == bits(b.height)
               && bits(a.penWidth) == bits(b.penWidth) && a.flags == b.flags && a.font == b.font && a.kind == b.kind;
    }
};

// The distinct tops or styles of a page in a table of open addressing, found
// by the top bits of their hash: a page has a few hundred of them among
// thousands of items. The table and the values found are the document's,
// kept from page to page, so that a page costs no allocation of its own.
template <class Value, class Bits>
class PageDistinct {
public:
    PageDistinct(std::vector<Value>& values, std::vector<std::uint32_t>& table) : m_values(values), m_slots(table)
    {
        m_values.clear();
        m_slots.assign(256, kEmpty);
    }

    std::uint32_t numberOf(const Value& value)
    {
        std::uint32_t* slot = find(value, Bits::hash(value));
        if (*slot == kEmpty) {
            *slot = std::uint32_t(m_values.size());
            m_values.push_back(value);
            if (2 * m_values.size() > m_slots.size())
                grow();
            return std::uint32_t(m_values.size() - 1);
        }
        return *slot;
    }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    // The slot of this value, or the empty one it would take.
    std::uint32_t* find(const Value& value, std::uint64_t hash)
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = std::size_t(hash >> m_shift);; slot = (slot + 1) & mask) {
            const std::uint32_t number = m_slots[slot];
            if (number == kEmpty || Bits::same(m_values[number], value))
                return &m_slots[slot];
        }
    }

    void grow()
    {
        m_slots.assign(2 * m_slots.size(), kEmpty);
        --m_shift;
        for (std::uint32_t number = 0; number < m_values.size(); ++number)
            *find(m_values[number], Bits::hash(m_values[number])) = number;
    }

    std::vector<Value>& m_values;
    std::vector<std::uint32_t>& m_slots;
    int m_shift = 64 - 8;  // of 256 slots
};

// The first block holds a few short pages; each next one twice its
// predecessor, up to blocks of megabytes.
constexpr std::size_t kFirstBlockItems = 4096;
constexpr std::size_t kLargestBlockItems = std::size_t(1) << 19;

template <class Number>
void unpack(const PackedPageItem<Number>* packed, std::size_t count, const std::vector<double>& tops,
            const std::vector<PageItemStyle>& styles, const TextPool& texts, std::vector<PageItem>& items)
{
    for (const PackedPageItem<Number>& p : std::span(packed, count)) {
        const PageItemStyle& s = styles[p.style];
        items.push_back({s.kind, QRectF(s.x, tops[p.top], s.width, s.height), texts.at(p.text).toString(), s.font,
                         s.flags, s.penWidth});
    }
}

}  // namespace

ReportDocument::ItemBlock& ReportDocument::blockWithRoom(std::size_t items)
{
    if (!m_blocks.empty() && m_blocks.back().capacity() - m_blocks.back().size() >= items)
        return m_blocks.back();
    const std::size_t next =
        m_blocks.empty() ? kFirstBlockItems : std::min(kLargestBlockItems, 2 * m_blocks.back().capacity());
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
    PageDistinct<double, TopBits> tops(m_tops, m_topSlots);
    PageDistinct<PageItemStyle, StyleBits> styles(m_styles, m_styleSlots);
    ItemBlock& block = blockWithRoom(items.size());
    page.m_block = m_blocks.size() - 1;
    page.m_firstNarrow = block.size();
    const auto pack = [&](const PageItem& item) {
        return PackedPageItem<std::uint32_t>{m_textNumbers.numberOf(item.text, m_texts), tops.numberOf(item.rect.y()),
                                             styles.numberOf({item.rect.x(), item.rect.width(), item.rect.height(),
                                                              item.penWidth, std::int32_t(item.flags),
                                                              std::int16_t(item.font), item.kind})};
    };
    constexpr std::uint32_t kNarrow = std::numeric_limits<std::uint16_t>::max();
    bool narrow = true;
    for (const PageItem& item : items) {
        const PackedPageItem<std::uint32_t> packed = pack(item);
        if (packed.top > kNarrow || packed.style > kNarrow) {
            narrow = false;
            break;
        }
        block.push_back({packed.text, std::uint16_t(packed.top), std::uint16_t(packed.style)});
    }
    if (narrow) {
        page.m_narrowCount = items.size();
    } else {
        // More tops or styles than 16 bits tell apart: the page keeps its
        // items itself, each asked for again finds its own number.
        block.resize(page.m_firstNarrow);
        page.m_wide.reserve(items.size());
        for (const PageItem& wide : items)
            page.m_wide.push_back(pack(wide));
    }
    // The page keeps what it found in lists of their own size.
    page.m_tops.assign(m_tops.begin(), m_tops.end());
    page.m_styles.assign(m_styles.begin(), m_styles.end());
}

std::vector<PageItem> ReportDocument::pageItems(int page) const
{
    const ReportPage& p = pages.at(std::size_t(page));
    std::vector<PageItem> items;
    items.reserve(std::size_t(p.itemCount()));
    if (p.m_narrowCount > 0)
        unpack(m_blocks[p.m_block].data() + p.m_firstNarrow, p.m_narrowCount, p.m_tops, p.m_styles, m_texts, items);
    unpack(p.m_wide.data(), p.m_wide.size(), p.m_tops, p.m_styles, m_texts, items);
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
        double height = 0;         // of one line, without leading, as the painter places a single line
        QList<quint32> glyphs;     // placed on the page, not drawn yet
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
    // Written beside the chosen name and renamed over it: an earlier print
    // someone has open stays whole, and a link, a pipe or a file marked
    // read-only at the name is refused as it stands.
    const auto write = [this](int fd) {
        QFile out;
        if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return false;
        {
            QPdfWriter writer(&out);
            writer.setTitle(caption);
            writer.setCreator(QStringLiteral("TORVENIX"));
            writer.setResolution(600);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                             pages.empty() ? QPageLayout::Portrait : pages.front().orientation,
                                             QMarginsF(0, 0, 0, 0)));
            if (pages.empty()) {
                // A PDF needs a page; an empty print gives one blank page.
                QPainter painter(&writer);
            } else {
                paint(writer);
            }
        }
        return out.flush() && out.error() == QFileDevice::NoError;
    };
    try {
        safefiles::writeWholeFile(path, write);
    } catch (const DbfError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}
