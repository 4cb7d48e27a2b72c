// The register of 5,000 payment orders with its totals by economic code:
// laid out by the report engine and written to a PDF, beside the same pages
// drawn straight onto a PDF writer with QPainter: every text of every page in
// its rectangle with its font and alignment, every line and frame, handed
// over ready (the peer does no layout at all). Goal: the engine takes at
// most 0.8 of the plain drawing.
// Usage: bench_print [orders] [--reps N] [--goal print=RATIO]
#include "Bench.h"

#include "print/payments/PaymentRegisterPrint.h"

#include <QApplication>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

TableDataSet makeOrders(int count)
{
    TableDataSet orders({"ND", "DA", "MFOP", "NLSA", "NAMER", "SK", "S", "KEKV", "S1", "KEKV1", "S2", "KEKV2",
                         "S3", "KEKV3", "S4", "MFO", "NLSK", "IBANK", "POLUT", "NDOC"});
    const int codes[] = {2210, 2240, 2250, 2271, 2272, 2273, 2274, 2282, 2730, 3110};
    for (int i = 0; i < count; ++i) {
        const double s1 = 100 + (i * 37 % 100000) / 100.0;
        const double s2 = i % 3 == 0 ? 50.25 : 0.0;
        const bool iban = i % 10 == 0;
        orders.appendRow({QString::number(i + 1).rightJustified(10), QDate(2024, 3, 5), 820172,
                          QStringLiteral("3541%1").arg(1000000000 + i % 4), QStringLiteral("Центральна районна лікарня"), 1,
                          s1 + s2, codes[i % 10], s1, codes[(i + 3) % 10], s2, 0, 0.0, 0, 0.0, iban ? 0 : 305299,
                          iban ? QString() : QStringLiteral("2600%1").arg(100000000 + i),
                          iban ? QStringLiteral("UA21305299000002600%1").arg(1000000000 + i) : QString(),
                          QStringLiteral("ТОВ \"Постачальник %1\"").arg(i % 50), QStringLiteral("ФЗ-%1").arg(i % 700)});
    }
    return orders;
}

// The pages drawn the plain way, onto a writer set up as the engine sets its own.
void drawPlainly(const ReportDocument& doc, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        const ReportPage& page = doc.pages[std::size_t(i)];
        const double sx = writer.logicalDpiX() / page.unitsPerInch;
        const double sy = writer.logicalDpiY() / page.unitsPerInch;
        for (const PageItem& item : page.items) {
            const QRectF r(item.rect.x() * sx, item.rect.y() * sy, item.rect.width() * sx, item.rect.height() * sy);
            switch (item.kind) {
            case PageItem::Kind::Text:
                painter.setPen(Qt::black);
                painter.setFont(doc.fonts[std::size_t(item.font)]);
                painter.drawText(r, item.flags, item.text);
                break;
            case PageItem::Kind::Line: {
                QPen pen(Qt::black);
                pen.setWidthF(item.penWidth * sx);
                painter.setPen(pen);
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            }
            case PageItem::Kind::Rect: {
                QPen pen(Qt::black);
                pen.setWidthF(item.penWidth * sx);
                painter.setPen(pen);
                painter.drawRect(r);
                break;
            }
            }
        }
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    bench::Session session(argc, argv, QStringLiteral("print: the register of payment orders to PDF"));
    const int count = session.arguments().isEmpty() ? 5000 : session.arguments().first().toInt();
    QTemporaryDir temp;
    const TableDataSet orders = makeOrders(count);
    const QString enginePdf = temp.filePath(QStringLiteral("engine.pdf"));
    const QString plainPdf = temp.filePath(QStringLiteral("plain.pdf"));

    // The pages the plain drawing is handed.
    TfrmR_ZPRPrint sample(orders);
    const ReportDocument pages = sample.render();
    int pageCount = 0;
    bool written = true;
    session.measure(
        QStringLiteral("print"), QStringLiteral("register, %1 orders, to PDF").arg(bench::thousands(count)), 0.8,
        [&] {
            return bench::seconds([&] {
                TfrmR_ZPRPrint form(orders);
                const ReportDocument doc = form.render();
                written = doc.writePdf(enginePdf) && written;
                pageCount = doc.pageCount();
            });
        },
        [&] { return bench::seconds([&] { drawPlainly(pages, plainPdf); }); });
    std::printf("%d pages each; PDF %.1f MB (engine), %.1f MB (plain)\n", pageCount,
                double(QFileInfo(enginePdf).size()) / 1e6, double(QFileInfo(plainPdf).size()) / 1e6);
    if (!written || pageCount != pages.pageCount())
        session.fail(QStringLiteral("the engine did not write its pages"));
    return session.finish();
}
