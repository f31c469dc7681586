#pragma once
// A query dataset: SQL text kept as lines, named parameters (always bound, never pasted
// into the text), a cursor over rows fetched on demand, and Insert/Edit/Post/Cancel/Delete
// written at once through the dataset's update statements. The shared datasets of the data
// module are such objects; windows re-query them and move their cursors.
#include "db/backgroundreader.h"
#include "db/field.h"
#include "db/packedrow.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QPointer>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;
class QSqlRecord;

namespace db {

class Connection;

enum class DatasetState { Inactive, Browse, Edit, Insert };

// A named parameter of the SQL text.
class Param {
public:
    explicit Param(const QString &name) : m_name(name) {}
    const QString &name() const { return m_name; }
    void setAsString(const QString &v) { m_value = v; }
    void setAsInteger(int v) { m_value = v; }
    void setAsFloat(double v) { m_value = v; }
    void setAsDate(const QDate &v) { m_value = v; }
    void setValue(const QVariant &v) { m_value = v; }
    void clear() { m_value = QVariant(); }
    const QVariant &value() const { return m_value; }

private:
    QString m_name;
    QVariant m_value;
};

// The insert, modify and delete statements of one table. ":COLUMN" carries the row's value
// as posted, ":OLD_COLUMN" the value the row had when it was read.
struct UpdateStatements {
    QString insertSql;
    QString modifySql;
    QString deleteSql;
};

// A key drawn from a generator when a row is posted with a null key.
struct KeySequence {
    QString generator;
    QString keyField;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    Dataset(Connection *connection, const QString &name, QObject *parent = nullptr);
    ~Dataset() override;

    const QString &name() const { return m_name; }
    Connection *connection() const { return m_connection; }

    // --- SQL text and parameters
    const QStringList &sql() const { return m_sql; }
    void sqlClear();
    void sqlAdd(const QString &line);
    void setSql(const QString &text); // replaces the text with one line
    void setSql(const QStringList &lines); // replaces the text with these lines
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }
    // Looked up without regard to case; raises DatabaseError for an unknown name.
    Param &paramByName(const QString &name);
    Param *findParam(const QString &name);
    QStringList paramNames() const;

    // --- Opening and state
    void open();
    void close(); // drops a pending insert or edit, and a pending background open
    // Opens as open() does, but runs the query on a thread with a connection of its own: the
    // call returns at once and the rows held stay as they are until the new result's first
    // rows are in; the dataset then reopens on them (with open()'s signals) and reads the
    // rest from that thread as they are needed. A later open, close or background open drops
    // a pending one, whose rows are never shown. A refusal goes to onError (given the text a
    // user reads) and leaves the dataset as it was.
    void openInBackground(std::function<void(const QString &)> onError = {});
    bool openPending() const { return m_pendingQuery != 0; }
    // Waits for a pending background open and applies it now.
    void waitForPendingOpen();
    // Drops a pending background open; the rows held stay.
    void cancelPendingOpen();
    // Closes the reader thread's own connection to the file (made again by the next
    // background open). Whoever closes the file for good, or to copy it, calls this.
    void releaseReader();
    void setActive(bool active);
    bool active() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }
    bool modified() const { return m_modified; }

    // --- Cursor
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount();        // fetches every remaining row
    bool isEmpty();
    int recNo() const { return m_current; } // 0-based current row, -1 when empty
    void moveTo(int row);     // makes row current (posts a pending change first)
    // The first row, in the present order, whose field equals value exactly (case and
    // length count). The current row stays when none does.
    bool locate(const QString &fieldName, const QVariant &value);
    // The row that locate would make current, found without moving the cursor or posting
    // a pending change (fetching as far as needed); -1 when none.
    int find(const QString &fieldName, const QVariant &value);

    // --- Rows without moving the cursor (grids read only what they show)
    int fetchedCount() const { return int(m_rows.size()); }
    bool allFetched() const { return !m_cursor && !m_remoteQuery; }
    // Fetches until at least `count` rows are held or the result ends. Every fetch raises
    // DatabaseError when the engine fails on a row, after closing the dataset.
    void fetchUpTo(int count);
    QVariant valueAt(int row, const Field *field) const;
    // Whether the row holds a text equal to `text` in the field, without building the value.
    bool textAtEquals(int row, const Field *field, const QString &text) const;

    // --- Writing
    void insert();
    void append();
    void edit();     // on an empty dataset it appends
    void post();
    void cancel();
    void remove();   // Delete: on an empty dataset it deletes nothing
    void applyUpdates(); // posts a pending insert or edit; writes nothing else

    // --- Fields
    // Persistent fields are declared before the first open; without them, fields are made
    // from the result's columns at each open.
    Field *addField(const QString &fieldName, FieldType type, int size = 0, bool required = false);
    Field *fieldByName(const QString &fieldName) const; // raises for an unknown name
    Field *findField(const QString &fieldName) const;
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }

    // --- Writes, keys, order
    void setUpdateStatements(const UpdateStatements &statements);
    bool hasUpdateStatements() const { return m_hasUpdates; }
    const UpdateStatements &updateStatements() const { return m_updates; }
    void setKeySequence(const KeySequence &sequence);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool readOnly() const { return m_readOnly; }
    // Client-side order re-applied after every open, whatever ORDER BY the SQL has.
    void setClientSort(const QString &fieldName, bool descending);

    // Bound controls hand their typed text to the row before it is written, as every Post
    // asks of them; a listener that raises stops the Post. Dropped with its owner.
    void addPostListener(QObject *owner, std::function<void()> flush);

    // Used by Connection as a write scope ends: a commit keeps the rows as written; a
    // rollback undoes this dataset's writes of the scope (and a pending insert or edit),
    // or opens it again when it was re-queried inside the scope.
    void writeScopeCommitting();
    void writeScopeEnded(bool committed);

    // Used by Field.
    QVariant currentValue(int fieldIndex) const;
    void setCurrentValue(Field *field, const QVariant &value);

signals:
    void rowsReplaced();
    void currentChanged();
    void fieldChanged(db::Field *field);
    void stateChanged();

private:
    friend class Connection; // forgets itself when the connection goes first
    using Row = PackedRow; // held rows: one block each
    using Values = QVector<QVariant>;

    void checkActive() const;
    void checkWritable() const;
    void setState(DatasetState state);
    void finishPendingChange(); // post when modified, cancel otherwise
    bool fetchOne();
    bool fetchRemoteOne();
    QString readFailure(const QString &refusalText) const;
    QVariantList boundValues(const QStringList &names) const;
    void becomeOpen(const QSqlRecord &record);
    void takeBackgroundResult();
    void applyBackgroundResult(std::unique_ptr<BackgroundReader::Result> result);
    void fetchAll();
    void releaseCursor();
    void bindColumns(const QSqlRecord &record);
    void applyClientSort();
    void setCurrent(int row);
    void executeUpdate(const QString &statement, const Row &values, const Row &oldValues);
    bool rowMatches(int row, const Field *field, const QVariant &value) const;
    bool joinWriteScope(); // true when a write scope is open
    void undoScopeWrites();

    Connection *m_connection;
    QString m_name;
    QStringList m_sql;
    std::vector<std::unique_ptr<Param>> m_params;
    std::vector<std::unique_ptr<Field>> m_fields;
    bool m_persistentFields = false;
    QVector<int> m_columnOfField; // result column feeding each field, -1 when absent

    std::unique_ptr<QSqlQuery> m_cursor; // open while rows remain to be fetched

    // Background opens: the reader, the query awaited, and the reader's query the rows
    // come from (its rows in hand, and whether its cursor holds more).
    std::unique_ptr<BackgroundReader> m_reader;
    quint64 m_pendingQuery = 0;
    quint64 m_remoteQuery = 0;
    std::vector<QVector<QVariant>> m_remoteRows;
    size_t m_remoteNext = 0;
    bool m_remoteMore = false;
    std::function<void(const QString &)> m_onBackgroundError;
    std::vector<Row> m_rows;
    Values m_fetched; // the row being read, before it is packed
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;

    DatasetState m_state = DatasetState::Inactive;
    bool m_modified = false;
    Row m_editBackup;     // the row as read, while an edit is pending
    int m_insertedAt = -1;
    int m_currentBeforeInsert = -1;

    struct PostListener {
        QPointer<QObject> owner;
        std::function<void()> flush;
    };
    std::vector<PostListener> m_postListeners;

    // What a write scope must undo should it roll back, last step last.
    struct UndoStep {
        enum class Kind { Inserted, Modified, Deleted } kind;
        int row;
        Row values;        // Modified, Deleted: the row as it was
        int currentBefore; // Inserted: the current row before the insert
    };
    std::vector<UndoStep> m_undo;
    bool m_requeriedInScope = false;
    quint64 m_scopeSerial = 0; // the scope the two above belong to

    UpdateStatements m_updates;
    bool m_hasUpdates = false;
    KeySequence m_sequence;
    bool m_readOnly = false;
    QString m_sortField;
    bool m_sortDescending = false;
};

// A window's own read-only query (QR...): the same SQL, parameter and cursor interface,
// no writes.
class ReadOnlyQuery : public Dataset {
    Q_OBJECT
public:
    ReadOnlyQuery(Connection *connection, const QString &name, QObject *parent = nullptr)
        : Dataset(connection, name, parent)
    {
        setReadOnly(true);
    }
};

} // namespace db
