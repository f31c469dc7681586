// Where typing lands when the focus arrives in an edit. From the keyboard (Tab, Shift+Tab,
// the Enter move) or from the program (a handler's setFocus, a window shown with its focus
// set) the whole text is selected, so that typing replaces it; a click puts the cursor
// where it was clicked, and coming back to the window finds the cursor as it was left.
#include "db/datasource.h"
#include "db/dataset.h"
#include "db/field.h"
#include "dialogs/dialogscript.h"
#include "forms/dbedit.h"
#include "forms/edits.h"
#include "forms/focusflow.h"
#include "forms/form.h"
#include "formsdb.h"
#include "typing.h"

#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using dialogs::ScopedDialogScript;

namespace {

// One edit of each kind between two plain edits, in tab order: a plain edit, a masked date
// edit, an edit bound to a text field and one bound to a date field (typed through its mask).
class EntryWindow : public Form {
public:
    explicit EntryWindow(db::DataSource *source)
    {
        auto *layout = new QVBoxLayout(body());
        auto place = [&](QLineEdit *e, const char *name) {
            e->setObjectName(QString::fromLatin1(name));
            layout->addWidget(e);
            controls << e;
            return e;
        };
        place(new Edit(body()), "first");
        place(new Edit(body()), "plain")->setText(QStringLiteral("abcdef"));
        place(new MaskDateEdit(body()), "date")->setText(QStringLiteral("05/03/24"));
        auto bind = [&](const char *field) {
            auto *e = new DBEdit(body());
            e->setDataSource(source);
            e->setDataField(QString::fromLatin1(field));
            return place(e, field);
        };
        bind("NOME");
        bind("DATA");
        place(new Edit(body()), "last");
        setEnterMovesFocus(true);
        resize(300, 300);
    }
    QLineEdit *control(const QString &name) const { return findChild<QLineEdit *>(name); }
    QLineEdit *neighbour(QLineEdit *of, int step) const { return controls.at(controls.indexOf(of) + step); }
    QList<QLineEdit *> controls;
};

void focusOn(QWidget *control)
{
    control->setFocus(Qt::OtherFocusReason);
    forms::flushDeferred();
}

// Clicks the edit where the cursor goes to `position`, as a user's click there would.
void clickAt(QLineEdit *edit, int position)
{
    const int y = edit->height() / 2;
    for (int x = 0; x < edit->width(); ++x)
        if (edit->cursorPositionAt(QPoint(x, y)) == position) {
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x + 1, y));
            forms::flushDeferred();
            return;
        }
    QFAIL("no point of the edit places the cursor there");
}

} // namespace

class TestEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void keyboardAndProgramFocusSelectTheText_data();
    void keyboardAndProgramFocusSelectTheText();
    void clickPlacesTheCursor_data();
    void clickPlacesTheCursor();
    void newRecordDateIsTypedOver();
    void typingBeforeActivationIsKept();

private:
    std::unique_ptr<FormsDb> m_db;
    std::unique_ptr<db::Dataset> m_items;
    std::unique_ptr<db::DataSource> m_source;
    std::unique_ptr<EntryWindow> m_window;
};

void TestEntry::initTestCase()
{
    m_db = std::make_unique<FormsDb>(QStringList{
        QStringLiteral("CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), DATA DATE)"),
        QStringLiteral("INSERT INTO ITEM VALUES (1, 'ANA', '2024-03-05')")});
    m_items = std::make_unique<db::Dataset>(&m_db->connection(), QStringLiteral("item"));
    m_items->addField(QStringLiteral("ID"), db::FieldType::Integer);
    m_items->addField(QStringLiteral("NOME"), db::FieldType::Text, 20);
    m_items->addField(QStringLiteral("DATA"), db::FieldType::Date)->editMask = QStringLiteral("!99/99/00;1;_");
    m_items->setUpdateStatements({
        QStringLiteral("INSERT INTO ITEM (ID, NOME, DATA) VALUES (:ID, :NOME, :DATA)"),
        QStringLiteral("UPDATE ITEM SET NOME=:NOME, DATA=:DATA WHERE ID=:OLD_ID"),
        QStringLiteral("DELETE FROM ITEM WHERE ID=:OLD_ID")});
    m_items->setSql(QStringLiteral("SELECT * FROM ITEM ORDER BY ID"));
    m_source = std::make_unique<db::DataSource>(m_items.get());
}

void TestEntry::init()
{
    m_items->close();
    m_db->connection().execute(QStringLiteral("DELETE FROM ITEM WHERE ID <> 1"));
    m_items->open();
    m_window = std::make_unique<EntryWindow>(m_source.get());
}

void TestEntry::cleanup()
{
    m_window.reset();
    QCoreApplication::processEvents();
    if (m_items->active() && m_items->state() != db::DatasetState::Browse)
        m_items->cancel();
}

void TestEntry::cleanupTestCase()
{
    m_source.reset();
    m_items.reset();
    m_db.reset();
}

void TestEntry::keyboardAndProgramFocusSelectTheText_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const struct {
        const char *control, *typed, *shown;
    } controls[] = {{"plain", "xy", "xy"},
                    {"date", "150624", "15/06/24"},
                    {"NOME", "bia", "bia"},
                    {"DATA", "150624", "15/06/24"}};
    for (const auto &c : controls)
        for (const char *arrival :
             {"Tab", "Shift+Tab", "Enter", "program", "program, behind another window", "window shown again"})
            QTest::addRow("%s, %s", c.control, arrival)
                << QString::fromLatin1(c.control) << QString::fromLatin1(arrival)
                << QString::fromLatin1(c.typed) << QString::fromLatin1(c.shown);
}

void TestEntry::keyboardAndProgramFocusSelectTheText()
{
    QFETCH(QString, control);
    QFETCH(QString, arrival);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ScopedDialogScript script;
    EntryWindow &w = *m_window;
    QLineEdit *edit = w.control(control);
    typing::activate(&w);
    // The cursor first stands inside the text, as the user left it.
    clickAt(edit, 1);
    QCOMPARE(QApplication::focusWidget(), edit);
    if (arrival == QLatin1String("Tab")) {
        focusOn(w.neighbour(edit, -1));
        typing::pressTab(w.neighbour(edit, -1));
    } else if (arrival == QLatin1String("Shift+Tab")) {
        focusOn(w.neighbour(edit, +1));
        typing::sendKey(w.neighbour(edit, +1), Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (arrival == QLatin1String("Enter")) {
        focusOn(w.neighbour(edit, -1));
        typing::pressEnter(w.neighbour(edit, -1));
    } else if (arrival == QLatin1String("program")) {
        focusOn(w.control(QStringLiteral("first")));
        edit->setFocus();
    } else if (arrival == QLatin1String("program, behind another window")) {
        // A handler gives the focus right after a window it opened closed, before the
        // desktop has made this one active again.
        focusOn(w.control(QStringLiteral("first")));
        QWidget other;
        typing::activate(&other);
        edit->setFocus();
        QApplication::setActiveWindow(&w);
    } else {
        // Closed with the focus in the edit; its show handler focuses it again.
        w.close();
        edit->setFocus();
        typing::activate(&w);
    }
    forms::flushDeferred();
    QCOMPARE(QApplication::focusWidget(), edit);
    typing::typeText(edit, typed);
    QCOMPARE(edit->displayText(), shown);
    QVERIFY(script.errors().isEmpty());
}

void TestEntry::clickPlacesTheCursor_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("windowLeftAndBack");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "plain" << 2 << false << "Z" << "abZcdef";
    QTest::newRow("plain, after another window") << "plain" << 2 << true << "Z" << "abZcdef";
    // A masked edit types over the digit at the cursor.
    QTest::newRow("date") << "date" << 3 << false << "1" << "05/13/24";
    QTest::newRow("date, after another window") << "date" << 3 << true << "1" << "05/13/24";
    QTest::newRow("bound text") << "NOME" << 1 << false << "L" << "ALNA";
    QTest::newRow("bound date") << "DATA" << 7 << false << "5" << "05/03/25";
}

void TestEntry::clickPlacesTheCursor()
{
    QFETCH(QString, control);
    QFETCH(int, position);
    QFETCH(bool, windowLeftAndBack);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ScopedDialogScript script;
    EntryWindow &w = *m_window;
    QLineEdit *edit = w.control(control);
    typing::activate(&w);
    focusOn(w.control(QStringLiteral("first")));
    clickAt(edit, position);
    if (windowLeftAndBack) {
        // A message or another window over this one, then back: the cursor is where it was.
        QWidget other;
        typing::activate(&other);
        QVERIFY(!w.isActiveWindow());
        QApplication::setActiveWindow(&w);
        forms::flushDeferred();
    }
    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(!edit->hasSelectedText());
    typing::typeText(edit, typed);
    QCOMPARE(edit->displayText(), shown);
    QVERIFY(script.errors().isEmpty());
}

// "NOVO" puts today's date in the new row and focuses the date: a date typed there is the
// one saved.
void TestEntry::newRecordDateIsTypedOver()
{
    ScopedDialogScript script;
    EntryWindow &w = *m_window;
    typing::activate(&w);
    focusOn(w.control(QStringLiteral("first")));
    m_items->append();
    m_items->fieldByName(QStringLiteral("ID"))->setAsInteger(2);
    m_items->fieldByName(QStringLiteral("DATA"))->setAsDate(QDate::currentDate());
    QLineEdit *data = w.control(QStringLiteral("DATA"));
    data->setFocus();
    forms::flushDeferred();
    typing::typeText(data, QStringLiteral("150624"));
    typing::pressEnter(data);
    m_items->post();
    QCOMPARE(m_items->fieldByName(QStringLiteral("DATA"))->asDate(), QDate(2024, 6, 15));
    QVERIFY(script.errors().isEmpty());
}

// A window gets its focus as it shows and becomes the active one a moment later, when the
// desktop says so: what was typed in between stays.
void TestEntry::typingBeforeActivationIsKept()
{
    ScopedDialogScript script;
    EntryWindow &w = *m_window;
    QLineEdit *edit = w.control(QStringLiteral("plain"));
    edit->setFocus();
    w.show();
    typing::typeText(edit, QStringLiteral("x"));
    QApplication::setActiveWindow(&w);
    forms::flushDeferred();
    QCOMPARE(QApplication::focusWidget(), edit);
    typing::typeText(edit, QStringLiteral("y"));
    QCOMPARE(edit->displayText(), QStringLiteral("xy"));
}

QTEST_MAIN(TestEntry)
#include "tst_entry.moc"
