// The lookup combo against a real database: the list's current row kept on the value (at
// once when the list is reopened) while the combo's window shows and left alone while it
// does not, the value following the bound row, the user's choice written into the bound
// field, and the unbound combo.
#include "db/datasource.h"
#include "db/dataset.h"
#include "db/field.h"
#include "dialogs/dialogscript.h"
#include "forms/dblookupcombo.h"
#include "forms/focusflow.h"
#include "formsdb.h"
#include "typing.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using dialogs::ScopedDialogScript;

// Fixture that shares one database and its datasets across all tests. init builds a fresh window
// and combo for each test, with the list taken from PLANO and the value bound to LANC.PLANO.
// cleanup destroys the window, and the combo with it as its child.
class TestDBLookupCombo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void hiddenWindowLeavesTheListRow_data();
    void hiddenWindowLeavesTheListRow();
    void reopenedListIsPlacedOnValue_data();
    void reopenedListIsPlacedOnValue();
    void valueFollowsBoundRow();
    void userChoiceWritesField();
    void unboundCombo();
    void keyAndShownFieldsDiffer();
    void listOffersEveryRow();
    void clickRunsTheEnterHandlerBeforeTheListOpens();
    void typeAheadTakesTheWholeText_data();
    void typeAheadTakesTheWholeText();
    void typeAheadStartsAfreshOnEntry();
    void listOpensOnlyWhenAsked_data();
    void listOpensOnlyWhenAsked();

private:
    // Lists the CONTA names instead of the plans and puts LANC on its NULL row, so type-ahead
    // starts from an empty value and every choice shows up in PLANO.
    void listAccounts()
    {
        m_combo->setListSource(m_contasSource.get());
        m_lanc->moveTo(1); // names no plan
    }
    // The list dataset's current NOME is where the combo left the list, which is what most tests
    // check.
    QString listRow() const { return m_planos->fieldByName(QStringLiteral("NOME"))->asString(); }
    // Closing and opening again is the reopening the combo reacts to by placing the list on its
    // value.
    void reopenList()
    {
        m_planos->close();
        m_planos->open();
    }

    // Owns the connection; it is reset only in cleanupTestCase, after everything that uses it.
    std::unique_ptr<FormsDb> m_db;
    // Created once in initTestCase and kept across tests; init reopens them so each test starts on
    // their first rows.
    std::unique_ptr<db::Dataset> m_planos, m_lanc, m_contas;
    std::unique_ptr<db::DataSource> m_planosSource, m_lancSource, m_contasSource;
    // The combo's window, showing unless a test hides it.
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child, so it is never deleted here, only nulled in cleanup.
    DBLookupCombo *m_combo = nullptr;
    // Counted by the onChange and onClick handlers installed in init; zeroed for each test.
    int m_changes = 0;
    int m_clicks = 0;
};

void TestDBLookupCombo::initTestCase()
{
    // Sorted by NOME, PLANO's rows are ALUGUEL, BANCO, CAIXA at rows 0 to 2. Sorted by ID, LANC's
    // rows are CAIXA, NULL, BANCO, EXCLUIDO (a name PLANO lacks), BANCO at rows 0 to 4. The
    // repeated BANCO lets a test move the bound row without changing the value.
    m_db = std::make_unique<FormsDb>(QStringList{
        QStringLiteral("CREATE TABLE PLANO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))"),
        QStringLiteral("CREATE TABLE LANC (ID INTEGER NOT NULL PRIMARY KEY, PLANO VARCHAR(30))"),
        QStringLiteral("INSERT INTO PLANO VALUES (1, 'ALUGUEL')"),
        QStringLiteral("INSERT INTO PLANO VALUES (2, 'BANCO')"),
        QStringLiteral("INSERT INTO PLANO VALUES (3, 'CAIXA')"),
        QStringLiteral("INSERT INTO LANC VALUES (1, 'CAIXA')"),
        QStringLiteral("INSERT INTO LANC VALUES (2, NULL)"),
        QStringLiteral("INSERT INTO LANC VALUES (3, 'BANCO')"),
        QStringLiteral("INSERT INTO LANC VALUES (4, 'EXCLUIDO')"),
        QStringLiteral("INSERT INTO LANC VALUES (5, 'BANCO')"),
        // Account names of several words, some sharing their first word.
        QStringLiteral("CREATE TABLE CONTA (NOME VARCHAR(30))"),
        QStringLiteral("INSERT INTO CONTA VALUES ('BANCO DO BRASIL')"),
        QStringLiteral("INSERT INTO CONTA VALUES ('CAIXA')"),
        QStringLiteral("INSERT INTO CONTA VALUES ('VENDAS A PRAZO')"),
        QStringLiteral("INSERT INTO CONTA VALUES ('VENDAS BALCAO')"),
        QStringLiteral("INSERT INTO CONTA VALUES ('VENDEDORES')")});
    db::Connection &c = m_db->connection();
    m_planos = std::make_unique<db::Dataset>(&c, QStringLiteral("planos"));
    m_planos->setSql(QStringLiteral("SELECT * FROM PLANO ORDER BY NOME"));
    m_lanc = std::make_unique<db::Dataset>(&c, QStringLiteral("lanc"));
    m_lanc->setSql(QStringLiteral("SELECT * FROM LANC ORDER BY ID"));
    // LANC is given update statements because the combo writes the user's choice into its PLANO
    // field.
    m_lanc->setUpdateStatements({QStringLiteral("INSERT INTO LANC (ID, PLANO) VALUES (:ID, :PLANO)"),
                                 QStringLiteral("UPDATE LANC SET PLANO=:PLANO WHERE ID=:OLD_ID"),
                                 QStringLiteral("DELETE FROM LANC WHERE ID=:OLD_ID")});
    m_planosSource = std::make_unique<db::DataSource>(m_planos.get());
    m_contas = std::make_unique<db::Dataset>(&c, QStringLiteral("contas"));
    m_contas->setSql(QStringLiteral("SELECT * FROM CONTA ORDER BY NOME"));
    m_contasSource = std::make_unique<db::DataSource>(m_contas.get());
    m_lancSource = std::make_unique<db::DataSource>(m_lanc.get());
}

// Reopening discards the row positions and any state left by the previous test. CONTA is only
// read, so it is opened once and kept.
void TestDBLookupCombo::init()
{
    m_lanc->close();
    m_planos->close();
    m_lanc->open();
    m_planos->open();
    if (!m_contas->active())
        m_contas->open();
    // The window is shown because placing the list on the value is expected only while the combo's
    // window is showing. hiddenWindowLeavesTheListRow hides it.
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 120);
    m_window->show();
    m_combo = new DBLookupCombo(m_window.get());
    m_combo->setGeometry(10, 50, 200, 26);
    m_combo->show();
    // The list and key fields are set before binding LANC. From then on the value comes from
    // LANC's current row, row 0, which is CAIXA.
    m_combo->setListSource(m_planosSource.get());
    m_combo->setKeyField(QStringLiteral("NOME"));
    m_combo->setListField(QStringLiteral("NOME"));
    m_combo->setDataSource(m_lancSource.get());
    m_combo->setDataField(QStringLiteral("PLANO"));
    m_changes = m_clicks = 0;
    // The handlers are installed after binding, so the counts hold only what each test causes.
    m_combo->setOnChange([this] { ++m_changes; });
    m_combo->setOnClick([this] { ++m_clicks; });
}

void TestDBLookupCombo::cleanup()
{
    m_window.reset();
    m_combo = nullptr;
    // An edit left pending, as userChoiceWritesField leaves LANC in Edit, is cancelled instead of
    // being left for the next init to close.
    if (m_lanc->state() != db::DatasetState::Browse && m_lanc->active())
        m_lanc->cancel();
}

void TestDBLookupCombo::cleanupTestCase()
{
    // Sources go before the datasets they point at, and all of them before the database that holds
    // the connection.
    m_lancSource.reset();
    m_planosSource.reset();
    m_contasSource.reset();
    m_lanc.reset();
    m_planos.reset();
    m_contas.reset();
    m_db.reset();
}

// The list is shared by windows: one that is not showing must not move its row, whatever
// moves its combo's value; it still shows the value. The window on screen places it.
void TestDBLookupCombo::hiddenWindowLeavesTheListRow_data()
{
    // This gives eight rows: four ways of reaching BANCO, each with the window showing or hidden.
    // Showing expects the list on BANCO; hidden expects it left on ALUGUEL, where the test's
    // first() put it.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("showing");
    QTest::addColumn<QString>("listRow");
    for (const bool showing : {true, false})
        for (const char *action : {"value set in code", "value chosen from the list", "bound row moved",
                                   "list reopened"})
            QTest::addRow("%s, window %s", action, showing ? "showing" : "hidden")
                << QString::fromLatin1(action) << showing
                << QString::fromLatin1(showing ? "BANCO" : "ALUGUEL");
}

void TestDBLookupCombo::hiddenWindowLeavesTheListRow()
{
    QFETCH(QString, action);
    QFETCH(bool, showing);
    QFETCH(QString, listRow);
    ScopedDialogScript script;
    if (!showing)
        m_window->hide();
    // Here the bound row reaches BANCO before the list is put back on its first row, so only the
    // reopening can place it.
    if (action == QLatin1String("list reopened"))
        m_lanc->moveTo(2); // BANCO
    m_planos->first(); // where another window left it
    if (action == QLatin1String("value set in code")) {
        // The combo is unbound first, so the value set in code stands apart from LANC's row, which
        // is CAIXA.
        m_combo->setDataSource(nullptr);
        m_combo->setValue(QStringLiteral("BANCO"));
    } else if (action == QLatin1String("value chosen from the list")) {
        // Emitting activated with BANCO's index stands for the user picking it. It must write
        // BANCO into LANC.PLANO and run onClick once.
        emit m_combo->activated(m_combo->findText(QStringLiteral("BANCO")));
        QCOMPARE(m_lanc->fieldByName(QStringLiteral("PLANO"))->asString(), QStringLiteral("BANCO"));
        QCOMPARE(m_clicks, 1);
    } else if (action == QLatin1String("bound row moved")) {
        m_lanc->moveTo(2); // BANCO
    } else {
        reopenList();
    }
    // In all eight cases the value and the text follow. Only the list row depends on the window.
    // The list never leaves Browse, and the value moved from CAIXA, so at least one change was
    // counted.
    QCOMPARE(m_combo->value().toString(), QStringLiteral("BANCO"));
    QCOMPARE(m_combo->displayText(), QStringLiteral("BANCO"));
    QCOMPARE(this->listRow(), listRow);
    QCOMPARE(m_planos->state(), db::DatasetState::Browse);
    QVERIFY(m_changes > 0);
    QVERIFY(script.errors().isEmpty());
}

void TestDBLookupCombo::reopenedListIsPlacedOnValue_data()
{
    QTest::addColumn<int>("lancRow");
    QTest::addColumn<QString>("listRow");
    QTest::addColumn<QString>("shown");
    // lancRow is zero-based in LANC's ID order. A NULL value, or one PLANO lacks such as EXCLUIDO,
    // leaves the list on its first row and the text empty.
    QTest::newRow("names the last plan") << 0 << "CAIXA" << "CAIXA";
    QTest::newRow("names no plan: first row") << 1 << "ALUGUEL" << "";
    QTest::newRow("names a middle plan") << 2 << "BANCO" << "BANCO";
    QTest::newRow("names a plan not listed") << 3 << "ALUGUEL" << "";
}

void TestDBLookupCombo::reopenedListIsPlacedOnValue()
{
    QFETCH(int, lancRow);
    QFETCH(QString, listRow);
    QFETCH(QString, shown);
    ScopedDialogScript script;
    m_lanc->moveTo(lancRow);
    // For the rows whose value is not CAIXA, the list must be moved off this last row for the test
    // to pass.
    m_planos->last(); // somewhere else, to see the reopening place it
    reopenList();
    QCOMPARE(this->listRow(), listRow); // read right after open, as abrirplanos does
    QCOMPARE(m_combo->displayText(), shown);
    QCOMPARE(m_planos->state(), db::DatasetState::Browse);
    QVERIFY(script.errors().isEmpty());
}

void TestDBLookupCombo::valueFollowsBoundRow()
{
    // Going from CAIXA to BANCO is one change, and the list follows the value.
    m_lanc->moveTo(2); // BANCO
    QCOMPARE(m_changes, 1);
    QCOMPARE(listRow(), QStringLiteral("BANCO"));
    m_planos->first();
    m_lanc->moveTo(4); // BANCO again: no change, the list stays where code put it
    QCOMPARE(m_changes, 1);
    QCOMPARE(listRow(), QStringLiteral("ALUGUEL"));
    // CAIXA is a new value again, so this is the second change, and the list moves back to follow
    // it.
    m_lanc->moveTo(0); // CAIXA
    QCOMPARE(m_changes, 2);
    QCOMPARE(listRow(), QStringLiteral("CAIXA"));
    QCOMPARE(m_combo->value().toString(), QStringLiteral("CAIXA"));
    // Closing the bound dataset clears the value to null with empty text, which counts as a third
    // change.
    m_lanc->close();
    QCOMPARE(m_changes, 3);
    QVERIFY(m_combo->value().isNull());
    QCOMPARE(m_combo->displayText(), QString());
}

void TestDBLookupCombo::userChoiceWritesField()
{
    ScopedDialogScript script;
    m_lanc->moveTo(2); // BANCO
    m_changes = 0;
    QStringList seenAtChange;
    // Records the list row at the moment of the change, to show that the list is placed before
    // onChange runs.
    m_combo->setOnChange([&] { seenAtChange << listRow(); });
    m_combo->setFocus();
    // The value is BANCO, so Down chooses CAIXA, the next name in NOME order.
    typing::sendKey(m_combo, Qt::Key_Down); // the next name in the list

    const db::Field *plano = m_lanc->fieldByName(QStringLiteral("PLANO"));
    QCOMPARE(plano->asString(), QStringLiteral("CAIXA"));
    // The choice puts LANC into Edit without posting it. A keyboard choice also runs onClick,
    // once.
    QCOMPARE(m_lanc->state(), db::DatasetState::Edit);
    QCOMPARE(seenAtChange, QStringList{QStringLiteral("CAIXA")}); // the list placed first
    QCOMPARE(m_clicks, 1);
    QCOMPARE(m_combo->displayText(), QStringLiteral("CAIXA"));
    QVERIFY(script.errors().isEmpty());
}

void TestDBLookupCombo::unboundCombo()
{
    ScopedDialogScript script;
    // A second combo with no data source, parented to m_window so cleanup deletes it.
    DBLookupCombo &combo = *new DBLookupCombo(m_window.get());
    combo.setListSource(m_planosSource.get());
    combo.setKeyField(QStringLiteral("NOME"));
    int changes = 0;
    combo.setOnChange([&] { ++changes; });

    combo.setValue(QStringLiteral("BANCO"));
    QCOMPARE(listRow(), QStringLiteral("BANCO"));
    QCOMPARE(combo.displayText(), QStringLiteral("BANCO"));
    // Setting the value it already holds counts no change.
    combo.setValue(QStringLiteral("BANCO"));
    QCOMPARE(changes, 1);
    // Wherever the list is left, reopening it brings it back to BANCO.
    m_planos->first();
    reopenList();
    m_planos->last();
    reopenList();
    QCOMPARE(listRow(), QStringLiteral("BANCO"));

    // An unknown value still counts as a change and empties the text.
    combo.setValue(QStringLiteral("NADA"));
    QCOMPARE(changes, 2);
    QCOMPARE(combo.displayText(), QString());
    QCOMPARE(listRow(), QStringLiteral("BANCO")); // not found: the row stays
    // Closing the list leaves the unbound combo's text empty.
    m_planos->close();
    QCOMPARE(combo.displayText(), QString());
    QCOMPARE(m_lanc->state(), db::DatasetState::Browse); // nothing bound, nothing written
    QVERIFY(script.errors().isEmpty());
}

void TestDBLookupCombo::keyAndShownFieldsDiffer()
{
    DBLookupCombo &combo = *new DBLookupCombo(m_window.get());
    combo.setListSource(m_planosSource.get());
    // The value is matched against ID while NOME is shown: 3 finds CAIXA and places the list
    // there.
    combo.setKeyField(QStringLiteral("ID"));
    combo.setListField(QStringLiteral("NOME"));
    combo.setValue(3);
    QCOMPARE(combo.displayText(), QStringLiteral("CAIXA"));
    QCOMPARE(listRow(), QStringLiteral("CAIXA"));
}

void TestDBLookupCombo::listOffersEveryRow()
{
    // Searching the list by its text (typed letters, or a test's findText) needs all of it,
    // not only the rows a drop-down has shown.
    m_lanc->moveTo(1); // names no plan
    // LANC's value is NULL, so after reopening the list rests on row 0 even though all three rows
    // are loaded as items. CAIXA is item 2, matching the NOME order.
    reopenList();
    QCOMPARE(m_combo->count(), 3);
    QCOMPARE(m_combo->findText(QStringLiteral("CAIXA")), 2);
    QCOMPARE(m_planos->recNo(), 0); // holding every row does not move the list
}

// A combo whose list its enter handler reloads: a click both enters it and opens the list,
// and the list opens laid out for the rows the handler loaded.
void TestDBLookupCombo::clickRunsTheEnterHandlerBeforeTheListOpens()
{
    // A separate window whose line edit holds focus first, so clicking the combo is an entry into
    // it.
    ScopedDialogScript script;
    QWidget window;
    window.resize(300, 120);
    auto *before = new QLineEdit(&window);
    before->setGeometry(10, 10, 200, 26);
    m_combo->setParent(&window);
    m_combo->setGeometry(10, 50, 200, 26);
    // The list is narrowed to the single row with ID 1, so a view laid out before the enter
    // handler ran would not fit the three rows it then loads.
    m_planos->close();
    m_planos->setSql(QStringLiteral("SELECT * FROM PLANO WHERE ID = 1"));
    m_planos->open();
    QStringList loadedAtEnter;
    // The handler reloads the full, ordered list and records how many rows it saw.
    forms::onEnter(m_combo, [&] {
        m_planos->close();
        m_planos->setSql(QStringLiteral("SELECT * FROM PLANO ORDER BY NOME"));
        m_planos->open();
        loadedAtEnter << QString::number(m_planos->recordCount());
    });
    window.show();
    // Focus moves only within an active window, which is why the test waits for activation before
    // setting focus.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    forms::flushDeferred();

    QTest::mouseClick(m_combo, Qt::LeftButton);
    QAbstractItemView *view = m_combo->view();
    QVERIFY(view->isVisible());
    // The handler ran once, before the view was filled, and saw all three rows.
    QCOMPARE(loadedAtEnter, QStringList{"3"});
    QStringList inView;
    // Only items whose rectangles lie wholly inside the viewport count as laid out; clipped or
    // scrolled-off items are left out.
    for (int i = 0; i < m_combo->count(); ++i) {
        const QRect r = view->visualRect(view->model()->index(i, 0));
        if (r.top() >= 0 && r.bottom() <= view->viewport()->rect().bottom())
            inView << m_combo->itemText(i);
    }
    // The popup is closed before the compare, because a failing QCOMPARE returns at once and would
    // leave it open.
    m_combo->hidePopup();
    forms::flushDeferred();
    QCOMPARE(inView, (QStringList{"ALUGUEL", "BANCO", "CAIXA"}));
    // The combo goes back to m_window before the local window is destroyed along with its
    // children, so cleanup still finds and deletes it there.
    m_combo->setParent(m_window.get());
    // The list's usual query is restored; it is left closed for init to reopen.
    m_planos->close();
    m_planos->setSql(QStringLiteral("SELECT * FROM PLANO ORDER BY NOME"));
    QVERIFY(script.errors().isEmpty());
}

// Typing chooses the first name that starts with everything typed since the combo was
// entered, spaces included ("\b" stands for Backspace); a key that leads to no name is
// refused with a beep. The list stays closed.
void TestDBLookupCombo::typeAheadTakesTheWholeText_data()
{
    // Each case types its text character by character and expects the matching name to be shown,
    // written into LANC.PLANO and held as the value.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("beeps");
    QTest::newRow("second word tells them apart") << "vendas b" << "VENDAS BALCAO" << 0;
    QTest::newRow("capitals") << "VENDAS BA" << "VENDAS BALCAO" << 0;
    QTest::newRow("first word alone: the first of them") << "vendas" << "VENDAS A PRAZO" << 0;
    QTest::newRow("up to the space") << "vendas " << "VENDAS A PRAZO" << 0;
    QTest::newRow("shared start") << "vende" << "VENDEDORES" << 0;
    QTest::newRow("a name further down the list") << "banco do b" << "BANCO DO BRASIL" << 0;
    // The "x" fits no name, so it is refused with one beep. The search text stays "vendas ", which
    // matches VENDAS A PRAZO.
    QTest::newRow("no such name: the key is refused") << "vendas x" << "VENDAS A PRAZO" << 1;
    // The refused "x" is not kept, so the following "b" makes "vendas b".
    QTest::newRow("refused key, then the right one") << "vendas xb" << "VENDAS BALCAO" << 1;
    // Backspace removes the "a", leaving "vendas b".
    QTest::newRow("backspace takes a letter back") << "vendas a\bb" << "VENDAS BALCAO" << 0;
}

void TestDBLookupCombo::typeAheadTakesTheWholeText()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(int, beeps);
    ScopedDialogScript script;
    listAccounts();
    m_combo->setFocus();
    // Each character is sent on its own; a backspace is sent as a key press, not as text.
    for (QChar c : typed) {
        if (c == QLatin1Char('\b'))
            typing::pressBackspace(m_combo);
        else
            typing::typeText(m_combo, QString(c));
    }
    // Typing never opens the list, yet the choice reaches the display, the bound field and the
    // value.
    QVERIFY(!m_combo->view()->isVisible());
    QCOMPARE(m_combo->displayText(), chosen);
    QCOMPARE(m_lanc->fieldByName(QStringLiteral("PLANO"))->asString(), chosen);
    QCOMPARE(m_combo->value().toString(), chosen);
    QCOMPARE(script.beeps(), beeps);
    QVERIFY(script.errors().isEmpty());
}

// Each entry into the combo starts a new search, so a name typed now is not appended to
// the one typed the last time.
void TestDBLookupCombo::typeAheadStartsAfreshOnEntry()
{
    ScopedDialogScript script;
    listAccounts();
    // A line edit placed before the combo in tab order, so pressing Tab from it enters the combo.
    auto *before = new QLineEdit(m_window.get());
    before->setGeometry(10, 10, 200, 26);
    before->show();
    QWidget::setTabOrder(before, m_combo);
    typing::activate(m_window.get());
    before->setFocus();
    typing::pressTab(before);
    QCOMPARE(QApplication::focusWidget(), m_combo);
    typing::typeText(m_combo, QStringLiteral("vendas b"));
    QCOMPARE(m_combo->displayText(), QStringLiteral("VENDAS BALCAO"));
    before->setFocus();
    typing::pressTab(before);
    // If this search were appended to the last one, the text would be "vendas bcaixa". That
    // matches no name and would beep, and the test expects no beeps.
    typing::typeText(m_combo, QStringLiteral("caixa"));
    QCOMPARE(m_combo->displayText(), QStringLiteral("CAIXA"));
    QCOMPARE(script.beeps(), 0);
    forms::flushDeferred();
    QVERIFY(script.errors().isEmpty());
}

// The list opens with Alt+Down, F4 or a click, and with nothing else.
void TestDBLookupCombo::listOpensOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Alt+Down") << "Alt+Down" << true;
    QTest::newRow("F4") << "F4" << true;
    QTest::newRow("click") << "click" << true;
    QTest::newRow("Space") << "Space" << false;
    QTest::newRow("a letter") << "v" << false;
    QTest::newRow("Down") << "Down" << false;
    QTest::newRow("Enter") << "Enter" << false;
}

void TestDBLookupCombo::listOpensOnlyWhenAsked()
{
    QFETCH(QString, action);
    QFETCH(bool, opens);
    ScopedDialogScript script;
    listAccounts();
    // The window is activated so the keys and the click reach the focused combo.
    typing::activate(m_window.get());
    m_combo->setFocus();
    if (action == QLatin1String("Alt+Down"))
        typing::sendKey(m_combo, Qt::Key_Down, Qt::AltModifier);
    else if (action == QLatin1String("F4"))
        typing::sendKey(m_combo, Qt::Key_F4);
    else if (action == QLatin1String("click"))
        QTest::mouseClick(m_combo, Qt::LeftButton);
    else if (action == QLatin1String("Space"))
        typing::sendKey(m_combo, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    else if (action == QLatin1String("Down"))
        typing::sendKey(m_combo, Qt::Key_Down);
    else if (action == QLatin1String("Enter"))
        typing::pressEnter(m_combo);
    else
        typing::typeText(m_combo, action);
    QCOMPARE(m_combo->view()->isVisible(), opens);
    // The popup is hidden and deferred work flushed so an opened list does not outlive the test.
    m_combo->hidePopup();
    forms::flushDeferred();
    QVERIFY(script.errors().isEmpty());
}

QTEST_MAIN(TestDBLookupCombo)
#include "tst_dblookupcombo.moc"
