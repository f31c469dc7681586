#pragma once
// Pieces of the dashboards' look: the navigation arrows.
#include <QPixmap>

namespace dashlook {

// A filled triangle pointing left or right, in the dark grey of the dashboards' labels.
QPixmap arrow(bool left, int size = 28);

} // namespace dashlook
