/*
 * Runs read queries on a thread of their own, over a separate Firebird attachment, so the caller's
 * thread keeps working while a query runs. start numbers each query, marks it as the latest,
 * cancels an older one still running in the engine, and posts the new one to the worker. The
 * worker stores the first rows in a result map shared under a mutex, then queues ready on the
 * caller's context. A query numbered below the latest is superseded: its result is dropped and its
 * remaining work skipped. Further rows come from the cursor the worker keeps, until the rows end
 * or release drops it.
 */
#include "db/backgroundreader.h"

#include "error.h"

#include <QAtomicInteger>
#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <ibase.h>

namespace db {

namespace {

// Gives each worker attachment a distinct connection name, since Qt keeps named connections for
// the whole process.
QAtomicInt g_readerCounter;

// Resolved at run time, as the rest of fbclient is: the engine's own way to stop a
// statement that another thread is running on an attachment.
using CancelOperation = ISC_STATUS(ISC_EXPORT *)(ISC_STATUS *, isc_db_handle *, ISC_USHORT);

// The function is looked up once, on first use, and kept. It is null when the library or the
// symbol is not found, and then cancelling does nothing.
CancelOperation cancelOperation()
{
    static const CancelOperation f = [] {
        QLibrary lib;
        lib.setFileNameAndVersion(QStringLiteral("fbclient"), 2);
        return lib.load() ? reinterpret_cast<CancelOperation>(lib.resolve("fb_cancel_operation")) : nullptr;
    }();
    return f;
}

BackgroundReader::RawRow rowOf(const QSqlQuery &q, int columns)
{
    BackgroundReader::RawRow row(columns);
    for (int c = 0; c < columns; ++c)
        row[c] = q.value(c);
    return row;
}

} // namespace

// Lives on the reader's thread, with the connection and the open cursors.
class ReaderWorker : public QObject {
public:
    ReaderWorker(BackgroundReader *owner, const QString &path) : m_owner(owner), m_path(path) {}

    void run(quint64 query, const PositionalSql &sql, const QVariantList &values, int firstRows,
             QObject *context, const std::function<void()> &ready)
    {
        // A query already replaced by a newer start is skipped before any work.
        if (m_owner->superseded(query))
            return;
        auto result = std::make_unique<BackgroundReader::Result>();
        result->query = query;
        bool connectedAgain = false;
        // A reconnect also decrements attempt, so it does not use up a try. For example, a lost
        // attachment on the first try runs again with attempt back at 0. A cancel retry moves
        // attempt to 1, and a second stray cancel ends the loop with the error.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Read before the run, so that a cancel made during the run can be detected
            // afterwards.
            const int cancelsBefore = m_cancels.loadAcquire();
            result->rows.clear();
            result->error.clear();
            result->readFailed = false;
            try {
                ensureOpen();
            } catch (const tavarel::Error &e) {
                result->error = e.message();
                break;
            }
            auto q = std::make_unique<QSqlQuery>(m_db);
            q->setForwardOnly(true);
            // Tells cancelIfRunningBefore which query holds the attachment. It is set only around
            // execution and the first read, and reset to 0 before the superseded check.
            m_running.storeRelease(query);
            bool ok = prepareAndBind(*q, sql, values) && q->exec();
            bool ended = false;
            if (ok) {
                result->record = q->record();
                const int columns = result->record.count();
                // Reads at most firstRows rows. Reaching the end first means the cursor need not
                // be kept. A next() that fails with an error, rather than at the plain end, counts
                // as a failed read.
                while (int(result->rows.size()) < firstRows) {
                    if (!q->next()) {
                        ended = true;
                        if (q->lastError().type() != QSqlError::NoError) {
                            ok = false;
                            result->readFailed = true;
                        }
                        break;
                    }
                    result->rows.push_back(rowOf(*q, columns));
                }
            }
            m_running.storeRelease(0);
            // Checked again because a newer start may have come in during the run. Returning here
            // also skips the ready callback.
            if (m_owner->superseded(query))
                return; // its cursor goes with q
            if (!ok) {
                result->error = refusal(q->lastError());
                q.reset();
                // A cancel meant for the query before may have reached this one instead.
                if (m_cancels.loadAcquire() != cancelsBefore)
                    continue;
                // The engine may have ended this attachment (a shutdown, or someone ending
                // it from outside): the query runs once more on a new one.
                if (!connectedAgain && attachmentLost()) {
                    connectedAgain = true;
                    closeAll();
                    --attempt;
                    continue;
                }
                break;
            }
            // When rows remain, the cursor is kept under the query number for fetch. With
            // firstRows 0 no row is read, so the cursor is always kept.
            result->more = !ended;
            if (result->more)
                m_cursors[query] = std::move(q);
            break;
        }
        // deliver can still drop the result if a newer query started since the check, yet ready is
        // queued either way, so take may then return null.
        m_owner->deliver(std::move(result));
        QMetaObject::invokeMethod(context, ready, Qt::QueuedConnection);
    }

    // Reads up to count further rows from the kept cursor. At the end, or on a read error, the
    // cursor is erased and more stays false. A query number with no kept cursor gives no rows and
    // no error.
    std::vector<BackgroundReader::RawRow> fetch(quint64 query, int count, bool *more, QString *error)
    {
        std::vector<BackgroundReader::RawRow> rows;
        *more = false;
        auto it = m_cursors.find(query);
        if (it == m_cursors.end())
            return rows;
        QSqlQuery &q = *it->second;
        const int columns = q.record().count();
        while (int(rows.size()) < count) {
            if (!q.next()) {
                if (q.lastError().type() != QSqlError::NoError)
                    *error = refusal(q.lastError());
                m_cursors.erase(it);
                return rows;
            }
            rows.push_back(rowOf(q, columns));
        }
        *more = true;
        return rows;
    }

    void release(quint64 query) { m_cursors.erase(query); }

    // Called from the owner's thread.
    void cancelIfRunningBefore(quint64 query)
    {
        const quint64 running = m_running.loadAcquire();
        if (running == 0 || running >= query || !m_handle.loadAcquire())
            return;
        if (CancelOperation cancel = cancelOperation()) {
            ISC_STATUS status[20];
            isc_db_handle handle = m_handle.loadAcquire();
            m_cancels.fetchAndAddOrdered(1);
            cancel(status, &handle, fb_cancel_raise);
        }
    }

    // Cursors go before the connection closes. The stored handle is zeroed so
    // cancelIfRunningBefore sees no attachment. m_db is reset before removeDatabase so that no
    // handle still refers to the named connection.
    void closeAll()
    {
        m_cursors.clear();
        m_handle.storeRelease(0);
        if (m_db.isValid()) {
            m_db.close();
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
        }
    }

private:
    // True when the attachment no longer answers at all.
    bool attachmentLost()
    {
        if (!m_db.isValid() || !m_db.isOpen())
            return true;
        QSqlQuery probe(m_db);
        return !probe.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    }

    // Each new attachment gets a fresh name from the counter, so a reconnect after closeAll never
    // reuses a name. On failure the named connection is removed again and the refusal is raised,
    // which run reports as the query's error.
    void ensureOpen()
    {
        if (m_db.isValid() && m_db.isOpen())
            return;
        m_name = QStringLiteral("tavarel-reader-%1").arg(g_readerCounter.fetchAndAddRelaxed(1));
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
        m_db.setDatabaseName(m_path);
        m_db.setUserName(QStringLiteral("SYSDBA"));
        m_db.setPassword(QStringLiteral("masterkey"));
        m_db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!m_db.open()) {
            const QString text = refusal(m_db.lastError());
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw tavarel::DatabaseError(text);
        }
        // The driver hands its attachment handle over as the plain integer it is.
        const QVariant h = m_db.driver()->handle();
        // When the size does not match, the handle stays 0 and no cancel is attempted.
        if (h.isValid() && h.metaType().sizeOf() == int(sizeof(isc_db_handle)))
            m_handle.storeRelease(*static_cast<const isc_db_handle *>(h.constData()));
    }

    BackgroundReader *m_owner;
    QString m_path;
    QString m_name;
    QSqlDatabase m_db;
    std::map<quint64, std::unique_ptr<QSqlQuery>> m_cursors;
    QAtomicInteger<quint64> m_running{0};
    QAtomicInteger<isc_db_handle> m_handle{0};
    QAtomicInt m_cancels{0};
};

// The worker is created here but lives on the reader thread from then on. Calls into it are queued
// through invokeMethod, except cancelIfRunningBefore, which reads only atomics and the resolved
// cancel function.
BackgroundReader::BackgroundReader(const QString &databasePath)
    : m_thread(new QThread), m_worker(new ReaderWorker(this, databasePath))
{
    m_thread->setObjectName(QStringLiteral("tavarel-reader"));
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

// The order matters. supersede makes pending runs return early and cancels a running statement.
// closeAll runs on the worker's thread and is waited for, so the attachment closes there. The
// thread then stops before the worker is deleted.
BackgroundReader::~BackgroundReader()
{
    supersede();
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->closeAll(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

quint64 BackgroundReader::start(const PositionalSql &sql, const QVariantList &values, int firstRows,
                                QObject *context, std::function<void()> ready)
{
    const quint64 query = ++m_numbered;
    {
        QMutexLocker lock(&m_mutex);
        m_latest = query;
        // Results still waiting from earlier queries are discarded, so only the latest can be
        // taken.
        m_results.clear();
    }
    // Called directly rather than queued, because the worker's thread may be busy running the
    // older query.
    m_worker->cancelIfRunningBefore(query);
    QMetaObject::invokeMethod(
        m_worker,
        [w = m_worker, query, sql, values, firstRows, context, ready = std::move(ready)] {
            w->run(query, sql, values, firstRows, context, ready);
        },
        Qt::QueuedConnection);
    return query;
}

void BackgroundReader::supersede()
{
    const quint64 none = ++m_numbered; // a number no query carries
    {
        QMutexLocker lock(&m_mutex);
        m_latest = none;
        m_results.clear();
    }
    m_worker->cancelIfRunningBefore(none);
}

bool BackgroundReader::superseded(quint64 query)
{
    QMutexLocker lock(&m_mutex);
    return query < m_latest;
}

// Runs under the same lock that start takes, so a result of a superseded query cannot land in the
// map after start has cleared it.
void BackgroundReader::deliver(std::unique_ptr<Result> result)
{
    QMutexLocker lock(&m_mutex);
    if (result->query < m_latest)
        return;
    const quint64 query = result->query;
    m_results[query] = std::move(result);
    m_delivered.wakeAll();
}

std::unique_ptr<BackgroundReader::Result> BackgroundReader::take(quint64 query)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_results.find(query);
    if (it == m_results.end())
        return nullptr;
    std::unique_ptr<Result> result = std::move(it->second);
    m_results.erase(it);
    return result;
}

// Blocks until this query's result arrives. It returns null when the query is found superseded at
// a check, since its result will not be delivered.
std::unique_ptr<BackgroundReader::Result> BackgroundReader::wait(quint64 query)
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        auto it = m_results.find(query);
        if (it != m_results.end()) {
            std::unique_ptr<Result> result = std::move(it->second);
            m_results.erase(it);
            return result;
        }
        if (query < m_latest)
            return nullptr;
        m_delivered.wait(&m_mutex);
    }
}

// Blocks the caller until the worker has read the rows, because the cursor lives on the worker's
// thread. A read error found there is raised here as DatabaseError.
std::vector<BackgroundReader::RawRow> BackgroundReader::fetch(quint64 query, int count, bool *more)
{
    std::vector<RawRow> rows;
    QString error;
    QMetaObject::invokeMethod(
        m_worker, [&] { rows = m_worker->fetch(query, count, more, &error); }, Qt::BlockingQueuedConnection);
    if (!error.isEmpty())
        throw tavarel::DatabaseError(error);
    return rows;
}

// Queued without waiting. The cursor is dropped once the worker reaches this call.
void BackgroundReader::release(quint64 query)
{
    QMetaObject::invokeMethod(m_worker, [w = m_worker, query] { w->release(query); }, Qt::QueuedConnection);
}

} // namespace db
