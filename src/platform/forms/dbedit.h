#pragma once
// An edit bound to a field of a data source's current row. It shows the field's display
// text, and its edit text while it has the focus; typing puts the dataset in edit; the
// typed text reaches the field when the control is left (the Enter move, Tab, a click
// elsewhere) or when a handler commits it. A field with an edit mask ("!99/99/00;1;_" on
// the dates) is typed through that mask.
#include "forms/edits.h"
#include "forms/focusflow.h"

#include <QPointer>
#include <QRect>

namespace db {
class DataSource;
class Dataset;
class Field;
} // namespace db

class DBEdit : public Edit, public DataControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);
    // An edit bound to `field` of `source`, named and placed: how a window lays one out.
    static DBEdit *create(QWidget *parent, const QString &name, db::DataSource *source,
                          const QString &field, const QRect &geometry);

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_source; }
    void setDataField(const QString &fieldName);
    const QString &dataField() const { return m_dataField; }
    // The bound field of the dataset as it is now opened; null when there is none.
    db::Field *field() const;

    // Hands the typed text to the field (ConversionError when the field refuses it; the
    // text stays as typed). Does nothing when nothing was typed since the last load. The
    // same unchanged text refused again raises tavarel::ToldError: every later attempt to
    // leave the edit is stopped as the first was, without telling the user again.
    void commit() override;
    // Whether typed text is waiting to reach the field.
    bool hasTypedText() const { return m_typed; }
    // Shows the field again, dropping typed text.
    void reload();

    // An edit mask in the original notation ("!99/99/00;1;_") as a Qt input mask.
    static QString qtInputMask(const QString &editMask);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    db::Dataset *dataset() const;
    void typed();
    void applyMask(const db::Field *field);
    QString textForField() const;
    QString textOfField(const db::Field *field, bool editing) const;

    QPointer<db::DataSource> m_source;
    QString m_dataField;
    QList<QMetaObject::Connection> m_links;
    bool m_typed = false;
    bool m_startingEdit = false;
    QString m_shown; // the text last loaded from the field
    QString m_maskOf; // the edit mask the input mask was made from
    bool m_dateMask = false;
    // The text the field last refused, while it stands unchanged: the user was told once.
    QString m_refused;
    bool m_told = false;
};
