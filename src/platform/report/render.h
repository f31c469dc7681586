#pragma once
// Draws prepared pages. The preview, the printout, the PDF and the JPEG pages all go through
// here, so they look alike.
#include "report/prepared.h"

#include <QPointF>

class QPainter;

namespace report {

// Paints the page's items with the page's top-left corner at `origin` (device pixels),
// at pxPerMm device pixels per millimetre. The page's paper is not painted.
void renderPage(QPainter &painter, const PreparedPage &page, double pxPerMm,
                const QPointF &origin = QPointF());

// The rectangle, in the same device pixels, of an item as renderPage places it.
QRectF itemRectPx(const PreparedItem &item, double pxPerMm, const QPointF &origin = QPointF());

} // namespace report
