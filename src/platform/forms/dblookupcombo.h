#pragma once
// A lookup combo: it lists the rows of a list data source, keyed by one field and showing
// another (often the same one). Bound to a field (data source + data field), the value is
// that field's value and a choice is written into it; unbound, it only keeps the choice.
// While its window is showing, it keeps the list dataset's current row on its value:
// whenever the value changes, and again at once whenever the list dataset is opened or
// re-queried, so that code reading the list's current row right after reopening it finds
// the row of the value. A window that is not showing never moves the list's row (the list
// is shared, and the window on screen owns it): its combo follows its value and shows the
// value's row all the same. A value missing from the list shows an empty text and leaves
// the list's row where it is.
//
// Typing chooses, as the user types, the first row whose shown text starts with everything
// typed since the combo was entered, spaces included (account and plan names run to several
// words); a key that would match no row is refused with a beep, and Backspace takes the last
// typed character back. The list opens only with Alt+Down, F4 or a click.
#include <QComboBox>
#include <QRect>
#include <QPointer>
#include <QVariant>
#include <functional>

class DatasetModel;

namespace db {
class DataSource;
class Dataset;
class Field;
} // namespace db

class DBLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget *parent = nullptr);
    // A combo listing `listField` of `list` (key and shown text alike) and writing the
    // choice into `field` of `source`, named and placed: how a window lays one out.
    static DBLookupCombo *create(QWidget *parent, const QString &name, db::DataSource *source,
                                 const QString &field, db::DataSource *list,
                                 const QString &listField, const QRect &geometry);

    // The list: its data source, the key field and the field shown.
    void setListSource(db::DataSource *source);
    db::DataSource *listSource() const;
    void setKeyField(const QString &fieldName);
    void setListField(const QString &fieldName);
    // The bound field; no data source means an unbound combo.
    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_dataSource; }
    void setDataField(const QString &fieldName);

    // The key value (null when none). Setting it on a bound combo writes the field (the
    // dataset goes to edit); on an unbound one it is just kept.
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    // The shown text of the value's row; empty when the value is not in the list.
    QString displayText() const { return currentText(); }
    // Rows shown by the open drop-down.
    void setDropDownCount(int rows) { setMaxVisibleItems(rows); }
    void setTabStop(bool on);

    // Runs after every change of the value, whatever changed it (the user's choice, code,
    // the bound row moving). Failures are shown.
    void setOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }
    // Runs when the user picks a row from the list (after the change).
    void setOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }

    // Runs the leave and enter that the click opening the list has queued first: an enter
    // handler that reloads the list does so before the drop-down is laid out, and a leave
    // that fails keeps the list closed.
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    db::Dataset *listDataset() const;
    db::Field *boundField() const;
    db::Field *listKeyField() const;
    void followBoundField();
    void valueBecame(const QVariant &value);
    void placeList();
    void showValueRow();
    void userPicked(int row);
    void rebuildColumns();
    void typeAhead(const QString &typed);

    DatasetModel *m_list;
    QString m_keyField;
    QString m_listField;
    QPointer<db::DataSource> m_dataSource;
    QString m_dataField;
    QList<QMetaObject::Connection> m_links;
    QVariant m_value;
    bool m_placing = false;
    QString m_search; // typed since the combo was entered
    std::function<void()> m_onChange;
    std::function<void()> m_onClick;
};
