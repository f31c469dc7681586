// The account-movements report: which postings of the chosen account it lists and how it
// computes the balances, the name under the title, the landscape page with headings on the
// first page only and cells that grow, the account preselected from the shared accounts
// list, and the print refused without an account.
#include "listingfixtures.h"

#include "app/startup.h"
#include "db/dataset.h"
#include "forms/dblookupcombo.h"
#include "reports/unrelatcaixa.h"
#include "reports/unrelattransfe.h"
#include "testdb.h"

using dialogs::ScopedDialogScript;

namespace {

fx::Row inAccount(fx::Row r, const QString &conta, int code, const QString &nome = QStringLiteral("Cliente"))
{
    r.conta = conta;
    r.contacaixa = code;
    r.nome = nome;
    return r;
}

// Shows the window as the main window does (FormShow runs) and closes it.
void showAndClose(ReportWindow *w)
{
    ScopedDialogScript script;
    script.drive([](QDialog *d) { d->close(); });
    w->showModal();
    QCOMPARE(script.problems(), QStringList());
}

// The account the window preselects when shown.
QString shownAccount()
{
    QString shown;
    ScopedDialogScript script;
    script.drive([&](QDialog *d) {
        shown = FRrelatcaixa->DBcontas->displayText();
        d->close();
    });
    FRrelatcaixa->showModal();
    return shown;
}

// Opens the shared accounts as the registers and posting windows leave them: by code, on
// the given account.
void accountsByCodeOn(int code)
{
    db::Dataset *contas = DataModule1->contas;
    contas->close();
    contas->sqlClear();
    contas->sqlAdd("SELECT * FROM CONTAS");
    contas->sqlAdd("ORDER BY CODIGOCONTA");
    contas->open();
    QVERIFY(contas->locate("CODIGOCONTA", code));
}

// Picks the account in the combo, as after a show of the window.
fx::Printed printAccount(const QString &conta, ScopedDialogScript *script = nullptr)
{
    showAndClose(FRrelatcaixa);
    FRrelatcaixa->DBcontas->setValue(conta);
    if (FRrelatcaixa->DBcontas->displayText() != conta)
        qWarning("account %s not in the list", qPrintable(conta));
    return fx::printWindow(FRrelatcaixa, "01/03/24", "31/03/24", {}, script);
}

} // namespace

class TestAccountReport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init()
    {
        program = std::make_unique<TestProgram>();
        fx::insertAccounts({{1, "CAIXA"}, {2, "BANCO DO BRASIL"}, {3, "APLICAÇÃO"}});
    }
    void cleanup() { program.reset(); }

    void balancesOfTheAccount_data();
    void balancesOfTheAccount();
    void listedInOrderUnderTheFirstName();
    void landscapeWithGrowingCells();
    void accountPreselectedFromTheSharedList();
    void noAccountNoPrint();
};

void TestAccountReport::balancesOfTheAccount_data()
{
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("expected"); // Saldoanterior, TotalEntrada, TotalSaida, Saldofinal

    // March 2024. CAIXA: 50 in the day before, 100 in on the first day, 30 out on the last
    // day, an open receivable and an open payable in and before the period, a revenue
    // after the period. A transfer of 500 from CAIXA to BANCO DO BRASIL on 10 March, and
    // an opening balance of BANCO DO BRASIL.
    QTest::newRow("posting on the start date is in the period")
        << "CAIXA" << QStringList{"2", "5", "3"}
        << QStringList{"50,00", "100,00", "530,00", "-380,00"};
    QTest::newRow("incoming leg and opening balance")
        << "BANCO DO BRASIL" << QStringList{"6"} << QStringList{"-1.000,00", "500,00", "0,00", "-500,00"};
    QTest::newRow("no settled posting in the period")
        << "APLICAÇÃO" << QStringList{} << QStringList{"0,00", "0,00", "0,00", "0,00"};
}

void TestAccountReport::balancesOfTheAccount()
{
    QFETCH(QString, conta);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, expected);
    fx::insertRows({
        inAccount({1, QDate(2024, 2, 29), "C", "S", 50, 0}, "CAIXA", 1),
        inAccount({2, QDate(2024, 3, 1), "C", "S", 100, 0}, "CAIXA", 1),
        inAccount({3, QDate(2024, 3, 31), "C", "S", 0, 30}, "CAIXA", 1),
        inAccount({4, QDate(2024, 4, 1), "C", "S", 800, 0}, "CAIXA", 1),
        inAccount({5, QDate(2024, 3, 10), "T", "S", 0, 500}, "CAIXA", 1),
        inAccount({6, QDate(2024, 3, 10), "T", "S", 500, 0}, "BANCO DO BRASIL", 2),
        inAccount({7, QDate(2024, 1, 2), "I", "S", 0, 1000}, "BANCO DO BRASIL", 2),
        inAccount({8, QDate(2024, 3, 12), "C", "N", 9000, 0}, "CAIXA", 1),
        inAccount({9, QDate(2024, 2, 12), "C", "N", 0, 7000}, "CAIXA", 1),
        inAccount({10, QDate(2024, 3, 12), "C", "N", 0, 3000}, "APLICAÇÃO", 3),
    });
    const fx::Printed p = printAccount(conta);
    QCOMPARE(p.errors, QStringList());
    QCOMPARE(p.messages, QStringList());
    QVERIFY(p.report);
    QCOMPARE(fx::texts(*p.report, "Numero"), listed);
    QStringList got;
    for (const char *memo : {"Saldoanterior", "TotalEntrada", "TotalSaida", "Saldofinal"})
        got << fx::texts(*p.report, memo).join("|");
    QCOMPARE(got, expected);
    QCOMPARE(fx::texts(*p.report, "inicial"), QStringList{"01/03/24"});
    QCOMPARE(fx::texts(*p.report, "final"), QStringList{"31/03/24"});
    if (listed.isEmpty()) // the line under the title follows the first posting listed
        QCOMPARE(fx::texts(*p.report, "Empresa"), QStringList{""});
}

void TestAccountReport::listedInOrderUnderTheFirstName()
{
    fx::insertRows({
        inAccount({9, QDate(2024, 3, 2), "C", "S", 0, 10}, "CAIXA", 1, "Zélia"),
        inAccount({5, QDate(2024, 3, 10), "C", "S", 20, 0}, "CAIXA", 1, "Ana"),
        inAccount({7, QDate(2024, 3, 2), "C", "S", 30, 0}, "CAIXA", 1, "Carlos"),
        inAccount({8, QDate(2024, 3, 2), "C", "N", 40, 0}, "CAIXA", 1, "Aberto"),
        inAccount({4, QDate(2024, 3, 1), "C", "S", 50, 0}, "BANCO DO BRASIL", 2, "Outra conta"),
    });
    const fx::Printed p = printAccount("CAIXA");
    QVERIFY(p.report);
    // By date, then by posting number; the date in the system's short format.
    QCOMPARE(fx::trace(*p.report, {"DataLinha", "Numero", "ContaLinha", "NomeLinha", "Entrada", "Saida"}),
             (QStringList{"DataLinha:02/03/2024", "Numero:7", "ContaLinha:CAIXA", "NomeLinha:Carlos",
                          "Entrada:30,00", "Saida:0,00",
                          "DataLinha:02/03/2024", "Numero:9", "ContaLinha:CAIXA", "NomeLinha:Zélia",
                          "Entrada:0,00", "Saida:10,00",
                          "DataLinha:10/03/2024", "Numero:5", "ContaLinha:CAIXA", "NomeLinha:Ana",
                          "Entrada:20,00", "Saida:0,00"}));
    QCOMPARE(fx::texts(*p.report, "Empresa"), QStringList{"Carlos"});
}

void TestAccountReport::landscapeWithGrowingCells()
{
    // Enough rows for three pages; row 1 has a name too long for its cell.
    QList<fx::Row> rows;
    for (int i = 1; i <= 70; ++i)
        rows << inAccount({i, QDate(2024, 3, 1 + i % 28), "C", "S", 1.0 * i, 0}, "CAIXA", 1);
    rows[0].nome = "COMERCIAL DE MATERIAIS DE CONSTRUÇÃO E FERRAGENS SANTOS";
    fx::insertRows(rows);
    const fx::Printed p = printAccount("CAIXA");
    QVERIFY(p.report);
    const report::PreparedReport &r = *p.report;
    fx::checkStatementPages(r, 70);
    if (QTest::currentTestFailed())
        return;
    // The long name's cell grows downwards and the next line starts below it.
    const report::PreparedItem *longName = nullptr, *next = nullptr, *numero = nullptr;
    for (const auto &page : r.pages)
        for (const auto &item : page.items) {
            if (item.memoName() == "NomeLinha" && item.text.startsWith("COMERCIAL"))
                longName = &item;
            else if (longName && !next && item.memoName() == "NomeLinha")
                next = &item;
            if (item.memoName() == "Numero" && item.text == "1")
                numero = &item;
        }
    QVERIFY(longName && next && numero);
    QVERIFY(longName->rect.height() > 5.5);
    QCOMPARE(numero->rect.height(), 5.0);
    QVERIFY(next->rect.top() >= longName->rect.bottom() - 0.01);
    QCOMPARE(fx::texts(r, "TotalEntrada"), QStringList{"2.485,00"});
}

void TestAccountReport::accountPreselectedFromTheSharedList()
{
    // Never opened: the design SQL, first row.
    QCOMPARE(shownAccount(), QString("CAIXA"));

    // Left by another window on an account: that one.
    accountsByCodeOn(2);
    QCOMPARE(shownAccount(), QString("BANCO DO BRASIL"));
    QCOMPARE(DataModule1->contas->sqlText(), QString("SELECT * FROM CONTAS\nORDER BY CODIGOCONTA"));
    // Closed, the window leaves the list alone when another window re-reads it.
    DataModule1->contas->close();
    DataModule1->contas->open();
    QCOMPARE(DataModule1->contasCONTA->asString(), QString("CAIXA"));

    // The transfers report re-reads the accounts by name: the first by name next.
    accountsByCodeOn(1);
    showAndClose(FRrelattransfe);
    QCOMPARE(DataModule1->contas->sqlText(), QString("SELECT * FROM CONTAS\nORDER BY CONTA COLLATE UNICODE, CODIGOCONTA"));
    QCOMPARE(DataModule1->contasCONTA->asString(), QString("APLICAÇÃO"));
    QCOMPARE(shownAccount(), QString("APLICAÇÃO"));
}

void TestAccountReport::noAccountNoPrint()
{
    // No account registered: the list is empty and nothing can be chosen.
    DataModule1->Datamodule1.execute("DELETE FROM CONTAS");
    fx::insertRows({inAccount({1, QDate(2024, 3, 5), "C", "S", 10, 0}, "CAIXA", 1)});
    QCOMPARE(shownAccount(), QString());
    ScopedDialogScript script;
    const fx::Printed p = fx::printWindow(FRrelatcaixa, "01/03/24", "31/03/24", {}, &script);
    QCOMPARE(p.messages, QStringList{"Escolha uma das contas para o Relatório"});
    QCOMPARE(p.modals, 0);
    QVERIFY(!FRrelatcaixa->QRsaldoanterior->active());
    QVERIFY(!FRrelatcaixa->ibqRelatorio->active());
}

QTEST_MAIN(TestAccountReport)
#include "tst_accountreport.moc"
