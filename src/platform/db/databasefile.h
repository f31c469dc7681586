#pragma once
// The database file on disk: it exists under its name complete or not at all. A new file is
// built under a temporary name in the same folder and only then given its name, without ever
// replacing a file that is already there; copies of the program started together agree
// through a lock on the folder, so that only one of them builds.
#include <QString>
#include <functional>

namespace db {

// The temporary name a new database file is built under.
QString buildingFileName(const QString &path);

// Makes sure a database file stands at `path`. When there is none, takes the folder's lock
// (waiting, with a line on stderr, while another copy of the program holds it), removes a
// half-built file left by an interrupted start, calls build(temporaryPath) to make and fill
// the new file, flushes it to disk and renames it to `path`. A half-built file left by an
// interrupted start is removed even when the database is already there. Raises
// tavarel::DatabaseError naming the file; nothing is left under either name then.
void ensureDatabaseFile(const QString &path, const std::function<void(const QString &)> &build);

// Whether the file starts with the header page of a Firebird database (checked before the
// engine is handed a file that is clearly something else).
bool hasDatabaseHeader(const QString &path);

} // namespace db
