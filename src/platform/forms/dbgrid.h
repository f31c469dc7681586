#pragma once
// A read-only grid over the rows of a data source: titled columns formatted by their
// fields, whole-row selection kept on the dataset's current row (the selection follows the
// dataset, and selecting a row moves the dataset there), double-click and cell-click
// handlers, an optional row indicator. Rows are read only as they come into view, and a
// grid that is not on screen reads none.
#include "forms/datasetmodel.h"

#include <QTableView>
#include <functional>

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
    // The selected row, -1 when none.
    int selectedRow() const;
    // Selects the dataset's current row and scrolls it into view.
    void selectCurrent();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void userMovedTo(int row);

    DatasetModel *m_model;
    std::function<void()> m_onDblClick;
    std::function<void()> m_onCellClick;
    bool m_following = false; // the selection is being set from the dataset
};
