/*
 * Holds small drawing helpers that the dashboard windows call while building themselves. One fills
 * the window body, one makes a bold, vertically centred label in a fixed rectangle, and one paints
 * a navigation triangle into a transparent square pixmap.
 */
#include "dashboards/dashlook.h"

#include "forms/buttons.h"
#include "forms/form.h"

#include <QLabel>

#include <QPainter>
#include <QPolygonF>

namespace dashlook {

void paintBody(Form *window)
{
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(0xE3, 0xE3, 0xE3)); // cl3DLight
    window->setPalette(pal);
}

QLabel *boldLabel(QWidget *parent, const QString &name, const QString &text, const QRect &at,
                  Qt::Alignment alignment, const QColor &color)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    if (color.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
    }
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setGeometry(at);
    return l;
}

QPixmap arrow(bool left, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tcolor(3355443));
    // The margin is a fifth of the size. For size 36 the three points sit 7.2 from the edges, and
    // the tip lies at mid-height, 18.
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
