#pragma once
// A read-only grid over the rows of a data source: titled columns formatted by their
// fields, whole-row selection kept on the dataset's current row (the selection follows the
// dataset, and selecting a row moves the dataset there), double-click and cell-click
// handlers, an optional row indicator. Rows are read only as they come into view, and a
// grid that is not on screen reads none.
//
// A window may turn on the grid's tools: Ctrl+F opens the find window ("Localizar"), Ctrl+W
// the column chooser ("Colunas"), and Ctrl+Q shows or hides the quick-filter row (Esc in the
// row hides it too), which narrows the rows shown to those that contain what is typed under
// each column. While a filter hides the dataset's current row, the grid moves the dataset
// to the first row shown, so that the row a window acts on is one the user sees.
#include "db/datasource.h" // dataSource() hands out the model's guarded pointer
#include "forms/datasetmodel.h"

#include <QTableView>
#include <functional>

class FilterHeader;
class Form;
class GridColumnChooser;
class GridFilterModel;
class GridFindDialog;

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_model->dataSource(); }
    // Columns in order: the field shown, its title, its alignment, its width (0: default).
    void addColumn(const QString &fieldName, const QString &title,
                   Qt::Alignment alignment = Qt::AlignLeft, int width = 0);
    void clearColumns();
    void setRowIndicator(bool on);
    void setTabStop(bool on);

    // Runs on a double click anywhere on the rows area, and on a click on a cell (after the
    // dataset has moved to the clicked row). Failures are shown.
    void setOnDblClick(std::function<void()> handler) { m_onDblClick = std::move(handler); }
    void setOnCellClick(std::function<void()> handler) { m_onCellClick = std::move(handler); }

    DatasetModel *datasetModel() const { return m_model; }
    // The dataset's row that is selected, -1 when none.
    int selectedRow() const;
    // Selects the dataset's current row and scrolls it into view.
    void selectCurrent();
    // Makes a row shown (a row of model()) current, moving the dataset there.
    void goToRow(int row);
    // Whether the dataset's current row is among the rows shown.
    bool showsCurrentRow() const;

    // The tools and their keys; off until a window turns them on.
    void setToolsEnabled(bool on) { m_tools = on; }
    void showFind();
    void showColumnChooser();
    // Hiding the quick-filter row empties it: every row is shown again.
    void setQuickFilterShown(bool on);
    bool quickFilterShown() const;
    FilterHeader *filterHeader() const { return m_header; }
    // Every column shown and no filter.
    void resetTools();

    // Shows or hides a column (a logical index); the last column shown cannot be hidden,
    // and false says so. A hidden column's filter text is dropped.
    bool setColumnShown(int column, bool on);
    // Columns in their order on screen: every one, or those shown.
    QList<int> columnsInOrder() const;
    QList<int> shownColumns() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void userMovedTo(int row);
    void filterChanged();
    // A filter acts on the whole list, not only on the rows read so far.
    void fetchAllWhileFiltering();
    void openTool(Form *tool);

    DatasetModel *m_model;
    GridFilterModel *m_filter;
    FilterHeader *m_header;
    GridFindDialog *m_find = nullptr;
    GridColumnChooser *m_chooser = nullptr;
    std::function<void()> m_onDblClick;
    std::function<void()> m_onCellClick;
    bool m_following = false; // the selection is being set from the dataset
    bool m_tools = false;
};
