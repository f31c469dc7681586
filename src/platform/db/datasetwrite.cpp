/*
 * Puts the dataset's rows through insert, append, edit, post, cancel and delete, and writes each
 * change with the dataset's own statements. Insert and append add a blank row and remember which
 * row was current before it; edit copies the current row into m_editBackup. setCurrentValue then
 * changes the row, and post runs the insert or modify statement through executeUpdate.
 * executeUpdate commits at once unless the connection has a write scope open; inside a scope, each
 * write leaves an undo step. When that scope rolls back, writeScopeEnded replays the steps in
 * reverse, or reopens the dataset if it was re-queried.
 */
#include "db/dataset.h"

#include "db/connection.h"
#include "db/sqlparams.h"
#include "error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

// Writing: Insert, Append, Edit, Post, Cancel, Delete, each written and committed at once
// through the dataset's update statements.
namespace db {

// ---------------------------------------------------------------- writing

void Dataset::checkWritable() const
{
    checkActive();
    if (m_readOnly)
        throw tavarel::DatabaseError(QStringLiteral("%1: conjunto somente leitura").arg(m_name));
}

void Dataset::setState(DatasetState state)
{
    // Listeners hear of a state change only when the state really changes, so calling it twice in
    // a row emits once.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void Dataset::finishPendingChange()
{
    // A row being edited or inserted is posted if a value was set, and dropped otherwise, before
    // another row is added.
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::insert()
{
    checkWritable();
    finishPendingChange();
    // An empty dataset has m_current -1, so the row goes in at 0; with row 3 current, the new row
    // goes in before it and becomes index 3.
    const int at = std::max(m_current, 0);
    m_currentBeforeInsert = m_current;
    m_rows.insert(m_rows.begin() + at, Row(int(m_fields.size())));
    m_insertedAt = at;
    m_current = at;
    m_modified = false;
    m_eof = m_bof = false;
    setState(DatasetState::Insert);
    emit currentChanged();
}

void Dataset::append()
{
    checkWritable();
    finishPendingChange();
    // All rows are fetched first, so the appended row stays last instead of having rows fetched
    // later land after it.
    fetchAll();
    m_currentBeforeInsert = m_current;
    m_rows.push_back(Row(int(m_fields.size())));
    m_insertedAt = int(m_rows.size()) - 1;
    m_current = m_insertedAt;
    m_modified = false;
    m_eof = m_bof = false;
    setState(DatasetState::Insert);
    emit currentChanged();
}

void Dataset::edit()
{
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return;
    checkWritable();
    // Editing an empty dataset appends a row instead, since there is no current row to copy.
    if (isEmpty()) {
        append();
        return;
    }
    // The copy lets cancel restore the row and supplies the OLD_ values of the modify statement.
    m_editBackup = m_rows[m_current];
    m_modified = false;
    setState(DatasetState::Edit);
}

void Dataset::setCurrentValue(Field *field, const QVariant &value)
{
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        throw tavarel::DatabaseError(
            QStringLiteral("%1: o conjunto não está em modo de edição ou inclusão").arg(m_name));
    m_rows[m_current].set(field->index(), value);
    m_modified = true;
    emit fieldChanged(field);
}

void Dataset::executeUpdate(const QString &statement, const Row &values, const Row &oldValues)
{
    if (!m_hasUpdates)
        throw tavarel::DatabaseError(QStringLiteral("%1: conjunto sem instruções de gravação").arg(m_name));
    const PositionalSql positional = toPositional(statement);
    QSqlDatabase &db = m_connection->database();
    // Outside a write scope the statement gets its own transaction; inside one, the scope's commit
    // or rollback covers it.
    const bool own = !joinWriteScope(); // inside a write scope the scope commits
    if (own && !db.transaction())
        throw tavarel::DatabaseError(refusal(db.lastError()));
    QString error;
    {
        QVariantList bound;
        // A name like OLD_ID binds ID from oldValues; any other name binds from values, and a name
        // that matches no field binds a null.
        for (QString name : positional.names) {
            const Row *source = &values;
            if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
                name = name.mid(4);
                source = &oldValues;
            }
            const Field *f = findField(name);
            bound << (f ? (*source)[f->index()] : QVariant());
        }
        QSqlQuery q(db);
        if (!prepareAndBind(q, positional, bound) || !q.exec())
            error = refusal(q.lastError());
    }
    if (!error.isEmpty()) {
        if (own)
            db.rollback();
        throw tavarel::DatabaseError(error);
    }
    // The commit's error text is read before rollback, which could replace the connection's last
    // error.
    if (own && !db.commit()) {
        const QString text = refusal(db.lastError());
        db.rollback();
        throw tavarel::DatabaseError(text);
    }
}

void Dataset::addPostListener(QObject *owner, std::function<void()> flush)
{
    m_postListeners.push_back({owner, std::move(flush)});
}

void Dataset::post()
{
    if (m_state != DatasetState::Insert && m_state != DatasetState::Edit)
        return;
    // Listeners whose owner was destroyed are dropped before flushing.
    m_postListeners.erase(std::remove_if(m_postListeners.begin(), m_postListeners.end(),
                                         [](const PostListener &l) { return l.owner.isNull(); }),
                          m_postListeners.end());
    const auto listeners = m_postListeners; // a flush may add or drop listeners
    for (const PostListener &l : listeners)
        if (l.owner)
            l.flush();
    if (m_state == DatasetState::Insert) {
        Row &row = m_rows[m_current];
        if (!m_sequence.generator.isEmpty()) {
            Field *key = fieldByName(m_sequence.keyField);
            // A key the user already set is kept; only a null key takes the generator's next
            // value.
            if (row[key->index()].isNull()) {
                row.set(key->index(), m_connection->nextGeneratorValue(m_sequence.generator));
                emit fieldChanged(key);
            }
        }
        // An insert has no old values, so an empty row of the same width makes any OLD_ parameter
        // bind null.
        executeUpdate(m_updates.insertSql, row, Row(row.size()));
        // Undo steps are kept only inside a scope: outside one, the write is already committed.
        if (m_connection->inWriteScope())
            m_undo.push_back({UndoStep::Kind::Inserted, m_insertedAt, Row(), m_currentBeforeInsert});
    } else if (m_state == DatasetState::Edit) {
        executeUpdate(m_updates.modifySql, m_rows[m_current], m_editBackup);
        if (m_connection->inWriteScope())
            m_undo.push_back({UndoStep::Kind::Modified, m_current, m_editBackup, m_current});
    } else {
        return;
    }
    m_editBackup.clear();
    m_insertedAt = -1;
    m_modified = false;
    setState(DatasetState::Browse);
}

void Dataset::cancel()
{
    if (m_state == DatasetState::Insert) {
        // The row that was current before the insert becomes current again, capped at the last
        // row: with 5 before and 3 rows left, it becomes 2.
        m_rows.erase(m_rows.begin() + m_insertedAt);
        int back = m_currentBeforeInsert;
        if (back >= int(m_rows.size()))
            back = int(m_rows.size()) - 1;
        m_current = back;
        m_insertedAt = -1;
        m_modified = false;
        m_eof = m_rows.empty();
        setState(DatasetState::Browse);
        emit currentChanged();
    } else if (m_state == DatasetState::Edit) {
        m_rows[m_current] = m_editBackup;
        m_editBackup.clear();
        m_modified = false;
        setState(DatasetState::Browse);
        emit currentChanged();
    }
}

void Dataset::remove()
{
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    checkWritable();
    if (isEmpty() || m_current < 0)
        return;
    // While editing, the delete matches on the values as stored, not on unposted changes.
    const Row original = m_state == DatasetState::Edit ? m_editBackup : m_rows[m_current];
    executeUpdate(m_updates.deleteSql, original, original);
    if (m_connection->inWriteScope())
        m_undo.push_back({UndoStep::Kind::Deleted, m_current, original, m_current});
    m_rows.erase(m_rows.begin() + m_current);
    m_editBackup.clear();
    m_modified = false;
    // Fetches one more row if any remain, so a row can still follow the deleted one before
    // m_current is capped.
    fetchUpTo(m_current + 1);
    if (m_current >= int(m_rows.size()))
        m_current = int(m_rows.size()) - 1;
    m_eof = m_rows.empty();
    setState(DatasetState::Browse);
    emit currentChanged();
}

// ---------------------------------------------------------------- write scopes

bool Dataset::joinWriteScope()
{
    if (!m_connection || !m_connection->inWriteScope())
        return false;
    // A new scope serial means an earlier scope has ended, so its undo steps no longer apply.
    if (m_scopeSerial != m_connection->writeScopeSerial()) {
        m_scopeSerial = m_connection->writeScopeSerial();
        m_undo.clear();
        m_requeriedInScope = false;
    }
    m_connection->enlist(this);
    return true;
}

void Dataset::writeScopeCommitting()
{
    // Rows read again inside the scope are fetched in full before the transaction that holds them
    // commits.
    if (m_requeriedInScope && active())
        fetchAll();
}

void Dataset::writeScopeEnded(bool committed)
{
    const bool requeried = m_requeriedInScope;
    m_requeriedInScope = false;
    if (committed) {
        m_undo.clear();
        return;
    }
    if (requeried) {
        // Its rows came from the rolled-back transaction: read them again.
        m_undo.clear();
        const bool wasActive = active();
        close();
        if (wasActive) {
            try {
                open();
            } catch (const tavarel::Error &) {
                // Left closed; the failure that rolled the scope back is the one reported.
            }
        }
        return;
    }
    undoScopeWrites();
}

void Dataset::undoScopeWrites()
{
    // Before replaying, a pending insert or edit is dropped; in Browse state cancel changes
    // nothing.
    cancel(); // the write that failed, or one never posted
    // Reverse order keeps each step's row index valid: an insert at 2 followed by a delete at 0 is
    // undone by reinserting at 0 first, then erasing row 2.
    for (auto step = m_undo.crbegin(); step != m_undo.crend(); ++step) {
        switch (step->kind) {
        case UndoStep::Kind::Inserted:
            m_rows.erase(m_rows.begin() + step->row);
            m_current = step->currentBefore;
            break;
        case UndoStep::Kind::Modified:
            m_rows[step->row] = step->values;
            m_current = step->row;
            break;
        case UndoStep::Kind::Deleted:
            m_rows.insert(m_rows.begin() + step->row, step->values);
            m_current = step->row;
            break;
        }
    }
    m_undo.clear();
    // The replayed steps can leave m_current past the end or at -1 while rows remain, so it is
    // brought back into range.
    if (m_current >= int(m_rows.size()))
        m_current = int(m_rows.size()) - 1;
    if (m_current < 0 && !m_rows.empty())
        m_current = 0;
    m_bof = m_current <= 0;
    m_eof = m_rows.empty();
    emit rowsReplaced();
    emit currentChanged();
}

void Dataset::applyUpdates()
{
    // Nothing is written in Browse state; a pending insert or edit is posted.
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        post();
}

} // namespace db
