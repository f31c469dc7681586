// The data-bound grid against a real database: columns and formats, the selection kept on
// the dataset's current row both ways, click handlers, a long list read only as far
// as it is shown, and the grid's tools (find, column chooser, quick filter) driven by
// their keys.
#include "db/datasource.h"
#include "db/dataset.h"
#include "db/field.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbgrid.h"
#include "forms/gridcolumns.h"
#include "forms/gridfilter.h"
#include "forms/gridfind.h"
#include "forms/gridtext.h"
#include "formsdb.h"
#include "typing.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QtTest>
#include <memory>

using dialogs::ScopedDialogScript;

namespace {
const int kLongList = 20000;

// A tool's key as the keyboard sends it: Ctrl and the letter, whose character is a control one.
void pressCtrl(QWidget *target, Qt::Key letter)
{
    typing::sendKey(target, letter, Qt::ControlModifier, QString(QChar(letter - Qt::Key_A + 1)));
}
} // namespace

class TestDBGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void columnsTitlesAndFormats();
    void selectionFollowsDataset_data();
    void selectionFollowsDataset();
    void clickMovesDatasetBeforeHandler();
    void longListIsReadAsShown();
    void hiddenGridFetchesNothing();

    void foldedTextsMatch_data();
    void foldedTextsMatch();
    void findMovesToTheNextMatch_data();
    void findMovesToTheNextMatch();
    void findReadsRowsNotFetchedYet();
    void columnChooserHidesAndShows();
    void quickFilterNarrowsTheRows();
    void quickFilterCoversTheWholeList();
    void toolsNeedTurningOn();

private:
    // The names (second column) of the rows the grid shows, in order.
    QStringList shownNames() const;
    // Opens the find window with Ctrl+F and presses "Próximo" `presses` times with the text
    // in the column (empty: every column); returns the dataset's row after each press.
    QList<int> find(const QString &text, const QString &column, int presses);

    void openRows(int upTo);
    int current() const { return m_nums->recNo(); }

    std::unique_ptr<FormsDb> m_db;
    std::unique_ptr<db::Dataset> m_nums;
    std::unique_ptr<db::DataSource> m_source;
    std::unique_ptr<DBGrid> m_grid;
    QStringList m_lastMessages; // what the last find() told the user
};

void TestDBGrid::initTestCase()
{
    m_db = std::make_unique<FormsDb>(QStringList{
        QStringLiteral("CREATE TABLE NUM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), VALOR DOUBLE PRECISION)"),
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO NUM VALUES (:I, 'N' || :I, :I * 1000.5); I = I + 1; END END")
            .arg(kLongList)});
    m_nums = std::make_unique<db::Dataset>(&m_db->connection(), QStringLiteral("nums"));
    m_nums->addField(QStringLiteral("ID"), db::FieldType::Integer);
    m_nums->addField(QStringLiteral("NOME"), db::FieldType::Text, 20);
    m_nums->addField(QStringLiteral("VALOR"), db::FieldType::Real)->displayFormat = QStringLiteral("#,##0.00");
    m_nums->setUpdateStatements({QString(), QStringLiteral("UPDATE NUM SET NOME=:NOME WHERE ID=:OLD_ID"), QString()});
    m_source = std::make_unique<db::DataSource>(m_nums.get());
}

void TestDBGrid::openRows(int upTo)
{
    m_nums->close();
    m_nums->sqlClear();
    m_nums->sqlAdd(QStringLiteral("SELECT * FROM NUM WHERE ID <= :n"));
    m_nums->sqlAdd(QStringLiteral("ORDER BY ID"));
    m_nums->paramByName(QStringLiteral("n")).setAsInteger(upTo);
    m_nums->open();
}

void TestDBGrid::init()
{
    openRows(10);
    m_grid = std::make_unique<DBGrid>();
    m_grid->addColumn(QStringLiteral("ID"), QStringLiteral("Nr."), Qt::AlignCenter);
    m_grid->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"));
    m_grid->addColumn(QStringLiteral("VALOR"), QStringLiteral("$ Valor"), Qt::AlignRight);
    m_grid->setDataSource(m_source.get());
    m_grid->resize(400, 300);
    typing::activate(m_grid.get());
    QCoreApplication::processEvents(); // laid out: the rows on screen are fetched
}

void TestDBGrid::cleanup() { m_grid.reset(); }

void TestDBGrid::cleanupTestCase()
{
    m_source.reset();
    m_nums.reset();
    m_db.reset();
}

void TestDBGrid::columnsTitlesAndFormats()
{
    QAbstractItemModel *model = m_grid->model();
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("$ Valor"));
    m_nums->last();
    QCOMPARE(model->data(model->index(9, 0)).toString(), QStringLiteral("10"));
    QCOMPARE(model->data(model->index(9, 1)).toString(), QStringLiteral("N10"));
    QCOMPARE(model->data(model->index(9, 2)).toString(), QStringLiteral("10.005,00"));
    QCOMPARE(model->data(model->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QCOMPARE(model->data(model->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QVERIFY(m_grid->verticalHeader()->isHidden());
    m_grid->setRowIndicator(true);
    QCOMPARE(model->headerData(9, Qt::Vertical).toString(), QStringLiteral("▶"));
    QCOMPARE(model->headerData(8, Qt::Vertical).toString(), QString());
}

void TestDBGrid::selectionFollowsDataset_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("selected");
    QTest::newRow("moveTo") << "moveTo 5" << 5;
    QTest::newRow("last") << "last" << 9;
    QTest::newRow("re-query after moving") << "requery" << 0;
    QTest::newRow("empty result") << "empty" << -1;
    QTest::newRow("closed") << "close" << -1;
    QTest::newRow("edit and cancel") << "edit" << 1;
    QTest::newRow("insert") << "insert" << 2;
    QTest::newRow("shown after the dataset moved") << "hidden move" << 7;
}

void TestDBGrid::selectionFollowsDataset()
{
    QFETCH(QString, action);
    QFETCH(int, selected);
    ScopedDialogScript script;
    QAbstractItemModel *model = m_grid->model();
    if (action == QLatin1String("moveTo 5")) {
        m_nums->moveTo(5);
    } else if (action == QLatin1String("last")) {
        m_nums->last();
    } else if (action == QLatin1String("requery")) {
        m_nums->moveTo(6);
        openRows(10);
    } else if (action == QLatin1String("empty")) {
        openRows(0);
    } else if (action == QLatin1String("close")) {
        m_nums->close();
    } else if (action == QLatin1String("edit")) {
        m_nums->moveTo(1);
        m_nums->edit();
        m_nums->fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("NOVO"));
        QCOMPARE(model->data(model->index(1, 1)).toString(), QStringLiteral("NOVO"));
        m_nums->cancel();
        QCOMPARE(model->data(model->index(1, 1)).toString(), QStringLiteral("N2"));
    } else if (action == QLatin1String("insert")) {
        m_nums->moveTo(2);
        m_nums->insert(); // a blank row before the third, current
        QCOMPARE(model->rowCount(), 11);
        QCOMPARE(model->data(model->index(2, 1)).toString(), QString());
        QCOMPARE(model->data(model->index(3, 1)).toString(), QStringLiteral("N3"));
        QCOMPARE(m_grid->selectedRow(), 2);
        m_nums->cancel();
        QCOMPARE(model->data(model->index(2, 1)).toString(), QStringLiteral("N3"));
    } else {
        m_grid->hide();
        m_nums->moveTo(7);
        m_grid->selectionModel()->clearSelection();
        m_grid->show();
    }
    QCOMPARE(m_grid->selectedRow(), selected);
    QCOMPARE(model->rowCount(), m_nums->active() ? m_nums->fetchedCount() : 0);
    QVERIFY(script.errors().isEmpty());
}

void TestDBGrid::clickMovesDatasetBeforeHandler()
{
    ScopedDialogScript script;
    int seenByClick = -1, seenByDouble = -1;
    m_grid->setOnCellClick([&] { seenByClick = current(); });
    m_grid->setOnDblClick([&] { seenByDouble = current(); });
    const QPoint cell = m_grid->visualRect(m_grid->model()->index(3, 1)).center();

    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(current(), 3);
    QCOMPARE(seenByClick, 3);

    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {},
                       m_grid->visualRect(m_grid->model()->index(4, 0)).center());
    QCOMPARE(seenByDouble, 4);

    m_grid->setFocus();
    typing::sendKey(m_grid.get(), Qt::Key_Down);
    QCOMPARE(current(), 5);
    QCOMPARE(m_grid->selectedRow(), 5);
    QVERIFY(script.errors().isEmpty());
}

void TestDBGrid::longListIsReadAsShown()
{
    openRows(kLongList);
    QCoreApplication::processEvents();
    const int afterOpen = m_nums->fetchedCount();
    QVERIFY2(!m_nums->allFetched() && afterOpen < 1000, qPrintable(QString::number(afterOpen)));

    // Scrolling to the end of what is held fetches the next batch, not the rest.
    m_grid->scrollToBottom();
    QCoreApplication::processEvents();
    QVERIFY(m_nums->fetchedCount() > afterOpen);
    QVERIFY(m_nums->fetchedCount() < 2000);
    QCOMPARE(m_grid->model()->rowCount(), m_nums->fetchedCount());

    m_nums->moveTo(5000);
    QCOMPARE(m_grid->selectedRow(), 5000);
    QCOMPARE(m_grid->model()->data(m_grid->model()->index(5000, 1)).toString(), QStringLiteral("N5001"));
    QVERIFY(!m_nums->allFetched());

    m_nums->last();
    QCOMPARE(m_grid->model()->rowCount(), kLongList);
    QCOMPARE(m_grid->selectedRow(), kLongList - 1);
}

void TestDBGrid::hiddenGridFetchesNothing()
{
    m_grid->hide();
    openRows(kLongList); // another window re-queries the shared dataset
    QCoreApplication::processEvents();
    QCOMPARE(m_nums->fetchedCount(), 1);
    QCOMPARE(m_grid->model()->rowCount(), 1);
    m_nums->moveTo(3);
    QCoreApplication::processEvents();
    QCOMPARE(m_nums->fetchedCount(), 4);

    m_grid->show();
    QCoreApplication::processEvents();
    // On screen again: the rows in view are read, and the selection is on the current row.
    QVERIFY(m_nums->fetchedCount() > 4);
    QVERIFY(!m_nums->allFetched());
    QCOMPARE(m_grid->model()->rowCount(), m_nums->fetchedCount());
    QCOMPARE(m_grid->selectedRow(), 3);
}

QStringList TestDBGrid::shownNames() const
{
    QStringList names;
    for (int r = 0; r < m_grid->model()->rowCount(); ++r)
        names << m_grid->model()->index(r, 1).data().toString();
    return names;
}

QList<int> TestDBGrid::find(const QString &text, const QString &column, int presses)
{
    ScopedDialogScript script;
    QList<int> rows;
    script.drive([&](QDialog *d) {
        auto *find = qobject_cast<GridFindDialog *>(d);
        QVERIFY(find);
        QCOMPARE(find->windowTitle(), QStringLiteral("Localizar"));
        QCOMPARE(find->nextButton()->caption(), QStringLiteral("Próximo"));
        // Wholly on the smallest screen we support.
        QVERIFY(QRect(0, 0, 1024, 768).contains(find->frameGeometry()));
        QComboBox *columns = find->columnCombo();
        QCOMPARE(columns->itemText(0), QStringLiteral("Todas as colunas"));
        columns->setCurrentIndex(column.isEmpty() ? 0 : columns->findText(column));
        QVERIFY(columns->currentIndex() >= 0);
        find->textEdit()->clear();
        typing::typeText(find->textEdit(), text);
        for (int i = 0; i < presses; ++i) {
            QTest::mouseClick(find->nextButton(), Qt::LeftButton);
            rows << current();
        }
        QTest::mouseClick(find->closeButton(), Qt::LeftButton);
    });
    m_grid->setFocus();
    pressCtrl(m_grid.get(), Qt::Key_F);
    m_lastMessages = script.messages();
    return rows;
}

void TestDBGrid::foldedTextsMatch_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    QTest::newRow("accents and cedilla in the cell") << "AÇÃO SOCIAL" << "acao" << true;
    QTest::newRow("accents typed, none in the cell") << "CAFE" << "Café" << true;
    QTest::newRow("lower case cell") << "josé da silva" << "JOSE DA" << true;
    QTest::newRow("amount as shown") << "10.005,00" << "5,00" << true;
    QTest::newRow("date as shown") << "05/06/24" << "06/24" << true;
    QTest::newRow("a different letter") << "AÇÃO" << "acai" << false;
    QTest::newRow("the typed text longer") << "JOSÉ" << "joses" << false;
}

void TestDBGrid::foldedTextsMatch()
{
    QFETCH(QString, cell);
    QFETCH(QString, typed);
    QFETCH(bool, found);
    QCOMPARE(gridtext::contains(cell, gridtext::fold(typed)), found);
}

void TestDBGrid::findMovesToTheNextMatch_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("notFound");
    // Values are I * 1000,5: "5.002,50" is the fifth row's, "10.005,00" the tenth's.
    QTest::newRow("next, then past the end from the top") << 0 << "n1" << "Nome" << QList<int>{9, 0} << false;
    QTest::newRow("an amount, every column") << 0 << "2,5" << "" << QList<int>{4} << false;
    QTest::newRow("not in the column chosen") << 0 << "2,5" << "Nome" << QList<int>{0} << true;
    QTest::newRow("only the row it is on") << 2 << "N3" << "" << QList<int>{2} << false;
    QTest::newRow("nowhere") << 6 << "xyz" << "" << QList<int>{6} << true;
}

void TestDBGrid::findMovesToTheNextMatch()
{
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(QString, column);
    QFETCH(QList<int>, rows);
    QFETCH(bool, notFound);
    m_grid->setToolsEnabled(true);
    m_nums->moveTo(start);
    QCOMPARE(find(text, column, int(rows.size())), rows);
    QCOMPARE(m_grid->selectedRow(), rows.last());
    QCOMPARE(m_lastMessages,
             notFound ? QStringList{QStringLiteral("O texto \"%1\" não foi encontrado.").arg(text)} : QStringList{});
}

void TestDBGrid::findReadsRowsNotFetchedYet()
{
    m_grid->setToolsEnabled(true);
    openRows(kLongList);
    QCoreApplication::processEvents();
    QVERIFY(m_nums->fetchedCount() < 1000);
    QCOMPARE(find(QStringLiteral("n15000"), QStringLiteral("Nome"), 1), QList<int>{14999});
    QCOMPARE(m_grid->selectedRow(), 14999);
    // Read as far as the row found, not to the end.
    QVERIFY(!m_nums->allFetched());
}

void TestDBGrid::columnChooserHidesAndShows()
{
    ScopedDialogScript script;
    m_grid->setToolsEnabled(true);
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->moveSection(2, 0); // "$ Valor" first on screen
    const int nomeWidth = m_grid->columnWidth(1);
    QStringList listed;
    script.drive([&](QDialog *d) {
        auto *chooser = qobject_cast<GridColumnChooser *>(d);
        QVERIFY(chooser);
        QCOMPARE(chooser->windowTitle(), QStringLiteral("Colunas"));
        QVERIFY(QRect(0, 0, 1024, 768).contains(chooser->frameGeometry()));
        QListWidget *list = chooser->columnList();
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        list->item(2)->setCheckState(Qt::Unchecked); // "Nome"
        QVERIFY(m_grid->isColumnHidden(1));
        list->item(0)->setCheckState(Qt::Unchecked); // "$ Valor"
        QVERIFY(m_grid->isColumnHidden(2));
        // "Nr." is the last column shown: it stays.
        list->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(list->item(1)->checkState(), Qt::Checked);
        QVERIFY(!m_grid->isColumnHidden(0));
        QCOMPARE(script.beeps(), 1);
        list->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(chooser->closeButton(), Qt::LeftButton);
    });
    m_grid->setFocus();
    pressCtrl(m_grid.get(), Qt::Key_W);
    QVERIFY2(script.problems().isEmpty(), qPrintable(script.problems().join("; ")));
    QCOMPARE(listed, (QStringList{"$ Valor", "Nr.", "Nome"}));
    QCOMPARE(m_grid->shownColumns(), (QList<int>{2, 0}));

    // Shown again, it lists the hidden column unchecked; checking it brings the column back
    // as wide as it was.
    script.drive([&](QDialog *d) {
        QListWidget *list = static_cast<GridColumnChooser *>(d)->columnList();
        QCOMPARE(list->item(2)->text(), QStringLiteral("Nome"));
        QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
        list->item(2)->setCheckState(Qt::Checked);
        d->close();
    });
    pressCtrl(m_grid.get(), Qt::Key_W);
    QCOMPARE(m_grid->shownColumns(), (QList<int>{2, 0, 1}));
    QCOMPARE(m_grid->columnWidth(1), nomeWidth);
}

void TestDBGrid::quickFilterNarrowsTheRows()
{
    ScopedDialogScript script;
    m_grid->setToolsEnabled(true);
    m_nums->moveTo(9); // N10
    m_grid->setFocus();
    pressCtrl(m_grid.get(), Qt::Key_Q);
    QVERIFY(m_grid->quickFilterShown());
    FilterHeader *header = m_grid->filterHeader();
    QLineEdit *nome = header->filterEdit(1);
    QLineEdit *valor = header->filterEdit(2);
    QVERIFY(nome && nome->isVisible() && valor->isVisible());
    // Each edit lies under its column, and the rows start under the edits.
    QCOMPARE(nome->x(), header->sectionViewportPosition(1));
    QCOMPARE(nome->width(), m_grid->columnWidth(1));
    QVERIFY(nome->mapTo(m_grid.get(), QPoint(0, nome->height())).y() <= m_grid->viewport()->y());
    QCOMPARE(QApplication::focusWidget(), header->filterEdit(0));

    nome->setFocus();
    typing::typeText(nome, QStringLiteral("1"));
    QCOMPARE(shownNames(), (QStringList{"N1", "N10"}));
    QCOMPARE(current(), 9); // still shown: the dataset stays on it
    QCOMPARE(m_grid->selectedRow(), 9);

    // A click or a key on a row of the narrowed list moves the dataset to that row.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->visualRect(m_grid->model()->index(0, 1)).center());
    QCOMPARE(current(), 0);
    typing::sendKey(m_grid.get(), Qt::Key_Down);
    QCOMPARE(current(), 9);

    // Every text must be contained: "N1" and a value with "0,5" leaves the first row only.
    typing::typeText(valor, QStringLiteral("0,5"));
    QCOMPARE(shownNames(), QStringList{"N1"});

    // The current row filtered out: the dataset moves to the first row shown.
    valor->clear();
    nome->clear();
    typing::typeText(nome, QStringLiteral("n3"));
    QCOMPARE(shownNames(), QStringList{"N3"});
    QCOMPARE(current(), 2);
    QCOMPARE(m_grid->selectedRow(), 2);
    QVERIFY(m_grid->showsCurrentRow());

    // Nothing matches: no row shown, the dataset stays, and its row is not among those shown.
    typing::typeText(valor, QStringLiteral("x"));
    QCOMPARE(shownNames(), QStringList{});
    QCOMPARE(current(), 2);
    QVERIFY(!m_grid->showsCurrentRow());
    QCOMPARE(m_grid->selectedRow(), -1);

    // Hiding a column drops its text.
    QVERIFY(m_grid->setColumnShown(2, false));
    QVERIFY(!valor->isVisible());
    QCOMPARE(valor->text(), QString());
    QCOMPARE(shownNames(), QStringList{"N3"});
    QVERIFY(m_grid->setColumnShown(2, true));

    // Esc in the row hides it and shows every row again, the dataset's row selected.
    typing::sendKey(nome, Qt::Key_Escape);
    QVERIFY(!m_grid->quickFilterShown());
    QVERIFY(!nome->isVisible());
    QCOMPARE(shownNames().size(), 10);
    QCOMPARE(m_grid->selectedRow(), 2);

    // Shown again it is empty; Ctrl+Q typed in it hides it.
    pressCtrl(m_grid.get(), Qt::Key_Q);
    QCOMPARE(nome->text(), QString());
    typing::typeText(nome, QStringLiteral("5"));
    QCOMPARE(shownNames(), QStringList{"N5"});
    pressCtrl(nome, Qt::Key_Q);
    QVERIFY(!m_grid->quickFilterShown());
    QCOMPARE(shownNames().size(), 10);
    QVERIFY(script.errors().isEmpty());
}

void TestDBGrid::quickFilterCoversTheWholeList()
{
    openRows(kLongList);
    QCoreApplication::processEvents();
    QVERIFY(!m_nums->allFetched());
    m_grid->setToolsEnabled(true);
    m_grid->setQuickFilterShown(true);
    typing::typeText(m_grid->filterHeader()->filterEdit(1), QStringLiteral("n1999"));
    // N1999 and N19990 to N19999: the last of them far past the rows read before.
    QCOMPARE(m_grid->model()->rowCount(), 11);
    QCOMPARE(m_grid->model()->index(10, 1).data().toString(), QStringLiteral("N19999"));
    QCOMPARE(current(), 1998);

    // A filter kept over a new opening of the dataset acts on the whole new list too.
    openRows(kLongList);
    QCOMPARE(m_grid->model()->rowCount(), 11);
}

void TestDBGrid::toolsNeedTurningOn()
{
    ScopedDialogScript script;
    m_grid->setFocus();
    for (Qt::Key key : {Qt::Key_F, Qt::Key_W, Qt::Key_Q})
        pressCtrl(m_grid.get(), key);
    QVERIFY(script.events().isEmpty());
    QVERIFY(!m_grid->quickFilterShown());
}

QTEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
