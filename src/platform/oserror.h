#pragma once
// What the operating system said about a failed file operation, in words a user can act on.
#include <QString>

namespace oserror {

// The reason for an errno value: "sem permissão", "disco cheio", ... (the system's own text
// for the rarer ones).
QString reason(int errnum);

// The same read from a system text that carries it, in English ("Permission denied", "No
// space left on device") or in the language the system speaks to this process, as the
// engine passes it on; empty when the text names no reason known here.
QString reasonInText(const QString &text);

// The errno value such a text carries; 0 when it carries none known here.
int errorNumberInText(const QString &text);

} // namespace oserror
