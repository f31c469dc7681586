#pragma once
// Key filters of the amount and count edits: a typed character outside the allowed set
// sounds the beep (dialogs::beep) and is dropped. Each character is judged alone, so a
// second comma passes. Control characters other than backspace are refused, the copy,
// cut and paste shortcuts among them; keys that type nothing (arrows, Delete, Tab) pass.
#include <QChar>

class QWidget;

enum class KeyFilter {
    Amount,       // backspace, ",", 0-9
    SignedAmount, // backspace, ",", "-", 0-9
    Count,        // backspace, 0-9
};

namespace forms {

// Installs the filter on an edit (plain or data-bound). Pasting by mouse and dropping text
// are turned off on it as well, since they would bring in characters no key could.
void installKeyFilter(QWidget *edit, KeyFilter filter);
// Whether the filter lets the character through.
bool keyFilterAllows(KeyFilter filter, QChar c);

} // namespace forms
