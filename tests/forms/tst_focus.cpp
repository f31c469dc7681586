// The Enter move, exit and enter handlers, buttons that do not take the focus, and the
// form's own life (create, show, close through the title panel's icon).
#include "dialogs/dialogscript.h"
#include "error.h"
#include "forms/buttons.h"
#include "forms/edits.h"
#include "forms/focusflow.h"
#include "forms/form.h"
#include "typing.h"

#include <QGroupBox>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using dialogs::ScopedDialogScript;

namespace {

// e1 .. e6 in tab order; e2 disabled, e3 hidden, e4 no tab stop, inBox inside a disabled
// group box; then a panel and a label used as buttons.
class Window : public Form {
public:
    explicit Window(bool enterMoves = true)
    {
        auto *layout = new QVBoxLayout(body());
        // An edit given a parent is not added to the body layout. The caller places it in that
        // parent's own layout, as inBox is placed in the group box.
        auto add = [&](const char *name, QWidget *parent = nullptr) {
            auto *e = new Edit(parent ? parent : body());
            e->setObjectName(QString::fromLatin1(name));
            if (!parent)
                layout->addWidget(e);
            return e;
        };
        e1 = add("e1");
        e2 = add("e2");
        e2->setEnabled(false);
        e3 = add("e3");
        e3->hide();
        e4 = add("e4");
        // e4 stays enabled and visible, so only its cleared tab stop keeps the Enter move from
        // stopping on it.
        forms::setTabStop(e4, false);
        box = new QGroupBox(body());
        layout->addWidget(box);
        auto *boxLayout = new QVBoxLayout(box);
        inBox = add("inBox", box);
        boxLayout->addWidget(inBox);
        // The box is disabled after inBox is added. inBox then counts as disabled through its
        // parent while its own enabled flag stays set.
        box->setEnabled(false);
        e5 = add("e5");
        e6 = add("e6");
        // Clicking a panel or label button runs its click handler but leaves the focus where it
        // was, as the click rows of exitRunsOncePerLeave expect.
        panel = new PanelButton(QStringLiteral("Acessar Sistema"), body());
        panel->setObjectName(QStringLiteral("panel"));
        layout->addWidget(panel);
        label = new LabelButton(QStringLiteral("Estornar"), body());
        label->setObjectName(QStringLiteral("label"));
        layout->addWidget(label);
        setEnterMovesFocus(enterMoves);
        resize(300, 400);
    }
    Edit *e1, *e2, *e3, *e4, *inBox, *e5, *e6;
    QGroupBox *box;
    PanelButton *panel;
    LabelButton *label;
    // Counters for the form's own handlers. formLifecycle expects one create across repeated
    // create() calls, and one show and one close per modal showing.
    int creates = 0, shows = 0, closes = 0;

protected:
    // The position set here is read back as pos() (260, 90) after create() in formLifecycle.
    void FormCreate() override
    {
        ++creates;
        setLeft(260);
        setTop(90);
    }
    void FormShow() override { ++shows; }
    void FormClose() override { ++closes; }
};

QWidget *focused() { return QApplication::focusWidget(); }

void focusAndSettle(QWidget *control)
{
    control->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents(); // the enter handler of the first control
}

} // namespace

class TestFocus : public QObject {
    Q_OBJECT
private slots:
    void enterMovesToNextTabStop_data();
    void enterMovesToNextTabStop();
    void enterReachesControlWithoutTheBehaviour();
    void exitRunsOncePerLeave_data();
    void exitRunsOncePerLeave();
    void failedLeaveStopsTheMover_data();
    void failedLeaveStopsTheMover();
    void failedLeaveByTabReturnsTheFocus();
    void exitHandlerMayChooseTheFocus();
    void leaveByTabRunsBeforeAClick();
    void exitHandlerOpeningAWindowRunsOutsideFocusEvents();
    void tabStopPanelIsReachedByKeyboardOnly();
    // Tab order follows creation order here: e1, e2, e3, e4, inBox, e5, e6, then the panel and the
    // label buttons. With enterMoves false, the Enter key is left to the edit itself.
    void formLifecycle();
};

void TestFocus::enterMovesToNextTabStop_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("expected");
    // From e1 the move passes e2 (disabled), e3 (hidden), e4 (no tab stop) and inBox (disabled
    // through its box), and stops on e5.
    QTest::newRow("skips disabled, hidden, no tab stop, disabled parent") << "e1" << "e5";
    QTest::newRow("plain next") << "e5" << "e6";
    // The panel and label after e6 are no tab stops unless set, so the move wraps to e1.
    QTest::newRow("wraps after the last") << "e6" << "e1";
}

void TestFocus::enterMovesToNextTabStop()
{
    QFETCH(QString, from);
    QFETCH(QString, expected);
    ScopedDialogScript script;
    Window w;
    typing::activate(&w);
    auto *start = w.findChild<Edit *>(from);
    // Text set before the key must survive it, because the Enter move consumes the key instead of
    // passing it to the edit.
    start->setText(QStringLiteral("abc"));
    QSignalSpy returns(start, &QLineEdit::returnPressed);
    focusAndSettle(start);

    typing::pressEnter(start);

    QCOMPARE(focused() ? focused()->objectName() : QString(), expected);
    QCOMPARE(returns.count(), 0); // the key was swallowed
    QCOMPARE(start->text(), QStringLiteral("abc"));
    QVERIFY(script.events().isEmpty());
}

void TestFocus::enterReachesControlWithoutTheBehaviour()
{
    // With the Enter move off, returnPressed fires once and the focus stays on e1.
    Window w(false);
    typing::activate(&w);
    QSignalSpy returns(w.e1, &QLineEdit::returnPressed);
    focusAndSettle(w.e1);

    typing::pressEnter(w.e1);

    QCOMPARE(returns.count(), 1);
    QCOMPARE(focused(), w.e1);
}

void TestFocus::exitRunsOncePerLeave_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("exitsAtOnce");  // before control returns to the event loop
    QTest::addColumn<int>("exits");
    QTest::addColumn<int>("enters");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("focusAfter");
    // Enter and a button handler's moveFocusNext run the exit handler inside the call. Tab and
    // clicks let Qt move the focus first, and the exit runs later from the event loop.
    QTest::newRow("Enter") << "enter" << 1 << 1 << 1 << 0 << "e5";
    QTest::newRow("Tab") << "tab" << 0 << 1 << 1 << 0 << "e5";
    QTest::newRow("click on another edit") << "click edit" << 0 << 1 << 1 << 0 << "e6";
    // A click on a panel or label button only runs its handler: the focus stays on e1, so neither
    // exit nor enter handlers run.
    QTest::newRow("click on a panel button") << "click panel" << 0 << 0 << 0 << 1 << "e1";
    QTest::newRow("click on a label button") << "click label" << 0 << 0 << 0 << 1 << "e1";
    QTest::newRow("button handler moving on") << "panel moves" << 1 << 1 << 1 << 1 << "e5";
}

void TestFocus::exitRunsOncePerLeave()
{
    QFETCH(QString, how);
    QFETCH(int, exitsAtOnce);
    QFETCH(int, exits);
    QFETCH(int, enters);
    QFETCH(int, clicks);
    QFETCH(QString, focusAfter);
    ScopedDialogScript script;
    Window w;
    typing::activate(&w);
    int exitCount = 0, enterCount = 0, clickCount = 0;
    forms::onExit(w.e1, [&] { ++exitCount; });
    forms::onEnter(w.e5, [&] { ++enterCount; });
    forms::onEnter(w.e6, [&] { ++enterCount; });
    w.panel->setOnClick([&] {
        ++clickCount;
        if (how == QLatin1String("panel moves"))
            w.moveFocusNext();
    });
    w.label->setOnClick([&] { ++clickCount; });
    focusAndSettle(w.e1);

    if (how == QLatin1String("enter"))
        typing::pressEnter(w.e1);
    else if (how == QLatin1String("tab"))
        typing::pressTab(w.e1);
    else if (how == QLatin1String("click edit"))
        QTest::mouseClick(w.e6, Qt::LeftButton);
    else if (how == QLatin1String("click label"))
        QTest::mouseClick(w.label, Qt::LeftButton);
    else
        QTest::mouseClick(w.panel, Qt::LeftButton);
    // Read before the event loop runs, to separate exits done inside the call from deferred ones.
    QCOMPARE(exitCount, exitsAtOnce);
    // Two passes of the event loop let deferred exit and enter handlers, and anything they post in
    // turn, run before the counts are compared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    QCOMPARE(exitCount, exits);
    QCOMPARE(enterCount, enters);
    QCOMPARE(clickCount, clicks);
    QCOMPARE(focused() ? focused()->objectName() : QString(), focusAfter);
    QVERIFY2(script.errors().isEmpty(), qPrintable(script.errors().join('|')));
}

void TestFocus::failedLeaveStopsTheMover_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Enter key") << false;
    QTest::newRow("SALVAR-like handler") << true;
}

void TestFocus::failedLeaveStopsTheMover()
{
    QFETCH(bool, byButton);
    ScopedDialogScript script;
    Window w;
    typing::activate(&w);
    int enters = 0;
    bool reached = false;
    // The thrown conversion error is expected to show up in the script's error list as its
    // message, and the move is expected to stop.
    forms::onExit(w.e1, [] { throw tavarel::ConversionError(QStringLiteral("'1,2,3' não é um número válido")); });
    forms::onEnter(w.e5, [&] { ++enters; });
    // reached staying false shows moveFocusNext did not return normally after the failed leave.
    w.panel->setOnClick([&] {
        w.moveFocusNext();
        reached = true; // must not run: the move failed
    });
    focusAndSettle(w.e1);

    if (byButton)
        QTest::mouseClick(w.panel, Qt::LeftButton);
    else
        typing::pressEnter(w.e1);
    QCoreApplication::processEvents();

    QCOMPARE(script.errors(), QStringList{QStringLiteral("'1,2,3' não é um número válido")});
    QVERIFY(!reached);
    // The focus stays on e1 and e5's enter handler never runs.
    QCOMPARE(focused(), w.e1);
    QCOMPARE(enters, 0);
}

void TestFocus::failedLeaveByTabReturnsTheFocus()
{
    ScopedDialogScript script;
    Window w;
    typing::activate(&w);
    int enters = 0;
    forms::onExit(w.e1, [] { throw tavarel::ConversionError(QStringLiteral("data inválida")); });
    forms::onEnter(w.e5, [&] { ++enters; });
    focusAndSettle(w.e1);

    typing::pressTab(w.e1);
    QCOMPARE(focused(), w.e5); // Qt moved it; our leave has not run yet
    QCoreApplication::processEvents();

    QCOMPARE(script.errors(), QStringList{QStringLiteral("data inválida")});
    // The deferred leave fails after Qt already moved the focus to e5. The focus goes back to e1
    // without e5's enter handler running.
    QCOMPARE(focused(), w.e1);
    QCOMPARE(enters, 0);
}

void TestFocus::exitHandlerMayChooseTheFocus()
{
    // A failed login empties the edits and sends the focus back to the user name: the move
    // that left the password ends where the handler put the focus.
    ScopedDialogScript script;
    Window w;
    typing::activate(&w);
    int attempts = 0;
    // The handler moves the focus itself. The Enter move from e5 must end on e1 instead of going
    // on to e6, and the handler must run only once.
    forms::onExit(w.e5, [&] {
        ++attempts;
        w.e1->setFocus();
    });
    focusAndSettle(w.e5);

    typing::pressEnter(w.e5);
    QCoreApplication::processEvents();

    QCOMPARE(focused(), w.e1);
    QCOMPARE(attempts, 1);
}

void TestFocus::leaveByTabRunsBeforeAClick()
{
    ScopedDialogScript script;
    Window w;
    typing::activate(&w);
    QStringList order;
    forms::onExit(w.e1, [&] { order << QStringLiteral("exit"); });
    w.panel->setOnClick([&] { order << QStringLiteral("click"); });
    focusAndSettle(w.e1);

    typing::pressTab(w.e1);
    QTest::mouseClick(w.panel, Qt::LeftButton); // before the event loop ran the leave
    QCoreApplication::processEvents();

    // The exit for the Tab leave is run before the click handler, although the click arrived while
    // that exit was still pending.
    QCOMPARE(order, QStringList({QStringLiteral("exit"), QStringLiteral("click")}));
}

void TestFocus::exitHandlerOpeningAWindowRunsOutsideFocusEvents()
{
    ScopedDialogScript script;
    Window w;
    Window other;
    typing::activate(&w);
    int driven = 0;
    // The modal opened from the exit handler is shown outside Qt's focus-out handling.
    forms::onExit(w.e1, [&] { other.showModal(); });
    // The driver checks that the shown modal is the other window and closes it, counting each
    // call.
    script.drive([&](QDialog *shown) {
        ++driven;
        QCOMPARE(shown, &other);
        shown->close();
    });
    focusAndSettle(w.e1);

    typing::pressTab(w.e1);
    QCOMPARE(driven, 0); // not inside Qt's focus-out
    QCoreApplication::processEvents();

    QCOMPARE(driven, 1);
    QVERIFY(!other.isVisible());
    // Once the modal closes, the main window is active again and the Tab move has completed on e5.
    QCOMPARE(QApplication::activeWindow(), &w);
    QCOMPARE(focused(), w.e5);
    QVERIFY2(script.problems().isEmpty(), qPrintable(script.problems().join('|')));
}

void TestFocus::tabStopPanelIsReachedByKeyboardOnly()
{
    ScopedDialogScript script;
    Window w;
    // With its tab stop set, the panel can be reached by the Enter move, but a click still does
    // not focus it.
    w.panel->setTabStop(true);
    typing::activate(&w);
    focusAndSettle(w.e1);

    QTest::mouseClick(w.panel, Qt::LeftButton);
    QCOMPARE(focused(), w.e1);

    focusAndSettle(w.e6);
    typing::pressEnter(w.e6);
    // e6's next tab stop is now the panel, and Enter on the panel moves on, wrapping to e1.
    QCOMPARE(focused(), w.panel);
    typing::pressEnter(w.panel);
    QCOMPARE(focused(), w.e1);
}

void TestFocus::formLifecycle()
{
    ScopedDialogScript script;
    Window w;
    w.setTitle(QStringLiteral("Cadastro de Usuário"));
    // FormCreate runs on the first create() only, which the creates count of 1 confirms.
    w.create();
    w.create();
    QCOMPARE(w.creates, 1);
    QCOMPARE(w.pos(), QPoint(260, 90));
    // The title is expected back in upper case, including the accented letter.
    QCOMPARE(w.title(), QStringLiteral("CADASTRO DE USUÁRIO"));
    // The form is frameless, so it is closed through its closeIcon.
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);

    // Each drive call handles one modal showing, in order. The first types and closes through the
    // icon, and the second checks the typed text is still there.
    script.drive([&](QDialog *shown) {
        QVERIFY(shown->isVisible());
        QCOMPARE(w.shows, 1);
        typing::typeText(w.e1, QStringLiteral("Ação"));
        typing::sendKey(w.e1, Qt::Key_Escape); // does not close these windows
        QVERIFY(shown->isVisible());
        QTest::mouseClick(w.closeIcon(), Qt::LeftButton);
        QVERIFY(!shown->isVisible());
    });
    script.drive([&](QDialog *shown) {
        QCOMPARE(w.shows, 2);
        QCOMPARE(w.e1->text(), QStringLiteral("Ação")); // closing only hid the window
        shown->close();
    });
    // showModal returns once the driver closes the window, and FormClose has run once by then.
    w.showModal();
    QCOMPARE(w.closes, 1);
    w.showModal();

    QCOMPARE(w.shows, 2);
    QCOMPARE(w.closes, 2);
    QCOMPARE(w.creates, 1);
    QVERIFY(script.problems().isEmpty());
    // Both showings are recorded under the Modal kind.
    QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), 2);
}

QTEST_MAIN(TestFocus)
#include "tst_focus.moc"
