/*
 * Restricts an edit to digits plus, by filter kind, the comma or the minus sign. An event filter
 * owned by the edit refuses, with a beep, any key press whose text holds a character that
 * keyFilterAllows rejects. It also refuses clipboard shortcuts, Ctrl with a letter, Enter and
 * Escape, and it swallows middle clicks and context menus. installKeyFilter also turns off drops
 * and input methods.
 */
#include "forms/keyfilter.h"

#include "dialogs/dialogs.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace forms {

namespace {

class KeyFilterObject : public QObject {
public:
    // Parented to the edit, so it is deleted along with the edit.
    KeyFilterObject(KeyFilter filter, QWidget *edit) : QObject(edit), m_filter(filter) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Returning true drops the key before the edit sees it.
            if (refuses(static_cast<QKeyEvent *>(event))) {
                dialogs::beep();
                return true;
            }
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // The middle button pastes the X selection.
            return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
        case QEvent::ContextMenu: // its "Paste" would bypass the filter
            return true;
        default:
            return false;
        }
    }

private:
    bool refuses(const QKeyEvent *key) const
    {
        if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)
            || key->matches(QKeySequence::Copy))
            return true;
        const Qt::KeyboardModifiers mods = key->modifiers();
        // Ctrl or Meta counts as control only without Alt, so a key pressed with Ctrl and Alt
        // together is judged by the text it types.
        const bool control = (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete: // edits the text but types no character
            return false;
        case Qt::Key_Backspace:
            return control; // Ctrl+Backspace types a control character, not backspace
        default:
            break;
        }
        // Ctrl with a letter types a control character (Ctrl+A, Ctrl+Z...).
        if (control && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
            return true;
        // Enter and Escape are stopped at the edit with a beep.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape)
            return true;
        const QString text = key->text();
        if (text.isEmpty())
            return false; // arrows, Home, End, function keys: nothing is typed
        // Every character of the key's text must pass; a single refused character drops the whole
        // key.
        for (QChar c : text)
            if (!keyFilterAllows(m_filter, c))
                return true;
        return false;
    }

    KeyFilter m_filter;
};

} // namespace

bool keyFilterAllows(KeyFilter filter, QChar c)
{
    // Backspace (character 8) passes under every filter kind.
    if (c == QChar(8))
        return true;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return true;
    // Digits have passed for every kind. Beyond them, Amount adds the comma, SignedAmount adds the
    // comma and minus, and Count adds nothing.
    switch (filter) {
    case KeyFilter::Amount:
        return c == QLatin1Char(',');
    case KeyFilter::SignedAmount:
        return c == QLatin1Char(',') || c == QLatin1Char('-');
    case KeyFilter::Count:
        return false;
    }
    return false;
}

void installKeyFilter(QWidget *edit, KeyFilter filter)
{
    edit->installEventFilter(new KeyFilterObject(filter, edit));
    edit->setAcceptDrops(false);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
}

} // namespace forms
