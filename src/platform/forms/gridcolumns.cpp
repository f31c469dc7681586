/*
 * Fills the chooser's list from the grid each time it shows, and passes each check-box change on
 * to the grid's setColumnShown. The m_filling flag makes toggled ignore the itemChanged signals
 * raised while the list is filled or a refused box is re-checked. Only the user's own clicks reach
 * the grid.
 */
#include "forms/gridcolumns.h"

#include "dialogs/dialogs.h"
#include "dialogs/guard.h"
#include "forms/buttons.h"
#include "forms/dbgrid.h"
#include "forms/windowlook.h"

#include <QListWidget>

namespace {
// The item data role that holds each list row's grid column, because the list rows follow screen
// order, not column numbers.
const int kColumnRole = Qt::UserRole;
}

GridColumnChooser::GridColumnChooser(DBGrid *grid) : Form(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("gridColumns"));
    setTitle(QStringLiteral("Colunas"));
    buildLayout();
}

void GridColumnChooser::buildLayout()
{
    setFixedSize(300, 330);
    windowlook::paintWindow(this);
    QWidget *b = body();
    m_list = new QListWidget(b);
    m_list->setObjectName(QStringLiteral("LBcolunas"));
    m_list->setGeometry(12, 12, 276, 216);
    // itemChanged fires for every change to an item, including the setCheckState calls made while
    // filling, hence the m_filling test in toggled.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        dialogs::runGuarded([this, item] { toggled(item); });
    });
    QWidget *bar = windowlook::bottomBar(b, 240, 300, 50);
    m_close = windowlook::barButton(bar, QStringLiteral("BTfecharcolunas"), QStringLiteral("Fechar"), 188, 100);
    m_close->setOnClick([this] { close(); });
}

void GridColumnChooser::FormShow()
{
    // Each setCheckState below raises itemChanged; the flag keeps those changes from reaching the
    // grid.
    m_filling = true;
    m_list->clear();
    for (int column : m_grid->columnsInOrder()) {
        auto *item = new QListWidgetItem(m_grid->model()->headerData(column, Qt::Horizontal).toString(), m_list);
        item->setData(kColumnRole, column);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(m_grid->isColumnHidden(column) ? Qt::Unchecked : Qt::Checked);
    }
    m_filling = false;
    m_list->setCurrentRow(0);
    m_list->setFocus();
}

void GridColumnChooser::toggled(QListWidgetItem *item)
{
    if (m_filling)
        return;
    const bool on = item->checkState() == Qt::Checked;
    // When setColumnShown returns false, the box is put back to checked. The flag stops that
    // change from calling the grid a second time.
    if (!m_grid->setColumnShown(item->data(kColumnRole).toInt(), on)) {
        m_filling = true;
        item->setCheckState(Qt::Checked);
        m_filling = false;
        dialogs::beep();
    }
}
