#pragma once
// Runs a dataset's query on a thread with a connection of its own to the same database, so
// that a query that scans much of a table does not hold up the window that asked for it.
// Each query is numbered; a newer one supersedes the older ones (a running one is cancelled
// in the engine), and a superseded query's result is never handed over. The query's cursor
// stays on the thread; further rows are read from it on request.
#include "db/sqlparams.h"

#include <QMutex>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWaitCondition>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QObject;
class QThread;

namespace db {

class ReaderWorker;

class BackgroundReader {
public:
    using RawRow = QVector<QVariant>; // the result's columns, in order

    struct Result {
        quint64 query = 0;
        QSqlRecord record;
        std::vector<RawRow> rows;
        bool more = false; // rows remain on the thread's cursor
        QString error;     // the engine's refusal, as a user reads it
        bool readFailed = false; // the refusal came while reading the rows, not at the start
    };

    explicit BackgroundReader(const QString &databasePath);
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader &) = delete;
    BackgroundReader &operator=(const BackgroundReader &) = delete;

    // Starts a query whose first `firstRows` rows come back with its result; returns its
    // number. Every earlier query is superseded. `ready` runs in `context`'s thread (through
    // its event loop) once the result can be taken; `context` must outlive this reader.
    quint64 start(const PositionalSql &sql, const QVariantList &values, int firstRows, QObject *context,
                  std::function<void()> ready);
    // The result of `query` when it is in (it is then handed over once); null otherwise.
    std::unique_ptr<Result> take(quint64 query);
    // Waits for the result of `query`; null when it was superseded.
    std::unique_ptr<Result> wait(quint64 query);
    // Drops every query not yet handed over.
    void supersede();
    // The next rows of a handed-over query's cursor (up to `count`); `more` tells whether
    // any remain. Raises DatabaseError (the engine's refusal) when the engine fails on a row;
    // the cursor is closed then.
    std::vector<RawRow> fetch(quint64 query, int count, bool *more);
    // Closes a handed-over query's cursor.
    void release(quint64 query);

private:
    friend class ReaderWorker;
    void deliver(std::unique_ptr<Result> result);
    bool superseded(quint64 query);

    QThread *m_thread;
    ReaderWorker *m_worker;
    QMutex m_mutex;
    QWaitCondition m_delivered;
    quint64 m_numbered = 0; // last number given (caller's thread)
    quint64 m_latest = 0;   // the query not superseded; guarded by m_mutex
    std::map<quint64, std::unique_ptr<Result>> m_results;
};

} // namespace db
