#pragma once
// The two states of a record window. estadoinicial() sets browse mode outright: the data
// controls disabled, the action buttons shown, "SALVAR" and "CANCELAR" hidden. restaura()
// flips, one by one, the visibility of each of its buttons and the enabled state of each of
// its controls, without looking at the present state; it yields edit mode from browse mode
// and back, so handlers call it exactly once per change of state. The two routines may
// list different controls: a control that only restaura lists keeps whatever its last flip
// gave it.
#include <QList>

class QWidget;

class RecordModes {
public:
    // Lists for both routines: the buttons of browse mode, those of edit mode, and the data
    // controls.
    RecordModes() = default;
    RecordModes(const QList<QWidget *> &browseButtons, const QList<QWidget *> &editButtons,
                const QList<QWidget *> &dataControls);

    // What estadoinicial sets.
    QList<QWidget *> browseButtons; // shown
    QList<QWidget *> editButtons;   // hidden
    QList<QWidget *> dataControls;  // disabled
    // What restaura flips.
    QList<QWidget *> toggledButtons;  // visibility
    QList<QWidget *> toggledControls; // enabled state

    void estadoinicial() const;
    void restaura() const;
};
