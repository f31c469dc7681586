#include "dashboards/dashlook.h"

#include "forms/buttons.h"

#include <QPainter>
#include <QPolygonF>

namespace dashlook {

QPixmap arrow(bool left, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tcolor(3355443));
    const double m = size * 0.2;
    QPolygonF triangle;
    if (left)
        triangle << QPointF(size - m, m) << QPointF(m, size / 2.0) << QPointF(size - m, size - m);
    else
        triangle << QPointF(m, m) << QPointF(size - m, size / 2.0) << QPointF(m, size - m);
    p.drawPolygon(triangle);
    return pixmap;
}

} // namespace dashlook
