// The transfers report: only transfer legs are listed, both legs of each transfer with equal
// sums, an empty period still prints its frame, and the company name appears only once the
// users or the company window has opened the company dataset.
#include "listingfixtures.h"

#include "app/startup.h"
#include "db/dataset.h"
#include "reports/unrelattransfe.h"
#include "testdb.h"

namespace {

fx::Row leg(int id, const QDate &date, const QString &conta, double entrada, double saida)
{
    fx::Row r{id, date, "T", "S", entrada, saida};
    r.conta = conta;
    r.nome = QString();
    return r;
}

// One posting of every other kind in March 2024, none of which is a transfer.
QList<fx::Row> otherKinds()
{
    return {{1, QDate(2024, 3, 3), "C", "S", 111, 0}, {2, QDate(2024, 3, 4), "C", "S", 0, 222},
            {3, QDate(2024, 3, 5), "C", "N", 333, 0}, {4, QDate(2024, 3, 6), "C", "N", 0, 444},
            {5, QDate(2024, 3, 7), "I", "S", 555, 0}};
}

} // namespace

class TestTransfersReport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void listsTransferLegsOnly_data();
    void listsTransferLegsOnly();
    void companyNameOnceTheCompanyIsOpen_data();
    void companyNameOnceTheCompanyIsOpen();
};

void TestTransfersReport::listsTransferLegsOnly_data()
{
    QTest::addColumn<QList<fx::Row>>("rows");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QString>("sums");

    QTest::newRow("no transfer") << otherKinds() << QStringList{} << "0,00|0,00";
    QTest::newRow("one transfer")
        << (otherKinds() << leg(11, QDate(2024, 3, 10), "CAIXA", 0, 250.75)
                         << leg(12, QDate(2024, 3, 10), "BANCO DO BRASIL", 250.75, 0))
        << QStringList{"DataLinha:10/03/2024", "ContaLinha:CAIXA", "Entrada:0,00", "Saida:250,75",
                       "DataLinha:10/03/2024", "ContaLinha:BANCO DO BRASIL", "Entrada:250,75", "Saida:0,00"}
        << "250,75|250,75";
    // Every leg of the period, of any company, settled or not, by date and number; the
    // ends of the period included.
    fx::Row otherCompany = leg(21, QDate(2024, 3, 31), "COFRE", 40, 0);
    otherCompany.empresa = 2;
    fx::Row open = leg(22, QDate(2024, 3, 1), "COFRE", 0, 40);
    open.pag = "N";
    QTest::newRow("ends of the period, open leg, other company")
        << (otherKinds() << otherCompany << open << leg(23, QDate(2024, 2, 29), "CAIXA", 0, 9)
                         << leg(24, QDate(2024, 4, 1), "CAIXA", 9, 0))
        << QStringList{"DataLinha:01/03/2024", "ContaLinha:COFRE", "Entrada:0,00", "Saida:40,00",
                       "DataLinha:31/03/2024", "ContaLinha:COFRE", "Entrada:40,00", "Saida:0,00"}
        << "40,00|40,00";
}

void TestTransfersReport::listsTransferLegsOnly()
{
    QFETCH(QList<fx::Row>, rows);
    QFETCH(QStringList, printed);
    QFETCH(QString, sums);
    fx::insertRows(rows);
    const fx::Printed p = fx::printWindow(FRrelattransfe, "01/03/24", "31/03/24");
    QCOMPARE(p.errors, QStringList());
    QVERIFY(p.report);
    QCOMPARE(fx::trace(*p.report, {"DataLinha", "ContaLinha", "Entrada", "Saida"}), printed);
    QCOMPARE(fx::texts(*p.report, "TotalEntrada").join("") + "|" + fx::texts(*p.report, "TotalSaida").join(""),
             sums);
    // The frame prints whatever the listing holds.
    QCOMPARE(fx::trace(*p.report, {"Titulo", "Periodo", "inicial", "Ate", "final", "CabecalhoData",
                                   "CabecalhoConta", "CabecalhoEntrada", "CabecalhoSaida"}),
             (QStringList{"Titulo:TRANSFERÊNCIAS entre Contas", "Periodo:Período", "inicial:01/03/24", "Ate:à",
                          "final:31/03/24", "CabecalhoData:Data", "CabecalhoConta:Conta",
                          "CabecalhoEntrada:Entrada", "CabecalhoSaida:Saída"}));
}

void TestTransfersReport::companyNameOnceTheCompanyIsOpen_data()
{
    QTest::addColumn<QString>("openedBy");
    QTest::addColumn<QString>("name");
    // The company window opens the dataset as it stands (never used: every row, the first
    // current); the users window re-reads it and goes to the last row.
    QTest::newRow("company window") << "empresa" << "MINHA EMPRESA";
    QTest::newRow("users window") << "usuario" << "FILIAL CENTRO";
}

void TestTransfersReport::companyNameOnceTheCompanyIsOpen()
{
    QFETCH(QString, openedBy);
    QFETCH(QString, name);
    DataModule1->Datamodule1.execute(
        "INSERT INTO EMPRESAS (CODIGOLOJA, NOMELOJA) VALUES (GEN_ID(GEN_EMPRESAS_ID, 1), 'FILIAL CENTRO')");
    fx::insertRows({leg(1, QDate(2024, 3, 10), "CAIXA", 0, 5), leg(2, QDate(2024, 3, 10), "COFRE", 5, 0)});

    const fx::Printed before = fx::printWindow(FRrelattransfe, "01/03/24", "31/03/24");
    QVERIFY(before.report);
    QCOMPARE(fx::texts(*before.report, "Empresa"), QStringList{""});
    QVERIFY(!DataModule1->empresas->active()); // the report does not open it

    db::Dataset *empresas = DataModule1->empresas;
    if (openedBy == "usuario") {
        empresas->close();
        empresas->sqlClear();
        empresas->sqlAdd("SELECT * FROM EMPRESAS");
        empresas->open();
        empresas->last();
    } else {
        empresas->open();
    }
    const fx::Printed after = fx::printWindow(FRrelattransfe, "01/03/24", "31/03/24");
    QVERIFY(after.report);
    QCOMPARE(fx::texts(*after.report, "Empresa"), QStringList{name});
    QCOMPARE(empresas->recNo(), openedBy == "usuario" ? 1 : 0); // nor moves it
}

QTEST_MAIN(TestTransfersReport)
#include "tst_transfersreport.moc"
