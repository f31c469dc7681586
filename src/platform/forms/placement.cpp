#include "forms/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace forms {

QRect placeOnScreen(const QRect &wanted, const QRect &area)
{
    if (!area.isValid())
        return wanted;
    const QSize size = wanted.size().boundedTo(area.size());
    // Past the right or bottom edge it moves back; past the left or top edge it moves in.
    const int x = std::max(area.left(), std::min(wanted.left(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(wanted.top(), area.bottom() + 1 - size.height()));
    return QRect(QPoint(x, y), size);
}

QScreen *screenFor(const QRect &wanted, const QWidget *window)
{
    if (QScreen *s = QGuiApplication::screenAt(wanted.topLeft()))
        return s;
    if (QScreen *s = QGuiApplication::screenAt(wanted.center()))
        return s;
    if (window && window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace forms
