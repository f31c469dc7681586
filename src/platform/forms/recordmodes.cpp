#include "forms/recordmodes.h"

#include <QWidget>

namespace {

// The widget's own setting: Qt marks every widget hidden until its window is first shown,
// and only an explicit hide() or show() says what the widget itself is set to.
bool shownByItself(const QWidget *w)
{
    return !w->testAttribute(Qt::WA_WState_ExplicitShowHide) || !w->isHidden();
}

} // namespace

RecordModes::RecordModes(const QList<QWidget *> &browse, const QList<QWidget *> &edit,
                         const QList<QWidget *> &controls)
    : browseButtons(browse), editButtons(edit), dataControls(controls),
      toggledButtons(browse + edit), toggledControls(controls)
{
}

void RecordModes::estadoinicial() const
{
    for (QWidget *w : dataControls)
        w->setEnabled(false);
    for (QWidget *w : browseButtons)
        w->setVisible(true);
    for (QWidget *w : editButtons)
        w->setVisible(false);
}

void RecordModes::restaura() const
{
    // A control's own state, not what its window or parent imposes: a hidden window's
    // buttons are all invisible, yet each one's own setting is what flips.
    for (QWidget *w : toggledButtons)
        w->setVisible(!shownByItself(w));
    for (QWidget *w : toggledControls)
        w->setEnabled(w->testAttribute(Qt::WA_ForceDisabled));
}
