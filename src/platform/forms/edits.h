#pragma once
// Plain edits of the windows: an edit with a character case, a change handler and an echo
// character; and the masked date edit "!99/99/99;1;_". Both select their whole text when the
// focus reaches them from the keyboard or the program, so that typing replaces it.
#include <QDate>
#include <QLineEdit>
#include <functional>

enum class CharCase { Normal, Upper, Lower };

// How the focus reaching an edit leaves its text: from the keyboard (Tab, Shift+Tab, the
// Enter move, a shortcut) or from the program (code giving it the focus, its dialog shown
// with the focus on it) the whole text is selected; a click places the cursor where it
// was clicked; a return to the window or from a menu finds the edit as it was left.
class EntrySelection {
public:
    void focusIn(QLineEdit *edit, Qt::FocusReason reason);
    void focusOut(Qt::FocusReason reason);

private:
    // HeldBehind: had the focus when another window or a menu came in front.
    enum class Focus { Out, In, HeldBehind };
    Focus m_focus = Focus::Out;
};

class Edit : public QLineEdit {
    Q_OBJECT
public:
    explicit Edit(QWidget *parent = nullptr);

    // Every letter typed or pasted is turned to this case before it reaches the text.
    void setCharCase(CharCase charCase) { m_charCase = charCase; }
    CharCase charCase() const { return m_charCase; }
    // Runs at every change of the text, typed or set by code; failures are shown.
    void setOnChange(std::function<void()> handler);
    // Echoes this character for every character of the text (the password edits: '*').
    void setPasswordChar(QChar c);
    // The most characters the edit takes, counted as the database counts them in a column
    // (QLineEdit's own limit counts UTF-16 units and cuts an emoji in half). What is typed
    // or pasted beyond it is dropped whole characters at a time, never part of one.
    void setMaxLength(int characters);
    int maxLength() const { return m_maxLength; }

protected:
    QString applyCase(const QString &text) const;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    EntrySelection m_entry;
    CharCase m_charCase = CharCase::Normal;
    std::function<void()> m_onChange;
    int m_maxLength = 32767;
};

// Two digits each of day, month and year; "_" marks an empty position on screen. text()
// reads blanks there, so an untouched edit reads "  /  /  ", which is not a date.
class MaskDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskDateEdit(QWidget *parent = nullptr);

    // The text with the separators, blanks in empty positions. (QLineEdit::text() would
    // drop the blanks and with them the positions; use this class's text().)
    QString text() const;
    // A date text in any form the system reads ("05/03/2024", "5/3/24") is shown as
    // dd/mm/yy; anything else is laid into the mask character by character.
    void setText(const QString &text);
    // Raises ConversionError when the text is not a date.
    QDate date() const;
    void setDate(const QDate &date);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    EntrySelection m_entry;
};
