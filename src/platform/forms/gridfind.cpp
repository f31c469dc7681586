/*
 * gridfind::nextRow searches a model forward from a row, fetching more rows as it goes, and wraps
 * to the top. GridFindDialog calls it with the grid's current row, the chosen column or every
 * shown column, and the typed text, then moves the grid to the row found. FormShow rebuilds the
 * column combo from the grid at each show, keeping m_columns in step with the combo's rows after
 * the first.
 */
#include "forms/gridfind.h"

#include "dialogs/dialogs.h"
#include "dialogs/guard.h"
#include "forms/buttons.h"
#include "forms/dbgrid.h"
#include "forms/gridtext.h"
#include "forms/windowlook.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace gridfind {

int nextRow(QAbstractItemModel *model, int from, const QList<int> &columns, const QString &text)
{
    // The typed text is folded once here; each cell is folded inside contains.
    const QString folded = gridtext::fold(text);
    auto matches = [&](int row) {
        for (int column : columns)
            if (gridtext::contains(model->index(row, column).data(Qt::DisplayRole).toString(), folded))
                return true;
        return false;
    };
    // The forward pass ends when rows run out and no more can be fetched, so it also ends on an
    // empty model.
    for (int row = from + 1;; ++row) {
        // A filtered model may take several fetches to show one more row.
        while (row >= model->rowCount() && model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
        if (row >= model->rowCount())
            break;
        if (matches(row))
            return row;
    }
    // The wrap covers rows 0 to from, so with 5 rows and from 3 the order is 4, then 0 to 3, and a
    // lone match on the current row is found again. With from -1 (no current row) the wrap checks
    // nothing, since the forward pass already started at row 0.
    for (int row = 0; row <= from && row < model->rowCount(); ++row)
        if (matches(row))
            return row;
    return -1;
}

} // namespace gridfind

GridFindDialog::GridFindDialog(DBGrid *grid) : Form(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("gridFind"));
    setTitle(QStringLiteral("Localizar"));
    buildLayout();
}

void GridFindDialog::buildLayout()
{
    setFixedSize(420, 176);
    windowlook::paintWindow(this);
    QWidget *b = body();
    windowlook::label(QStringLiteral("Texto"), b, 16, 16);
    m_text = new QLineEdit(b);
    m_text->setObjectName(QStringLiteral("EDtexto"));
    m_text->setGeometry(90, 12, 314, 24);
    windowlook::label(QStringLiteral("Coluna"), b, 16, 52);
    m_column = new QComboBox(b);
    m_column->setObjectName(QStringLiteral("CBcoluna"));
    m_column->setGeometry(90, 48, 314, 24);

    QWidget *bar = windowlook::bottomBar(b, 86, 420, 50);
    m_next = windowlook::barButton(bar, QStringLiteral("BTproximo"), QStringLiteral("Próximo"), 196, 100);
    m_next->setOnClick([this] { findNext(); });
    m_close = windowlook::barButton(bar, QStringLiteral("BTfecharlocalizar"), QStringLiteral("Fechar"), 304, 100);
    m_close->setOnClick([this] { close(); });
    // Enter in the text finds, as "Próximo" does.
    dialogs::bind(m_text, &QLineEdit::returnPressed, [this] { findNext(); });
}

void GridFindDialog::FormShow()
{
    // The columns as the grid shows them now; the column searched last stays chosen while
    // it is shown.
    const int chosen = m_column->currentIndex() > 0 ? m_columns.value(m_column->currentIndex() - 1, -1) : -1;
    m_columns = m_grid->shownColumns();
    m_column->clear();
    m_column->addItem(QStringLiteral("Todas as colunas"));
    for (int column : m_columns)
        m_column->addItem(m_grid->model()->headerData(column, Qt::Horizontal).toString());
    // indexOf gives -1 for a column that is no longer shown (or for -1 itself), so adding 1 falls
    // back to "Todas as colunas". A column still shown is re-selected at its new place.
    m_column->setCurrentIndex(int(m_columns.indexOf(chosen)) + 1);
    m_text->selectAll();
    m_text->setFocus();
}

void GridFindDialog::findNext()
{
    const QString text = m_text->text();
    // An empty text would match every cell, so the search does not run.
    if (text.isEmpty())
        return;
    const int at = m_column->currentIndex();
    // The shown columns are read again from the grid rather than from m_columns, so the search
    // follows the grid as it stands now.
    const QList<int> columns = at > 0 ? QList<int>{m_columns.value(at - 1)} : m_grid->shownColumns();
    const int row = gridfind::nextRow(m_grid->model(), m_grid->currentIndex().row(), columns, text);
    if (row < 0) {
        dialogs::showMessage(QStringLiteral("O texto \"%1\" não foi encontrado.").arg(text));
        return;
    }
    m_grid->goToRow(row);
}
