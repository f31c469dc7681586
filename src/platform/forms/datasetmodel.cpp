/*
 * Presents a data source's dataset as a flat table whose row count, m_rows, is the number of rows
 * the dataset has fetched so far, never a count of the whole result. setDataSource wires the
 * source's signals: a re-query resets the model, a cursor move brings the row count in line and
 * repaints only the rows losing and gaining the indicator, and a field change repaints the current
 * row. Views grow the table through canFetchMore and fetchMore, which read one batch past the rows
 * held and report the new rows through syncRowCount. A fetch failure is passed to the event loop
 * to be shown.
 */
#include "forms/datasetmodel.h"

#include "db/datasource.h"
#include "db/dataset.h"
#include "db/field.h"
#include "dialogs/dialogs.h"
#include "dialogs/guard.h"

#include <limits>

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) {}

db::Dataset *DatasetModel::dataset() const { return m_source ? m_source->dataset() : nullptr; }

void DatasetModel::setDataSource(db::DataSource *source)
{
    // The old source's connections are dropped first, so a replaced source's signals no longer
    // reach this model; m_links keeps them so that this is possible.
    for (const auto &link : m_links)
        disconnect(link);
    m_links.clear();
    beginResetModel();
    m_source = source;
    // Zero with no source or an inactive dataset; in fetch-all mode every row is read before the
    // count is taken.
    m_rows = heldRows();
    endResetModel();
    if (!source)
        return;
    m_links << connect(source, &db::DataSource::rowsReplaced, this, [this] {
        beginResetModel();
        m_rows = heldRows();
        // After a re-query the old indicator row is meaningless; -1 keeps the next move from
        // repainting a row that may no longer exist.
        m_indicatorRow = -1;
        endResetModel();
        emit rowsReloaded();
    });
    m_links << connect(source, &db::DataSource::currentChanged, this, [this] {
        // Done first, so rows the dataset fetched or gained while moving are inserted before the
        // indicator rows are checked against m_rows.
        syncRowCount();
        // Only the rows that lose and gain the indicator: a header asked to refresh a
        // million sections takes its time at every move.
        const int row = dataset() && dataset()->active() ? dataset()->recNo() : -1;
        if (m_indicator) {
            // Example: a move from row 4 to row 9 emits two one-section updates, for 4 and 9; a -1
            // or a row past m_rows is skipped.
            for (int r : {m_indicatorRow, row})
                if (r >= 0 && r < m_rows)
                    emit headerDataChanged(Qt::Vertical, r, r);
        }
        m_indicatorRow = row;
        emit currentMoved();
    });
    m_links << connect(source, &db::DataSource::fieldChanged, this, [this] {
        const db::Dataset *ds = dataset();
        const int row = ds ? ds->recNo() : -1;
        // With no columns the last column index would be -1, so nothing is emitted.
        if (row >= 0 && row < m_rows && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
}

void DatasetModel::setColumns(const QVector<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

// Fetching runs inside Qt's layout and paint code, where a failure must neither escape
// nor open a message box: it is shown once control is back in the event loop.
void DatasetModel::fetch(int count) const
{
    try {
        dataset()->fetchUpTo(count);
    } catch (...) {
        const QString text = dialogs::errorText(std::current_exception());
        // The captured text outlives the exception. The queued call has the model as its context,
        // so Qt drops it if the model is destroyed first; the const_cast exists only because
        // invokeMethod takes a non-const object.
        QMetaObject::invokeMethod(const_cast<DatasetModel *>(this), [text] { dialogs::showError(text); },
                                  Qt::QueuedConnection);
    }
}

int DatasetModel::heldRows() const
{
    db::Dataset *ds = dataset();
    if (!ds || !ds->active())
        return 0;
    // With fetching disabled, nothing is read; only the rows already held are counted.
    if (m_fetchAll && m_fetchEnabled)
        fetch(std::numeric_limits<int>::max());
    return ds->fetchedCount();
}

void DatasetModel::syncRowCount()
{
    const int held = heldRows();
    // Example: with 256 rows known and 512 held, rows 256 to 511 are announced as inserted; with
    // 256 known and 255 held, row 255 is removed.
    if (held > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, held - 1);
        m_rows = held;
        endInsertRows();
    } else if (held < m_rows) {
        beginRemoveRows(QModelIndex(), held, m_rows - 1);
        m_rows = held;
        endRemoveRows();
    }
    // An insert or a delete in the middle shifts the rows below it; the rows are read
    // afresh anyway, so telling the view that everything may have changed is enough.
    if (m_rows > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

int DatasetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

db::Field *DatasetModel::fieldOf(int column) const
{
    const db::Dataset *ds = dataset();
    if (!ds || column < 0 || column >= m_columns.size())
        return nullptr;
    return ds->findField(m_columns[column].fieldName);
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return QVariant();
    if (role == Qt::DisplayRole) {
        const db::Field *f = fieldOf(index.column());
        // A column whose field the dataset lacks shows an empty string.
        return f ? f->displayTextOf(dataset()->valueAt(index.row(), f)) : QString();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[index.column()].alignment);
    return QVariant();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? QVariant(m_columns[section].title) : QVariant();
    const db::Dataset *ds = dataset();
    // Each vertical section is compared with recNo, so only the current row carries the marker.
    return m_indicator && ds && ds->recNo() == section ? QStringLiteral("▶") : QString();
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    const db::Dataset *ds = dataset();
    // Disabled fetching, an inactive dataset or one that has read everything stops the view's
    // fetchMore calls.
    return m_fetchEnabled && !parent.isValid() && ds && ds->active() && !ds->allFetched();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // One batch beyond the rows shown: with m_rows 256 and a batch of 256, fetchUpTo(512).
    fetch(m_rows + m_batch);
    syncRowCount();
}

void DatasetModel::fetchAll()
{
    if (!canFetchMore(QModelIndex()))
        return;
    // Guarded by canFetchMore, so this does nothing while fetching is off or once every row is
    // held.
    fetch(std::numeric_limits<int>::max());
    syncRowCount();
}
