// The ledger's per-month totals behind the sums before a period. Over ledgers changed in
// every way the program changes them, the account-movements view, the account-movements
// report and the cash-flow forecast show the figures that the plain sums over CAIXA give,
// and the totals stay equal to the ledger grouped afresh; an empty amount counts as 0
// everywhere. A file made before the totals existed gets them, filled, when it is opened,
// and one whose totals counted the empty amounts gets the current procedure; a refused
// write leaves them as they were.
#include "app/startup.h"
#include "dashboards/undashlivro.h"
#include "db/dataset.h"
#include "error.h"
#include "forms/dblookupcombo.h"
#include "postings/postingfixtures.h"
#include "reports/listingfixtures.h"
#include "reports/unrelatcaixa.h"
#include "reports/unrelatfluxo.h"
#include "registers/uncadastroconta.h"
#include "testdb.h"
#include "text/systext.h"

#include <QLineEdit>

namespace {

// A ledger row; an invalid QVariant writes NULL.
struct Posting {
    int id;
    QDate data;
    QVariant entrada;
    QVariant saida;
    QString pagamento = QStringLiteral("S");
    QVariant conta = QStringLiteral("CAIXA");
    QString tipo = QStringLiteral("C");
    int empresa = 1;
    QVariant idCaixa2 = QVariant();
};

void write(const QList<Posting> &rows)
{
    using fixtures::sqlText;
    for (const Posting &r : rows)
        DataModule1->Datamodule1.execute(
            QStringLiteral("INSERT INTO CAIXA (ID_CAIXA, DATACAIXA, CODIGOEMPRESA, ENTRADA, SAIDA, PAGAMENTO, "
                           "CONTA, TIPOLANCAMENTO, HISTORICO, ID_CAIXA2) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10)")
                .arg(r.id)
                .arg(sqlText(r.data))
                .arg(r.empresa)
                .arg(sqlText(r.entrada), sqlText(r.saida), sqlText(r.pagamento), sqlText(r.conta), sqlText(r.tipo),
                     sqlText(QStringLiteral("LANÇAMENTO %1").arg(r.id)), sqlText(r.idCaixa2)));
}

void run(const QStringList &statements)
{
    for (const QString &sql : statements)
        DataModule1->Datamodule1.execute(sql);
}

const QVariant none;

// Both accounts over the months around March 2024: opening balance, open and settled
// postings on the first and last days of months and on both sides of the 15th.
QList<Posting> baseLedger()
{
    Posting opening{1, QDate(2023, 12, 31), 1000, 0};
    opening.tipo = QStringLiteral("I");
    return {
        opening,
        {2, QDate(2024, 1, 15), 0, 200.10},
        {3, QDate(2024, 1, 31), 50.05, 0, "N"},
        {4, QDate(2024, 2, 1), 9999.99, 0, "S", "BANCO"},
        {5, QDate(2024, 2, 29), 10.25, 0},
        {6, QDate(2024, 2, 29), 0, 77.70, "N", "BANCO"},
        {7, QDate(2024, 3, 1), 70, 0},
        {8, QDate(2024, 3, 10), 0, 40.40, "N"},
        {9, QDate(2024, 3, 14), 0, 12.34, "S", "BANCO"},
        {10, QDate(2024, 3, 15), 5.55, 0},
        {11, QDate(2024, 3, 31), 300, 0, "N", "BANCO"},
        {12, QDate(2024, 4, 1), 0, 1.11},
    };
}

const QStringList kAccounts{"CAIXA", "BANCO"};
// Report periods: from the first of the month, from the middle, from the last day.
const QList<QPair<QString, QString>> kPeriods{
    {"01/03/24", "31/03/24"}, {"15/03/24", "31/03/24"}, {"31/03/24", "30/04/24"}};
const QList<QDate> kViewMonths{QDate(2024, 3, 1), QDate(2024, 4, 1)};

// The balance of the plain sums, an empty amount as 0.
const QString kBalance = QStringLiteral("(coalesce(sum(entrada), 0)-coalesce(sum(saida), 0))");

// One column of the plain SQL over CAIXA, read as the windows read it (NULL as 0); the
// parameters it does not name are left out.
double plain(const QString &sql, const QVariantMap &params, const QString &column)
{
    db::ReadOnlyQuery q(&DataModule1->Datamodule1, QStringLiteral("plain"));
    q.sqlAdd(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        if (db::Param *p = q.findParam(it.key()))
            p->setValue(it.value());
    q.open();
    const double v = q.fieldByName(column)->asFloat();
    q.close();
    return v;
}

QString money(double v) { return systext::formatMoney(v); }

// What the view shows before the month and what the plain SQL gives.
void viewFigures(const QString &conta, const QDate &first, QStringList &shown, QStringList &expected)
{
    TFRdashlivro *w = FRdashlivro;
    if (w->DBconta->displayText() != conta)
        QVERIFY(fixtures::pick(w->DBconta, conta));
    while (w->EDano->text().toInt() > first.year())
        fixtures::click(w->BTanterior);
    while (w->EDano->text().toInt() < first.year())
        fixtures::click(w->BTproximo);
    fixtures::click(w->LBmes[first.month() - 1]);
    const QString what = QStringLiteral("view %1 %2: ").arg(conta, systext::dateToStr(first));
    shown << what + w->LBsaldoanterior->text();
    expected << what + money(plain("select " + kBalance + "saldoant FROM CAIXA "
                                   "where (datacaixa<:dtvence1) and CONTA=:con",
                                   {{"dtvence1", first}, {"con", conta}}, "saldoant"));
}

QString printed(const fx::Printed &p, const QString &memo)
{
    return p.report ? fx::texts(*p.report, memo).join(QLatin1Char('|')) : QStringLiteral("(no preview)");
}

void accountReportFigures(const QString &conta, const QPair<QString, QString> &period, QStringList &shown,
                          QStringList &expected)
{
    {
        dialogs::ScopedDialogScript script;
        script.drive([](QDialog *d) { d->close(); });
        FRrelatcaixa->showModal();
    }
    FRrelatcaixa->DBcontas->setValue(conta);
    QCOMPARE(FRrelatcaixa->DBcontas->displayText(), conta);
    const fx::Printed p = fx::printWindow(FRrelatcaixa, period.first, period.second);
    QCOMPARE(p.errors, QStringList());
    const QVariantMap params{{"dtvence1", systext::strToDate(period.first)},
                             {"dtvence2", systext::strToDate(period.second)},
                             {"pag", "S"},
                             {"con", conta}};
    const double anterior = plain("select " + kBalance + "saldoanterior from caixa "
                                  "where (datacaixa<:dtvence1) and pagamento=:pag and conta=:con",
                                  params, "saldoanterior");
    const QString inPeriod = "from caixa where (datacaixa>=:dtvence1) and (datacaixa<=:dtvence2) "
                             "and pagamento=:pag and conta=:con";
    const double entradas = plain("select sum(entrada)total2 " + inPeriod, params, "total2");
    const double saidas = plain("select sum(saida)total " + inPeriod, params, "total");
    const QString what = QStringLiteral("account report %1 %2: ").arg(conta, period.first);
    shown << what + printed(p, "Saldoanterior") + " / " + printed(p, "Saldofinal");
    expected << what + money(anterior) + " / " + money(entradas + anterior - saidas);
}

void forecastFigures(const QPair<QString, QString> &period, QStringList &shown, QStringList &expected)
{
    const fx::Printed p = fx::printWindow(FRrelatfluxo, period.first, period.second);
    QCOMPARE(p.errors, QStringList());
    const QVariantMap before{{"dtvence1", systext::strToDate(period.first)}, {"pag", "N"}};
    const QVariantMap within{{"dtvence1", systext::strToDate(period.first)},
                             {"dtvence2", systext::strToDate(period.second)},
                             {"pag", "N"}};
    const double atual = plain("select " + kBalance + "saldoanterior FROM CAIXA where pagamento=:pag",
                               {{"pag", "S"}}, "saldoanterior");
    const QString beforeSql = "from CAIXA where (datacaixa<:dtvence1) and pagamento=:pag";
    const double receberAnterior = plain("select sum(entrada)receberanterior " + beforeSql, before, "receberanterior");
    const double pagarAnterior = plain("select sum(saida)pagaranterior " + beforeSql, before, "pagaranterior");
    const QString withinSql = "from CAIXA where (datacaixa>=:dtvence1) and (datacaixa<=:dtvence2) and pagamento=:pag";
    const double receber = plain("select sum(entrada)receber " + withinSql, within, "receber");
    const double pagar = plain("select sum(saida)pagar " + withinSql, within, "pagar");
    const QString what = QStringLiteral("forecast %1: ").arg(period.first);
    QStringList got, want;
    for (const char *memo : {"Saldoinicial", "Receberanterior", "Pagaranterior", "Saldotituloanterior", "Saldofinal"})
        got << printed(p, memo);
    want << money(atual) << money(receberAnterior) << money(pagarAnterior) << money(receberAnterior - pagarAnterior)
         << money(atual + (receber - pagar));
    shown << what + got.join(" / ");
    expected << what + want.join(" / ");
}

QStringList rowsOf(const QString &sql)
{
    db::ReadOnlyQuery q(&DataModule1->Datamodule1, QStringLiteral("rows"));
    q.sqlAdd(sql);
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (const auto &f : q.fields())
            cells << (f->isNull() ? QStringLiteral("NULL") : f->asString());
        rows << cells.join(QLatin1Char('|'));
    }
    q.close();
    return rows;
}

// The totals as kept, groups left empty by deletes and moves aside.
QStringList totalsKept()
{
    return rowsOf("SELECT TRIM(CONTA) C, PAGAMENTO, MES, ENTRADA, SAIDA, ENTRADAFORA, SAIDAFORA FROM CAIXAMES "
                  "WHERE ENTRADA <> 0 OR SAIDA <> 0 OR ENTRADAFORA <> 0 OR SAIDAFORA <> 0 ORDER BY 1, 2, 3");
}

// The same grouping made now from the ledger itself, an empty amount as 0.
QStringList totalsOfLedger()
{
    return rowsOf("SELECT C, PAGAMENTO, M, SE, SS, EF, SF FROM (SELECT C, PAGAMENTO, M, "
                  "SUM(IIF(ABS(E) < 1e12, CAST(E AS NUMERIC(18,4)), 0)) SE, "
                  "SUM(IIF(ABS(S) < 1e12, CAST(S AS NUMERIC(18,4)), 0)) SS, "
                  "SUM(IIF(ABS(E) < 1e12, 0, E)) EF, SUM(IIF(ABS(S) < 1e12, 0, S)) SF FROM ("
                  "SELECT TRIM(CONTA) C, PAGAMENTO, DATEADD(1 - EXTRACT(DAY FROM DATACAIXA) DAY TO DATACAIXA) M, "
                  "COALESCE(ENTRADA, 0) E, COALESCE(SAIDA, 0) S FROM CAIXA) R GROUP BY 1, 2, 3) G "
                  "WHERE SE <> 0 OR SS <> 0 OR EF <> 0 OR SF <> 0 ORDER BY 1, 2, 3");
}

// Every figure that a sum before a period reaches, on the windows, against the plain SQL;
// and the totals against the ledger.
void expectFiguresOfTheLedger()
{
    QStringList shown, expected;
    fixtures::showWindow(FRdashlivro);
    for (const QString &conta : kAccounts)
        for (const QDate &first : kViewMonths)
            viewFigures(conta, first, shown, expected);
    FRdashlivro->close();
    for (const QString &conta : kAccounts)
        for (const auto &period : kPeriods)
            accountReportFigures(conta, period, shown, expected);
    for (const auto &period : kPeriods)
        forecastFigures(period, shown, expected);
    QCOMPARE(shown, expected);
    QCOMPARE(totalsKept(), totalsOfLedger());
}

bool objectExists(const QString &table, const QString &column, const QString &name)
{
    return !rowsOf(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = '%3'").arg(table, column, name)).isEmpty();
}

// The program's windows and data module over whatever file the root holds, as start-up
// makes them, released at the end of the scope.
struct ProgramOverRoot {
    ProgramOverRoot() { startup::createAll(); }
    ~ProgramOverRoot() { startup::destroyAll(); }
};

} // namespace

Q_DECLARE_METATYPE(Posting)

class TestLedgerTotals : public QObject {
    Q_OBJECT

private slots:
    void sumsBeforeThePeriodMatchTheLedger_data();
    void sumsBeforeThePeriodMatchTheLedger();
    void olderFileGetsTheTotalsAtOpen_data();
    void olderFileGetsTheTotalsAtOpen();
    void refusedWriteLeavesTheTotals_data();
    void refusedWriteLeavesTheTotals();
    void amountsBeyondTheExactTotalsAreCounted();
    void emptyAmountsCountAsZero_data();
    void emptyAmountsCountAsZero();
    void totalsThatCountedEmptyAmountsAreUpgraded();
};

void TestLedgerTotals::sumsBeforeThePeriodMatchTheLedger_data()
{
    QTest::addColumn<bool>("base");        // start from the base ledger
    QTest::addColumn<QList<Posting>>("rows"); // then these rows
    QTest::addColumn<QStringList>("changes"); // then these writes

    QTest::newRow("postings as written") << true << QList<Posting>{} << QStringList{};
    QTest::newRow("empty ledger") << false << QList<Posting>{} << QStringList{};
    QTest::newRow("rows moved to another account")
        << true << QList<Posting>{}
        << QStringList{"UPDATE CAIXA SET CONTA = 'BANCO', CONTACAIXA = 2 WHERE ID_CAIXA IN (2, 8)",
                       "UPDATE CAIXA SET CONTA = 'CAIXA' WHERE ID_CAIXA = 9"};
    QTest::newRow("rows moved to another month or day")
        << true << QList<Posting>{}
        << QStringList{"UPDATE CAIXA SET DATACAIXA = '2024-03-20' WHERE ID_CAIXA = 2",
                       "UPDATE CAIXA SET DATACAIXA = '2024-02-29' WHERE ID_CAIXA = 10",
                       "UPDATE CAIXA SET DATACAIXA = '2024-03-16' WHERE ID_CAIXA = 7",
                       "UPDATE CAIXA SET DATACAIXA = '2022-01-01' WHERE ID_CAIXA = 12"};
    QTest::newRow("amounts changed and sides swapped")
        << true << QList<Posting>{}
        << QStringList{"UPDATE CAIXA SET ENTRADA = ENTRADA + 0.01 WHERE ID_CAIXA = 5",
                       "UPDATE CAIXA SET ENTRADA = 200.10, SAIDA = 0 WHERE ID_CAIXA = 2",
                       "UPDATE CAIXA SET SAIDA = 2 WHERE ID_CAIXA = 12",
                       "UPDATE CAIXA SET HISTORICO = 'SÓ O HISTÓRICO' WHERE ID_CAIXA = 4"};
    QTest::newRow("settlements and reversals")
        << true << QList<Posting>{}
        << QStringList{// settled today into another account, and one settled into the middle of March
                       "UPDATE CAIXA SET PAGAMENTO = 'S', DATACAIXA = '2024-03-20', CONTA = 'BANCO', "
                       "CONTACAIXA = 2 WHERE ID_CAIXA = 8",
                       "UPDATE CAIXA SET PAGAMENTO = 'S', DATACAIXA = '2024-03-02', CONTA = 'CAIXA', "
                       "CONTACAIXA = 1 WHERE ID_CAIXA = 3",
                       // reversed: open again, without an account
                       "UPDATE CAIXA SET PAGAMENTO = 'N', CONTA = NULL, CONTACAIXA = NULL WHERE ID_CAIXA IN (5, 10)",
                       // the flag alone, both ways
                       "UPDATE CAIXA SET PAGAMENTO = 'S' WHERE ID_CAIXA = 6",
                       "UPDATE CAIXA SET PAGAMENTO = 'N' WHERE ID_CAIXA = 9"};
    QTest::newRow("deletes, a month's only row among them")
        << true << QList<Posting>{} << QStringList{"DELETE FROM CAIXA WHERE ID_CAIXA IN (1, 4, 9, 10)"};
    QTest::newRow("transfers, one pair deleted")
        << true
        << QList<Posting>{{20, QDate(2024, 2, 10), 0, 500, "S", "CAIXA", "T"},
                          {21, QDate(2024, 2, 10), 500, 0, "S", "BANCO", "T", 1, 20},
                          {22, QDate(2024, 3, 12), 0, 25, "S", "BANCO", "T"},
                          {23, QDate(2024, 3, 12), 25, 0, "S", "CAIXA", "T", 1, 22},
                          {24, QDate(2024, 3, 16), 0, 7, "S", "CAIXA", "T"},
                          {25, QDate(2024, 3, 16), 7, 0, "S", "BANCO", "T", 1, 24}}
        << QStringList{"DELETE FROM CAIXA WHERE ID_CAIXA IN (24, 25)"};
    QTest::newRow("opening balances")
        << true
        << QList<Posting>{{30, QDate(2024, 3, 2), 1234.56, 0, "S", "BANCO", "I"},
                          {31, QDate(2015, 6, 30), 0, 10, "S", "CAIXA", "I"}}
        << QStringList{"DELETE FROM CAIXA WHERE ID_CAIXA = 1"};
    QTest::newRow("other companies")
        << true
        << QList<Posting>{{40, QDate(2024, 2, 15), 888, 0, "S", "CAIXA", "C", 2},
                          {41, QDate(2024, 3, 3), 0, 444, "N", "BANCO", "C", 2}}
        << QStringList{"UPDATE CAIXA SET CODIGOEMPRESA = 3 WHERE ID_CAIXA = 5"};
    QTest::newRow("rows without an account")
        << true
        << QList<Posting>{{50, QDate(2024, 2, 11), 60, 0, "S", none},
                          {51, QDate(2024, 3, 11), 0, 30, "N", none},
                          {52, QDate(2024, 1, 11), 0, 3.5, "S", none}}
        << QStringList{"UPDATE CAIXA SET CONTA = 'CAIXA' WHERE ID_CAIXA = 52",
                       "UPDATE CAIXA SET CONTA = NULL WHERE ID_CAIXA = 2"};
    QTest::newRow("null amounts")
        << true
        << QList<Posting>{{60, QDate(2024, 2, 12), none, 15},
                          {61, QDate(2024, 2, 12), 20, none, "N", "BANCO"},
                          {62, QDate(2024, 3, 5), none, none},
                          {63, QDate(2024, 3, 6), none, none, "S", "BANCO"}}
        << QStringList{"UPDATE CAIXA SET ENTRADA = NULL WHERE ID_CAIXA = 5",
                       "UPDATE CAIXA SET ENTRADA = NULL, SAIDA = NULL WHERE ID_CAIXA = 2",
                       "UPDATE CAIXA SET ENTRADA = 3 WHERE ID_CAIXA = 62"};
    // No exit at all before the period, or no entry: the balance is what came in (or went
    // out), not an empty difference read as 0,00.
    QTest::newRow("one side empty in every row")
        << false
        << QList<Posting>{{70, QDate(2024, 2, 1), 100, none},
                          {71, QDate(2024, 3, 2), 50, none},
                          {72, QDate(2024, 3, 20), 5, none},
                          {73, QDate(2024, 2, 1), none, 30, "N", "BANCO"},
                          {74, QDate(2024, 1, 9), none, 8, "S", "BANCO"}}
        << QStringList{"DELETE FROM CAIXA WHERE ID_CAIXA = 74"};
    QTest::newRow("names apart by case or trailing blanks")
        << true
        << QList<Posting>{{80, QDate(2024, 2, 5), 33, 0, "S", "CAIXA "},
                          {81, QDate(2024, 2, 6), 44, 0, "S", "caixa"},
                          {82, QDate(2024, 3, 7), 0, 5, "S", "BANCO  "}}
        << QStringList{"UPDATE CAIXA SET CONTA = 'CAIXA' WHERE ID_CAIXA = 80",
                       "UPDATE CAIXA SET CONTA = 'CAIXA ' WHERE ID_CAIXA = 81"};
    QTest::newRow("amounts below the cent")
        << true
        << QList<Posting>{{90, QDate(2024, 2, 7), 10.004, 0},
                          {91, QDate(2024, 2, 7), 10.004, 0},
                          {92, QDate(2024, 2, 8), 0.1, 0.2},
                          {93, QDate(2024, 3, 8), 1.0049, 0},
                          {94, QDate(2024, 1, 8), 0, 1.0 / 3, "N"}}
        << QStringList{"UPDATE CAIXA SET ENTRADA = 0.7 WHERE ID_CAIXA = 92"};
}

void TestLedgerTotals::sumsBeforeThePeriodMatchTheLedger()
{
    QFETCH(bool, base);
    QFETCH(QList<Posting>, rows);
    QFETCH(QStringList, changes);
    TestProgram program;
    fx::insertAccounts({{1, "CAIXA"}, {2, "BANCO"}});
    if (base)
        write(baseLedger());
    write(rows);
    run(changes);
    expectFiguresOfTheLedger();
}

void TestLedgerTotals::olderFileGetsTheTotalsAtOpen_data()
{
    QTest::addColumn<QStringList>("undo");
    QTest::newRow("no totals at all")
        << QStringList{"DROP TRIGGER CAIXA_AIUD_MES", "DROP PROCEDURE CAIXAMES_SOMAR", "DROP TABLE CAIXAMES"};
    // An upgrade cut short before its transaction: the table is there, wrong, and nothing keeps it.
    QTest::newRow("table without its trigger")
        << QStringList{"DROP TRIGGER CAIXA_AIUD_MES", "UPDATE CAIXAMES SET ENTRADA = ENTRADA + 1",
                       "INSERT INTO CAIXAMES (CONTA, PAGAMENTO, MES, ENTRADA) "
                       "VALUES ('CAIXA', 'S', '2023-01-01', 500)",
                       "DELETE FROM CAIXA WHERE ID_CAIXA = 7"};
}

void TestLedgerTotals::olderFileGetsTheTotalsAtOpen()
{
    QFETCH(QStringList, undo);
    TestRoot root;
    root.openDataModule();
    fx::insertAccounts({{1, "CAIXA"}, {2, "BANCO"}});
    write(baseLedger());
    run(undo);
    // Written while nothing keeps totals.
    write({{100, QDate(2024, 2, 20), 0, 45.45}, {101, QDate(2024, 3, 3), 12, 0, "S", "BANCO"}});
    QVERIFY(!objectExists("RDB$TRIGGERS", "RDB$TRIGGER_NAME", "CAIXA_AIUD_MES"));
    root.closeDataModule();

    {
        ProgramOverRoot program; // opens the older file as the program does
        QVERIFY(objectExists("RDB$RELATIONS", "RDB$RELATION_NAME", "CAIXAMES"));
        QVERIFY(objectExists("RDB$TRIGGERS", "RDB$TRIGGER_NAME", "CAIXA_AIUD_MES"));
        QVERIFY(!totalsKept().isEmpty());
        expectFiguresOfTheLedger();
        // From now on the file keeps them.
        write({{102, QDate(2024, 1, 2), 0, 8.88}});
        run({"UPDATE CAIXA SET CONTA = 'BANCO' WHERE ID_CAIXA = 5"});
        QCOMPARE(totalsKept(), totalsOfLedger());
    }
    // Opened again with nothing missing: nothing is redone and nothing fails.
    root.openDataModule();
    const QStringList kept = totalsKept();
    QCOMPARE(kept, totalsOfLedger());
    root.closeDataModule();
    root.openDataModule();
    QCOMPARE(totalsKept(), kept);
    root.closeDataModule();
}

void TestLedgerTotals::refusedWriteLeavesTheTotals_data()
{
    // A write through the program's shared ledger dataset, refused by the database after
    // the totals' own trigger has run.
    QTest::addColumn<QString>("kind");
    QTest::newRow("new posting") << "insert";
    QTest::newRow("posting moved to another account") << "move";
    QTest::newRow("settlement") << "settle";
    QTest::newRow("deleted posting") << "delete";
    QTest::newRow("second leg of a transfer written together") << "pair";
}

void TestLedgerTotals::refusedWriteLeavesTheTotals()
{
    QFETCH(QString, kind);
    TestProgram program;
    fx::insertAccounts({{1, "CAIXA"}, {2, "BANCO"}});
    write(baseLedger());
    db::Connection &c = DataModule1->Datamodule1;
    c.execute("ALTER SEQUENCE GEN_CAIXA_ID RESTART WITH 5000"); // past the keys written above
    if (kind == "delete")
        c.execute("UPDATE CAIXA SET HISTORICO = 'RECUSAR' WHERE ID_CAIXA = 9");
    db::Dataset *caixa = DataModule1->caixa;
    caixa->close();
    caixa->sqlClear();
    caixa->sqlAdd("select * from caixa order by id_caixa");

    auto newPosting = [&](const QString &historico, double saida) {
        caixa->insert();
        DataModule1->caixaDATACAIXA->setAsDate(QDate(2024, 2, 20));
        DataModule1->caixaCODIGOEMPRESA->setAsInteger(1);
        DataModule1->caixaENTRADA->setAsFloat(0);
        DataModule1->caixaSAIDA->setAsFloat(saida);
        DataModule1->caixaPAGAMENTO->setAsString("S");
        DataModule1->caixaCONTA->setAsString("CAIXA");
        DataModule1->caixaHISTORICO->setAsString(historico);
        caixa->post();
    };
    // The write under test; the refusing trigger turns down what carries "RECUSAR".
    auto writeIt = [&] {
        caixa->open();
        if (kind == "insert") {
            newPosting("RECUSAR", 99.99);
        } else if (kind == "move" || kind == "settle") {
            QVERIFY(caixa->locate("ID_CAIXA", kind == "move" ? 2 : 8));
            caixa->edit();
            DataModule1->caixaCONTA->setAsString("BANCO");
            if (kind == "settle") {
                DataModule1->caixaPAGAMENTO->setAsString("S");
                DataModule1->caixaDATACAIXA->setAsDate(QDate(2024, 3, 20));
            }
            DataModule1->caixaHISTORICO->setAsString("RECUSAR");
            caixa->post();
        } else if (kind == "delete") {
            QVERIFY(caixa->locate("ID_CAIXA", 9));
            caixa->remove();
        } else {
            db::WriteScope scope(c);
            newPosting("ACEITO", 10);
            newPosting("RECUSAR", 20);
            scope.commit();
        }
    };

    const QStringList before = totalsKept();
    QCOMPARE(before, totalsOfLedger());
    // Refused after the totals' own trigger has run, in the same statement.
    c.execute("CREATE EXCEPTION E_TESTE_RECUSA 'gravação recusada pelo teste'");
    c.execute("CREATE TRIGGER CAIXA_TESTE_RECUSA FOR CAIXA AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS "
              "BEGIN IF (NEW.HISTORICO = 'RECUSAR' OR OLD.HISTORICO = 'RECUSAR') THEN EXCEPTION E_TESTE_RECUSA; END");
    bool raised = false;
    try {
        writeIt();
    } catch (const tavarel::DatabaseError &) {
        raised = true;
    }
    QVERIFY(raised);
    caixa->close();
    QCOMPARE(totalsKept(), before);
    QCOMPARE(totalsOfLedger(), before);
    expectFiguresOfTheLedger();

    // The same write let through changes them, in step with the ledger.
    c.execute("DROP TRIGGER CAIXA_TESTE_RECUSA");
    writeIt();
    caixa->close();
    QVERIFY(totalsKept() != before);
    expectFiguresOfTheLedger();
}

// Amounts beyond what the program lets anyone type (older files may hold them) are kept in
// the totals' floating-point columns: such a posting is never refused, and the balances
// before a period still count it.
void TestLedgerTotals::amountsBeyondTheExactTotalsAreCounted()
{
    TestProgram program;
    fx::insertAccounts({{1, "CAIXA"}, {2, "BANCO"}});
    write(baseLedger());
    const QStringList before = totalsKept();
    write({{200, QDate(2024, 2, 2), 1e15, 0}, {201, QDate(2024, 2, 3), 0, 99999999999999999999.0},
           {202, QDate(2024, 2, 4), 999999999999.99, 0}});
    QVERIFY(!fixtures::dbRow(200).isEmpty());
    QCOMPARE(totalsKept(), totalsOfLedger());
    QVERIFY(totalsKept() != before);
    // Taken away again, they leave the exact totals and the figures as they were.
    run({QStringLiteral("DELETE FROM CAIXA WHERE ID_CAIXA IN (200, 201)")});
    QCOMPARE(totalsKept(), totalsOfLedger());
    expectFiguresOfTheLedger();
}

// Rows written by other tools (or the settlement at 0 of earlier versions) leave one amount
// empty. An empty amount is 0 in every balance: the previous balance does not collapse to
// 0,00 while the day rows run on to the right figure.
void TestLedgerTotals::emptyAmountsCountAsZero_data()
{
    QTest::addColumn<QList<Posting>>("rows"); // account CAIXA (code 1) unless named
    QTest::addColumn<QString>("inicio");      // the reports' period runs to 31/03/24
    QTest::addColumn<QString>("viewMarch");   // the view over March 2024: previous / day 31
    QTest::addColumn<QString>("report");      // account report: previous / final
    QTest::addColumn<QString>("forecast");    // forecast: current / final
    QTest::addColumn<QString>("inicial");     // the register's opening balance of CAIXA

    QTest::newRow("exits empty")
        << QList<Posting>{{1, QDate(2024, 2, 1), 100, none}, {2, QDate(2024, 3, 2), 50, none}}
        << "01/03/24" << "100,00 / 150,00" << "100,00 / 150,00" << "150,00 / 150,00" << "0,00";
    QTest::newRow("entries empty")
        << QList<Posting>{{1, QDate(2024, 2, 1), none, 30}, {2, QDate(2024, 3, 5), none, 20}}
        << "01/03/24" << "-30,00 / -50,00" << "-30,00 / -50,00" << "-50,00 / -50,00" << "0,00";
    // The days of the period's own month before it are read from the ledger, not the totals.
    QTest::newRow("exit empty earlier in the period's month")
        << QList<Posting>{{1, QDate(2024, 3, 3), 80, none}, {2, QDate(2024, 3, 20), 5, none}}
        << "15/03/24" << "0,00 / 85,00" << "80,00 / 85,00" << "85,00 / 85,00" << "0,00";
    QTest::newRow("opening balance with an empty exit")
        << QList<Posting>{{1, QDate(2023, 12, 31), 1000, none, "S", "CAIXA", "I"},
                          {2, QDate(2024, 3, 10), 0, 25},
                          {3, QDate(2024, 3, 12), 40, none, "N"}}
        << "01/03/24" << "1.000,00 / 1.015,00" << "1.000,00 / 975,00" << "975,00 / 1.015,00" << "1.000,00";
}

void TestLedgerTotals::emptyAmountsCountAsZero()
{
    QFETCH(QList<Posting>, rows);
    QFETCH(QString, inicio);
    QFETCH(QString, viewMarch);
    QFETCH(QString, report);
    QFETCH(QString, forecast);
    QFETCH(QString, inicial);
    TestProgram program;
    fx::insertAccounts({{1, "CAIXA"}, {2, "BANCO"}});
    write(rows);
    run({"UPDATE CAIXA SET CONTACAIXA = 1 WHERE CONTA = 'CAIXA'"});

    TFRdashlivro *view = FRdashlivro;
    fixtures::showWindow(view);
    while (view->EDano->text().toInt() > 2024)
        fixtures::click(view->BTanterior);
    while (view->EDano->text().toInt() < 2024)
        fixtures::click(view->BTproximo);
    fixtures::click(view->LBmes[2]);
    QCOMPARE(view->DBconta->displayText(), QStringLiteral("CAIXA"));
    QCOMPARE(view->LBsaldoanterior->text() + " / " + view->Cells(3, 31), viewMarch);
    view->close();

    {
        dialogs::ScopedDialogScript script;
        script.drive([](QDialog *d) { d->close(); });
        FRrelatcaixa->showModal();
    }
    FRrelatcaixa->DBcontas->setValue(QStringLiteral("CAIXA"));
    const fx::Printed account = fx::printWindow(FRrelatcaixa, inicio, "31/03/24");
    QCOMPARE(account.errors, QStringList());
    QCOMPARE(printed(account, "Saldoanterior") + " / " + printed(account, "Saldofinal"), report);

    const fx::Printed flow = fx::printWindow(FRrelatfluxo, inicio, "31/03/24");
    QCOMPARE(flow.errors, QStringList());
    QCOMPARE(printed(flow, "Saldoinicial") + " / " + printed(flow, "Saldofinal"), forecast);

    {
        dialogs::ScopedDialogScript script;
        script.drive([](QDialog *d) { d->close(); });
        FRcadastroconta->showModal(); // shows the lowest code, CAIXA, and caches its balance
    }
    db::ReadOnlyQuery q(&DataModule1->Datamodule1, QStringLiteral("inicial"));
    q.sqlAdd(QStringLiteral("SELECT SALDOINICIAL FROM CONTAS WHERE CODIGOCONTA = 1"));
    q.open();
    const QString cached = money(q.fieldByName(QStringLiteral("SALDOINICIAL"))->asFloat());
    q.close();
    QCOMPARE(cached, inicial);

    QCOMPARE(totalsKept(), totalsOfLedger());
}

// Files of earlier versions: their totals counted the empty amounts beside summing the
// rest. The sums themselves were right, so the file keeps them; the procedure is replaced
// and the counts dropped when the file is opened, once.
void TestLedgerTotals::totalsThatCountedEmptyAmountsAreUpgraded()
{
    TestRoot root;
    root.openDataModule();
    fx::insertAccounts({{1, "CAIXA"}, {2, "BANCO"}});
    // The totals as earlier versions made and kept them.
    run({"DROP TRIGGER CAIXA_AIUD_MES", "DROP PROCEDURE CAIXAMES_SOMAR", "DROP TABLE CAIXAMES",
         "CREATE TABLE CAIXAMES (CONTA VARCHAR(60), PAGAMENTO VARCHAR(1), MES DATE,"
         " ENTRADA NUMERIC(18,4) DEFAULT 0 NOT NULL, SAIDA NUMERIC(18,4) DEFAULT 0 NOT NULL,"
         " ENTRADAFORA DOUBLE PRECISION DEFAULT 0 NOT NULL, SAIDAFORA DOUBLE PRECISION DEFAULT 0 NOT NULL,"
         " QTDENTRADA INTEGER DEFAULT 0 NOT NULL, QTDSAIDA INTEGER DEFAULT 0 NOT NULL)",
         "CREATE INDEX IDX_CAIXAMES ON CAIXAMES (CONTA, PAGAMENTO, MES)",
         "CREATE PROCEDURE CAIXAMES_SOMAR (P_CONTA TYPE OF COLUMN CAIXA.CONTA, "
         "P_PAGAMENTO TYPE OF COLUMN CAIXA.PAGAMENTO, P_DATA DATE, P_ENTRADA DOUBLE PRECISION, "
         "P_SAIDA DOUBLE PRECISION, P_SINAL INTEGER) AS "
         "DECLARE V_MES DATE; DECLARE V_ENTRADA NUMERIC(18,4); DECLARE V_SAIDA NUMERIC(18,4); "
         "DECLARE V_ENTRADAFORA DOUBLE PRECISION; DECLARE V_SAIDAFORA DOUBLE PRECISION; "
         "BEGIN "
         " IF (P_ENTRADA IS NULL AND P_SAIDA IS NULL) THEN EXIT; "
         " V_MES = DATEADD(1 - EXTRACT(DAY FROM P_DATA) DAY TO P_DATA); "
         " V_ENTRADA = 0; V_SAIDA = 0; V_ENTRADAFORA = 0; V_SAIDAFORA = 0; "
         " IF (ABS(P_ENTRADA) < 1e12) THEN V_ENTRADA = P_SINAL * CAST(P_ENTRADA AS NUMERIC(18,4)); "
         " ELSE IF (P_ENTRADA IS NOT NULL) THEN V_ENTRADAFORA = P_SINAL * P_ENTRADA; "
         " IF (ABS(P_SAIDA) < 1e12) THEN V_SAIDA = P_SINAL * CAST(P_SAIDA AS NUMERIC(18,4)); "
         " ELSE IF (P_SAIDA IS NOT NULL) THEN V_SAIDAFORA = P_SINAL * P_SAIDA; "
         " UPDATE CAIXAMES SET ENTRADA = ENTRADA + :V_ENTRADA, SAIDA = SAIDA + :V_SAIDA,"
         "  ENTRADAFORA = ENTRADAFORA + :V_ENTRADAFORA, SAIDAFORA = SAIDAFORA + :V_SAIDAFORA,"
         "  QTDENTRADA = QTDENTRADA + IIF(:P_ENTRADA IS NULL, 0, :P_SINAL),"
         "  QTDSAIDA = QTDSAIDA + IIF(:P_SAIDA IS NULL, 0, :P_SINAL)"
         "  WHERE CONTA IS NOT DISTINCT FROM :P_CONTA AND PAGAMENTO IS NOT DISTINCT FROM :P_PAGAMENTO"
         "  AND MES IS NOT DISTINCT FROM :V_MES; "
         " IF (ROW_COUNT = 0) THEN"
         "  INSERT INTO CAIXAMES (CONTA, PAGAMENTO, MES, ENTRADA, SAIDA, ENTRADAFORA, SAIDAFORA, QTDENTRADA, QTDSAIDA)"
         "  VALUES (:P_CONTA, :P_PAGAMENTO, :V_MES, :V_ENTRADA, :V_SAIDA, :V_ENTRADAFORA, :V_SAIDAFORA,"
         "  IIF(:P_ENTRADA IS NULL, 0, :P_SINAL), IIF(:P_SAIDA IS NULL, 0, :P_SINAL)); "
         "END",
         "CREATE TRIGGER CAIXA_AIUD_MES FOR CAIXA ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS "
         "BEGIN "
         " IF (NOT INSERTING) THEN"
         "  EXECUTE PROCEDURE CAIXAMES_SOMAR(OLD.CONTA, OLD.PAGAMENTO, OLD.DATACAIXA, OLD.ENTRADA, OLD.SAIDA, -1); "
         " IF (NOT DELETING) THEN"
         "  EXECUTE PROCEDURE CAIXAMES_SOMAR(NEW.CONTA, NEW.PAGAMENTO, NEW.DATACAIXA, NEW.ENTRADA, NEW.SAIDA, 1); "
         "END"});
    // Kept by that procedure through rows with empty amounts, in every way they change.
    write(baseLedger());
    write({{60, QDate(2024, 2, 12), none, 15},
           {61, QDate(2024, 2, 12), 20, none, "N", "BANCO"},
           {62, QDate(2024, 3, 5), none, none},
           {63, QDate(2024, 1, 6), none, none, "S", "BANCO"},
           {64, QDate(2024, 2, 2), 1e15, none},
           {65, QDate(2023, 11, 3), 70, none}});
    run({"UPDATE CAIXA SET ENTRADA = NULL WHERE ID_CAIXA = 5", "UPDATE CAIXA SET SAIDA = NULL WHERE ID_CAIXA = 12",
         "UPDATE CAIXA SET ENTRADA = NULL, SAIDA = NULL WHERE ID_CAIXA = 2",
         "UPDATE CAIXA SET ENTRADA = 3 WHERE ID_CAIXA = 62", "UPDATE CAIXA SET SAIDA = 9 WHERE ID_CAIXA = 63",
         "UPDATE CAIXA SET DATACAIXA = '2024-01-20', CONTA = 'BANCO' WHERE ID_CAIXA = 60",
         "DELETE FROM CAIXA WHERE ID_CAIXA IN (61, 64)"});
    root.closeDataModule();

    {
        ProgramOverRoot program; // opens the file as the program does
        QVERIFY(!objectExists("RDB$RELATION_FIELDS", "RDB$FIELD_NAME", "QTDENTRADA"));
        QVERIFY(!objectExists("RDB$RELATION_FIELDS", "RDB$FIELD_NAME", "QTDSAIDA"));
        expectFiguresOfTheLedger();
        // The file now keeps them with the current procedure.
        write({{102, QDate(2024, 1, 2), none, 8.88}, {103, QDate(2024, 2, 2), 4, none, "S", "BANCO"}});
        run({"UPDATE CAIXA SET CONTA = 'BANCO', SAIDA = NULL WHERE ID_CAIXA = 9",
             "DELETE FROM CAIXA WHERE ID_CAIXA = 65"});
        expectFiguresOfTheLedger();
    }
}

QTEST_MAIN(TestLedgerTotals)
#include "tst_ledgertotals.moc"
