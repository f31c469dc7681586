#pragma once
// The connection to the one database file, opened in-process through Firebird's embedded
// engine (no server). Creates the file on first start and hands it to a schema builder.
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <QList>
#include <QPointer>
#include <functional>
#include <vector>

namespace db {

class Dataset;

class Connection {
public:
    using SchemaBuilder = std::function<void(Connection &)>;

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Points the engine's lock files at a per-user folder. Call before the first connection
    // (main() does it first thing); later calls do nothing. When no folder will do, every
    // open raises DatabaseError saying why.
    static void prepareEngineEnvironment();

    // Opens the file. Given a schema builder and no file, first builds a new one (see
    // ensureDatabaseFile): created under a temporary name, buildSchema run on it, and named
    // only once complete. Raises DatabaseError with a message that names the file (engine
    // library missing, file unreadable, damaged or not a database, file already opened by
    // another running copy of the program, no room or no permission to create it).
    void open(const QString &path, const SchemaBuilder &buildSchema = {});
    // Closes every dataset on the connection first (a read cursor holds a transaction, and
    // the engine keeps the file open while one lives), then detaches from the database.
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }

    // Runs one statement in a transaction of its own and commits it; rolls back and raises
    // DatabaseError on refusal. Used for DDL and for starting data. Named parameters
    // (":NAME") take their values from `params`, bound rather than written into the SQL.
    void execute(const QString &sql, const QVariantMap &params = {});
    // The next value of a generator, drawn at once (generators are not transactional).
    int nextGeneratorValue(const QString &generator);

    // Write scope: while one is open, every statement that datasets write (and execute()
    // and generator draws) joins one transaction instead of committing at once, so that a
    // window can write several rows all or nothing. Use WriteScope rather than these.
    void beginWriteScope();
    void commitWriteScope();   // raises when the commit fails; everything is undone then
    void rollbackWriteScope(); // never raises
    bool inWriteScope() const { return m_inScope; }
    // Tells one scope from the next.
    quint64 writeScopeSerial() const { return m_scopeSerial; }
    // A dataset that reads or writes inside the scope takes part in its end.
    void enlist(Dataset *dataset);

    QSqlDatabase &database() { return m_db; }
    const QString &connectionName() const { return m_name; }

private:
    friend class Dataset; // datasets enrol themselves for close()
    void enrol(Dataset *dataset);
    void withdraw(Dataset *dataset);

    static void createDatabaseFile(const QString &path);

    // Raises DatabaseError naming the file as `shownAs` (the name the user knows).
    static void createEmptyDatabase(const QString &path, const QString &shownAs);
    void attach(const QString &path);

    QString m_name;
    QString m_path;
    QSqlDatabase m_db;
    std::vector<Dataset *> m_datasets;
    bool m_inScope = false;
    quint64 m_scopeSerial = 0;
    QList<QPointer<Dataset>> m_scopeMembers;
};

// Several writes that commit together. The destructor rolls back unless commit() ran:
// the database and the datasets' rows return to what they were when the scope began.
class WriteScope {
public:
    explicit WriteScope(Connection &connection);
    ~WriteScope();
    WriteScope(const WriteScope &) = delete;
    WriteScope &operator=(const WriteScope &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

} // namespace db
