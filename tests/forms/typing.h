#pragma once
// Typing and clicking from tests. QTest::keyClicks asserts on non-ASCII characters, so text
// is sent here as key events that carry their characters ("Ação" types as four keys).
// Events go through QApplication::notify like a user's keys, so window key previews and
// key filters see them. Header-only; tests elsewhere include it by its path
// relative to their own folder ("../forms/typing.h").
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace typing {

inline Qt::Key keyOf(QChar c)
{
    const ushort u = c.toUpper().unicode();
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))
        return Qt::Key(u); // Qt's key codes for digits and letters are their ASCII codes
    switch (u) {
    case ' ': return Qt::Key_Space;
    case ',': return Qt::Key_Comma;
    case '.': return Qt::Key_Period;
    case '-': return Qt::Key_Minus;
    case '/': return Qt::Key_Slash;
    case '*': return Qt::Key_Asterisk;
    case '\'': return Qt::Key_Apostrophe;
    case '%': return Qt::Key_Percent;
    default: return Qt::Key_unknown;
    }
}

// Sends one key press and release with the given text to the widget.
inline void sendKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Types the text into the widget, one character at a time.
inline void typeText(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        const bool shifted = c.isLetter() && c.isUpper();
        sendKey(target, keyOf(c), shifted ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

// Types into whatever control has the focus now.
inline void typeIntoFocus(const QString &text) { typeText(QApplication::focusWidget(), text); }

// Enter, Tab and Backspace as a keyboard sends them (with their characters).
inline void pressEnter(QWidget *target) { sendKey(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }
inline void pressTab(QWidget *target) { sendKey(target, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")); }
inline void pressBackspace(QWidget *target)
{
    sendKey(target, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
}

// Shows the window and makes it the active one, as the user's click on it would, so that
// Qt delivers focus events to its controls.
inline void activate(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
}

} // namespace typing
