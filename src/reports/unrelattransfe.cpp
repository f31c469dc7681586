/*
 * Lists the transfer postings of a period. The constructor fixes a query over caixa, filtered by
 * date range and posting type, and binds it to the report template. BTimprimirClick sets the
 * period and company name, reruns the query with type "T" and shows the preview. releasePrint
 * drops the pages and closes the query.
 */
#include "reports/unrelattransfe.h"

#include "data/undatamodule1.h"
#include "db/dataset.h"
#include "forms/edits.h"
#include "report/datasetview.h"
#include "report/model.h"

TFRrelattransfe *FRrelattransfe = nullptr;

TFRrelattransfe::TFRrelattransfe(QWidget *parent)
    : ReportWindow(QStringLiteral("Relatório de Transferência Entre Contas"), parent)
{
    setObjectName(QStringLiteral("FRrelattransfe"));
    ibqRelatorio = makeQuery(QStringLiteral("ibqRelatorio"));
    // Rows are ordered by date and then by id_caixa, so postings of the same day always come out
    // in a fixed order.
    rewriteSql(*ibqRelatorio, {QStringLiteral("select * from caixa"),
                               QStringLiteral("where (Datacaixa>=:pini and Datacaixa<=:pfim)  and tipolancamento=:tp "),
                               QStringLiteral("Order by datacaixa, id_caixa"), QString()});
    frxDBDataset1 = std::make_unique<report::DatasetView>(ibqRelatorio, QStringLiteral("frxDBDataset1"));
    frpRelatorio = loadTemplate(QStringLiteral(":/reports/relattransfe.xml"));
    frpRelatorio->addDataView(frxDBDataset1.get());
}

TFRrelattransfe::~TFRrelattransfe() = default;

void TFRrelattransfe::FormShow()
{
    ReportWindow::FormShow();
    // The shared accounts dataset gets fresh SQL and is reopened each time the window shows; the
    // code breaks ties between accounts with equal names.
    rewriteSql(*DataModule1->contas, {QStringLiteral("SELECT * FROM CONTAS"), QStringLiteral("ORDER BY CONTA COLLATE UNICODE, CODIGOCONTA")});
    DataModule1->contas->open();
}

void TFRrelattransfe::BTimprimirClick()
{
    // This window neither opens nor moves the company dataset: the users and company
    // windows do, and until then the name is blank.
    db::Dataset *empresas = DataModule1->empresas;
    // The field is read only while the dataset is active; otherwise the report gets an empty
    // string.
    const QString empresa = empresas->active() ? DataModule1->empresasNOMELOJA->asString() : QString();

    setParameters(*frpRelatorio, {{QStringLiteral("Inicial"), medtini->text()},
                                  {QStringLiteral("Final"), medtfim->text()},
                                  {QStringLiteral("Empresa"), empresa}});

    // Closed before the new parameters, so open runs with this print's period; "T" keeps only
    // transfer postings.
    ibqRelatorio->close();
    ibqRelatorio->paramByName(QStringLiteral("pini")).setAsDate(periodStart());
    ibqRelatorio->paramByName(QStringLiteral("pfim")).setAsDate(periodEnd());
    ibqRelatorio->paramByName(QStringLiteral("tp")).setAsString(QStringLiteral("T"));
    ibqRelatorio->open();

    preview(*frpRelatorio);
}

void TFRrelattransfe::releasePrint()
{
    // Clears the built pages and the open rows, so the next print prepares them again.
    frpRelatorio->clearPrepared();
    ibqRelatorio->close();
}
