#include "forms/dbedit.h"

#include "db/datasource.h"
#include "db/dataset.h"
#include "db/field.h"
#include "dialogs/dialogs.h"
#include "dialogs/guard.h"
#include "error.h"

#include <QFocusEvent>

DBEdit::DBEdit(QWidget *parent) : Edit(parent)
{
    forms::watchFocus(this); // a leave by Tab or click hands the text over too
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_told = false;
        typed();
    });
}

DBEdit *DBEdit::create(QWidget *parent, const QString &name, db::DataSource *source,
                       const QString &field, const QRect &geometry)
{
    auto *edit = new DBEdit(parent);
    edit->setObjectName(name);
    edit->setDataSource(source);
    edit->setDataField(field);
    edit->setGeometry(geometry);
    return edit;
}

void DBEdit::setDataSource(db::DataSource *source)
{
    for (const auto &link : m_links)
        disconnect(link);
    m_links.clear();
    m_source = source;
    if (source) {
        m_links << connect(source, &db::DataSource::rowsReplaced, this, [this] {
            if (!m_startingEdit)
                reload();
        });
        m_links << connect(source, &db::DataSource::currentChanged, this, [this] {
            if (!m_startingEdit)
                reload();
        });
        m_links << connect(source, &db::DataSource::fieldChanged, this, [this](db::Field *f) {
            if (!m_startingEdit && (!m_typed || f == field()))
                reload();
        });
        m_links << connect(source, &db::DataSource::stateChanged, this, [this] {
            if (m_startingEdit)
                return;
            // Another control starting an edit must not wipe what is typed here; a post,
            // a cancel or a close ends it.
            const db::Dataset *ds = dataset();
            if (!m_typed || !ds || ds->state() == db::DatasetState::Browse
                || ds->state() == db::DatasetState::Inactive)
                reload();
        });
        // A Post asks every bound control for what was typed, even one never left.
        if (db::Dataset *ds = source->dataset())
            ds->addPostListener(this, [this, ds] {
                if (m_typed && dataset() == ds)
                    commit();
            });
    }
    reload();
}

void DBEdit::setDataField(const QString &fieldName)
{
    m_dataField = fieldName;
    reload();
}

db::Dataset *DBEdit::dataset() const { return m_source ? m_source->dataset() : nullptr; }

db::Field *DBEdit::field() const
{
    db::Dataset *ds = dataset();
    return ds && !m_dataField.isEmpty() ? ds->findField(m_dataField) : nullptr;
}

QString DBEdit::qtInputMask(const QString &editMask)
{
    const QStringList parts = editMask.split(QLatin1Char(';'));
    QString mask;
    const QString source = parts.value(0);
    for (int i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        switch (c.unicode()) {
        case '!': break; // where blanks go when trimmed: no Qt counterpart needed
        case '9': mask += QLatin1Char('0'); break; // optional digit
        case '0': mask += QLatin1Char('9'); break; // required digit
        case 'L': mask += QLatin1Char('A'); break;
        case 'l': mask += QLatin1Char('a'); break;
        case 'A': mask += QLatin1Char('N'); break;
        case 'a': mask += QLatin1Char('n'); break;
        case 'C': mask += QLatin1Char('X'); break;
        case 'c': mask += QLatin1Char('x'); break;
        case '#': case '>': case '<': mask += c; break;
        case '\\':
            if (i + 1 < source.size())
                mask += QLatin1Char('\\') + source[++i];
            break;
        default:
            // A literal; Qt reads some letters as mask characters, so escape everything.
            mask += QLatin1Char('\\');
            mask += c;
        }
    }
    const QString blank = parts.value(2);
    return mask + QLatin1Char(';') + (blank.isEmpty() ? QStringLiteral("_") : blank.left(1));
}

void DBEdit::applyMask(const db::Field *f)
{
    const QString editMask = f ? f->editMask : QString();
    if (editMask == m_maskOf)
        return;
    m_maskOf = editMask;
    m_dateMask = f && f->type() == db::FieldType::Date && !editMask.isEmpty();
    setInputMask(editMask.isEmpty() ? QString() : qtInputMask(editMask));
}

QString DBEdit::textOfField(const db::Field *f, bool editing) const
{
    if (!f || !f->dataset()->active())
        return QString();
    if (m_dateMask) {
        // The mask holds a two-digit year, so the date is written to fit it.
        const QDate d = f->asDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString();
    }
    return editing ? f->editText() : f->displayText();
}

QString DBEdit::textForField() const
{
    if (inputMask().isEmpty())
        return text();
    QString shown = displayText();
    const QString blank = m_maskOf.split(QLatin1Char(';')).value(2, QStringLiteral("_")).left(1);
    shown.replace(blank.isEmpty() ? QStringLiteral("_") : blank, QStringLiteral(" "));
    if (m_dateMask)
        shown.remove(QLatin1Char(' ')); // "5 /03/24" is 5 March; "  /  /  " is no date at all
    return shown;
}

void DBEdit::reload()
{
    const bool wasTyped = m_typed;
    m_typed = false;
    m_told = false;
    const db::Field *f = field();
    applyMask(f);
    setMaxLength(f && f->type() == db::FieldType::Text && f->size() > 0 && inputMask().isEmpty()
                      ? f->size()
                      : 32767);
    // Setting the same text again would move the cursor and drop the selection.
    const QString shown = textOfField(f, hasFocus());
    if (wasTyped || shown != m_shown || (inputMask().isEmpty() && text() != shown))
        setText(shown);
    m_shown = shown;
}

void DBEdit::typed()
{
    if (m_typed)
        return;
    db::Dataset *ds = dataset();
    db::Field *f = field();
    if (!f || !ds->active() || ds->readOnly()) {
        // Nothing to edit: the key is refused as a key filter would refuse it.
        dialogs::beep();
        reload();
        return;
    }
    m_typed = true;
    if (ds->state() == db::DatasetState::Browse) {
        m_startingEdit = true;
        const bool ok = dialogs::runGuarded([ds] { ds->edit(); });
        m_startingEdit = false;
        if (!ok)
            reload();
    }
}

void DBEdit::commit()
{
    if (!m_typed)
        return;
    db::Field *f = field();
    if (!f) {
        reload();
        return;
    }
    db::Dataset *ds = f->dataset();
    if (ds->state() == db::DatasetState::Browse) {
        m_startingEdit = true;
        try {
            ds->edit();
        } catch (...) {
            m_startingEdit = false;
            throw;
        }
        m_startingEdit = false;
    }
    const QString text = textForField();
    try {
        f->setAsString(text); // raises with the text left as typed
    } catch (const tavarel::ConversionError &e) {
        // Leaving by Tab, a click, the Enter move or a button all ask again; the same text
        // is told once.
        if (m_told && m_refused == text)
            throw tavarel::ToldError(e.message());
        m_told = true;
        m_refused = text;
        throw;
    }
    m_told = false;
    reload();
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_typed)
        reload(); // the edit text, without display formatting; before Qt selects it
    Edit::focusInEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    Edit::focusOutEvent(event);
    if (!m_typed && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        reload();
}
