#pragma once
// The grid's find window, "Localizar": the text to find, the column to search (or every
// column shown) and "Próximo", which moves the grid to the next row whose cell contains the
// text, going on from the top past the last row. When no row has it, a message says so and
// the grid stays where it was. Case and accents are ignored; cells are read as shown.
#include "forms/form.h"

#include <QList>

class DBGrid;
class PanelButton;
class QAbstractItemModel;
class QComboBox;
class QLineEdit;

namespace gridfind {

// The first row after `from` with a cell of `columns` that contains the text, or, past the
// last row, the first from the top up to `from` itself; -1 when no row has it. Rows the
// model has not fetched yet are fetched as the search reaches them.
int nextRow(QAbstractItemModel *model, int from, const QList<int> &columns, const QString &text);

} // namespace gridfind

class GridFindDialog : public Form {
    Q_OBJECT
public:
    explicit GridFindDialog(DBGrid *grid);

    QLineEdit *textEdit() const { return m_text; }
    // "Todas as colunas", then the grid's columns shown, in their order on screen.
    QComboBox *columnCombo() const { return m_column; }
    PanelButton *nextButton() const { return m_next; }
    PanelButton *closeButton() const { return m_close; }

    // "Próximo".
    void findNext();

protected:
    void FormShow() override;

private:
    void buildLayout();

    DBGrid *m_grid;
    QLineEdit *m_text;
    QComboBox *m_column;
    PanelButton *m_next;
    PanelButton *m_close;
    QList<int> m_columns; // the combo's rows after the first, as the grid's columns
};
