#pragma once
// Where a window goes on its screen. Our windows have fixed places, chosen on a large screen;
// borderless, they cannot be dragged, so whatever opens past the screen's edge is out of
// reach. A window keeps its place where it fits; otherwise it is moved just enough to lie on
// the screen, and cut down only when it is larger than the screen itself.
#include <QRect>

class QScreen;
class QWidget;

namespace forms {

// The place for a window of geometry `wanted` (frame included) on a screen whose free area
// is `area`.
QRect placeOnScreen(const QRect &wanted, const QRect &area);

// The screen a window at `wanted` opens on: the one under its top-left corner, else the one
// under its centre, else the window's own screen.
QScreen *screenFor(const QRect &wanted, const QWidget *window);

} // namespace forms
