#pragma once
// Replaces the text of an edit as a user does: focus it, select all, type over it (or erase
// it with Backspace when the new text is empty).
#include "typing.h"
#include "forms/focusflow.h"

#include <QLineEdit>

namespace typing {

inline void typeOver(QLineEdit *edit, const QString &text, Qt::FocusReason reason = Qt::OtherFocusReason)
{
    edit->setFocus(reason);
    forms::flushDeferred();
    edit->selectAll();
    if (text.isEmpty())
        pressBackspace(edit);
    else
        typeText(edit, text);
}

} // namespace typing
