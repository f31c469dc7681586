#pragma once
// A grid's column titles with its quick-filter row under them. While the row is shown, one
// edit lies under each visible column and follows it as columns are resized, moved, hidden
// or scrolled; what is typed is reported per column. Esc in the row asks to close it.
// Hidden, the header is an ordinary one.
#include <QHeaderView>
#include <QVector>

class QLineEdit;

class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget *parent = nullptr);

    void setFilterRowShown(bool on);
    bool filterRowShown() const { return m_shown; }
    // The edit under a column (logical index); null before the row was first shown.
    QLineEdit *filterEdit(int column) const;
    // Empties one column's edit or every edit; each edit emptied reports it.
    void clearFilterText(int column);
    void clearFilterTexts();
    // Lays the edits under their columns as these stand now.
    void placeEdits();

    QSize sizeHint() const override;

signals:
    void filterTextChanged(int column, const QString &text);
    void closeRequested();

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncEdits();
    int rowHeight() const;

    QVector<QLineEdit *> m_edits; // by logical index
    bool m_shown = false;
};
