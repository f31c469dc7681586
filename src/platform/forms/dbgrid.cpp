/*
 * Puts a DatasetModel behind a GridFilterModel and shows the filtered rows in a table view whose
 * FilterHeader carries the quick-filter edits. Row numbers pass between the view and the dataset
 * through the filter's mapToSource and mapFromSource. The selection and the dataset's current row
 * follow each other: dataset moves call selectCurrent, which places the selection under
 * m_following so that the resulting row change is not taken for the user's. A user's row change
 * calls userMovedTo, which moves the dataset and puts the selection back if the move is refused.
 * Rows are fetched only while the grid is shown, and the whole list only while a filter is active.
 */
#include "forms/dbgrid.h"

#include "db/datasource.h"
#include "db/dataset.h"
#include "dialogs/guard.h"
#include "forms/form.h"
#include "forms/gridcolumns.h"
#include "forms/gridfilter.h"
#include "forms/gridfiltermodel.h"
#include "forms/gridfind.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent), m_model(new DatasetModel(this)), m_filter(new GridFilterModel(this)),
      m_header(new FilterHeader(this))
{
    // showEvent turns fetching on; until then the model reads no rows.
    m_model->setFetchEnabled(false); // until shown
    m_filter->setSourceModel(m_model);
    setHorizontalHeader(m_header);
    setModel(m_filter);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    m_header->setSectionsClickable(false);
    m_header->setHighlightSections(false);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QHeaderView *rows = verticalHeader();
    // Fixed-height rows let the view place any row without asking each row for its size.
    rows->setSectionResizeMode(QHeaderView::Fixed); // no per-row measuring on long lists
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->setHighlightSections(false);
    rows->hide();

    // A re-query may change which rows a filter keeps, so the whole list is read again before the
    // selection is placed.
    connect(m_model, &DatasetModel::rowsReloaded, this, [this] {
        fetchAllWhileFiltering();
        selectCurrent();
    });
    connect(m_model, &DatasetModel::currentMoved, this, &DBGrid::selectCurrent);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Changes made while m_following is set come from the dataset or the filter, so
                // only the others move the dataset.
                if (!m_following && current.isValid())
                    userMovedTo(current.row());
            });
    // Qt emits clicked on release, after the press has changed the current row and so moved the
    // dataset.
    connect(this, &QAbstractItemView::clicked, this, [this] { dialogs::runGuarded(m_onCellClick); });
    connect(m_header, &FilterHeader::filterTextChanged, this, [this](int column, const QString &text) {
        // The selection model moves its current row off rows the filter takes away; those
        // moves are not the user's, and filterChanged() decides where the dataset goes.
        m_following = true;
        m_filter->setColumnText(column, text);
        m_following = false;
        filterChanged();
    });
    connect(m_header, &FilterHeader::closeRequested, this, [this] { setQuickFilterShown(false); });
}

void DBGrid::setDataSource(db::DataSource *source)
{
    m_model->setDataSource(source);
    selectCurrent();
}

void DBGrid::addColumn(const QString &fieldName, const QString &title, Qt::Alignment alignment, int width)
{
    QVector<DatasetModel::Column> columns = m_model->columns();
    // A horizontal alignment alone gets a vertical centre: Qt::AlignRight becomes AlignRight |
    // AlignVCenter.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    columns << DatasetModel::Column{fieldName, title, alignment};
    m_model->setColumns(columns);
    // Set after setColumns, so the new column, at index size - 1, exists in the view.
    if (width > 0)
        setColumnWidth(int(columns.size()) - 1, width);
    // The column reset loses the selection; it goes back onto the dataset's current row.
    selectCurrent();
}

void DBGrid::clearColumns() { m_model->setColumns({}); }

void DBGrid::setRowIndicator(bool on)
{
    m_model->setRowIndicator(on);
    // The vertical header is where the indicator is drawn, so it is shown only with it.
    verticalHeader()->setVisible(on);
}

// Without a tab stop the grid still takes the focus on a click.
void DBGrid::setTabStop(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }

int DBGrid::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // The selection holds filtered rows; the first one is mapped back to the dataset's row number.
    return rows.isEmpty() ? -1 : m_filter->mapToSource(rows.first()).row();
}

void DBGrid::selectCurrent()
{
    db::Dataset *ds = m_model->dataset();
    const int row = ds && ds->active() ? ds->recNo() : -1;
    m_following = true;
    // The dataset may have moved past the rows the model has announced; syncing first lets index()
    // reach the row.
    if (row >= m_model->rowCount())
        m_model->syncRowCount();
    // Invalid where there is no row, no column, or the filter hides the row.
    const QModelIndex at = row < 0 ? QModelIndex()
                                   : m_filter->mapFromSource(m_model->index(row, qMax(0, currentIndex().column())));
    if (!at.isValid()) {
        selectionModel()->clearSelection();
        // An invalid current index with NoUpdate leaves nothing current, and the handler ignores
        // the invalid row it reports.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // A hidden grid is not scrolled; showEvent runs selectCurrent again once it is shown.
        if (isVisible())
            scrollTo(at);
    }
    m_following = false;
}

void DBGrid::goToRow(int row)
{
    const QList<int> shown = shownColumns();
    // Keeps the user's column; with nothing current it uses the first column on screen, or 0 when
    // none is shown.
    const int column = currentIndex().isValid() ? currentIndex().column() : shown.value(0, 0);
    const QModelIndex at = model()->index(row, column);
    if (!at.isValid())
        return;
    // Set outside m_following, so the change reaches userMovedTo and moves the dataset.
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(at);
}

bool DBGrid::showsCurrentRow() const
{
    db::Dataset *ds = m_model->dataset();
    if (!ds || !ds->active() || ds->isEmpty() || ds->recNo() < 0)
        return false;
    // Without a filter every held row is shown; with one, the current row counts only if the
    // filter keeps it.
    return !m_filter->filtering() || m_filter->mapFromSource(m_model->index(ds->recNo(), 0)).isValid();
}

void DBGrid::userMovedTo(int row)
{
    db::Dataset *ds = m_model->dataset();
    // The view row becomes a dataset row; a row the filter does not have maps to an invalid index,
    // whose row is -1.
    const int target = m_filter->mapToSource(m_filter->index(row, 0)).row();
    if (!ds || !ds->active() || target < 0 || ds->recNo() == target)
        return;
    dialogs::runGuarded([ds, target] { ds->moveTo(target); });
    // A refused move (a pending change that could not be posted) leaves the dataset where it
    // was; the selection goes back there.
    if (ds->recNo() != target)
        selectCurrent();
}

void DBGrid::fetchAllWhileFiltering()
{
    if (m_filter->filtering())
        m_model->fetchAll();
}

void DBGrid::filterChanged()
{
    fetchAllWhileFiltering();
    // Example: the filter keeps dataset rows 3 and 7 while the current row is 5, so the dataset
    // moves to row 3; if nothing is shown, the dataset stays.
    if (!showsCurrentRow() && m_filter->rowCount() > 0)
        userMovedTo(0);
    // Runs in every case, because the filter may have moved or cleared the view's selection.
    selectCurrent();
}

void DBGrid::openTool(Form *tool)
{
    // Over the middle of the list; the window's show keeps it on the screen.
    const QPoint centre = mapToGlobal(rect().center());
    // Example: a 400 by 300 tool over a grid centred at (800, 500) is placed at (600, 350).
    tool->move(centre - QPoint(tool->width() / 2, tool->height() / 2));
    tool->showModal();
}

void DBGrid::showFind()
{
    // Made on first use as the grid's child and kept, so each later open shows the same window.
    if (!m_find)
        m_find = new GridFindDialog(this);
    openTool(m_find);
}

void DBGrid::showColumnChooser()
{
    if (!m_chooser)
        m_chooser = new GridColumnChooser(this);
    openTool(m_chooser);
}

bool DBGrid::quickFilterShown() const { return m_header->filterRowShown(); }

void DBGrid::setQuickFilterShown(bool on)
{
    if (on == quickFilterShown())
        return;
    if (!on) {
        // The focus would otherwise stay in an edit that is about to be hidden, so it goes to the
        // grid first.
        if (m_header->isAncestorOf(QApplication::focusWidget()))
            setFocus();
        m_header->clearFilterTexts();
    }
    m_header->setFilterRowShown(on);
    // The filter row changes the header's height; updateGeometries moves the rows area to fit.
    updateGeometries();
    if (on) {
        // Typing starts under the current column, or under the first one shown.
        const QList<int> shown = shownColumns();
        // With nothing current the column is -1, which the shown list never contains.
        const int column = shown.contains(currentIndex().column()) ? currentIndex().column() : shown.value(0, -1);
        if (QLineEdit *edit = m_header->filterEdit(column))
            edit->setFocus();
    }
}

void DBGrid::resetTools()
{
    setQuickFilterShown(false);
    // model() is the filter model, which has the same columns as m_model.
    for (int column = 0; column < model()->columnCount(); ++column)
        setColumnHidden(column, false);
    m_header->placeEdits();
}

bool DBGrid::setColumnShown(int column, bool on)
{
    if (column < 0 || column >= model()->columnCount())
        return false;
    // Hiding the last column shown is refused; hiding one already hidden is allowed.
    if (!on && !isColumnHidden(column) && shownColumns().size() <= 1)
        return false;
    if (!on)
        m_header->clearFilterText(column); // no filter on a column the user cannot see
    setColumnHidden(column, !on);
    // The filter edits are lined up again with the columns that remain.
    m_header->placeEdits();
    return true;
}

QList<int> DBGrid::columnsInOrder() const
{
    QList<int> columns;
    // Visual order differs from logical order once sections have been moved.
    for (int visual = 0; visual < m_header->count(); ++visual)
        columns << m_header->logicalIndex(visual);
    return columns;
}

QList<int> DBGrid::shownColumns() const
{
    QList<int> columns;
    for (int column : columnsInOrder())
        if (!isColumnHidden(column))
            columns << column;
    return columns;
}

void DBGrid::showEvent(QShowEvent *event)
{
    // Turned on before the base show event, so the layout that follows may fetch rows.
    m_model->setFetchEnabled(true);
    QTableView::showEvent(event);
    m_model->syncRowCount();
    fetchAllWhileFiltering();
    selectCurrent();
    // Rows the dataset gained while hidden are fetched by the next layout, as on screen.
    scheduleDelayedItemsLayout();
}

void DBGrid::hideEvent(QHideEvent *event)
{
    // Rows already held stay in the model; only further fetching stops.
    m_model->setFetchEnabled(false);
    QTableView::hideEvent(event);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Runs after the base handling; the press that began the double click has already moved the
    // dataset.
    dialogs::runGuarded(m_onDblClick);
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked off, and the rest must be exactly Ctrl, so Ctrl+Shift+F goes on to
    // the table view.
    if (m_tools && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_F:
            dialogs::runGuarded([this] { showFind(); });
            return;
        case Qt::Key_W:
            dialogs::runGuarded([this] { showColumnChooser(); });
            return;
        case Qt::Key_Q:
            dialogs::runGuarded([this] { setQuickFilterShown(!quickFilterShown()); });
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}
