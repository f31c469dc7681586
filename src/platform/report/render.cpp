/*
 * Draws prepared items with a QPainter. itemRectPx turns an item's millimetre rectangle into
 * device pixels, textFlags turns its style into drawText flags, and PageRenderer::render paints
 * each item in print order: fill, then text, then frame lines. The renderer keeps its built fonts
 * across pages but forgets the painter's current font and pen at the start of each page, because
 * save and restore around the page undo what it set.
 */
#include "report/render.h"

#include "report/fonts.h"

#include <QPainter>

namespace report {

QRectF itemRectPx(const PreparedItem &item, double pxPerMm, const QPointF &origin)
{
    const QRectF &r = item.rect;
    // E.g. at 3.78 px/mm an item at (10, 20) mm sized 50×5 mm lands at (37.8, 75.6) px, 189×18.9
    // px, shifted by the origin.
    return QRectF(origin.x() + r.x() * pxPerMm, origin.y() + r.y() * pxPerMm,
                  r.width() * pxPerMm, r.height() * pxPerMm);
}

int textFlags(const Style &s)
{
    int flags = 0;
    switch (s.hAlign) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    }
    switch (s.vAlign) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Center: flags |= Qt::AlignVCenter; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (s.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

PageRenderer::PageRenderer(QPainter &painter, double pxPerMm) : m_painter(painter), m_pxPerMm(pxPerMm) {}

void PageRenderer::setPen(const QColor &color, double width)
{
    // Skips building a pen when colour and width are unchanged; the width of -1 set in render
    // forces the first pen of each page.
    if (m_penWidth == width && m_penColor == color)
        return;
    QPen pen(color);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::SquareCap);
    m_painter.setPen(pen);
    m_penColor = color;
    m_penWidth = width;
}

void PageRenderer::render(const PreparedPage &page, const QPointF &origin)
{
    QPainter &painter = m_painter;
    painter.save();
    m_currentFont = nullptr;
    m_penWidth = -1;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PreparedItem &item : page.items) {
        const QRectF box = itemRectPx(item, m_pxPerMm, origin);
        const Style &s = item.style();
        if (s.fill.isValid())
            painter.fillRect(box, s.fill);
        if (!item.text.isEmpty()) {
            // Fonts are built once per style for this scale and device, with the lambda run only
            // when the style has none yet; the font's address then tells whether the painter
            // already has it.
            const QFont &font =
                m_fonts.of(s, [&] { return reportFont(s, m_pxPerMm, m_painter.device()); });
            if (&font != m_currentFont) {
                painter.setFont(font);
                m_currentFont = &font;
            }
            // Text is drawn with a 1-pixel pen in the style's font colour.
            setPen(s.fontColor, 1.0);
            const QRectF inner = box.adjusted(kPaddingX * m_pxPerMm, kPaddingY * m_pxPerMm,
                                              -kPaddingX * m_pxPerMm, -kPaddingY * m_pxPerMm);
            // Text that does not fit is clipped by drawText itself, to the padded box: no
            // clip of our own (a saved state and a clip path per item in a PDF).
            painter.drawText(inner, textFlags(s), item.text);
        }
        if (s.frame != FrameNone) {
            // Frame lines are at least one device pixel wide; e.g. 0.1 mm at 3.78 px/mm gets 1 px
            // rather than 0.38.
            setPen(Qt::black, std::max(1.0, s.frameWidthMm() * m_pxPerMm));
            if (s.frame & FrameLeft)
                painter.drawLine(box.topLeft(), box.bottomLeft());
            if (s.frame & FrameTop)
                painter.drawLine(box.topLeft(), box.topRight());
            if (s.frame & FrameRight)
                painter.drawLine(box.topRight(), box.bottomRight());
            if (s.frame & FrameBottom)
                painter.drawLine(box.bottomLeft(), box.bottomRight());
        }
    }
    painter.restore();
}

void renderPage(QPainter &painter, const PreparedPage &page, double pxPerMm, const QPointF &origin)
{
    // A new renderer for each call, so no fonts carry over from one call to the next.
    PageRenderer(painter, pxPerMm).render(page, origin);
}

} // namespace report
