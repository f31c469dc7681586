#include "report/render.h"

#include "report/fonts.h"

#include <QPainter>

namespace report {

QRectF itemRectPx(const PreparedItem &item, double pxPerMm, const QPointF &origin)
{
    const QRectF &r = item.rect;
    return QRectF(origin.x() + r.x() * pxPerMm, origin.y() + r.y() * pxPerMm,
                  r.width() * pxPerMm, r.height() * pxPerMm);
}

namespace {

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

void drawFrame(QPainter &painter, const QRectF &box, const Style &s, double pxPerMm)
{
    if (s.frame == FrameNone)
        return;
    QPen pen(Qt::black);
    pen.setWidthF(std::max(1.0, s.frameWidthMm() * pxPerMm));
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    if (s.frame & FrameLeft)
        painter.drawLine(box.topLeft(), box.bottomLeft());
    if (s.frame & FrameTop)
        painter.drawLine(box.topLeft(), box.topRight());
    if (s.frame & FrameRight)
        painter.drawLine(box.topRight(), box.bottomRight());
    if (s.frame & FrameBottom)
        painter.drawLine(box.bottomLeft(), box.bottomRight());
}

} // namespace

void renderPage(QPainter &painter, const PreparedPage &page, double pxPerMm, const QPointF &origin)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PreparedItem &item : page.items) {
        const QRectF box = itemRectPx(item, pxPerMm, origin);
        const Style &s = item.style;
        if (s.fill.isValid())
            painter.fillRect(box, s.fill);
        if (!item.text.isEmpty()) {
            painter.save();
            painter.setClipRect(box, Qt::IntersectClip);
            painter.setFont(reportFont(s, pxPerMm, painter.device()));
            painter.setPen(s.fontColor);
            const QRectF inner = box.adjusted(kPaddingX * pxPerMm, kPaddingY * pxPerMm,
                                              -kPaddingX * pxPerMm, -kPaddingY * pxPerMm);
            painter.drawText(inner, textFlags(s), item.text);
            painter.restore();
        }
        drawFrame(painter, box, s, pxPerMm);
    }
    painter.restore();
}

} // namespace report
