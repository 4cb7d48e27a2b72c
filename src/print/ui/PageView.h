#pragma once

#include "print/ReportDocument.h"

#include <QAbstractScrollArea>

#include <vector>

// The pages of a finished print one under the other on a grey ground, each
// painted when it comes into sight and at no other time: a print of twenty
// thousand pages opens as fast as one of two. The zoom is a share of the
// paper's size at the screen's resolution.
class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(const ReportDocument& document, QWidget* parent = nullptr);

    int pageCount() const { return m_document.pageCount(); }
    // The page at the middle of the view (from 0).
    int currentPage() const;
    // Scrolls so that the page's top stands at the top of the view.
    void showPage(int page);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The zoom at which a page fills the view's width, or the whole view.
    void fitWidth();
    void fitPage();

    // How many pages have been painted so far, for the tests.
    int paintedPages() const { return m_painted; }

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A page's size on the screen at zoom 1, in pixels.
    QSizeF paperSize(int page) const;
    // Where each page's top stands in the whole column, at the zoom.
    void layOut();
    void updateScrollBars();

    const ReportDocument& m_document;
    double m_zoom = 1;
    std::vector<double> m_tops;  // per page, and the column's end after the last
    double m_width = 0;          // of the widest page
    int m_painted = 0;
    int m_current = -1;
};
