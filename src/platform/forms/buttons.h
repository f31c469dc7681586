#pragma once
// Labels and panels used as buttons. A mouse click never takes the focus from the control
// that has it (so a "SALVAR" panel leaves the edit being typed in as it is, and the handler
// decides what to commit); a window may still make one reachable by Tab.
#include <QColor>
#include <QLabel>
#include <functional>

// A colour as the original layouts give it: one integer, blue in the high byte
// (33023 is orange, 8421504 grey).
QColor tcolor(int bgr);

class LabelButton : public QLabel {
    Q_OBJECT
public:
    explicit LabelButton(const QString &caption = QString(), QWidget *parent = nullptr);

    void setCaption(const QString &caption) { setText(caption); }
    QString caption() const { return text(); }
    // Runs on a click (press and release inside, left button); failures are shown.
    void setOnClick(std::function<void()> handler);
    // Background colour; an invalid colour makes the background transparent again.
    void setColor(const QColor &color);
    QColor color() const;
    void setFontColor(const QColor &color);
    QColor fontColor() const;
    void setTabStop(bool on);
    // Runs the click handler as a user's click would.
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onClick;
    bool m_pressed = false;
};

// A panel with a centred caption on a filled background.
class PanelButton : public LabelButton {
    Q_OBJECT
public:
    explicit PanelButton(const QString &caption = QString(), QWidget *parent = nullptr);
};
