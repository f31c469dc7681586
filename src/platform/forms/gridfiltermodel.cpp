/*
 * Keeps each column's filter text folded through gridtext, and accepts a row only when every
 * column that has a text has a cell containing it.
 */
#include "forms/gridfiltermodel.h"

#include "forms/gridtext.h"

GridFilterModel::GridFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    // With dynamic filtering off, changed source data does not re-run filterAcceptsRow; the
    // invalidateFilter calls here do.
    setDynamicSortFilter(false);
}

void GridFilterModel::setColumnText(int column, const QString &text)
{
    const QString folded = gridtext::fold(text);
    // Comparing folded texts skips re-filtering when an edit changes only case or accents, as from
    // "a" to "A". An empty text for a column with no condition also returns here.
    if (m_texts.value(column) == folded)
        return;
    if (folded.isEmpty())
        m_texts.remove(column);
    else
        m_texts.insert(column, folded);
    invalidateFilter();
}

void GridFilterModel::clearTexts()
{
    if (m_texts.isEmpty())
        return;
    m_texts.clear();
    invalidateFilter();
}

bool GridFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_texts.isEmpty())
        return true;
    const QAbstractItemModel *source = sourceModel();
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        const QString cell = source->index(sourceRow, it.key(), sourceParent).data(Qt::DisplayRole).toString();
        if (!gridtext::contains(cell, it.value()))
            return false;
    }
    return true;
}
