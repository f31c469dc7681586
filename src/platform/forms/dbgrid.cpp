#include "forms/dbgrid.h"

#include "db/datasource.h"
#include "db/dataset.h"
#include "dialogs/guard.h"

#include <QHeaderView>
#include <QMouseEvent>

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), m_model(new DatasetModel(this))
{
    m_model->setFetchEnabled(false); // until shown
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed); // no per-row measuring on long lists
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->setHighlightSections(false);
    rows->hide();

    connect(m_model, &DatasetModel::rowsReloaded, this, &DBGrid::selectCurrent);
    connect(m_model, &DatasetModel::currentMoved, this, &DBGrid::selectCurrent);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_following && current.isValid())
                    userMovedTo(current.row());
            });
    connect(this, &QAbstractItemView::clicked, this, [this] { dialogs::runGuarded(m_onCellClick); });
}

void DBGrid::setDataSource(db::DataSource *source)
{
    m_model->setDataSource(source);
    selectCurrent();
}

void DBGrid::addColumn(const QString &fieldName, const QString &title, Qt::Alignment alignment, int width)
{
    QVector<DatasetModel::Column> columns = m_model->columns();
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    columns << DatasetModel::Column{fieldName, title, alignment};
    m_model->setColumns(columns);
    if (width > 0)
        setColumnWidth(int(columns.size()) - 1, width);
    selectCurrent();
}

void DBGrid::clearColumns() { m_model->setColumns({}); }

void DBGrid::setRowIndicator(bool on)
{
    m_model->setRowIndicator(on);
    verticalHeader()->setVisible(on);
}

void DBGrid::setTabStop(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

int DBGrid::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void DBGrid::selectCurrent()
{
    db::Dataset *ds = m_model->dataset();
    const int row = ds && ds->active() ? ds->recNo() : -1;
    m_following = true;
    if (row < 0 || m_model->columnCount() == 0) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        if (row >= m_model->rowCount())
            m_model->syncRowCount();
        const QModelIndex at = m_model->index(row, qMax(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (isVisible())
            scrollTo(at);
    }
    m_following = false;
}

void DBGrid::userMovedTo(int row)
{
    db::Dataset *ds = m_model->dataset();
    if (!ds || !ds->active() || ds->recNo() == row)
        return;
    dialogs::runGuarded([ds, row] { ds->moveTo(row); });
    // A refused move (a pending change that could not be posted) leaves the dataset where it
    // was; the selection goes back there.
    if (ds->recNo() != row)
        selectCurrent();
}

void DBGrid::showEvent(QShowEvent *event)
{
    m_model->setFetchEnabled(true);
    QTableView::showEvent(event);
    m_model->syncRowCount();
    selectCurrent();
    // Rows the dataset gained while hidden are fetched by the next layout, as on screen.
    scheduleDelayedItemsLayout();
}

void DBGrid::hideEvent(QHideEvent *event)
{
    m_model->setFetchEnabled(false);
    QTableView::hideEvent(event);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    dialogs::runGuarded(m_onDblClick);
}
