#pragma once
// The look shared by the posting, settlement and query windows: light body, small grey
// captions over the controls, a dark bottom bar with panel buttons, orange action labels.
#include <QString>

class Form;
class LabelButton;
class PanelButton;
class QLabel;
class QWidget;

namespace windowlook {

void paintWindow(Form *window);
// A caption whose top-left corner is at (x, y) of the parent.
QLabel *label(const QString &text, QWidget *parent, int x, int y);
// A dark bar along the bottom of the body.
QWidget *bottomBar(QWidget *parent, int y, int width, int height);
// A panel button of the bottom bar.
void barButton(LabelButton *button);
// A new panel button on the bottom bar, at x, `width` wide.
PanelButton *barButton(QWidget *bar, const QString &name, const QString &caption, int x, int width);
// A label used as a button (the reversal, "Baixar Título", "+").
void actionLabel(LabelButton *button);

} // namespace windowlook
