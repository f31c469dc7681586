/*
 * Builds the cash-flow forecast from the caixa postings. Three aggregate queries give the balance
 * now, the open items due before the period and the open movement within it, and a fourth feeds
 * the report's detail rows with the period's open postings in date order. BTimprimirClick fills
 * the report's parameters from the aggregates, reopens the detail query with the period's dates
 * and shows the preview. releasePrint drops the prepared pages and closes the detail query.
 */
#include "reports/unrelatfluxo.h"

#include "data/ledgertotals.h"
#include "db/dataset.h"
#include "forms/edits.h"
#include "report/datasetview.h"
#include "report/model.h"
#include "text/systext.h"

TFRrelatfluxo *FRrelatfluxo = nullptr;

TFRrelatfluxo::TFRrelatfluxo(QWidget *parent)
    : ReportWindow(QStringLiteral("Relatório de Fluxo de Caixa"), parent)
{
    setObjectName(QStringLiteral("FRrelatfluxo"));
    QRsaldoanterior = makeQuery(QStringLiteral("QRsaldoanterior"));
    QRperiodoanterior = makeQuery(QStringLiteral("QRperiodoanterior"));
    QRmovimentoperiodo = makeQuery(QStringLiteral("QRmovimentoperiodo"));
    ibqRelatoriofluxo = makeQuery(QStringLiteral("ibqRelatoriofluxo"));
    // Only the detail query has fixed SQL; the three aggregate queries get their text anew at each
    // print.
    rewriteSql(*ibqRelatoriofluxo, {QStringLiteral("select * from caixa"),
                                    QStringLiteral("where (datacaixa>=:pini and datacaixa<=:pfim) and pagamento=:pag"),
                                    QStringLiteral("Order by  datacaixa")});
    DBrelatoriofluxo = std::make_unique<report::DatasetView>(ibqRelatoriofluxo, QStringLiteral("frxDBDataset1"));
    frpRelatoriofluxo = loadTemplate(QStringLiteral(":/reports/relatfluxo.xml"));
    frpRelatoriofluxo->addDataView(DBrelatoriofluxo.get());
}

TFRrelatfluxo::~TFRrelatfluxo() = default;

void TFRrelatfluxo::FormShow()
{
    ReportWindow::FormShow();
    // Runs after the base window's own showing steps, so those happen first.
    medtini->setFocus();
}

void TFRrelatfluxo::BTimprimirClick()
{
    // Every settled posting of every account, whatever its date: the ledger's per-month
    // totals hold them all.
    rewriteSql(*QRsaldoanterior, ledgertotals::sumsOfAll(QStringLiteral("(sum(entrada)-sum(saida))saldoanterior"),
                                                         QStringLiteral("pagamento=:pag")));
    // "S" picks settled postings, so this is the balance the accounts hold now, not at the period
    // start.
    QRsaldoanterior->paramByName(QStringLiteral("pag")).setAsString(QStringLiteral("S"));
    QRsaldoanterior->open();
    const double saldoAtual = floatOf(*QRsaldoanterior, QStringLiteral("saldoanterior"));

    rewriteSql(*QRperiodoanterior,
               ledgertotals::sumsBefore(QStringLiteral("sum(entrada)receberanterior,sum(saida)pagaranterior"),
                                        QStringLiteral("pagamento=:pag")));
    // The parameters are looked up by name in the SQL just set, so they are filled only after
    // rewriteSql; dtvence1 is the cut-off date that sumsBefore's text must name.
    QRperiodoanterior->paramByName(QStringLiteral("dtvence1")).setAsDate(periodStart());
    QRperiodoanterior->paramByName(QStringLiteral("pag")).setAsString(QStringLiteral("N"));
    QRperiodoanterior->open();
    const double receberAnterior = floatOf(*QRperiodoanterior, QStringLiteral("receberanterior"));
    const double pagarAnterior = floatOf(*QRperiodoanterior, QStringLiteral("pagaranterior"));

    rewriteSql(*QRmovimentoperiodo, {QStringLiteral("select sum(entrada)receber,sum(saida)pagar from CAIXA"),
                                     QStringLiteral("where (datacaixa>=:dtvence1) and (datacaixa<=:dtvence2) "
                                                    "and pagamento=:pag")});
    QRmovimentoperiodo->paramByName(QStringLiteral("dtvence1")).setAsDate(periodStart());
    QRmovimentoperiodo->paramByName(QStringLiteral("dtvence2")).setAsDate(periodEnd());
    QRmovimentoperiodo->paramByName(QStringLiteral("pag")).setAsString(QStringLiteral("N"));
    // Open postings from the period start to its end, both inclusive. For example, a current
    // balance of 1000.00 with 300.00 to receive and 450.00 to pay gives a final balance of 1000 +
    // (300 - 450) = 850.00.
    QRmovimentoperiodo->open();
    // The items already due before the period are not part of the final balance.
    const double saldoFinal = saldoAtual + (floatOf(*QRmovimentoperiodo, QStringLiteral("receber"))
                                            - floatOf(*QRmovimentoperiodo, QStringLiteral("pagar")));

    // The dates reach the report as typed, while the queries use periodStart and periodEnd.
    // Saldotituloanterior nets the overdue items: 200.00 receivable and 500.00 payable give
    // -300.00.
    setParameters(*frpRelatoriofluxo,
                  {{QStringLiteral("Inicial"), medtini->text()},
                   {QStringLiteral("Final"), medtfim->text()},
                   {QStringLiteral("Saldoinicial"), systext::formatMoney(saldoAtual)},
                   {QStringLiteral("Saldofinal"), systext::formatMoney(saldoFinal)},
                   {QStringLiteral("Receberanterior"), systext::formatMoney(receberAnterior)},
                   {QStringLiteral("Pagaranterior"), systext::formatMoney(pagarAnterior)},
                   {QStringLiteral("Saldotituloanterior"), systext::formatMoney(receberAnterior - pagarAnterior)}});

    // Closed before its parameters change, so that open runs with this print's period even if an
    // earlier print left it open.
    ibqRelatoriofluxo->close();
    ibqRelatoriofluxo->paramByName(QStringLiteral("pini")).setAsDate(periodStart());
    ibqRelatoriofluxo->paramByName(QStringLiteral("pfim")).setAsDate(periodEnd());
    ibqRelatoriofluxo->paramByName(QStringLiteral("pag")).setAsString(QStringLiteral("N"));
    ibqRelatoriofluxo->open();

    preview(*frpRelatoriofluxo);
}

void TFRrelatfluxo::releasePrint()
{
    // Undoes what BTimprimirClick prepared: the built pages and the open detail rows.
    frpRelatoriofluxo->clearPrepared();
    ibqRelatoriofluxo->close();
}
