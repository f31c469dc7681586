#pragma once
// The folder where the embedded engine keeps its lock and trace files (FIREBIRD_LOCK).
#include <QString>

namespace db {

// Room the engine's files take in the folder once it runs: it maps the lock table and the
// monitoring and user-mapping areas (1 MiB each by default) plus the smaller trace and event
// areas. A write into a mapped page that the file system has no room for kills the process
// (SIGBUS), so a folder with less free space than this is not handed to the engine.
constexpr qint64 kEngineFilesBytes = 4 * 1024 * 1024;

// A folder of the user's own that no one else can write in and that has room for the
// engine's files: the one given in FIREBIRD_LOCK (room checked only), else the first that
// will do of $XDG_RUNTIME_DIR/tavarel-firebird, <temp>/tavarel-firebird-<uid> and a private
// folder made under <temp> for this run (removed when the program ends). A folder passed
// over is named on stderr with the reason. Missing folders are made closed to others; one of
// ours that the group can write in (as the engine makes it) is closed again when nothing in
// it belongs to anyone else. Raises DatabaseError saying why when no folder will do.
QString engineLockFolder();

// Removes the engine's trace files (fb_trace_*) that a killed run left in the folder: those
// that no running process holds open. Runs before the engine starts in this process.
void removeLeftTraceFiles(const QString &folder);

} // namespace db
