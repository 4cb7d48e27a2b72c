// The preview window paints a page only when it comes into sight, so that a
// print of thousands of pages opens at once; it goes through the pages and
// zooms as the user asks.
#include "PrintTestSupport.h"

#include "print/ui/PageView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

namespace {

// Pages numbered in their first text; every fifth one in landscape.
ReportDocument numberedPages(int count)
{
    ReportDocument doc;
    doc.fonts.push_back(QFont(QStringLiteral("Arial"), 10));
    for (int i = 0; i < count; ++i) {
        doc.addPage(i % 5 == 4 ? QPageLayout::Landscape : QPageLayout::Portrait, 96,
                    {{PageItem::Kind::Text, QRectF(40, 40, 300, 20), QStringLiteral("Стор. %1").arg(i + 1), 0,
                      int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), 1},
                     {PageItem::Kind::Rect, QRectF(38, 38, 304, 24), {}, -1, 0, 1}});
    }
    return doc;
}

TEST(PreviewTest, OnlyThePagesInSightArePainted)
{
    printtest::ensureApp();
    const ReportDocument doc = numberedPages(5000);
    PageView view(doc);
    view.resize(900, 700);
    view.show();
    view.fitWidth();
    QApplication::processEvents();
    const QImage shown = view.viewport()->grab().toImage();
    EXPECT_GT(view.paintedPages(), 0);
    EXPECT_LE(view.paintedPages(), 6);
    EXPECT_EQ(view.currentPage(), 0);
    // Something of the first page is black on its white paper.
    bool ink = false;
    for (int y = 0; y < shown.height() && !ink; ++y) {
        for (int x = 0; x < shown.width() && !ink; ++x)
            ink = qGray(shown.pixel(x, y)) < 64;
    }
    EXPECT_TRUE(ink);

    view.showPage(4999);
    QApplication::processEvents();
    view.viewport()->grab();
    EXPECT_EQ(view.currentPage(), 4999);
    EXPECT_LE(view.paintedPages(), 20);
}

TEST(PreviewTest, PagesAreFoundAgainAfterAZoom)
{
    printtest::ensureApp();
    const ReportDocument doc = numberedPages(40);
    PageView view(doc);
    view.resize(900, 700);
    view.show();
    QApplication::processEvents();
    for (const int page : {0, 7, 24, 39}) {
        view.showPage(page);
        EXPECT_EQ(view.currentPage(), page);
        view.setZoom(view.zoom() * 1.25);
        EXPECT_EQ(view.currentPage(), page);
        view.fitPage();
        EXPECT_EQ(view.currentPage(), page);
        view.fitWidth();
        EXPECT_EQ(view.currentPage(), page);
    }
    view.showPage(-3);
    EXPECT_EQ(view.currentPage(), 0);
    view.showPage(100);
    EXPECT_EQ(view.currentPage(), 39);
}

}  // namespace
