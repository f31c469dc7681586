#pragma once
// The connection to the one database file, opened in-process through Firebird's embedded
// engine (no server). Creates the file on first start and hands it to a schema builder.
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace db {

class Connection {
public:
    using SchemaBuilder = std::function<void(Connection &)>;

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Points the engine's lock files at a per-user folder. Call before the first connection
    // (main() does it first thing); later calls do nothing.
    static void prepareEngineEnvironment();

    // Opens the file. Given a schema builder and no file, first builds a new one (see
    // ensureDatabaseFile): created under a temporary name, buildSchema run on it, and named
    // only once complete. Raises DatabaseError with a message that names the file (engine
    // library missing, file unreadable, damaged or not a database, file already opened by
    // another running copy of the program, no room or no permission to create it).
    void open(const QString &path, const SchemaBuilder &buildSchema = {});
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }

    // Runs one statement in a transaction of its own and commits it; rolls back and raises
    // DatabaseError on refusal. Used for DDL and for starting data.
    void execute(const QString &sql);
    // The next value of a generator, drawn at once (generators are not transactional).
    int nextGeneratorValue(const QString &generator);

    QSqlDatabase &database() { return m_db; }
    const QString &connectionName() const { return m_name; }

private:
    // Raises DatabaseError naming the file as `shownAs` (the name the user knows).
    static void createEmptyDatabase(const QString &path, const QString &shownAs);
    void attach(const QString &path);

    QString m_name;
    QString m_path;
    QSqlDatabase m_db;
};

} // namespace db
