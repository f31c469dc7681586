// The data-bound edit against a real database: what it shows, when typed text reaches the
// field, and what a refused text does to the handler that tried to move on.
#include "db/datasource.h"
#include "db/dataset.h"
#include "db/field.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/form.h"
#include "formsdb.h"
#include "typing.h"

#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using dialogs::ScopedDialogScript;

namespace {

// NOME (upper case), VALOR (money formats), DATA (date mask), then a panel "SALVAR" whose
// handler moves on as Enter would and posts.
class ItemWindow : public Form {
public:
    // Puts three edits and the SALVAR panel in one vertical layout on the form's body, every edit
    // bound to the same data source, so a typed edit puts the single shared dataset into Edit and
    // a post from the panel writes that row.
    ItemWindow(db::DataSource *source)
    {
        auto *layout = new QVBoxLayout(body());
        // Uses the field name as both the object name and the data field, and returns the edit so
        // the constructor can keep a pointer to it for the tests.
        auto add = [&](const char *field) {
            auto *e = new DBEdit(body());
            e->setObjectName(QString::fromLatin1(field));
            e->setDataSource(source);
            e->setDataField(QString::fromLatin1(field));
            layout->addWidget(e);
            return e;
        };
        nome = add("NOME");
        // Upper case acts on what is typed, so caseAppliesToField expects "joão" to reach the
        // field as "JOÃO", and the accented row of the column-limit test stores "E" with the
        // combining accent.
        nome->setCharCase(CharCase::Upper);
        valor = add("VALOR");
        data = add("DATA");
        salvar = new PanelButton(QStringLiteral("SALVAR"), body());
        layout->addWidget(salvar);
        // Moves focus first, so the edit being left hands its typed text to the field before the
        // post. refusedTextStopsTheMover expects that when the text is refused, neither the post
        // nor the count runs.
        salvar->setOnClick([this, source] {
            moveFocusNext();
            source->dataset()->post();
            ++saves;
        });
        // Enter then moves focus as Tab does. This is how the "enter" rows hand typed text over
        // without any handler.
        setEnterMovesFocus(true);
    }
    DBEdit *nome, *valor, *data;
    PanelButton *salvar;
    // Counts only the clicks that got past the post.
    int saves = 0;
};

// Processing events after setFocus lets the edit switch to its edit text before the selection.
// Selecting all makes the typed text replace the content instead of being inserted into it.
void selectAllAndType(DBEdit *edit, const QString &text)
{
    edit->setFocus();
    QCoreApplication::processEvents();
    edit->selectAll();
    typing::typeText(edit, text);
}

} // namespace

class TestDBEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void showsDisplayTextAndEditText();
    void typedTextReachesFieldWhenLeft_data();
    void typedTextReachesFieldWhenLeft();
    void refusedTextStopsTheMover_data();
    void refusedTextStopsTheMover();
    void dateTypedThroughMask_data();
    void dateTypedThroughMask();
    void caseAppliesToField();
    void rowMoveDropsTypedText();
    void readOnlyDatasetRefusesTyping();
    void characterAtTheColumnLimitIsStoredWhole_data();
    void characterAtTheColumnLimitIsStoredWhole();

private:
    // Reads from the table through its own query, so the result shows what was posted, not what
    // the dataset holds in its buffer.
    double storedValor(int id);

    std::unique_ptr<FormsDb> m_db;
    std::unique_ptr<db::Dataset> m_items;
    std::unique_ptr<db::DataSource> m_source;
    std::unique_ptr<ItemWindow> m_window;
};

void TestDBEdit::initTestCase()
{
    // One database, dataset and data source serve every test. Only the rows and the window are
    // rebuilt per test.
    m_db = std::make_unique<FormsDb>(QStringList{
        QStringLiteral("CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), "
                       "VALOR DOUBLE PRECISION, DATA DATE)")});
    m_items = std::make_unique<db::Dataset>(&m_db->connection(), QStringLiteral("item"));
    m_items->addField(QStringLiteral("ID"), db::FieldType::Integer);
    m_items->addField(QStringLiteral("NOME"), db::FieldType::Text, 20);
    db::Field *valor = m_items->addField(QStringLiteral("VALOR"), db::FieldType::Real);
    // Two formats for one value. 1234.5 shows as "1.234,50" through the display format and as
    // "1234,50" through the edit format while focused.
    valor->displayFormat = QStringLiteral("#,##0.00");
    valor->editFormat = QStringLiteral("###0.00");
    // With no value, the mask shows its blanks, "__/__/__", as the second row (DATA NULL) shows.
    m_items->addField(QStringLiteral("DATA"), db::FieldType::Date)->editMask = QStringLiteral("!99/99/00;1;_");
    m_items->setUpdateStatements({
        QStringLiteral("INSERT INTO ITEM (ID, NOME, VALOR, DATA) VALUES (:ID, :NOME, :VALOR, :DATA)"),
        QStringLiteral("UPDATE ITEM SET NOME=:NOME, VALOR=:VALOR, DATA=:DATA WHERE ID=:OLD_ID"),
        QStringLiteral("DELETE FROM ITEM WHERE ID=:OLD_ID")});
    m_items->setSql(QStringLiteral("SELECT * FROM ITEM ORDER BY ID"));
    m_source = std::make_unique<db::DataSource>(m_items.get());
}

void TestDBEdit::init()
{
    // Closes before replacing the rows, so the reopen reads only the two rows inserted here,
    // whatever the last test posted.
    m_items->close();
    db::Connection &c = m_db->connection();
    c.execute(QStringLiteral("DELETE FROM ITEM"));
    c.execute(QStringLiteral("INSERT INTO ITEM VALUES (1, 'ANA', 1234.5, '2024-03-05')"));
    c.execute(QStringLiteral("INSERT INTO ITEM VALUES (2, 'BIA', 10, NULL)"));
    // Undoes readOnlyDatasetRefusesTyping for the tests after it.
    m_items->setReadOnly(false);
    m_items->open();
    // Built after the open, so the edits start on row 1 (ANA).
    m_window = std::make_unique<ItemWindow>(m_source.get());
    typing::activate(m_window.get());
}

void TestDBEdit::cleanup()
{
    // Processing events after the reset lets pending events of the destroyed window run before the
    // next test builds a new one.
    m_window.reset();
    QCoreApplication::processEvents();
}

void TestDBEdit::cleanupTestCase()
{
    // The order matters: the source before its dataset, and the dataset before the database, which
    // FormsDb requires to go last.
    m_source.reset();
    m_items.reset();
    m_db.reset();
}

double TestDBEdit::storedValor(int id)
{
    db::ReadOnlyQuery q(&m_db->connection(), QStringLiteral("q"));
    q.setSql(QStringLiteral("SELECT VALOR FROM ITEM WHERE ID=:id"));
    q.paramByName(QStringLiteral("id")).setAsInteger(id);
    q.open();
    return q.fieldByName(QStringLiteral("VALOR"))->asFloat();
}

void TestDBEdit::showsDisplayTextAndEditText()
{
    ItemWindow &w = *m_window;
    QCOMPARE(w.nome->text(), QStringLiteral("ANA"));
    // Display text while not focused. Focus changes it to the edit text and back, and a row move
    // shows the next row's "10,00". Closing the dataset empties the edits.
    QCOMPARE(w.valor->text(), QStringLiteral("1.234,50"));
    QCOMPARE(w.data->displayText(), QStringLiteral("05/03/24"));
    w.valor->setFocus();
    QCOMPARE(w.valor->text(), QStringLiteral("1234,50"));
    w.nome->setFocus();
    QCOMPARE(w.valor->text(), QStringLiteral("1.234,50"));
    m_items->next();
    QCOMPARE(w.valor->text(), QStringLiteral("10,00"));
    QCOMPARE(w.data->displayText(), QStringLiteral("__/__/__"));
    m_items->close();
    QCOMPARE(w.nome->text(), QString());
    QCOMPARE(m_items->state(), db::DatasetState::Inactive);
}

void TestDBEdit::typedTextReachesFieldWhenLeft_data()
{
    QTest::addColumn<QString>("how");
    // A row's "shown" is the display text when the edit was left and the edit text when focus
    // stayed. "commit" and "post" hand the text over without leaving, so they show "2500,00".
    QTest::addColumn<QString>("shown"); // edit text while focused, display text once left
    QTest::newRow("Enter") << "enter" << "2.500,00";
    QTest::newRow("Tab") << "tab" << "2.500,00";
    QTest::newRow("handler commits") << "commit" << "2500,00";
    QTest::newRow("SALVAR") << "salvar" << "2.500,00";
    QTest::newRow("Post without leaving") << "post" << "2500,00";
}

void TestDBEdit::typedTextReachesFieldWhenLeft()
{
    QFETCH(QString, how);
    QFETCH(QString, shown);
    ScopedDialogScript script;
    ItemWindow &w = *m_window;
    db::Field *valor = m_items->fieldByName(QStringLiteral("VALOR"));
    selectAllAndType(w.valor, QStringLiteral("2500"));
    QCOMPARE(m_items->state(), db::DatasetState::Edit); // typing started the edit
    // Typing started the edit, but the field still holds 1234.5 until one of the branches below
    // hands the text over.
    QCOMPARE(valor->asFloat(), 1234.5);                  // nothing handed over yet

    if (how == QLatin1String("enter"))
        typing::pressEnter(w.valor);
    else if (how == QLatin1String("tab"))
        typing::pressTab(w.valor);
    else if (how == QLatin1String("commit"))
        w.commitActiveControl();
    else if (how == QLatin1String("post"))
        m_items->post(); // a handler that posts without moving on
    else
        QTest::mouseClick(w.salvar, Qt::LeftButton);
    QCoreApplication::processEvents();

    QCOMPARE(valor->asFloat(), 2500.0);
    QVERIFY(!w.valor->hasTypedText());
    QCOMPARE(w.valor->text(), shown);
    // Only these two post. Enter, Tab and a commit leave the dataset in Edit, with 2500 in the
    // buffer only.
    if (how == QLatin1String("salvar") || how == QLatin1String("post")) {
        QCOMPARE(storedValor(1), 2500.0);
        QCOMPARE(m_items->state(), db::DatasetState::Browse);
    }
    QVERIFY2(script.errors().isEmpty(), qPrintable(script.errors().join('|')));
}

void TestDBEdit::refusedTextStopsTheMover_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Tab") << "tab";
    QTest::newRow("SALVAR") << "salvar";
}

void TestDBEdit::refusedTextStopsTheMover()
{
    QFETCH(QString, how);
    ScopedDialogScript script;
    ItemWindow &w = *m_window;
    // "1,2,3" does not convert to a number, so whichever way the edit is left, the hand-over
    // fails.
    selectAllAndType(w.valor, QStringLiteral("1,2,3"));

    if (how == QLatin1String("enter"))
        typing::pressEnter(w.valor);
    else if (how == QLatin1String("tab"))
        typing::pressTab(w.valor);
    else
        QTest::mouseClick(w.salvar, Qt::LeftButton);
    QCoreApplication::processEvents();

    QCOMPARE(script.errors().size(), 1); // shown once, with the conversion's own text
    QVERIFY(script.errors().first().contains(QStringLiteral("1,2,3")));
    // Focus stays on the edit, and the typed text, the field, the Edit state, the handler count
    // and the table are all as they were before the move.
    QCOMPARE(QApplication::focusWidget(), w.valor);
    QCOMPARE(w.valor->text(), QStringLiteral("1,2,3")); // left as typed, to be corrected
    QCOMPARE(m_items->fieldByName(QStringLiteral("VALOR"))->asFloat(), 1234.5);
    QCOMPARE(m_items->state(), db::DatasetState::Edit);
    QCOMPARE(w.saves, 0);
    QCOMPARE(storedValor(1), 1234.5);
}

void TestDBEdit::dateTypedThroughMask_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("stored");
    QTest::newRow("full date") << "311224" << QDate(2024, 12, 31);
    QTest::newRow("emptied") << "" << QDate();
}

void TestDBEdit::dateTypedThroughMask()
{
    QFETCH(QString, typed);
    QFETCH(QDate, stored);
    ScopedDialogScript script;
    ItemWindow &w = *m_window;
    w.data->setFocus();
    QCoreApplication::processEvents();
    w.data->selectAll();
    // Selecting all and pressing Backspace clears the mask to its blanks. Moving the cursor to 0
    // then lets the digits fill the places in order: "311224" becomes 31/12/24, stored as
    // 2024-12-31. With nothing typed, the field becomes null.
    typing::pressBackspace(w.data);
    w.data->setCursorPosition(0);
    typing::typeText(w.data, typed);
    typing::pressEnter(w.data);

    const db::Field *data = m_items->fieldByName(QStringLiteral("DATA"));
    // An invalid QDate in the "emptied" row stands for a null field, and asDate then returns an
    // invalid date too.
    QCOMPARE(data->isNull(), !stored.isValid());
    QCOMPARE(data->asDate(), stored);
    QVERIFY(script.errors().isEmpty());
}

void TestDBEdit::caseAppliesToField()
{
    ScopedDialogScript script;
    selectAllAndType(m_window->nome, QStringLiteral("joão"));
    typing::pressEnter(m_window->nome);
    QCOMPARE(m_items->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("JOÃO"));
}

void TestDBEdit::rowMoveDropsTypedText()
{
    ScopedDialogScript script;
    selectAllAndType(m_window->nome, QStringLiteral("X"));
    QVERIFY(m_window->nome->hasTypedText());
    // Cancel ends the edit the typing started, and the move to BIA must drop the typed text rather
    // than carry it to the new row.
    m_items->cancel();
    m_items->next();
    QVERIFY(!m_window->nome->hasTypedText());
    QCOMPARE(m_window->nome->text(), QStringLiteral("BIA"));
    // With no typed text left, the commit starts no edit, so the dataset stays in Browse.
    m_window->commitActiveControl(); // nothing left to hand over
    QCOMPARE(m_items->state(), db::DatasetState::Browse);
}

void TestDBEdit::readOnlyDatasetRefusesTyping()
{
    ScopedDialogScript script;
    m_items->setReadOnly(true);
    // On a read-only dataset the key is refused with one beep: the text stays "ANA" and no edit
    // starts.
    selectAllAndType(m_window->nome, QStringLiteral("Z"));
    QCOMPARE(m_window->nome->text(), QStringLiteral("ANA"));
    QCOMPARE(script.beeps(), 1);
    QCOMPARE(m_items->state(), db::DatasetState::Browse);
}

void TestDBEdit::characterAtTheColumnLimitIsStoredWhole_data()
{
    QTest::addColumn<int>("letters");     // letters typed first
    QTest::addColumn<QStringList>("keys"); // then keys, each with the text it carries
    QTest::addColumn<QString>("stored");
    const QString emoji = QStringLiteral("\U0001F600");
    const QString accented = QStringLiteral("E\u0301"), flag = QStringLiteral("\U0001F1E7\U0001F1F7");
    const QString joined = QStringLiteral("\U0001F469\u200D\U0001F4BB");
    // 19 letters leave one place. The emoji is one code point and fills it, so "B" and the second
    // emoji are dropped.
    QTest::newRow("emoji, then more") << 19 << QStringList{emoji, "B", emoji} << QString(19, 'A') + emoji;
    // An e with a combining accent is two code points. After 18 letters it fills places 19 and 20,
    // and upper case makes it "E" with the accent.
    QTest::newRow("letter with a combining accent") << 18 << QStringList{"e\u0301", "B"} << QString(18, 'A') + accented;
    QTest::newRow("letter with a combining accent, one place left") << 19 << QStringList{"e\u0301"} << QString(19, 'A');
    // A flag is two code points, so with one place left it is dropped whole rather than cut in
    // half.
    QTest::newRow("flag, one place left") << 19 << QStringList{flag} << QString(19, 'A');
    // The joined emoji is three code points: 17 + 3 = 20 fits, while after 18 letters it would
    // need 21 and is dropped.
    QTest::newRow("joined emoji") << 17 << QStringList{joined, "B"} << QString(17, 'A') + joined;
    QTest::newRow("joined emoji, two places left") << 18 << QStringList{joined} << QString(18, 'A');
}

// The edit takes as many characters as the column (VARCHAR(20) holds twenty code points,
// whatever their size in bytes): what the user sees as one character in the last places is
// kept and stored whole, and one that would not fit whole is dropped whole.
void TestDBEdit::characterAtTheColumnLimitIsStoredWhole()
{
    QFETCH(int, letters);
    QFETCH(QStringList, keys);
    QFETCH(QString, stored);
    ScopedDialogScript script;
    ItemWindow &w = *m_window;
    selectAllAndType(w.nome, QString(letters, QLatin1Char('A')));
    // Each key carries its whole cluster of code points as one event, so the edit keeps or drops
    // the cluster as a unit.
    for (const QString &key : keys)
        typing::sendKey(w.nome, Qt::Key_unknown, Qt::NoModifier, key);
    QCOMPARE(w.nome->text(), stored);
    // SALVAR moves focus and posts, so the text reaches the table, and the query below reads it
    // back from there.
    QTest::mouseClick(w.salvar, Qt::LeftButton);
    QVERIFY2(script.errors().isEmpty(), qPrintable(script.errors().join('\n')));
    db::ReadOnlyQuery q(&m_db->connection(), QStringLiteral("q"));
    q.setSql(QStringLiteral("SELECT NOME FROM ITEM WHERE ID=1"));
    q.open();
    QCOMPARE(q.fieldByName(QStringLiteral("NOME"))->asString(), stored);
}

QTEST_MAIN(TestDBEdit)
#include "tst_dbedit.moc"
