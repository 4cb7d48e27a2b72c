#include "print/ReportDocument.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

int ReportDocument::fontIndex(const QFont& font)
{
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i] == font)
            return int(i);
    }
    fonts.push_back(font);
    return int(fonts.size() - 1);
}

QStringList ReportDocument::pageTexts(int page) const
{
    QStringList texts;
    for (const PageItem& item : pages.at(std::size_t(page)).items) {
        if (item.kind == PageItem::Kind::Text)
            texts << item.text;
    }
    return texts;
}

void ReportDocument::paintPage(QPainter& painter, int page, double dotsPerInchX, double dotsPerInchY) const
{
    const ReportPage& p = pages.at(std::size_t(page));
    const double sx = dotsPerInchX / p.unitsPerInch;
    const double sy = dotsPerInchY / p.unitsPerInch;
    auto toDevice = [&](const QRectF& r) {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    };
    int currentFont = -1;
    double currentPen = -1;
    painter.setBrush(Qt::NoBrush);
    for (const PageItem& item : p.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            if (item.font != currentFont) {
                painter.setFont(fonts.at(std::size_t(item.font)));
                currentFont = item.font;
            }
            painter.drawText(toDevice(item.rect), item.flags, item.text);
            break;
        case PageItem::Kind::Line:
        case PageItem::Kind::Rect:
            if (item.penWidth != currentPen) {
                QPen pen(Qt::black);
                pen.setWidthF(item.penWidth * sx);
                pen.setCapStyle(Qt::SquareCap);
                painter.setPen(pen);
                currentPen = item.penWidth;
            }
            if (item.kind == PageItem::Kind::Line)
                painter.drawLine(QPointF(item.rect.left() * sx, item.rect.top() * sy),
                                 QPointF(item.rect.right() * sx, item.rect.bottom() * sy));
            else
                painter.drawRect(toDevice(item.rect));
            break;
        }
    }
}

void ReportDocument::paint(QPagedPaintDevice& device) const
{
    if (pages.empty())
        return;
    device.setPageOrientation(pages.front().orientation);
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            device.newPage();
        painter.setPen(Qt::black);
        paintPage(painter, i, device.logicalDpiX(), device.logicalDpiY());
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
