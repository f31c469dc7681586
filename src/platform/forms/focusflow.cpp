/*
 * Turns Qt's focus-in and focus-out on watched controls into queued leave and enter steps, run
 * later with their handlers. A per-window state records the entered control and any leave or enter
 * that this code is performing itself, so the focus events those cause queue nothing. The queue is
 * drained by one posted call, or at once by flushDeferred, which moveFocusNext,
 * commitActiveControl and callers run first. A leave commits a data control, then runs the exit
 * handler. If it fails, that window's queued steps are dropped and the focus goes back.
 * moveFocusNext performs a Tab move itself, leaving and entering directly.
 */
#include "forms/focusflow.h"

#include "dialogs/guard.h"

#include <QApplication>
#include <algorithm>
#include <QEvent>
#include <QFocusEvent>
#include <QList>
#include <QPointer>

namespace forms {

namespace {

// Per window: which control counts as entered, and which leave or enter our own move is
// performing (Qt's focus events for those are ours and must not run handlers again).
class FocusState : public QObject {
public:
    // A child of the window, so it is destroyed with it.
    explicit FocusState(QWidget *window) : QObject(window)
    {
        setObjectName(QStringLiteral("tavarel_focus_state"));
        window->installEventFilter(this);
    }
    // QPointer, so a destroyed control reads as null instead of dangling.
    QPointer<QWidget> entered;
    QPointer<QWidget> leaving;
    QPointer<QWidget> entering;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A hidden window has no entered control: its next show enters one afresh.
        if (event->type() == QEvent::Hide)
            entered = nullptr;
        return false;
    }
};

// Looked up by name among direct children and created on first use: one per window.
FocusState *stateOf(QWidget *window)
{
    auto *state = window->findChild<FocusState *>(QStringLiteral("tavarel_focus_state"),
                                                  Qt::FindDirectChildrenOnly);
    return state ? state : new FocusState(window);
}

class FocusWatcher : public QObject {
public:
    explicit FocusWatcher(QWidget *control) : QObject(control), m_control(control)
    {
        setObjectName(QStringLiteral("tavarel_focus_watcher"));
        control->installEventFilter(this);
    }
    std::function<void()> exitHandler;
    std::function<void()> enterHandler;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_control;
};

// Found or created the same way as the window state: one watcher per control.
FocusWatcher *watcherOf(QWidget *control)
{
    auto *w = control->findChild<FocusWatcher *>(QStringLiteral("tavarel_focus_watcher"),
                                                 Qt::FindDirectChildrenOnly);
    return w ? w : new FocusWatcher(control);
}

// Unlike watcherOf, never creates one. It is null for a null or unwatched control.
FocusWatcher *existingWatcher(QWidget *control)
{
    return control ? control->findChild<FocusWatcher *>(QStringLiteral("tavarel_focus_watcher"),
                                                        Qt::FindDirectChildrenOnly)
                   : nullptr;
}

// ---------------------------------------------------------------- the queue

struct Deferred {
    QPointer<QWidget> control;
    bool leave;
};

// One queue for all windows, in the order the focus events came.
QList<Deferred> g_queue;
// At most one drain is posted at a time.
bool g_drainPosted = false;
int g_suppress = 0; // focus events caused by our own refocusing after a failure

class Drainer : public QObject {
public:
    void post()
    {
        if (g_drainPosted)
            return;
        g_drainPosted = true;
        // The flag is cleared before flushing, so steps queued during the drain post a new one.
        QMetaObject::invokeMethod(this, [] { g_drainPosted = false; flushDeferred(); },
                                  Qt::QueuedConnection);
    }
};

Drainer *drainer()
{
    static Drainer *d = new Drainer; // lives as long as the program; owns no widgets
    return d;
}

void defer(QWidget *control, bool leave)
{
    // control is a QPointer, so a control destroyed before the drain is skipped.
    g_queue.append(Deferred{control, leave});
    drainer()->post();
}

void runEnterHandler(QWidget *control)
{
    if (FocusWatcher *w = existingWatcher(control))
        if (w->enterHandler)
            w->enterHandler();
}

void leaveControl(QWidget *control)
{
    // The commit comes before the exit handler, so the handler sees the committed value.
    if (auto *data = dynamic_cast<DataControl *>(control))
        data->commit();
    if (FocusWatcher *w = existingWatcher(control))
        if (w->exitHandler)
            w->exitHandler();
}

// A leave queued by a Tab or a click failed: the failure is shown and the focus goes back
// to the control that refused to be left, as if the leave had never happened.
void runDeferredLeave(QWidget *control)
{
    if (dialogs::runGuarded([control] { leaveControl(control); }))
        return;
    QWidget *window = control->window();
    // Drops this window's pending steps, such as the enter of the control that was clicked, so no
    // enter handler runs for a move that was undone. It also drops steps whose control is gone.
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                                 [window](const Deferred &d) {
                                     return !d.control || d.control->window() == window;
                                 }),
                  g_queue.end());
    FocusState *state = stateOf(window);
    // While the counter is up, every watcher ignores the focus-out and focus-in this setFocus
    // sends.
    ++g_suppress;
    control->setFocus(Qt::OtherFocusReason);
    --g_suppress;
    // Marked entered directly, with no enter handler, since it was never left.
    state->entered = control;
}

bool FocusWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control || g_suppress > 0)
        return false;
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    FocusState *state = stateOf(m_control->window());
    if (event->type() == QEvent::FocusOut) {
        // Another window or a drop-down took the focus for a while: the control stays entered.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // moveFocusNext runs this leave itself.
        if (state->leaving == m_control)
            return false;
        if (state->entered == m_control)
            state->entered = nullptr;
        defer(m_control, true);
    } else {
        // A control already entered, or being entered by moveFocusNext, queues nothing.
        if (state->entering == m_control || state->entered == m_control)
            return false;
        state->entered = m_control;
        defer(m_control, false);
    }
    return false;
}

// Clears `slot` when the scope ends, also by an exception.
struct ClearOnExit {
    QPointer<QWidget> &slot;
    ~ClearOnExit() { slot = nullptr; }
};

} // namespace

void onExit(QWidget *control, std::function<void()> handler)
{
    watcherOf(control)->exitHandler = std::move(handler);
}

void onEnter(QWidget *control, std::function<void()> handler)
{
    watcherOf(control)->enterHandler = std::move(handler);
}

void watchFocus(QWidget *control) { watcherOf(control); }

// Prefers the application's focus widget if it lies in this window, otherwise the window's own
// focus widget. The window itself is never returned; the result is null when there is none.
QWidget *activeControl(QWidget *window)
{
    QWidget *f = QApplication::focusWidget();
    if (f && f->window() == window)
        return f;
    f = window->focusWidget();
    return f && f != window ? f : nullptr;
}

// Walks the focus chain once round from `from`, skipping the window, other windows' widgets,
// proxied widgets and any without Tab focus, disabled or hidden. Passing the window gives its
// first tab control.
QWidget *nextTabControl(QWidget *from)
{
    QWidget *window = from->window();
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w == window || w->window() != window || w->focusProxy())
            continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(window))
            continue;
        return w;
    }
    return nullptr;
}

void flushDeferred()
{
    // takeFirst on each pass, so steps queued by handlers during the drain run in the same loop.
    while (!g_queue.isEmpty()) {
        const Deferred item = g_queue.takeFirst();
        if (!item.control)
            continue;
        if (item.leave)
            runDeferredLeave(item.control);
        else
            dialogs::runGuarded([c = item.control] {
                if (c)
                    runEnterHandler(c);
            });
    }
}

void moveFocusNext(QWidget *window)
{
    flushDeferred();
    FocusState *state = stateOf(window);
    QWidget *current = activeControl(window);
    // With nothing focused, the first tab control is entered, and there is no leave.
    if (!current) {
        QWidget *first = nextTabControl(window);
        if (!first)
            return;
        {
            // The slot is cleared even when setFocus throws.
            ClearOnExit clear{state->entering};
            state->entering = first;
            first->setFocus(Qt::TabFocusReason);
        }
        state->entered = first;
        runEnterHandler(first);
        return;
    }
    QWidget *next = nullptr;
    {
        ClearOnExit clear{state->leaving};
        state->leaving = current;
        // Not guarded: a failing commit or exit handler leaves this function by exception, and the
        // focus stays.
        leaveControl(current);
        // The exit handler may have chosen where the focus goes, or closed the window.
        if (activeControl(window) != current || !window->isVisible())
            return;
        next = nextTabControl(current);
        if (!next)
            return;
        ClearOnExit clearEntering{state->entering};
        state->entering = next;
        next->setFocus(Qt::TabFocusReason);
    }
    // Set after setFocus; the watcher saw `entering` and queued nothing, so the enter handler runs
    // here instead.
    state->entered = next;
    runEnterHandler(next);
}

void commitActiveControl(QWidget *window)
{
    flushDeferred();
    // Queued leaves run first, then whatever control is now active is committed.
    if (auto *data = dynamic_cast<DataControl *>(activeControl(window)))
        data->commit();
}

void setTabStop(QWidget *control, bool on)
{
    // Click focus is kept as it was and only Tab focus changes. For example, StrongFocus turned
    // off becomes ClickFocus, and NoFocus turned on becomes TabFocus.
    const bool click = control->focusPolicy() & Qt::ClickFocus;
    if (on)
        control->setFocusPolicy(click ? Qt::StrongFocus : Qt::TabFocus);
    else
        control->setFocusPolicy(click ? Qt::ClickFocus : Qt::NoFocus);
}

} // namespace forms
