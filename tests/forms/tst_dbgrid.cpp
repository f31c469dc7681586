// The data-bound grid against a real database: columns and formats, the selection kept on
// the dataset's current row both ways, click handlers, and a long list read only as far
// as it is shown.
#include "db/datasource.h"
#include "db/dataset.h"
#include "db/field.h"
#include "dialogs/dialogscript.h"
#include "forms/dbgrid.h"
#include "formsdb.h"
#include "typing.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>
#include <memory>

using dialogs::ScopedDialogScript;

namespace {
const int kLongList = 20000;
}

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

private:
    void openRows(int upTo);
    int current() const { return m_nums->recNo(); }

    std::unique_ptr<FormsDb> m_db;
    std::unique_ptr<db::Dataset> m_nums;
    std::unique_ptr<db::DataSource> m_source;
    std::unique_ptr<DBGrid> m_grid;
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

QTEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
