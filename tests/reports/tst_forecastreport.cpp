// The cash-flow forecast report read on its prepared pages: the balances it computes from
// settled and open postings around the period, the open items of the period grouped by day,
// and a period that is not a date stopping the print between its queries.
#include "listingfixtures.h"

#include "app/startup.h"
#include "db/dataset.h"
#include "reports/unrelatfluxo.h"
#include "testdb.h"

namespace {

const QStringList kValueMemos = {"Saldoinicial", "Receberanterior", "Pagaranterior", "Saldotituloanterior",
                                 "Saldofinal", "TotalReceber", "TotalPagar"};

// The period is March 2024. Settled revenue 1000 in January; within March an open
// receivable of 200 (row 2) and an open payable of 50 (row 3).
QList<fx::Row> base()
{
    return {{1, QDate(2024, 1, 15), "C", "S", 1000, 0},
            {2, QDate(2024, 3, 10), "C", "N", 200, 0},
            {3, QDate(2024, 3, 20), "C", "N", 0, 50}};
}

// "memo:text" of every value memo, in a fixed order.
QStringList values(const report::PreparedReport &r)
{
    QStringList out;
    for (const QString &memo : kValueMemos)
        out << memo + ":" + fx::texts(r, memo).join("|");
    return out;
}

QStringList valuesOf(const QString &saldoInicial, const QString &receberAnt, const QString &pagarAnt,
                     const QString &saldoTitulos, const QString &saldoFinal, const QString &receber,
                     const QString &pagar)
{
    const QStringList v{saldoInicial, receberAnt, pagarAnt, saldoTitulos, saldoFinal, receber, pagar};
    QStringList out;
    for (int i = 0; i < v.size(); ++i)
        out << kValueMemos[i] + ":" + v[i];
    return out;
}

} // namespace

class TestForecastReport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void balancesAroundThePeriod_data();
    void balancesAroundThePeriod();
    void openItemsGroupedByDay();
    void badPeriodStopsBetweenQueries_data();
    void badPeriodStopsBetweenQueries();
};

void TestForecastReport::balancesAroundThePeriod_data()
{
    QTest::addColumn<QList<fx::Row>>("rows");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty book") << QList<fx::Row>{} << QStringList{}
                                << valuesOf("0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00");
    QTest::newRow("open items of the period") << base() << QStringList{"2", "3"}
                                              << valuesOf("1.000,00", "0,00", "0,00", "0,00", "1.150,00",
                                                          "200,00", "50,00");
    // Due before the period: shown apart, and not part of the final balance.
    QTest::newRow("payable due before the period")
        << (base() << fx::Row{4, QDate(2024, 2, 29), "C", "N", 0, 300}) << QStringList{"2", "3"}
        << valuesOf("1.000,00", "0,00", "300,00", "-300,00", "1.150,00", "200,00", "50,00");
    QTest::newRow("receivable due before the period")
        << (base() << fx::Row{4, QDate(2023, 12, 1), "C", "N", 80, 0}) << QStringList{"2", "3"}
        << valuesOf("1.000,00", "80,00", "0,00", "80,00", "1.150,00", "200,00", "50,00");
    // Settling the receivable moves it from the listing into the current balance.
    QList<fx::Row> settled = base();
    settled[1].pag = "S";
    QTest::newRow("receivable settled") << settled << QStringList{"3"}
                                        << valuesOf("1.200,00", "0,00", "0,00", "0,00", "1.150,00", "0,00",
                                                    "50,00");
    QTest::newRow("settled after the period counts now")
        << (base() << fx::Row{4, QDate(2024, 5, 10), "C", "S", 500, 0}) << QStringList{"2", "3"}
        << valuesOf("1.500,00", "0,00", "0,00", "0,00", "1.650,00", "200,00", "50,00");
    QTest::newRow("open item after the period is left out")
        << (base() << fx::Row{4, QDate(2024, 4, 1), "C", "N", 0, 70}) << QStringList{"2", "3"}
        << valuesOf("1.000,00", "0,00", "0,00", "0,00", "1.150,00", "200,00", "50,00");
    // Transfer legs cancel out; an opening balance counts; other companies count too.
    QList<fx::Row> kinds = base();
    kinds << fx::Row{4, QDate(2024, 2, 1), "T", "S", 0, 400} << fx::Row{5, QDate(2024, 2, 1), "T", "S", 400, 0}
          << fx::Row{6, QDate(2014, 12, 31), "I", "S", 700, 0};
    fx::Row otherCompany{7, QDate(2024, 3, 15), "C", "N", 0, 25};
    otherCompany.empresa = 2;
    kinds << otherCompany;
    QTest::newRow("transfers, opening balance, other company")
        << kinds << QStringList{"2", "7", "3"}
        << valuesOf("1.700,00", "0,00", "0,00", "0,00", "1.825,00", "200,00", "75,00");
    QTest::newRow("negative final balance")
        << (base() << fx::Row{4, QDate(2024, 2, 2), "C", "S", 0, 5000}) << QStringList{"2", "3"}
        << valuesOf("-4.000,00", "0,00", "0,00", "0,00", "-3.850,00", "200,00", "50,00");
}

void TestForecastReport::balancesAroundThePeriod()
{
    QFETCH(QList<fx::Row>, rows);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, expected);
    fx::insertRows(rows);
    const fx::Printed p = fx::printWindow(FRrelatfluxo, "01/03/24", "31/03/24");
    QCOMPARE(p.errors, QStringList());
    QCOMPARE(p.problems, QStringList());
    QVERIFY(p.report);
    QCOMPARE(values(*p.report), expected);
    QCOMPARE(fx::texts(*p.report, "Numero"), listed);
    QCOMPARE(fx::texts(*p.report, "Inicial"), QStringList{"01/03/24"});
    QCOMPARE(fx::texts(*p.report, "Final"), QStringList{"31/03/24"});
    QCOMPARE(fx::texts(*p.report, "Titulo"), QStringList{"Relatório FLUXO DE CAIXA - PREVISTO"});
}

void TestForecastReport::openItemsGroupedByDay()
{
    fx::insertRows({{11, QDate(2024, 3, 12), "C", "N", 0, 40.5},
                    {10, QDate(2024, 3, 12), "C", "N", 1234.5, 0},
                    {12, QDate(2024, 3, 20), "C", "N", 0, 9},
                    {13, QDate(2024, 3, 15), "C", "S", 777, 0}}); // settled: not an open item
    const fx::Printed p = fx::printWindow(FRrelatfluxo, "01/03/24", "31/03/24");
    QVERIFY(p.report);
    QStringList got = fx::trace(*p.report, {"Legenda", "Numero", "DataLinha", "Receber", "Pagar", "RotuloTotalDia",
                                            "TotalDiaReceber", "TotalDiaPagar", "TotalReceber", "TotalPagar"});
    // Rows of one day come in no particular order; put the first day's two rows by number.
    const int first = got.indexOf("Numero:10");
    const int second = got.indexOf("Numero:11");
    QVERIFY(first > 0 && second > 0);
    if (second < first) // the two rows of four items are adjacent: swap them
        got = got.mid(0, second) + got.mid(first, 4) + got.mid(second, 4) + got.mid(first + 4);
    QCOMPARE(got, (QStringList{"Legenda:12/03/2024",
                               "Numero:10", "DataLinha:12.03.2024", "Receber:1.234,50", "Pagar:0,00",
                               "Numero:11", "DataLinha:12.03.2024", "Receber:0,00", "Pagar:40,50",
                               "RotuloTotalDia:Total do DIA", "TotalDiaReceber:1.234,50", "TotalDiaPagar:40,50",
                               "Legenda:20/03/2024",
                               "Numero:12", "DataLinha:20.03.2024", "Receber:0,00", "Pagar:9,00",
                               "RotuloTotalDia:Total do DIA", "TotalDiaReceber:0,00", "TotalDiaPagar:9,00",
                               "TotalReceber:1.234,50", "TotalPagar:49,50"}));
    // Each day's caption is followed by its headings.
    QCOMPARE(fx::texts(*p.report, "CabecalhoNome"), QStringList(2, "Credor/Fornecedor"));
    QCOMPARE(fx::texts(*p.report, "RotuloPagarAnterior"),
             QStringList{"Contas Pagar     (ABERTO) Anterior ao Período Selecionado"});
    QCOMPARE(fx::texts(*p.report, "RotuloSaldoTitulos"),
             QStringList{"Saldo Títulos      (ABERTO) Anterior ao Período Selecionado"});
}

void TestForecastReport::badPeriodStopsBetweenQueries_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QList<bool>>("opened"); // the three sum queries
    QTest::newRow("start not a date") << "32/03/24" << "31/03/24" << QList<bool>{true, false, false};
    QTest::newRow("end not a date") << "01/03/24" << "  /  /  " << QList<bool>{true, true, false};
}

void TestForecastReport::badPeriodStopsBetweenQueries()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QList<bool>, opened);
    fx::insertRows(base());
    dialogs::ScopedDialogScript script;
    const fx::Printed p = fx::printWindow(FRrelatfluxo, ini, fim, {}, &script);
    QCOMPARE(p.modals, 0);
    QVERIFY(!p.report);
    QCOMPARE(p.errors.size(), 1);
    QCOMPARE((QList<bool>{FRrelatfluxo->QRsaldoanterior->active(), FRrelatfluxo->QRperiodoanterior->active(),
                          FRrelatfluxo->QRmovimentoperiodo->active()}),
             opened);
    QVERIFY(!FRrelatfluxo->ibqRelatoriofluxo->active());
    QCOMPARE(script.unusedScript(), 1); // the preview driver was never needed

    // The window stays usable: the next print starts from the beginning.
    const fx::Printed again = fx::printWindow(FRrelatfluxo, "01/03/24", "31/03/24");
    QVERIFY(again.report);
    QCOMPARE(fx::texts(*again.report, "Saldofinal"), QStringList{"1.150,00"});
}

QTEST_MAIN(TestForecastReport)
#include "tst_forecastreport.moc"
