#pragma once
// Leaving and entering controls. The move to the next control is ours: the leaving control
// hands its text to its field and runs its exit handler in our code, and only then does
// Qt's focus move, so a failure stops whatever asked for the move. When the focus leaves
// by Tab or a click instead, Qt tells us inside its focus events, where no handler may
// open a window; those leaves (and the enters that follow them) are queued and run, in
// order, as soon as control returns to the event loop, or earlier when our own code
// flushes them.
#include <QWidget>
#include <functional>

// A control that holds typed text on its way to a field (the data-bound edits).
class DataControl {
public:
    virtual ~DataControl() = default;
    // Hands typed text to the field; raises ConversionError or DatabaseError when the
    // field refuses it. Does nothing when nothing was typed.
    virtual void commit() = 0;
};

namespace forms {

// Handlers run when the focus leaves / reaches the control within its window. A window
// switch or a drop-down popup is not a leave. One handler per control and kind; binding
// again replaces it.
void onExit(QWidget *control, std::function<void()> handler);
void onEnter(QWidget *control, std::function<void()> handler);
// Tracks leaves of a control that has no handlers of its own (data controls call it, so
// that their text reaches the field when the focus leaves by Tab or a click).
void watchFocus(QWidget *control);

// The control that has the focus in the window, or will have it once the window is active.
QWidget *activeControl(QWidget *window);
// The control after `from` in its window's tab order, skipping disabled, hidden and
// non-tab-stop controls, wrapping after the last; null when there is no other.
QWidget *nextTabControl(QWidget *from);

// The Enter move: leaves the active control (text to field, exit handler), then moves the
// focus to the next control and runs its enter handler. Raises what the leave raised, with
// the focus left where it was. When the exit handler moved the focus itself, or hid the
// window, the move ends there.
void moveFocusNext(QWidget *window);
// Hands the active control's typed text to its field without moving; raises on refusal.
void commitActiveControl(QWidget *window);
// Runs the queued leaves and enters now.
void flushDeferred();
// Tab stop on or off, keeping click focus for controls that have it.
void setTabStop(QWidget *control, bool on);

} // namespace forms
