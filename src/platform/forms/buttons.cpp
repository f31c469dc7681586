/*
 * Clickable labels. LabelButton turns a left press followed by a release inside its own area into
 * click. click first flushes deferred focus handlers, then emits clicked, then runs the stored
 * handler guarded against exceptions. PanelButton is the same control drawn as a raised light-grey
 * panel, and tcolor converts colours stored with red in the low byte.
 */
#include "forms/buttons.h"

#include "dialogs/guard.h"
#include "forms/focusflow.h"

#include <QMouseEvent>

QColor tcolor(int bgr)
{
    // Red is the low byte and blue the third: 0x0000FF gives pure red, 0xFF0000 pure blue.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

LabelButton::LabelButton(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    // Clicking does not take focus away from the control being edited.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void LabelButton::setOnClick(std::function<void()> handler) { m_onClick = std::move(handler); }

void LabelButton::setColor(const QColor &color)
{
    QPalette p = palette();
    // An invalid colour turns background filling off, which color() then reports as an invalid
    // colour.
    if (color.isValid()) {
        p.setColor(QPalette::Window, color);
        setAutoFillBackground(true);
    } else {
        setAutoFillBackground(false);
    }
    setPalette(p);
}

QColor LabelButton::color() const
{
    return autoFillBackground() ? palette().color(QPalette::Window) : QColor();
}

void LabelButton::setFontColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor LabelButton::fontColor() const { return palette().color(QPalette::WindowText); }

void LabelButton::setTabStop(bool on) { forms::setTabStop(this, on); }

void LabelButton::click()
{
    // A control left by Tab just before has its exit handler run first, as the user did
    // these in that order.
    forms::flushDeferred();
    emit clicked();
    // Runs after the signal's receivers; a failure in the handler is shown by the error display
    // and stops here.
    dialogs::runGuarded(m_onClick);
}

void LabelButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void LabelButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    event->accept();
    // The press must start on this button with the left button and the release must land inside
    // it; dragging out before letting go cancels the click.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

PanelButton::PanelButton(const QString &caption, QWidget *parent) : LabelButton(caption, parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setColor(QColor(0xF0, 0xF0, 0xF0));
}
