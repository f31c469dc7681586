#pragma once
// The grid's column chooser, "Colunas": every column of the grid in its order on screen, each
// with a check box. Unchecking a box hides its column at once and checking shows it again;
// the last column shown cannot be hidden (its box stays checked, with a beep).
#include "forms/form.h"

class DBGrid;
class PanelButton;
class QListWidget;
class QListWidgetItem;

class GridColumnChooser : public Form {
    Q_OBJECT
public:
    explicit GridColumnChooser(DBGrid *grid);

    QListWidget *columnList() const { return m_list; }
    PanelButton *closeButton() const { return m_close; }

protected:
    void FormShow() override;

private:
    void buildLayout();
    void toggled(QListWidgetItem *item);

    DBGrid *m_grid;
    QListWidget *m_list;
    PanelButton *m_close;
    bool m_filling = false;
};
