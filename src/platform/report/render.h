#pragma once
// Draws prepared pages. The preview, the printout, the PDF and the JPEG pages all go through
// here, so they look alike.
#include "report/fonts.h"
#include "report/prepared.h"

#include <QColor>
#include <QFont>
#include <QPointF>

class QPainter;

namespace report {

// Draws page after page on one painter at one scale. It keeps the fonts it has built and
// changes the painter's font and pen only when an item asks for different ones: a long
// report repeats a handful of styles on thousands of pages.
class PageRenderer {
public:
    PageRenderer(QPainter &painter, double pxPerMm);

    // Paints the page's items with the page's top-left corner at `origin` (device pixels).
    // The page's paper is not painted.
    void render(const PreparedPage &page, const QPointF &origin = QPointF());

private:
    void setPen(const QColor &color, double width);

    QPainter &m_painter;
    double m_pxPerMm;
    PerFont<QFont> m_fonts;
    const QFont *m_currentFont = nullptr;
    QColor m_penColor;
    double m_penWidth = -1;
};

// One page on its own (the preview's page, a JPEG page).
void renderPage(QPainter &painter, const PreparedPage &page, double pxPerMm,
                const QPointF &origin = QPointF());

// The drawText flags of an item's text: its alignment and word wrap.
int textFlags(const Style &style);

// The rectangle, in the same device pixels, of an item as renderPage places it.
QRectF itemRectPx(const PreparedItem &item, double pxPerMm, const QPointF &origin = QPointF());

} // namespace report
