#pragma once
// The base of every window: borderless, with an optional dark title panel (title in white
// capitals, close icon at its right end), a placement given once by its create handler,
// handlers run at creation, at every show and at close, a modal show that goes through the
// dialogs hook, and, where a window asks for it, Enter moving the focus to the next control.
// Closing only hides the window: its controls keep their state for the next show. Every
// show puts the window wholly on its screen (see forms/placement.h).
#include <QDialog>

class LabelButton;
class QLabel;

class Form : public QDialog {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);

    // Runs FormCreate once. Whoever creates the window calls it, after the window's global
    // variable has been set.
    void create();
    // Shows the window modally (through dialogs::execModal) and returns when it is closed.
    int showModal();

    // Position on the screen, in pixels: where the window shows whenever it fits there.
    void setLeft(int left) { move(left, y()); }
    void setTop(int top) { move(x(), top); }
    int left() const { return x(); }
    int top() const { return y(); }

    // A window with a system frame (the main window) turns this off.
    void setBorderless(bool on);
    // Shows the title panel with the title in capitals.
    void setTitle(const QString &title);
    QString title() const;
    QWidget *titlePanel() const { return m_titlePanel; }
    // The close icon of the title panel; a click closes the window unless rebound.
    LabelButton *closeIcon() const { return m_closeIcon; }
    // Where the window lays out its controls (under the title panel).
    QWidget *body() const { return m_body; }

    // Enter moves the focus to the next control instead of reaching it.
    void setEnterMovesFocus(bool on);
    bool enterMovesFocus() const { return m_enterMovesFocus; }
    // The Enter move, for handlers ("SALVAR" commits the edit being typed in this way).
    // Raises what the leaving control's field or exit handler raised.
    void moveFocusNext();
    // Hands the active control's typed text to its field without moving the focus.
    void commitActiveControl();
    QWidget *activeControl() const;

    void setVisible(bool visible) override;

protected:
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormClose() {}

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void keepOnScreen();

    // What the last fitting changed, undone at the next show unless the program has placed
    // or sized the window since: a screen with room again shows it as it was asked.
    struct Fitting {
        bool active = false;
        QPoint askedPos, placedPos;
        QSize askedSize, placedSize;
        QSize askedMinimum, placedMinimum;
    };

    QWidget *m_titlePanel;
    QLabel *m_titleLabel;
    LabelButton *m_closeIcon;
    QWidget *m_body;
    bool m_created = false;
    bool m_enterMovesFocus = false;
    Fitting m_fitting;
};
