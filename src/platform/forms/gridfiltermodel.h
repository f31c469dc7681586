#pragma once
// The rows a grid shows: every row of its dataset model, or, while the quick filter holds
// texts, only the rows whose cells (as shown) contain the text given for their column.
// Without texts it maps each row to itself. Rows are judged when the texts change and when
// they arrive (open, fetch), not when a row's values change: a row edited while a filter
// is on (a settled item) stays in sight until the filter changes.
#include <QHash>
#include <QSortFilterProxyModel>

class GridFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridFilterModel(QObject *parent = nullptr);

    // The text the column's cells must contain; empty drops the column's condition.
    void setColumnText(int column, const QString &text);
    void clearTexts();
    bool filtering() const { return !m_texts.isEmpty(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QHash<int, QString> m_texts; // column -> folded text, never empty
};
