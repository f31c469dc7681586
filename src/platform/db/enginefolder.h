#pragma once
// The folder where the embedded engine keeps its lock and trace files (FIREBIRD_LOCK).
#include <QString>

namespace db {

// Room the engine's files take in the folder once it runs: it maps the lock table and the
// monitoring and user-mapping areas (1 MiB each by default) plus the smaller trace and event
// areas. A write into a mapped page that the file system has no room for kills the process
// (SIGBUS), so a folder with less free space than this is not handed to the engine.
constexpr qint64 kEngineFilesBytes = 4 * 1024 * 1024;

// A folder of the user's own that no one else can write in, that holds nothing but plain
// files of the user's own with one name each (no link, nothing another user put there), and
// that has room for the engine's files: the one given in FIREBIRD_LOCK, else the first that
// will do of $XDG_RUNTIME_DIR/tavarel-firebird, <temp>/tavarel-firebird-<uid> and a private
// folder made under <temp> for this run (removed when the program ends). What a folder holds
// is looked at on every start, before its mode is changed. A folder passed over is named on
// stderr with the reason. Missing folders are made closed to others; one of ours that the
// group can write in (as the engine makes it) is closed again once its contents pass. Private
// folders of earlier runs that no process uses any more are removed. Raises DatabaseError
// saying why when no folder will do (the folder given in FIREBIRD_LOCK included).
QString engineLockFolder();

// Removes the engine's trace files (fb_trace_*) that killed runs left in the folder, with the
// trace header (fb12_trace) that names them, but only when no engine holds that header: an
// engine that finds the header trusts the trace file it names. While any process holds it (a
// copy at work, or one killed a moment ago whose lock the system has not dropped yet) nothing
// is touched. Runs before the engine starts in this process.
void removeLeftTraceFiles(const QString &folder);

} // namespace db
