#include "forms/edits.h"

#include "dialogs/guard.h"
#include "text/systext.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QTextBoundaryFinder>
#include <QValidator>

#include <algorithm>

namespace {

class EchoCharStyle : public QProxyStyle {
public:
    EchoCharStyle(QChar c, QObject *owner) : m_char(c) { setParent(owner); }
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_char.unicode();
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_char;
};

// Keeps an edit's text within a number of characters (code points, as the database counts
// them). A change that goes beyond loses what was just put in front of the cursor, one
// character as the user sees it at a time (a letter with its combining accent, a flag's
// pair, emoji joined into one): never half of one, even when that leaves a place unused.
class CharacterLimit : public QValidator {
public:
    CharacterLimit(int limit, QObject *parent) : QValidator(parent), m_limit(limit) {}
    void setLimit(int limit) { m_limit = limit; }

    State validate(QString &input, int &pos) const override
    {
        int excess = int(input.toUcs4().size()) - m_limit;
        if (excess <= 0)
            return Acceptable;
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, input);
        int cut = pos;
        while (excess > 0 && cut > 0) {
            // From inside a character (typed in front of an accent), only what lies before
            // the cursor goes.
            graphemes.setPosition(cut);
            const int start = std::max(0, int(graphemes.toPreviousBoundary()));
            excess -= int(QStringView(input).mid(start, cut - start).toUcs4().size());
            cut = start;
        }
        if (excess > 0)
            return Invalid; // nothing typed to drop: refuse the change
        input.remove(cut, pos - cut);
        pos = cut;
        return Acceptable;
    }

private:
    int m_limit;
};

} // namespace

// ---------------------------------------------------------------- EntrySelection

// Runs after Qt's own focus-in, which selects only on Tab and never with an input mask
// (there it puts the cursor on the first blank), nor when code gives the focus.
void EntrySelection::focusIn(QLineEdit *edit, Qt::FocusReason reason)
{
    const Focus before = m_focus;
    m_focus = Focus::In;
    switch (reason) {
    case Qt::MouseFocusReason: // the click places the cursor
    case Qt::PopupFocusReason: // back from a menu
        return;
    case Qt::ActiveWindowFocusReason:
        // Back from a message or another window, the edit is as it was left; a dialog's
        // activation after its show (which gave the focus already) changes nothing either.
        // The focus that code set while another window was in front arrives this way too,
        // and selects.
        if (before != Focus::Out)
            return;
        break;
    default:
        break;
    }
    edit->selectAll();
}

void EntrySelection::focusOut(Qt::FocusReason reason)
{
    m_focus = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ? Focus::HeldBehind
                                                                                       : Focus::Out;
}

// ---------------------------------------------------------------- Edit

Edit::Edit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { dialogs::runGuarded(m_onChange); });
    // Text that came in some other way (the context menu's paste) is put right afterwards.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString cased = applyCase(text);
        if (cased != text) {
            const int pos = cursorPosition();
            setText(cased);
            setCursorPosition(pos);
        }
    });
}

void Edit::setOnChange(std::function<void()> handler) { m_onChange = std::move(handler); }

void Edit::setPasswordChar(QChar c)
{
    setStyle(new EchoCharStyle(c, this));
    setEchoMode(QLineEdit::Password);
}

void Edit::setMaxLength(int characters)
{
    if (characters == m_maxLength)
        return;
    m_maxLength = characters;
    if (auto *limit = const_cast<CharacterLimit *>(dynamic_cast<const CharacterLimit *>(validator())))
        limit->setLimit(characters);
    else
        setValidator(new CharacterLimit(characters, this));
    if (QString(text()).toUcs4().size() > characters) {
        QString t = text();
        int pos = int(t.size());
        validator()->validate(t, pos);
        setText(t);
    }
}

QString Edit::applyCase(const QString &text) const
{
    switch (m_charCase) {
    case CharCase::Upper:
        return text.toUpper();
    case CharCase::Lower:
        return text.toLower();
    case CharCase::Normal:
        break;
    }
    return text;
}

void Edit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_entry.focusIn(this, event->reason());
}

void Edit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_entry.focusOut(event->reason());
}

void Edit::keyPressEvent(QKeyEvent *event)
{
    if (m_charCase != CharCase::Normal && !isReadOnly()) {
        if (event->matches(QKeySequence::Paste)) {
            insert(applyCase(QGuiApplication::clipboard()->text()));
            event->accept();
            return;
        }
        const QString cased = applyCase(event->text());
        if (cased != event->text()) {
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), cased,
                           event->isAutoRepeat(), ushort(event->count()));
            QLineEdit::keyPressEvent(&copy);
            event->setAccepted(copy.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void Edit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString cased = applyCase(event->commitString());
    if (cased != event->commitString()) {
        QInputMethodEvent copy(event->preeditString(), event->attributes());
        copy.setCommitString(cased, event->replacementStart(), event->replacementLength());
        QLineEdit::inputMethodEvent(&copy);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

// ---------------------------------------------------------------- MaskDateEdit

MaskDateEdit::MaskDateEdit(QWidget *parent) : QLineEdit(parent)
{
    // Qt's "0" is an optional digit, as "9" is in the original mask notation.
    setInputMask(QStringLiteral("00/00/00;_"));
}

void MaskDateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_entry.focusIn(this, event->reason());
}

void MaskDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_entry.focusOut(event->reason());
}

QString MaskDateEdit::text() const
{
    QString shown = displayText();
    shown.replace(QLatin1Char('_'), QLatin1Char(' '));
    return shown;
}

void MaskDateEdit::setText(const QString &text)
{
    const QDate date = systext::tryStrToDate(text);
    QLineEdit::setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yy")) : text);
}

QDate MaskDateEdit::date() const
{
    // A day or month typed with one digit leaves a blank inside its part: "5 /03/24".
    // The error, though, quotes the text as the user sees it.
    const QDate date = systext::tryStrToDate(text().remove(QLatin1Char(' ')));
    return date.isValid() ? date : systext::strToDate(text());
}

void MaskDateEdit::setDate(const QDate &date)
{
    QLineEdit::setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yy")) : QString());
}
