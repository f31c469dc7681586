/*
 * Keeps one QLineEdit per header section, owned by the viewport and indexed by logical column, in
 * a strip at the bottom of the header whose height sizeHint adds. syncEdits grows or trims the
 * edits to the section count, but only while the row is shown, so no edits exist before the first
 * show. placeEdits lays them again after every resize, move, geometry or count change. Each edit's
 * text changes go out as filterTextChanged with its column, and Esc in any edit becomes
 * closeRequested.
 */
#include "forms/gridfilter.h"

#include <QKeyEvent>
#include <QLineEdit>

FilterHeader::FilterHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::placeEdits);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::placeEdits);
    connect(this, &QHeaderView::geometriesChanged, this, &FilterHeader::placeEdits);
    // Edits are created or trimmed only while the row is shown; placement runs either way, to hide
    // or move the edits that exist.
    connect(this, &QHeaderView::sectionCountChanged, this, [this] {
        if (m_shown)
            syncEdits();
        placeEdits();
    });
}

// One line of the header's font plus 10 pixels.
int FilterHeader::rowHeight() const { return fontMetrics().height() + 10; }

QSize FilterHeader::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    if (m_shown)
        hint.rheight() += rowHeight();
    return hint;
}

void FilterHeader::setFilterRowShown(bool on)
{
    if (on == m_shown)
        return;
    m_shown = on;
    if (on)
        syncEdits();
    placeEdits();
    updateGeometry();
    viewport()->update();
}

QLineEdit *FilterHeader::filterEdit(int column) const
{
    return column >= 0 && column < m_edits.size() ? m_edits[column] : nullptr;
}

void FilterHeader::clearFilterText(int column)
{
    if (QLineEdit *edit = filterEdit(column))
        edit->clear();
}

void FilterHeader::clearFilterTexts()
{
    for (QLineEdit *edit : m_edits)
        edit->clear();
}

void FilterHeader::syncEdits()
{
    const int columns = count();
    // Trimming deletes the edits past the new count. Growing appends new ones, each numbered by
    // its position in the list, which is its logical index.
    while (m_edits.size() > columns)
        delete m_edits.takeLast();
    while (m_edits.size() < columns) {
        const int column = int(m_edits.size());
        auto *edit = new QLineEdit(viewport());
        edit->setObjectName(QStringLiteral("filtro%1").arg(column));
        edit->setFrame(true);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this,
                [this, column](const QString &text) { emit filterTextChanged(column, text); });
        m_edits << edit;
    }
}

void FilterHeader::placeEdits()
{
    const int h = rowHeight();
    for (int column = 0; column < m_edits.size(); ++column) {
        QLineEdit *edit = m_edits[column];
        // A hidden column keeps its edit, only hidden, so the index-to-edit mapping stays whole.
        if (!m_shown || isSectionHidden(column)) {
            edit->hide();
            continue;
        }
        // sectionViewportPosition follows moves and horizontal scrolling. The edit takes the
        // bottom h pixels of the viewport, the strip that paintSection leaves out of each title.
        edit->setGeometry(sectionViewportPosition(column), viewport()->height() - h, sectionSize(column), h);
        edit->show();
    }
}

void FilterHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The titles keep their height; the row under them belongs to the edits.
    QHeaderView::paintSection(painter, m_shown ? rect.adjusted(0, 0, 0, -rowHeight()) : rect, logicalIndex);
}

bool FilterHeader::eventFilter(QObject *watched, QEvent *event)
{
    // Only Esc in one of this header's own edits is taken; any other event goes on to the base
    // class.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && m_edits.contains(qobject_cast<QLineEdit *>(watched))) {
        emit closeRequested();
        return true;
    }
    return QHeaderView::eventFilter(watched, event);
}

void FilterHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    placeEdits();
}
