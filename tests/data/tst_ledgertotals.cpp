// The ledger's per-month totals behind the sums before a period. Over ledgers changed in
// every way the program changes them, the account-movements view, the account-movements
// report and the cash-flow forecast show the figures that the plain sums over CAIXA give,
// and the totals stay equal to the ledger grouped afresh. A file made before the totals
// existed gets them, filled, when it is opened; a refused write leaves them as they were.
#include "app/startup.h"
#include "dashboards/undashlivro.h"
#include "db/dataset.h"
#include "error.h"
#include "forms/dblookupcombo.h"
#include "postings/postingfixtures.h"
#include "reports/listingfixtures.h"
#include "reports/unrelatcaixa.h"
#include "reports/unrelatfluxo.h"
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
    expected << what + money(plain("select (sum(entrada)-sum(saida))saldoant FROM CAIXA "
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
    const double anterior = plain("select (sum(entrada)-sum(saida))saldoanterior from caixa "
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
    const double atual = plain("select (sum(entrada)-sum(saida))saldoanterior FROM CAIXA where pagamento=:pag",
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
    return rowsOf("SELECT TRIM(CONTA) C, PAGAMENTO, MES, ENTRADA, SAIDA, ENTRADAFORA, SAIDAFORA, QTDENTRADA, "
                  "QTDSAIDA FROM CAIXAMES WHERE QTDENTRADA <> 0 OR QTDSAIDA <> 0 OR ENTRADA <> 0 OR SAIDA <> 0 "
                  "OR ENTRADAFORA <> 0 OR SAIDAFORA <> 0 ORDER BY 1, 2, 3");
}

// The same grouping made now from the ledger itself.
QStringList totalsOfLedger()
{
    return rowsOf("SELECT TRIM(CONTA) C, PAGAMENTO, DATEADD(1 - EXTRACT(DAY FROM DATACAIXA) DAY TO DATACAIXA) M, "
                  "COALESCE(SUM(IIF(ABS(ENTRADA) < 1e12, CAST(ENTRADA AS NUMERIC(18,4)), 0)), 0) E, "
                  "COALESCE(SUM(IIF(ABS(SAIDA) < 1e12, CAST(SAIDA AS NUMERIC(18,4)), 0)), 0) S, "
                  "COALESCE(SUM(IIF(ABS(ENTRADA) < 1e12, 0, ENTRADA)), 0) EF, "
                  "COALESCE(SUM(IIF(ABS(SAIDA) < 1e12, 0, SAIDA)), 0) SF, "
                  "COUNT(ENTRADA) QE, COUNT(SAIDA) QS FROM CAIXA WHERE ENTRADA IS NOT NULL OR SAIDA IS NOT NULL "
                  "GROUP BY 1, 2, 3 ORDER BY 1, 2, 3");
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
    // No exit at all before the period: the difference of the sums is NULL and reads 0,00,
    // whatever came in.
    QTest::newRow("sums of nothing stay null")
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
                       "INSERT INTO CAIXAMES (CONTA, PAGAMENTO, MES, ENTRADA, QTDENTRADA) "
                       "VALUES ('CAIXA', 'S', '2023-01-01', 500, 1)",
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

QTEST_MAIN(TestLedgerTotals)
#include "tst_ledgertotals.moc"
