#pragma once
// File operations the program asks of the desktop platform: the backup's copy of the
// database file, and whether this process still has a file open.
#include <QString>

namespace files {

// Copies `source` onto `target`, replacing whatever stands under that name, and gives the
// copy the source's modification time. The target's folder must exist; it is not created.
// The copy is written beside the target under a temporary name and renamed over it when it
// is complete: a failed copy leaves what was there as it was, and a symbolic link under the
// name is replaced by the copy, never written through. Reports success; raises nothing. On
// failure `reason`, when given, says in Portuguese what could not be done and why (a clause
// that starts in lower case, without a final full stop).
bool copyFile(const QString &source, const QString &target, QString *reason = nullptr);

// Whether a descriptor of this process refers to the file. Where the system cannot tell
// (no /proc), false.
bool isOpenInProcess(const QString &path);

} // namespace files
