#include "forms/form.h"

#include "dialogs/dialogs.h"
#include "dialogs/guard.h"
#include "forms/buttons.h"
#include "forms/focusflow.h"
#include "forms/placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Sees every key press before the control it is meant for (the key preview), and turns
// Enter into our move in the windows that ask for it.
class EnterKeyPreview : public QObject {
protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !receiver->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        auto *form = qobject_cast<Form *>(static_cast<QWidget *>(receiver)->window());
        if (!form || !form->enterMovesFocus())
            return false;
        dialogs::runGuarded([form] { form->moveFocusNext(); });
        return true; // the control never sees the Enter
    }
};

void installEnterKeyPreview()
{
    static EnterKeyPreview *preview = nullptr;
    if (preview)
        return;
    preview = new EnterKeyPreview;
    qApp->installEventFilter(preview);
}

QPixmap closeIconPixmap()
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 5), QPointF(15, 15));
    p.drawLine(QPointF(15, 5), QPointF(5, 15));
    return pixmap;
}

} // namespace

Form::Form(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_titlePanel = new QWidget(this);
    m_titlePanel->setObjectName(QStringLiteral("titlePanel"));
    m_titlePanel->setAutoFillBackground(true);
    QPalette p = m_titlePanel->palette();
    p.setColor(QPalette::Window, QColor(0x33, 0x33, 0x33));
    p.setColor(QPalette::WindowText, Qt::white);
    m_titlePanel->setPalette(p);
    m_titlePanel->setFixedHeight(40);
    auto *titleLayout = new QHBoxLayout(m_titlePanel);
    titleLayout->setContentsMargins(12, 0, 8, 0);
    m_titleLabel = new QLabel(m_titlePanel);
    QFont f = m_titleLabel->font();
    f.setBold(true);
    f.setPointSize(12);
    m_titleLabel->setFont(f);
    titleLayout->addWidget(m_titleLabel, 1);
    m_closeIcon = new LabelButton(QString(), m_titlePanel);
    m_closeIcon->setObjectName(QStringLiteral("BTfechar"));
    m_closeIcon->setPixmap(closeIconPixmap());
    m_closeIcon->setToolTip(QStringLiteral("Fechar"));
    m_closeIcon->setOnClick([this] { close(); });
    titleLayout->addWidget(m_closeIcon);
    m_titlePanel->hide();
    layout->addWidget(m_titlePanel);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    layout->addWidget(m_body, 1);
}

void Form::create()
{
    if (m_created)
        return;
    m_created = true;
    dialogs::runGuarded([this] { FormCreate(); });
}

int Form::showModal()
{
    forms::flushDeferred(); // the opener's pending leaves belong before the new window
    return dialogs::execModal(this);
}

void Form::setBorderless(bool on)
{
    const bool visible = isVisible();
    // With a frame it is an ordinary window (the main window), which can be maximised.
    setWindowFlags(on ? Qt::Dialog | Qt::FramelessWindowHint : Qt::Window);
    if (visible)
        show();
}

void Form::setTitle(const QString &title)
{
    setWindowTitle(title);
    m_titleLabel->setText(title.toUpper());
    m_titlePanel->show();
}

QString Form::title() const { return m_titleLabel->text(); }

void Form::setEnterMovesFocus(bool on)
{
    m_enterMovesFocus = on;
    if (on)
        installEnterKeyPreview();
}

void Form::moveFocusNext() { forms::moveFocusNext(this); }
void Form::commitActiveControl() { forms::commitActiveControl(this); }
QWidget *Form::activeControl() const { return forms::activeControl(const_cast<Form *>(this)); }

void Form::setVisible(bool visible)
{
    if (visible && isWindow() && !isVisible())
        keepOnScreen();
    QDialog::setVisible(visible);
}

void Form::keepOnScreen()
{
    // A frame is known once the window exists (none for our borderless windows).
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const Qt::WindowStates filling = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (windowState() & filling) {
        // The platform fills the screen with it where a window manager does so; the size it
        // comes back to, or keeps where nothing maximises it, must fit as well.
        const QRect normal = normalGeometry().marginsAdded(frame);
        QScreen *screen = forms::screenFor(normal, this);
        const QRect placed = screen ? forms::placeOnScreen(normal, screen->availableGeometry()) : normal;
        if (placed != normal) {
            const Qt::WindowStates state = windowState();
            setWindowState(state & ~filling);
            setMinimumSize(minimumSize().boundedTo(placed.marginsRemoved(frame).size()));
            setGeometry(placed.marginsRemoved(frame));
            setWindowState(state);
        }
        return;
    }

    if (m_fitting.active) {
        m_fitting.active = false;
        if (minimumSize() == m_fitting.placedMinimum)
            setMinimumSize(m_fitting.askedMinimum);
        if (size() == m_fitting.placedSize)
            resize(m_fitting.askedSize);
        if (pos() == m_fitting.placedPos)
            move(m_fitting.askedPos);
    }

    // pos() is the frame's corner, size() the inside's.
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect wanted(pos(), size() + frameExtra);
    QScreen *screen = forms::screenFor(wanted, this);
    if (!screen)
        return;
    QRect placed = forms::placeOnScreen(wanted, screen->availableGeometry());
    // A window the program never placed is centred by the dialog itself, on the screen.
    if (!testAttribute(Qt::WA_Moved))
        placed.moveTopLeft(wanted.topLeft());
    if (placed == wanted)
        return;

    m_fitting.active = true;
    m_fitting.askedPos = pos();
    m_fitting.askedSize = size();
    m_fitting.askedMinimum = minimumSize();
    const QSize inside = placed.size() - frameExtra;
    if (inside != size()) {
        // Larger than the screen: cut down to it, the fixed size of most windows included.
        setMinimumSize(minimumSize().boundedTo(inside));
        resize(inside);
    }
    if (placed.topLeft() != pos())
        move(placed.topLeft());
    m_fitting.placedPos = pos();
    m_fitting.placedSize = size();
    m_fitting.placedMinimum = minimumSize();
}

void Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        dialogs::runGuarded([this] { FormShow(); });
}

void Form::closeEvent(QCloseEvent *event)
{
    dialogs::runGuarded([this] { FormClose(); });
    QDialog::closeEvent(event); // hides and ends a modal show; nothing is destroyed
}

void Form::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close these windows; only their own buttons and close icons do.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
