/*
 * Implements the query dataset: SQL lines with named parameters, a forward-only cursor whose rows
 * are fetched into packed rows only as navigation, a search or a grid asks, and background opens
 * run by a reader thread. open() binds the parameters positionally and executes, then becomeOpen()
 * maps result columns to fields, applies any client sort and fetches the first row. Rows come
 * either from m_cursor, a local QSqlQuery, or from m_remoteQuery, a reader's query read in
 * batches, and fetchOne() picks whichever is set. A failed fetch closes the dataset before
 * raising, so rows already held are never shown as a complete result. Any open or close drops a
 * pending background open.
 */
#include "db/dataset.h"

#include "db/backgroundreader.h"
#include "db/connection.h"
#include "db/enginefault.h"
#include "db/sqlparams.h"
#include "error.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace db {

namespace {

// Maps the driver's value type to a field kind; every type not listed (strings, booleans, times
// and so on) falls to Text.
FieldType typeOfColumn(const QSqlField &column)
{
    switch (column.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Real;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldType::Date;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::Text;
    }
}

// Nulls order before every value: comparing a null with a non-null gives 0 - 1 = -1, and two nulls
// give 0. Values that QVariant cannot order count as equal.
int compareValues(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    return 0;
}

// A background result hands over enough rows for a screenful; later rows come in batches.
constexpr int kBackgroundFirstRows = 64;
constexpr int kBackgroundBatch = 256;

} // namespace

// Enrols with the connection so that the connection can reach its datasets; a null connection is
// allowed, but open() then refuses.
Dataset::Dataset(Connection *connection, const QString &name, QObject *parent)
    : QObject(parent), m_connection(connection), m_name(name)
{
    setObjectName(name);
    if (m_connection)
        m_connection->enrol(this);
}

// The cursor goes first, ending the driver's read transaction and a reader's query, before the
// connection forgets the dataset.
Dataset::~Dataset()
{
    releaseCursor();
    if (m_connection)
        m_connection->withdraw(this);
}

// ---------------------------------------------------------------- SQL and parameters

static void syncParams(std::vector<std::unique_ptr<Param>> &params, const QStringList &names)
{
    // Rebuilds the list in the order of `names`. An existing Param whose name matches without
    // regard to case moves across with its value; when several match, the last one wins, and
    // Params whose names are gone are dropped. A name listed twice keeps the old value only at its
    // first place, since the moved-from entry is then null.
    std::vector<std::unique_ptr<Param>> next;
    for (const QString &name : names) {
        std::unique_ptr<Param> p;
        for (auto &old : params)
            if (old && old->name().compare(name, Qt::CaseInsensitive) == 0)
                p = std::move(old); // keep a value already set under the same name
        if (!p)
            p = std::make_unique<Param>(name);
        next.push_back(std::move(p));
    }
    params = std::move(next);
}

// Also drops every parameter value, since no names remain.
void Dataset::sqlClear()
{
    m_sql.clear();
    syncParams(m_params, {});
}

void Dataset::sqlAdd(const QString &line)
{
    m_sql << line;
    // The whole text is parsed again for each line, so parameters named in earlier lines keep
    // their values.
    syncParams(m_params, parameterNames(sqlText()));
}

void Dataset::setSql(const QString &text) { setSql(QStringList{text}); }

void Dataset::setSql(const QStringList &lines)
{
    m_sql = lines;
    syncParams(m_params, parameterNames(sqlText()));
}

Param *Dataset::findParam(const QString &name)
{
    for (auto &p : m_params)
        if (p->name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

Param &Dataset::paramByName(const QString &name)
{
    if (Param *p = findParam(name))
        return *p;
    throw tavarel::DatabaseError(QStringLiteral("%1: parâmetro '%2' não encontrado").arg(m_name, name));
}

QStringList Dataset::paramNames() const
{
    QStringList names;
    for (const auto &p : m_params)
        names << p->name();
    return names;
}

// ---------------------------------------------------------------- fields

Field *Dataset::addField(const QString &fieldName, FieldType type, int size, bool required)
{
    // Fields can only be declared while the dataset is closed. Declaring one turns off the
    // per-open rebuild in bindColumns, and its index is its position in m_fields.
    if (active())
        throw tavarel::DatabaseError(QStringLiteral("%1: campos só podem ser definidos com o conjunto fechado").arg(m_name));
    m_persistentFields = true;
    m_fields.push_back(std::make_unique<Field>(this, fieldName, type, size, required));
    m_fields.back()->m_index = int(m_fields.size()) - 1;
    return m_fields.back().get();
}

Field *Dataset::findField(const QString &fieldName) const
{
    for (const auto &f : m_fields)
        if (f->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field *Dataset::fieldByName(const QString &fieldName) const
{
    if (Field *f = findField(fieldName))
        return f;
    throw tavarel::DatabaseError(QStringLiteral("%1: campo '%2' não encontrado").arg(m_name, fieldName));
}

void Dataset::setUpdateStatements(const UpdateStatements &statements)
{
    m_updates = statements;
    m_hasUpdates = true;
}

void Dataset::setKeySequence(const KeySequence &sequence) { m_sequence = sequence; }

void Dataset::setClientSort(const QString &fieldName, bool descending)
{
    m_sortField = fieldName;
    m_sortDescending = descending;
}

// ---------------------------------------------------------------- open / close

void Dataset::setActive(bool active)
{
    if (active)
        open();
    else
        close();
}

QVariantList Dataset::boundValues(const QStringList &names) const
{
    QVariantList values;
    for (const QString &name : names) {
        // findParam is not const, hence the cast. A name with no Param binds a null value.
        const Param *p = const_cast<Dataset *>(this)->findParam(name);
        values << (p ? p->value() : QVariant());
    }
    return values;
}

void Dataset::open()
{
    // An active dataset is not re-queried: the caller closes it first.
    if (active())
        return;
    cancelPendingOpen();
    if (!m_connection || !m_connection->isOpen())
        throw tavarel::DatabaseError(QStringLiteral("%1: o banco de dados não está aberto").arg(m_name));

    // Nothing is assigned to m_cursor until exec succeeds, so a refused prepare or execution
    // leaves the dataset inactive with no cursor.
    const PositionalSql positional = toPositional(sqlText());
    const QVariantList values = boundValues(positional.names);
    auto query = std::make_unique<QSqlQuery>(m_connection->database());
    query->setForwardOnly(true); // rows arrive as the cursor needs them
    if (!prepareAndBind(*query, positional, values))
        throw tavarel::DatabaseError(QStringLiteral("%1: %2").arg(m_name, refusal(query->lastError())));
    if (!query->exec())
        throw tavarel::DatabaseError(QStringLiteral("%1: %2").arg(m_name, refusal(query->lastError())));

    m_cursor = std::move(query);
    // Marks the dataset as re-queried inside the open write scope, so that a rollback opens it
    // again instead of undoing single rows.
    if (joinWriteScope())
        m_requeriedInScope = true; // its cursor lives in the scope's transaction
    becomeOpen(m_cursor->record());
}

// Order matters: the columns must be bound before the sort looks up its field and before fetching
// fills rows through m_columnOfField. A client sort has already fetched everything, so
// fetchUpTo(1) then reads nothing more.
void Dataset::becomeOpen(const QSqlRecord &record)
{
    m_rows.clear();
    bindColumns(record);
    m_modified = false;
    m_state = DatasetState::Browse;
    applyClientSort();
    fetchUpTo(1);
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    emit rowsReplaced();
    emit stateChanged();
    emit currentChanged();
}

// The reader is made on first use with the connection's file path. The completion callback runs
// takeBackgroundResult on this object, and only acts while m_pendingQuery is still set.
void Dataset::openInBackground(std::function<void(const QString &)> onError)
{
    if (!m_connection || !m_connection->isOpen())
        throw tavarel::DatabaseError(QStringLiteral("%1: o banco de dados não está aberto").arg(m_name));
    if (!m_reader)
        m_reader = std::make_unique<BackgroundReader>(m_connection->path());
    const PositionalSql positional = toPositional(sqlText());
    m_onBackgroundError = std::move(onError);
    m_pendingQuery = m_reader->start(positional, boundValues(positional.names), kBackgroundFirstRows, this,
                                     [this] { takeBackgroundResult(); });
}

void Dataset::cancelPendingOpen()
{
    if (!m_pendingQuery)
        return;
    // The id is cleared before superseding, so a completion notice that arrives later is ignored
    // by takeBackgroundResult.
    m_pendingQuery = 0;
    m_reader->supersede();
}

void Dataset::releaseReader()
{
    cancelPendingOpen();
    // The unread rest of a background result lives on the reader's connection, so the dataset
    // closes before that reader is destroyed.
    if (m_remoteQuery)
        close(); // its rest can no longer be read
    m_reader.reset();
}

void Dataset::takeBackgroundResult()
{
    if (!m_pendingQuery)
        return;
    // take() returns null for a result that has already been applied or was superseded.
    if (std::unique_ptr<BackgroundReader::Result> result = m_reader->take(m_pendingQuery))
        applyBackgroundResult(std::move(result));
    // else: a notice for a result already applied or superseded
}

void Dataset::waitForPendingOpen()
{
    // Usually one pass, since applying clears m_pendingQuery. The loop goes on only when the error
    // callback, or a listener of the open signals, starts another background open.
    while (m_pendingQuery) {
        std::unique_ptr<BackgroundReader::Result> result = m_reader->wait(m_pendingQuery);
        // A null result means the query was superseded; nothing is applied and the rows held stay.
        if (!result) {
            m_pendingQuery = 0;
            return;
        }
        applyBackgroundResult(std::move(result));
    }
}

void Dataset::applyBackgroundResult(std::unique_ptr<BackgroundReader::Result> result)
{
    m_pendingQuery = 0;
    // A refusal before any row leaves the dataset as it was. A failure while reading rows also
    // closes it, and the message is rewritten into the user's words by readFailure.
    if (!result->error.isEmpty()) {
        QString text = QStringLiteral("%1: %2").arg(m_name, result->error);
        if (result->readFailed) {
            // As a plain open does: the rows read are not the result, so no list stays.
            close();
            text = readFailure(result->error);
        }
        if (m_onBackgroundError)
            m_onBackgroundError(text);
        return;
    }
    // Closing drops the old result and any pending insert or edit. It also cancels a pending open,
    // but the id is already zero by then.
    close();
    m_remoteQuery = result->query;
    m_remoteRows = std::move(result->rows);
    m_remoteNext = 0;
    m_remoteMore = result->more;
    becomeOpen(result->record);
}

void Dataset::bindColumns(const QSqlRecord &record)
{
    // Without declared fields, the fields are remade at each open, one per column, so each field's
    // index equals its column.
    if (!m_persistentFields) {
        m_fields.clear();
        for (int c = 0; c < record.count(); ++c) {
            m_fields.push_back(std::make_unique<Field>(this, record.fieldName(c), typeOfColumn(record.field(c))));
            m_fields.back()->m_index = c;
        }
    }
    // Declared fields are matched to columns by name; a field with no column maps to -1 and is
    // always read as null.
    m_columnOfField.clear();
    for (const auto &f : m_fields)
        m_columnOfField << record.indexOf(f->fieldName()); // case-insensitive in Qt
}

void Dataset::releaseCursor()
{
    if (m_cursor) {
        m_cursor->finish();
        m_cursor.reset(); // ends the read transaction the driver keeps for it
    }
    if (m_remoteQuery) {
        // The reader is asked to release the query only while its cursor still holds rows; after
        // the last batch, or after a failed fetch that cleared m_remoteMore, nothing is sent.
        if (m_remoteMore)
            m_reader->release(m_remoteQuery);
        m_remoteQuery = 0;
        m_remoteRows.clear();
        m_remoteMore = false;
    }
}

void Dataset::close()
{
    // Runs even on a closed dataset, so close() always cancels a background open.
    cancelPendingOpen();
    if (!active())
        return;
    if (joinWriteScope())
        m_requeriedInScope = true;
    releaseCursor();
    m_rows.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_insertedAt = -1;
    m_editBackup.clear();
    m_state = DatasetState::Inactive; // a pending insert or edit is dropped
    emit rowsReplaced();
    emit stateChanged();
    emit currentChanged();
}

// ---------------------------------------------------------------- fetching

QString Dataset::readFailure(const QString &refusalText) const
{
    // The engine's own words go to stderr, for whoever looks into it; the user is told in
    // words what happened and what to do.
    std::fprintf(stderr, "%s\n", QStringLiteral("%1: %2").arg(m_name, refusalText).toLocal8Bit().constData());
    std::fflush(stderr);
    // Only a fault of the database file may send the user to the database and its backups.
    // The refusal has already told a fault of another file (the lock folder's, the engine's
    // temporary folder) in words naming that file: it is passed on as it is.
    if (toldInWords(refusalText))
        return QStringLiteral("%1: a leitura dos registros falhou e a lista foi fechada. %2").arg(m_name, refusalText);
    // The first matching group wins: a text that mentions both "I/O error" and "overflow" gets the
    // disk message. "numeric overflow" alone gets the value message.
    const QString t = refusalText.toLower();
    auto mentions = [&t](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(), [&t](const char *w) { return t.contains(QLatin1String(w)); });
    };
    QString what;
    if (mentions({"i/o error", "file size is less", "wrong page type", "checksum", "corrupt"}))
        what = QStringLiteral("o arquivo do banco de dados não pôde ser lido (o disco falhou ou o arquivo está "
                              "danificado). Feche o programa e verifique o disco; se o erro voltar, coloque no "
                              "lugar do banco de dados a cópia mais recente da pasta de backup");
    else if (mentions({"overflow", "out of range", "arithmetic exception", "truncation"}))
        what = QStringLiteral("um valor gravado não cabe no cálculo desta consulta (um número grande demais). "
                              "Procure com outro filtro, ou corrija o lançamento de valor fora do comum");
    else if (mentions({"connection lost", "shutdown", "network request"}))
        what = QStringLiteral("a ligação com o banco de dados caiu. Feche o programa e abra-o de novo");
    else
        what = QStringLiteral("o banco de dados não entregou os registros pedidos. Feche a janela e abra-a de "
                              "novo; se o erro voltar, feche o programa e abra-o de novo");
    return QStringLiteral("%1: a leitura dos registros falhou e a lista foi fechada: %2.").arg(m_name, what);
}

bool Dataset::fetchRemoteOne()
{
    // The batch in hand is used up: either the result ends, or the next batch of kBackgroundBatch
    // rows is fetched from the reader.
    if (m_remoteNext >= m_remoteRows.size()) {
        if (!m_remoteMore) {
            releaseCursor();
            return false;
        }
        std::vector<QVector<QVariant>> rows;
        try {
            rows = m_reader->fetch(m_remoteQuery, kBackgroundBatch, &m_remoteMore);
        } catch (const tavarel::DatabaseError &e) {
            // m_remoteMore is cleared before releaseCursor so that a cursor already closed by the
            // reader is not released twice.
            m_remoteMore = false; // the reader has closed that cursor
            releaseCursor();
            close();
            throw tavarel::DatabaseError(readFailure(e.message()));
        }
        m_remoteRows = std::move(rows);
        m_remoteNext = 0;
        // An empty batch also ends the result, even though the reader had reported more rows.
        if (m_remoteRows.empty()) {
            releaseCursor();
            return false;
        }
    }
    // The post-increment consumes the row. A column that is absent or beyond the raw row's size is
    // stored as null.
    const QVector<QVariant> &raw = m_remoteRows[m_remoteNext++];
    // Every slot is written: clearing the row first would cost as much again.
    m_fetched.resize(int(m_fields.size()));
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const int column = m_columnOfField[i];
        if (column < 0 || column >= raw.size() || raw[column].isNull())
            m_fetched[i].clear();
        else if (m_fields[i]->holdsOwnKind(raw[column].typeId()))
            m_fetched[i] = raw[column];
        else
            m_fetched[i] = m_fields[i]->coerce(raw[column]);
    }
    m_rows.emplace_back(m_fetched);
    return true;
}

bool Dataset::fetchOne()
{
    // A background result takes precedence; m_cursor and m_remoteQuery are never both set after an
    // open.
    if (m_remoteQuery)
        return fetchRemoteOne();
    if (!m_cursor)
        return false;
    if (!m_cursor->next()) {
        // The end of the rows, or a row the engine could not produce. In the second case the
        // rows held are not the result, and nothing may go on showing them as if they were.
        const QSqlError error = m_cursor->lastError();
        releaseCursor();
        if (error.type() != QSqlError::NoError) {
            close();
            throw tavarel::DatabaseError(readFailure(refusal(error)));
        }
        return false;
    }
    // Every slot is written: clearing the row first would cost as much again.
    m_fetched.resize(int(m_fields.size()));
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const int column = m_columnOfField[i];
        if (column < 0) {
            m_fetched[i].clear();
            continue;
        }
        // The driver's value moves into the slot; it is rebuilt only when not yet of the
        // field's kind.
        QVariant &slot = m_fetched[i];
        slot = m_cursor->value(column);
        // A typed null becomes an empty QVariant, so every null looks the same to compareValues
        // and rowMatches.
        if (slot.isNull())
            slot.clear();
        else if (!m_fields[i]->holdsOwnKind(slot.typeId()))
            slot = m_fields[i]->coerce(slot);
    }
    // A row inserted by hand sits before the unfetched tail only when it was appended;
    // fetched rows always go after the rows already held.
    m_rows.emplace_back(m_fetched);
    return true;
}

void Dataset::fetchUpTo(int count)
{
    // Does nothing when `count` rows are already held; a failure raised by fetchOne passes
    // through, with the dataset already closed.
    while (int(m_rows.size()) < count && fetchOne()) {
    }
}

void Dataset::fetchAll()
{
    while (fetchOne()) {
    }
}

void Dataset::applyClientSort()
{
    // A sort field that is empty or names no field is silently ignored.
    if (m_sortField.isEmpty())
        return;
    const Field *f = findField(m_sortField);
    if (!f)
        return;
    fetchAll();
    const int idx = f->index();
    const bool desc = m_sortDescending;
    // A stable sort keeps the SQL order among equal values. Nulls come first when ascending and
    // last when descending, since compareValues ranks null lowest.
    std::stable_sort(m_rows.begin(), m_rows.end(), [idx, desc](const Row &a, const Row &b) {
        const int c = compareValues(a[idx], b[idx]);
        return desc ? c > 0 : c < 0;
    });
}

QVariant Dataset::valueAt(int row, const Field *field) const
{
    // Reads only rows already held and never fetches; an out-of-range row or a null field gives an
    // invalid QVariant.
    if (row < 0 || row >= int(m_rows.size()) || !field)
        return QVariant();
    return m_rows[row][field->index()];
}

bool Dataset::textAtEquals(int row, const Field *field, const QString &text) const
{
    if (row < 0 || row >= int(m_rows.size()) || !field)
        return false;
    return m_rows[row].textEquals(field->index(), text);
}

QVariant Dataset::currentValue(int fieldIndex) const
{
    if (m_current < 0 || m_current >= int(m_rows.size()) || fieldIndex < 0)
        return QVariant();
    return m_rows[m_current][fieldIndex];
}

// ---------------------------------------------------------------- cursor

void Dataset::checkActive() const
{
    if (!active())
        throw tavarel::DatabaseError(QStringLiteral("%1: operação não permitida com o conjunto fechado").arg(m_name));
}

void Dataset::setCurrent(int row)
{
    // currentChanged is emitted only on a real change.
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged();
}

void Dataset::first()
{
    checkActive();
    finishPendingChange();
    // Rows stay held, so first() never re-queries even though the cursor is forward-only.
    setCurrent(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void Dataset::last()
{
    checkActive();
    finishPendingChange();
    // Reads the whole result; on an empty one the current row is -1 and both bof and eof are true.
    fetchAll();
    setCurrent(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void Dataset::next()
{
    checkActive();
    finishPendingChange();
    // Fetches only when the current row is the last one held. Example: with 3 rows held and
    // current row 2, a failed fetch sets eof and leaves the current row at 2.
    if (m_current + 1 < int(m_rows.size()) || fetchOne()) {
        setCurrent(m_current + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkActive();
    finishPendingChange();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::moveTo(int row)
{
    checkActive();
    finishPendingChange();
    // The pending change is posted or cancelled even when `row` turns out to be out of range,
    // which leaves the cursor where it was. A negative row fetches nothing.
    fetchUpTo(row + 1);
    if (row < 0 || row >= int(m_rows.size()))
        return;
    setCurrent(row);
    m_bof = m_eof = false;
}

int Dataset::recordCount()
{
    // A closed dataset counts 0 rows without touching any cursor.
    if (!active())
        return 0;
    fetchAll();
    return int(m_rows.size());
}

bool Dataset::isEmpty()
{
    if (!active())
        return true;
    fetchUpTo(1);
    return m_rows.empty();
}

bool Dataset::rowMatches(int row, const Field *field, const QVariant &value) const
{
    const QVariant v = m_rows[row][field->index()];
    // A null or invalid value matches only null cells.
    if (value.isNull() || !value.isValid())
        return v.isNull();
    if (v.isNull())
        return false;
    if (field->type() == FieldType::Text)
        return v.toString() == value.toString(); // exact: case and length count
    // Values of other kinds are first coerced to the field's kind. A value that cannot be coerced
    // matches no row, and no error is raised.
    QVariant wanted;
    try {
        wanted = field->coerce(value);
    } catch (const tavarel::Error &) {
        return false;
    }
    return compareValues(v, wanted) == 0;
}

bool Dataset::locate(const QString &fieldName, const QVariant &value)
{
    checkActive();
    // The pending change is settled before the search, so it is posted even when no row matches.
    finishPendingChange();
    const int row = find(fieldName, value);
    if (row < 0)
        return false;
    setCurrent(row);
    m_bof = m_eof = false;
    return true;
}

int Dataset::find(const QString &fieldName, const QVariant &value)
{
    checkActive();
    const Field *f = fieldByName(fieldName);
    // Checks the rows held first, then fetches one row at a time. A search that finds nothing
    // reads the whole result and returns -1.
    for (int row = 0;; ++row) {
        if (row >= int(m_rows.size()) && !fetchOne())
            return -1;
        if (rowMatches(row, f, value))
            return row;
    }
}

} // namespace db
