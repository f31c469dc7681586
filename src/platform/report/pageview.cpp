/*
 * Draws one prepared page as a white sheet with a drop shadow on a grey field, scaled by a
 * pixels-per-millimetre factor, with an optional highlight over one item. The sheet sits kMargin
 * pixels in from the widget's corner, and both painting and highlightRect use that same origin.
 */
#include "report/pageview.h"

#include "report/render.h"

#include <QPainter>

namespace report {

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(p);
}

void PageView::setPage(const PreparedPage *page, const QSizeF &pageMm)
{
    m_page = page;
    m_pageMm = pageMm;
    // The old highlight points into the previous page, so it is dropped.
    m_highlight = nullptr;
    // Resizing to the hint keeps the widget the size of the sheet at the current zoom.
    resize(sizeHint());
    update();
}

void PageView::setPxPerMm(double pxPerMm)
{
    m_pxPerMm = pxPerMm;
    resize(sizeHint());
    update();
}

void PageView::setHighlight(const PreparedItem *item)
{
    m_highlight = item;
    update();
}

QRect PageView::highlightRect() const
{
    if (!m_highlight)
        return QRect();
    return itemRectPx(*m_highlight, m_pxPerMm, QPointF(kMargin, kMargin)).toAlignedRect();
}

QSize PageView::sizeHint() const
{
    // Rounds the sheet up to whole pixels and adds the grey border on both sides. A letter sheet
    // at the default 96 / 25.4 px per mm is about 816 pixels wide, so the hint is about 840.
    return QSize(qCeil(m_pageMm.width() * m_pxPerMm) + 2 * kMargin,
                 qCeil(m_pageMm.height() * m_pxPerMm) + 2 * kMargin);
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF paper(kMargin, kMargin, m_pageMm.width() * m_pxPerMm, m_pageMm.height() * m_pxPerMm);
    // The shadow is filled first, 3 pixels down and to the right, so the paper covers all of it
    // but the offset edge.
    painter.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
    painter.fillRect(paper, Qt::white);
    if (!m_page)
        return;
    renderPage(painter, *m_page, m_pxPerMm, paper.topLeft());
    // Drawn after the page so that the translucent yellow lies over the item's text.
    if (m_highlight) {
        const QRectF box = itemRectPx(*m_highlight, m_pxPerMm, paper.topLeft());
        painter.fillRect(box, QColor(255, 230, 0, 110));
        painter.setPen(QPen(QColor(230, 120, 0), 2));
        painter.drawRect(box);
    }
}

} // namespace report
