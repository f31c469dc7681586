/*
 * Keeps a key value in m_value and shows it by moving the combo's current index and, while the
 * window is visible, the list dataset's current row to the row holding that key. Code changes the
 * value through setValue, the user through activated or type-ahead into userPicked, and the bound
 * data source through its signals into followBoundField. Each real change ends in valueBecame,
 * which places the list and then runs the change handler. A bound combo never stores a user's
 * choice itself: it writes the field and picks the value up when the field's signal comes back.
 * placeList does the full search, and showValueRow does a cheaper re-check.
 */
#include "forms/dblookupcombo.h"

#include "db/datasource.h"
#include "db/dataset.h"
#include "db/field.h"
#include "dialogs/dialogs.h"
#include "dialogs/guard.h"
#include "forms/datasetmodel.h"
#include "forms/focusflow.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

// Null and invalid count as one "no value", so two absent values are equal and an absent one never
// equals a present one. Present values compare by text, so the int 5 and the string "5" are the
// same key.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull || bNull)
        return aNull == bNull;
    return a.toString() == b.toString();
}

} // namespace

// m_list is a child of the combo and is destroyed with it.
DBLookupCombo::DBLookupCombo(QWidget *parent) : QComboBox(parent), m_list(new DatasetModel(this))
{
    setEditable(false);
    m_list->setFetchAll(true);
    setModel(m_list);
    // Measuring every row for the width would read the whole list.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    setMaxVisibleItems(8);
    // A reload takes the full placing path, which includes moving the list dataset's row while the
    // window is visible.
    connect(m_list, &DatasetModel::rowsReloaded, this, [this] { placeList(); });
    // QComboBox picks the first row by itself when rows arrive in an empty list; the text
    // must keep showing the value (or nothing) instead.
    connect(m_list, &QAbstractItemModel::rowsInserted, this, [this] { showValueRow(); });
    connect(m_list, &QAbstractItemModel::rowsRemoved, this, [this] { showValueRow(); });
    // activated fires only for a user's choice, not for setCurrentIndex, so placing the list never
    // counts as a pick.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int row) { userPicked(row); });
}

// listField serves as both key and shown field. The data source is set before the data field, so
// the value is read only once both are known, in setDataField.
DBLookupCombo *DBLookupCombo::create(QWidget *parent, const QString &name, db::DataSource *source,
                                     const QString &field, db::DataSource *list,
                                     const QString &listField, const QRect &geometry)
{
    auto *combo = new DBLookupCombo(parent);
    combo->setObjectName(name);
    combo->setListSource(list);
    combo->setKeyField(listField);
    combo->setListField(listField);
    combo->setDataSource(source);
    combo->setDataField(field);
    combo->setGeometry(geometry);
    return combo;
}

db::DataSource *DBLookupCombo::listSource() const { return m_list->dataSource(); }
db::Dataset *DBLookupCombo::listDataset() const { return m_list->dataset(); }

// Falls back to the key field when no shown field is set. The model has that single column, so
// model column 0 is always it.
void DBLookupCombo::rebuildColumns()
{
    const QString shown = m_listField.isEmpty() ? m_keyField : m_listField;
    m_list->setColumns({DatasetModel::Column{shown, QString()}});
    setModelColumn(0);
    placeList();
}

void DBLookupCombo::setListSource(db::DataSource *source)
{
    m_list->setDataSource(source);
    placeList();
}

void DBLookupCombo::setKeyField(const QString &fieldName)
{
    m_keyField = fieldName;
    rebuildColumns();
}

void DBLookupCombo::setListField(const QString &fieldName)
{
    m_listField = fieldName;
    rebuildColumns();
}

void DBLookupCombo::setDataSource(db::DataSource *source)
{
    // Old links are cut first, so a rebound combo stops following its previous source.
    for (const auto &link : m_links)
        disconnect(link);
    m_links.clear();
    m_dataSource = source;
    if (source) {
        // Any of the three signals re-reads the field, and followBoundField ignores those that
        // leave the value the same, such as a row move to an equal key.
        m_links << connect(source, &db::DataSource::rowsReplaced, this, [this] { followBoundField(); });
        m_links << connect(source, &db::DataSource::currentChanged, this, [this] { followBoundField(); });
        m_links << connect(source, &db::DataSource::fieldChanged, this, [this] { followBoundField(); });
    }
    // Binding is not a change: the value is taken over silently.
    const db::Field *f = boundField();
    m_value = f ? f->value() : QVariant();
    placeList();
}

void DBLookupCombo::setDataField(const QString &fieldName)
{
    m_dataField = fieldName;
    const db::Field *f = boundField();
    m_value = f ? f->value() : QVariant();
    placeList();
}

db::Field *DBLookupCombo::boundField() const
{
    db::Dataset *ds = m_dataSource ? m_dataSource->dataset() : nullptr;
    // Null when there is no data source, the dataset is closed or no field name is set.
    return ds && ds->active() && !m_dataField.isEmpty() ? ds->findField(m_dataField) : nullptr;
}

db::Field *DBLookupCombo::listKeyField() const
{
    db::Dataset *ds = listDataset();
    return ds && ds->active() ? ds->findField(m_keyField) : nullptr;
}

void DBLookupCombo::setTabStop(bool on) { forms::setTabStop(this, on); }

void DBLookupCombo::setValue(const QVariant &value)
{
    if (m_dataSource && !m_dataField.isEmpty()) {
        db::Field *f = boundField();
        if (!f)
            return;
        // A browsing dataset is put into edit before the write. m_value is not touched here.
        if (f->dataset()->state() == db::DatasetState::Browse)
            f->dataset()->edit();
        f->setValue(value); // the field's change comes back through followBoundField
        return;
    }
    // An unchanged value runs no handler but still re-places the list, so the list row follows it
    // again.
    if (sameValue(value, m_value)) {
        placeList();
        return;
    }
    valueBecame(value);
}

void DBLookupCombo::followBoundField()
{
    const db::Field *f = boundField();
    const QVariant now = f ? f->value() : QVariant();
    if (!sameValue(now, m_value))
        valueBecame(now);
}

void DBLookupCombo::valueBecame(const QVariant &value)
{
    m_value = value;
    placeList();
    // Runs after placeList, so the handler sees the list already on the new value.
    dialogs::runGuarded(m_onChange);
}

void DBLookupCombo::placeList()
{
    // The model's row signals, and a reload arriving while placing, would otherwise re-place or
    // reset the index halfway through.
    if (m_placing)
        return;
    m_placing = true;
    int row = -1;
    db::Dataset *ds = listDataset();
    // An empty string counts as no value too: "" shows an empty text and leaves the list's row
    // where it is.
    const bool hasValue = !(m_value.isNull() || !m_value.isValid()) && !m_value.toString().isEmpty();
    if (ds && ds->active() && hasValue && listKeyField()) {
        // If the search fails, row stays -1 and the combo shows no text.
        dialogs::runGuarded([&] {
            if (!window()->isVisible())
                row = ds->find(m_keyField, m_value); // the list's row is not ours to move
            else if (ds->locate(m_keyField, m_value))
                row = ds->recNo();
        });
        m_list->syncRowCount();
    }
    // -1 clears the text, which is how a value missing from the list shows.
    setCurrentIndex(row);
    m_placing = false;
}

// Searches nothing. It keeps the current index if its row still holds the value, otherwise takes
// the list dataset's current row if that holds it, otherwise -1. For example, rows arriving in an
// empty list make QComboBox pick row 0; if row 0's key differs from m_value, the index goes back
// to -1.
void DBLookupCombo::showValueRow()
{
    if (m_placing)
        return;
    db::Dataset *ds = listDataset();
    const db::Field *key = listKeyField();
    const bool hasValue = !(m_value.isNull() || !m_value.isValid()) && !m_value.toString().isEmpty();
    int row = -1;
    if (ds && key && hasValue) {
        if (sameValue(ds->valueAt(currentIndex(), key), m_value))
            row = currentIndex();
        else if (sameValue(ds->valueAt(ds->recNo(), key), m_value))
            row = ds->recNo();
    }
    if (row != currentIndex())
        setCurrentIndex(row);
}

void DBLookupCombo::showPopup()
{
    // Read before flushing, since the queued leave can move the focus away.
    const bool focused = forms::activeControl(window()) == this;
    forms::flushDeferred();
    if (focused && forms::activeControl(window()) != this)
        return; // the control left behind refused to be left and took the focus back
    m_search.clear(); // the open list searches by itself
    QComboBox::showPopup();
}

void DBLookupCombo::focusInEvent(QFocusEvent *event)
{
    // A return to the window or from the list goes on with the same search.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_search.clear();
    QComboBox::focusInEvent(event);
}

void DBLookupCombo::keyPressEvent(QKeyEvent *event)
{
    // Shift is left out of the mask, so capitals still go into the search.
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = event->key() == Qt::Key_Space ? QStringLiteral(" ") : event->text();
    // Backspace only shortens the search; the value stays.
    if (!held && event->key() == Qt::Key_Backspace) {
        m_search.chop(1);
        event->accept();
        return;
    }
    // Qt's combo opens its list on Space and searches one word at a time; here every
    // character, the space too, goes into the search.
    if (!held && !text.isEmpty() && text.at(0).isPrint()) {
        typeAhead(text);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        // Ignored, so the key goes on to the parent window.
        event->ignore(); // never opens the list; a window may want Enter
        return;
    default:
        break;
    }
    m_search.clear(); // the arrows and other moves choose by themselves
    QComboBox::keyPressEvent(event);
}

void DBLookupCombo::typeAhead(const QString &typed)
{
    // Example: with "acc" searched and "o" typed, the first row starting with "acco", in any case,
    // is chosen. If none matches, m_search keeps "acc" and the combo beeps.
    const QString wanted = m_search + typed;
    for (int row = 0; row < count(); ++row) {
        if (!itemText(row).startsWith(wanted, Qt::CaseInsensitive))
            continue;
        m_search = wanted;
        if (row != currentIndex())
            userPicked(row);
        return;
    }
    dialogs::beep();
}

void DBLookupCombo::userPicked(int row)
{
    db::Dataset *ds = listDataset();
    const db::Field *key = listKeyField();
    if (!ds || !key || row < 0)
        return;
    const QVariant chosen = ds->valueAt(row, key);
    // On a bound combo, a refused write leaves m_value as it was, so placeList brings back its
    // row.
    if (dialogs::runGuarded([&] { setValue(chosen); }))
        dialogs::runGuarded(m_onClick);
    else
        placeList(); // the field refused: show the value it kept
}
