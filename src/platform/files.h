#pragma once
// File operations the program asks of the desktop platform: the backup's copy of the
// database file, and whether this process still has a file open.
#include <QString>

namespace files {

// Copies `source` onto `target`, replacing a file of that name, and gives the copy the
// source's modification time. The target's folder must exist; it is not created. The copy
// is written beside the target under a temporary name and renamed when it is complete, so a
// failed copy leaves an older file of the same name as it was. Reports success; raises
// nothing.
bool copyFile(const QString &source, const QString &target);

// Whether a descriptor of this process refers to the file. Where the system cannot tell
// (no /proc), false.
bool isOpenInProcess(const QString &path);

} // namespace files
