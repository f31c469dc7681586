#pragma once
// The rows of a data source's dataset as a Qt table model, read without moving the cursor:
// only the rows a view asks for are formatted, and rows are fetched from the database as
// the view scrolls (fetchMore), so a list of a million rows opens as fast as one of ten.
// The model never counts the rows of an open dataset.
#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

namespace db {
class DataSource;
class Dataset;
class Field;
} // namespace db

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString fieldName;
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    explicit DatasetModel(QObject *parent = nullptr);

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_source; }
    db::Dataset *dataset() const;
    void setColumns(const QVector<Column> &columns);
    const QVector<Column> &columns() const { return m_columns; }
    // The row indicator in the vertical header: "▶" on the dataset's current row.
    void setRowIndicator(bool on) { m_indicator = on; }
    // Rows fetched per fetchMore.
    void setFetchBatch(int rows) { m_batch = rows; }
    // Holds every row from each open on (a lookup list: its search and its drop-down need
    // the whole list, and such lists are short).
    void setFetchAll(bool on) { m_fetchAll = on; }
    // A view that is not on screen shows nothing: while off, the model fetches no rows and
    // shows only those already held (a hidden window's grid on a shared dataset).
    void setFetchEnabled(bool on) { m_fetchEnabled = on; }
    bool fetchEnabled() const { return m_fetchEnabled; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Every row the dataset has left, in one read (a filter or a search over the whole list);
    // nothing while fetching is off.
    void fetchAll();

    // The field of a column in the dataset as now opened; null when it has none.
    db::Field *fieldOf(int column) const;
    // Brings the row count in line with what the dataset holds (it may have fetched more,
    // or gained or lost a row by insert, cancel or delete).
    void syncRowCount();

signals:
    void rowsReloaded();  // every open, close and re-query
    void currentMoved();  // the dataset's current row changed

private:
    int heldRows() const;
    void fetch(int count) const;

    QPointer<db::DataSource> m_source;
    QList<QMetaObject::Connection> m_links;
    QVector<Column> m_columns;
    int m_rows = 0;
    int m_batch = 256;
    bool m_indicator = false;
    bool m_fetchAll = false;
    bool m_fetchEnabled = true;
    int m_indicatorRow = -1; // where the indicator was last drawn
};
