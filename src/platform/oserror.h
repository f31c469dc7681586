#pragma once
// What the operating system said about a failed file operation, in words a user can act on.
#include <QString>

namespace oserror {

// The reason for an errno value: "sem permissão", "disco cheio", ... (the system's own text
// for the rarer ones).
QString reason(int errnum);

// The same read from an English system text that carries it ("Permission denied", "No space
// left on device"); empty when the text names no reason known here.
QString reasonInText(const QString &text);

} // namespace oserror
