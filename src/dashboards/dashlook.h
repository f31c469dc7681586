#pragma once
// Pieces of the dashboards' look: the light window body, bold labels, the navigation arrows.
#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

class Form;
class QLabel;
class QWidget;

namespace dashlook {

// The light grey body the dashboard windows share.
void paintBody(Form *window);
// A bold label named `name`, vertically centred, in `color` (the default text colour when
// the colour is not valid).
QLabel *boldLabel(QWidget *parent, const QString &name, const QString &text, const QRect &at,
                  Qt::Alignment alignment, const QColor &color = QColor());

// A filled triangle pointing left or right, in the dark grey of the dashboards' labels.
QPixmap arrow(bool left, int size = 28);

} // namespace dashlook
