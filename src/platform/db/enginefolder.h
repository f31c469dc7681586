#pragma once
// The folder where the embedded engine keeps its lock and trace files (FIREBIRD_LOCK).
#include <QString>

namespace db {

// A folder of the user's own that no one else can write in: the one given in FIREBIRD_LOCK,
// else $XDG_RUNTIME_DIR/tavarel-firebird, else <temp>/tavarel-firebird-<uid>. When the last
// one exists but belongs to someone else or others can write in it, the engine is not let
// into it: a private folder is made instead (said on stderr), removed when the program ends.
QString engineLockFolder();

// Removes the engine's trace files (fb_trace_*) that a killed run left in the folder: those
// that no running process holds open. Runs before the engine starts in this process.
void removeLeftTraceFiles(const QString &folder);

} // namespace db
