/*
 * Implements the account-movements report on the ReportWindow frame. A lookup of accounts from
 * DScontas sits above the period. Printing computes the account's balance before the period and
 * its totals within it through accountstatement, puts the period and both balances into the
 * template's memos, opens the listing and previews. Of the three queries, only the listing feeds
 * the template, through frxDBDataset1.
 */
#include "reports/unrelatcaixa.h"

#include "data/accountstatement.h"
#include "data/undatamodule1.h"
#include "db/dataset.h"
#include "dialogs/dialogs.h"
#include "forms/dblookupcombo.h"
#include "forms/edits.h"
#include "report/datasetview.h"
#include "report/model.h"
#include "text/systext.h"

#include <QLabel>

TFRrelatcaixa *FRrelatcaixa = nullptr;

TFRrelatcaixa::TFRrelatcaixa(QWidget *parent)
    : ReportWindow(QStringLiteral("Relatório de Movimentação de Contas"), parent)
{
    setObjectName(QStringLiteral("FRrelatcaixa"));
    QRsaldoanterior = makeQuery(QStringLiteral("QRsaldoanterior"));
    qrtotal2 = makeQuery(QStringLiteral("qrtotal2"));
    ibqRelatorio = makeQuery(QStringLiteral("ibqRelatorio"));
    frxDBDataset1 = std::make_unique<report::DatasetView>(ibqRelatorio, QStringLiteral("frxDBDataset1"));
    frpRelatorio = loadTemplate(QStringLiteral(":/reports/relatcaixa.xml"));
    frpRelatorio->addDataView(frxDBDataset1.get());
    buildLayout();
}

TFRrelatcaixa::~TFRrelatcaixa() = default;

void TFRrelatcaixa::buildLayout()
{
    // The account goes above the period: the period fields move down into the free band.
    QWidget *b = body();
    Label1 = new QLabel(QStringLiteral("Escolha a Conta para o Relatório"), b);
    // Same font as the period labels.
    Label1->setFont(Label3->font());
    Label1->setGeometry(40, 76, 560, 20);
    DBcontas = DBLookupCombo::create(b, QStringLiteral("DBcontas"), nullptr, QString(), DataModule1->DScontas,
                                     QStringLiteral("CONTA"), QRect(40, 98, 560, 30));
    // With kFreeTop at 150, the period labels land at 166 and the fields at 188, below the account
    // combo at 98.
    Label3->move(40, kFreeTop + 16);
    medtini->move(40, kFreeTop + 38);
    Label4->move(220, kFreeTop + 16);
    medtfim->move(220, kFreeTop + 38);
    // Tab runs start date, end date, then the account combo.
    QWidget::setTabOrder(medtini, medtfim);
    QWidget::setTabOrder(medtfim, DBcontas);
}

void TFRrelatcaixa::FormShow()
{
    ReportWindow::FormShow();
    // An open list keeps the SQL, order and row the previous window left.
    db::Dataset *contas = DataModule1->contas;
    // The list is opened only when it is closed, so its current row survives.
    if (!contas->active())
        contas->open();
    // Preselects the account on the shared list's current row.
    DBcontas->setValue(DataModule1->contasCONTA->value());
    DBcontas->setFocus();
}

void TFRrelatcaixa::BTimprimirClick()
{
    const QString conta = DBcontas->displayText();
    // An empty choice stops before any query runs.
    if (conta.isEmpty()) {
        dialogs::showMessage(QStringLiteral("Escolha uma das contas para o Relatório"));
        return;
    }

    const double saldoAnterior = accountstatement::openPreviousBalance(*QRsaldoanterior, conta, periodStart());
    const accountstatement::Totals totais =
        accountstatement::openTotals(*qrtotal2, conta, periodStart(), periodEnd());
    // Entries 500, previous balance 100 and exits 200 give a final balance of 400.
    const double saldoFinal = totais.entradas + saldoAnterior - totais.saidas;

    setParameters(*frpRelatorio, {{QStringLiteral("Inicial"), medtini->text()},
                                  {QStringLiteral("Final"), medtfim->text()},
                                  {QStringLiteral("Saldoanterior"), systext::formatMoney(saldoAnterior)},
                                  {QStringLiteral("Saldofinal"), systext::formatMoney(saldoFinal)}});

    accountstatement::openListing(*ibqRelatorio, conta, periodStart(), periodEnd());

    preview(*frpRelatorio);
}

void TFRrelatcaixa::releasePrint()
{
    // Only the listing is closed here; the balance and totals queries keep their last rows.
    frpRelatorio->clearPrepared();
    ibqRelatorio->close();
}
