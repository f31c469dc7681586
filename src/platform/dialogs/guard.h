#pragma once
// Event handlers are bound through these wrappers so that no exception ever unwinds through
// Qt's event dispatch: a failure ends the handler, its text is shown by the default error
// display, and the program goes on with whatever state the handler left behind.
#include <QObject>
#include <QString>
#include <exception>
#include <functional>

namespace dialogs {

// The text shown for a caught failure: the program's own errors carry their Portuguese
// message; anything else shows what it says of itself.
QString errorText(const std::exception_ptr &failure);

// Runs the handler; returns false when it failed (the failure has been shown).
bool runGuarded(const std::function<void()> &handler);
// The handler wrapped, for storing in a widget or connecting to a signal.
std::function<void()> guarded(std::function<void()> handler);

// Connects any signal to a handler that takes no arguments, guarded. The connection lives
// as long as the sender.
template <typename Sender, typename Signal>
QMetaObject::Connection bind(Sender *sender, Signal signal, std::function<void()> handler)
{
    return QObject::connect(sender, signal, sender, [h = std::move(handler)] { runGuarded(h); });
}

} // namespace dialogs
