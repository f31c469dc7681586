#pragma once
// Who is to blame when the engine fails on a file. Its text names that file: the database
// itself, one of the files it keeps in its lock folder, or some other file (a temporary
// one). Only a fault of the database file may be told as one of the database; the others
// name their own file and folder, so that nobody moves a sound database away.
#include "error.h"

#include <QString>

namespace db {

// A failure on a file, told in words. `databaseAtFault` says whether the file is the
// database; `reason` is the system's reason in words ("não há espaço livre no disco"),
// empty when the engine gave none. Creating a database passes on a fault of another file
// as it is, and tells one of its own file by the name the user knows.
class EngineFileError : public tavarel::DatabaseError {
public:
    EngineFileError(const QString &message, bool databaseAtFault, const QString &reason)
        : DatabaseError(message), m_databaseAtFault(databaseAtFault), m_reason(reason) {}
    bool databaseAtFault() const { return m_databaseAtFault; }
    const QString &reason() const { return m_reason; }

private:
    bool m_databaseAtFault;
    QString m_reason;
};

// TemporaryFolder: the engine's work files (a sort that outgrew its memory), which it removes
// from the folder as soon as it makes them, so its text names none.
enum class FaultAt { NoFile, Database, LockFolder, OtherFile, TemporaryFolder };

struct EngineFault {
    FaultAt at = FaultAt::NoFile;
    QString file;   // as the engine names it
    QString reason; // the system's reason in words; empty when none is known
    QString operation; // what the engine was doing with it ("open", "write", "read", ...)
};

// Reads the engine's text. The file is the one it names ("... for file "/x/y"", or the path
// that ends a failed system call); it is the database when it is `databasePath` or starts
// like a database file, and in the lock folder when it lies in the folder the engine keeps
// its lock files in (FIREBIRD_LOCK), or is that folder. A failure of the engine's work space
// (a sort) names no file: its fault is the temporary folder's.
EngineFault engineFault(const QString &engineText, const QString &databasePath = QString());

// When the engine's text is read: at the start (opening or creating the database), where
// the program then ends, or while it works and writes.
enum class Moment { Start, Work };

// The message for a fault of a file that is not the database (in the lock folder or
// elsewhere): names the file and its folder, the reason and what to do. Empty for a fault
// of the database or of no file.
QString notTheDatabaseMessage(const EngineFault &fault, Moment moment);

// The message for a write to the database file that the system refused; empty when no
// reason is known, and for a failed read (which says that the file cannot be read).
QString databaseWriteMessage(const EngineFault &fault);

// Whether `text` is a message made here for a fault of a file (the ones above): whoever
// receives one already told in words passes it on as it is.
bool toldInWords(const QString &text);

// The folder the engine makes its work files in: FIREBIRD_TMP, else TMP, else /tmp.
QString engineTemporaryFolder();

// A failure while the program works (a write, a commit): the message for a fault of a file,
// with the engine's own words written to stderr; empty when the text tells of no such fault.
// `fault` receives what was read.
QString fileFailureAtWork(const QString &engineText, const QString &databasePath = QString(),
                          EngineFault *fault = nullptr);

// Writes the engine's own words to stderr, for whoever looks into a failure; they are not
// for the user's message.
void reportEngineText(const QString &about, const QString &engineText);

} // namespace db
