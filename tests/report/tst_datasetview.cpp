// A listing read from the embedded database through db::Dataset, as the report windows do.
#include "reportfixtures.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "report/datasetview.h"
#include "report/model.h"

#include <QtTest>

using namespace report;

class TestDatasetView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void listingFromDatabase();

private:
    // The database file is created inside this folder, which lives as long as the test object.
    QTemporaryDir m_dir;
};

void TestDatasetView::initTestCase()
{
    // Called once, before the test opens any connection.
    db::Connection::prepareEngineEnvironment();
}

void TestDatasetView::listingFromDatabase()
{
    db::Connection connection;
    // The lambda creates CAIXA with the columns the listing reads. The insert that follows puts
    // 100 rows on each of three dates, with ENTRADA = 1.5 × ID.
    connection.open(m_dir.filePath("rel.fdb"), [](db::Connection &c) {
        c.execute("CREATE TABLE CAIXA (ID_CAIXA INTEGER NOT NULL PRIMARY KEY, DATACAIXA DATE, "
                  "NOME VARCHAR(60), HISTORICO VARCHAR(100), ENTRADA DOUBLE PRECISION, "
                  "SAIDA DOUBLE PRECISION)");
    });
    // 300 rows over three days: more than any one fetch brings.
    connection.execute(
        "INSERT INTO CAIXA (ID_CAIXA, DATACAIXA, NOME, HISTORICO, ENTRADA, SAIDA) "
        "WITH RECURSIVE N AS (SELECT 1 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM N WHERE I < 300) "
        "SELECT I, DATEADD(DAY, (I - 1) / 100, DATE '2024-03-01'), 'Cliente ' || I, 'h', I * 1.5, 0 FROM N");

    db::ReadOnlyQuery listing(&connection, "ibqRelatoriodata");
    listing.sqlAdd("SELECT * from caixa");
    // The named parameters :pini and :pfim are filled through paramByName before open; the March
    // range takes in all three dates.
    listing.sqlAdd("where (datacaixa>=:pini and datacaixa<=:pfim)");
    listing.sqlAdd("order by datacaixa, id_caixa");
    listing.paramByName("pini").setAsDate(QDate(2024, 3, 1));
    listing.paramByName("pfim").setAsDate(QDate(2024, 3, 31));
    listing.open();

    // The user name is the dataset name the template's memos use, so the report binds to this
    // view.
    DatasetView view(&listing, "frxDBdata");
    QCOMPARE(view.userName(), QString("frxDBdata"));
    // The lookup matches regardless of case, and index 1 follows the column order of SELECT *.
    QCOMPARE(view.fieldIndex("datacaixa"), 1);
    QCOMPARE(view.fieldKind(view.fieldIndex("ENTRADA")), FieldKind::Real);
    QCOMPARE(view.fieldKind(view.fieldIndex("DATACAIXA")), FieldKind::Date);
    // All 300 rows are visible. Row 299, the last, is ID 300.
    QCOMPARE(view.rowCount(), 300);
    QCOMPARE(view.value(299, view.fieldIndex("NOME")), QVariant("Cliente 300"));

    auto report = loadReportXml(QString::fromUtf8(fixtures::kListingByDate));
    report->addDataView(&view);
    // 1..100 sums to 5050, so the first day is 7575; the next days give 22575 and 37575, together
    // 67725. PrimeiroNome prints once in the title, before the first group.
    report->prepare();
    // Day totals: 1.5 × (1..100), 1.5 × (101..200), 1.5 × (201..300).
    QCOMPARE(fixtures::trace(*report->prepared(), {"Legenda", "TotalDia", "TotalGeral", "PrimeiroNome"}),
             QStringList({"PrimeiroNome:Cliente 1", "Legenda:01/03/2024", "TotalDia:7.575,00",
                          "Legenda:02/03/2024", "TotalDia:22.575,00", "Legenda:03/03/2024",
                          "TotalDia:37.575,00", "TotalGeral:67.725,00"}));
    // A row date uses the memo's dd.mm.yyyy format, while the unformatted group caption shows
    // 01/03/2024.
    QCOMPARE(fixtures::itemsNamed(*report->prepared(), "DataLinha").first()->text, QString("01.03.2024"));

    // The same listing with nothing in the period.
    listing.close();
    // The same query and report are reused: the query is closed, given a period with no rows,
    // reopened, and the report is prepared again.
    listing.paramByName("pini").setAsDate(QDate(2030, 1, 1));
    listing.paramByName("pfim").setAsDate(QDate(2030, 1, 31));
    listing.open();
    report->prepare();
    // With no rows there are no groups or detail lines; the title's name memo is empty and the
    // grand total is zero.
    QCOMPARE(fixtures::trace(*report->prepared(), {"Legenda", "Numero", "TotalGeral", "PrimeiroNome"}),
             QStringList({"PrimeiroNome:", "TotalGeral:0,00"}));
}

QTEST_MAIN(TestDatasetView)
#include "tst_datasetview.moc"
