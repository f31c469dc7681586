/*
 * Implements the shared listing window. The constructor makes one read-only query, one dataset
 * view and one template per ordering, and patches each template's title, amount heading and amount
 * column from the ListingConfig. The ordering buttons only record `ordem` and enlarge the chosen
 * button. BTimprimirClick picks the query, template and ORDER BY matching `ordem`, fills the
 * period memos, rewrites the query's SQL with the config's row condition and settled flag, opens
 * it and previews. Hiding the window drops the prepared pages of all three templates and closes
 * all three queries.
 */
#include "reports/listingreportwindow.h"

#include "data/undatamodule1.h"
#include "db/dataset.h"
#include "forms/buttons.h"
#include "forms/edits.h"
#include "report/datasetview.h"
#include "report/model.h"

namespace {

// Every view carries this one user name, so the field references written into the templates
// resolve to whichever query feeds that template.
const QString kUserName = QStringLiteral("frxDBdata");

// The memos of the shared templates that carry the amount column.
const char *const kAmountMemo = "Valor";
// Each of these memos gets the same SUM of the amount column over MasterData1.
const char *const kSumMemos[] = {"TotalGrupo", "TotalSubplano", "TotalPlano", "TotalGeral"};

} // namespace

ListingReportWindow::ListingReportWindow(const ListingConfig &config, const QString &objectName,
                                         QWidget *parent)
    : ReportWindow(config.windowTitle, parent), m_config(config), ordem(QStringLiteral("data"))
{
    setObjectName(objectName);
    db::Connection *connection = &DataModule1->Datamodule1;
    ibqRelatoriodata = new db::ReadOnlyQuery(connection, QStringLiteral("ibqRelatoriodata"), this);
    ibqRelatorionome = new db::ReadOnlyQuery(connection, QStringLiteral("ibqRelatorionome"), this);
    ibqRelatorioplano = new db::ReadOnlyQuery(connection, QStringLiteral("ibqRelatorioplano"), this);
    // The views are declared after the queries and before the reports. On destruction the reports
    // go first, then the views, and the queries, children of this window, only after both.
    frxDBrelatoriodata = std::make_unique<report::DatasetView>(ibqRelatoriodata, kUserName);
    frxDBrelatorionome = std::make_unique<report::DatasetView>(ibqRelatorionome, kUserName);
    frxDBrelatorioplano = std::make_unique<report::DatasetView>(ibqRelatorioplano, kUserName);

    frpRelatoriodata = loadListingTemplate(QStringLiteral(":/reports/listing_data.xml"), QStringLiteral(" - por Data"));
    frpRelatorionome = loadListingTemplate(QStringLiteral(":/reports/listing_nome.xml"), QStringLiteral(" - por Nome"));
    frpRelatorioplano = loadListingTemplate(QStringLiteral(":/reports/listing_plano.xml"),
                                            QStringLiteral(" - por Plano de Conta"));
    // Each template gets only its own ordering's view.
    frpRelatoriodata->addDataView(frxDBrelatoriodata.get());
    frpRelatorionome->addDataView(frxDBrelatorionome.get());
    frpRelatorioplano->addDataView(frxDBrelatorioplano.get());

    buildLayout();
}

ListingReportWindow::~ListingReportWindow() = default;

std::unique_ptr<report::Report> ListingReportWindow::loadListingTemplate(const QString &resourcePath,
                                                                         const QString &titleSuffix)
{
    std::unique_ptr<report::Report> r = loadTemplate(resourcePath);
    // For the expenses window, the date template's title becomes "Relatório de Despesas - por
    // Data".
    const QString title = m_config.reportTitle + titleSuffix;
    r->documentName = title;
    r->setMemoText(QStringLiteral("Titulo"), title);
    r->setMemoText(QStringLiteral("CabecalhoValor"), m_config.amountHeading);
    // With amountField "SAIDA", `field` reads frxDBdata."SAIDA". The amount memo shows
    // [frxDBdata."SAIDA"], and each sum memo shows [SUM(<frxDBdata."SAIDA">,MasterData1)].
    const QString field = QStringLiteral("%1.\"%2\"").arg(kUserName, m_config.amountField);
    r->setMemoDataField(QLatin1String(kAmountMemo), m_config.amountField, kUserName);
    r->setMemoExpression(QLatin1String(kAmountMemo), QStringLiteral("[%1]").arg(field));
    for (const char *sum : kSumMemos)
        r->setMemoExpression(QLatin1String(sum), QStringLiteral("[SUM(<%1>,MasterData1)]").arg(field));
    return r;
}

void ListingReportWindow::buildLayout()
{
    BTdata = makeActionButton(QStringLiteral("Classificar por DATA"), QStringLiteral("BTdata"), 14);
    BTdata->setGeometry(40, 170, 560, 50);
    BTdata->setOnClick([this] { BTdataClick(); });
    BTnome = makeActionButton(QStringLiteral("Classificar por NOME"), QStringLiteral("BTnome"), 10);
    BTnome->setGeometry(40, 240, 560, 50);
    BTnome->setOnClick([this] { BTnomeClick(); });
    BTplano = makeActionButton(QStringLiteral("Classificar por Plano de Contas"), QStringLiteral("BTplano"), 10);
    BTplano->setGeometry(40, 310, 560, 50);
    BTplano->setOnClick([this] { BTplanoClick(); });
}

void ListingReportWindow::FormShow()
{
    ReportWindow::FormShow();
    BTdataClick(); // every show starts with the ordering by date
}

void ListingReportWindow::releasePrint()
{
    // All three are released whatever `ordem` is, since any of them may hold an earlier print.
    for (report::Report *r : {frpRelatoriodata.get(), frpRelatorionome.get(), frpRelatorioplano.get()})
        r->clearPrepared();
    for (db::ReadOnlyQuery *q : {ibqRelatoriodata, ibqRelatorionome, ibqRelatorioplano})
        q->close();
}

void ListingReportWindow::BTdataClick() { escolherOrdem(QStringLiteral("data"), BTdata); }
void ListingReportWindow::BTnomeClick() { escolherOrdem(QStringLiteral("nome"), BTnome); }
void ListingReportWindow::BTplanoClick() { escolherOrdem(QStringLiteral("plano"), BTplano); }

void ListingReportWindow::escolherOrdem(const QString &novaOrdem, LabelButton *clicked)
{
    ordem = novaOrdem;
    // Every button is reset to white text at 10 points, then the clicked one gets 14, so exactly
    // one ordering looks chosen.
    for (LabelButton *b : {BTdata, BTnome, BTplano}) {
        b->setFontColor(Qt::white);
        QFont f = b->font();
        f.setPointSize(b == clicked ? 14 : 10);
        b->setFont(f);
    }
    // Focus returns to the start date, ready for the period to be typed.
    medtini->setFocus();
}

void ListingReportWindow::BTimprimirClick()
{
    db::ReadOnlyQuery *listing;
    report::Report *relatorio;
    QString orderBy;
    // Any `ordem` other than "data" or "nome" falls to the plan ordering.
    if (ordem == QLatin1String("data")) {
        listing = ibqRelatoriodata;
        relatorio = frpRelatoriodata.get();
        orderBy = QStringLiteral("order by datacaixa");
    } else if (ordem == QLatin1String("nome")) {
        listing = ibqRelatorionome;
        relatorio = frpRelatorionome.get();
        orderBy = QStringLiteral("order by nome, datacaixa");
    } else {
        listing = ibqRelatorioplano;
        relatorio = frpRelatorioplano.get();
        orderBy = QStringLiteral("order by planodecontas, planodecontas2, datacaixa");
    }

    // The template's Inicial and Final memos show the period exactly as typed.
    setParameters(*relatorio, {{QStringLiteral("Inicial"), medtini->text()},
                               {QStringLiteral("Final"), medtfim->text()}});

    // The query is closed before its SQL is cleared and rewritten.
    listing->close();
    listing->sqlClear();
    listing->sqlAdd(QStringLiteral("SELECT * from caixa"));
    // The row condition is pasted into the text, not bound: with "saida>0" the line reads "... and
    // TIPOLANCAMENTO=:tip and saida>0 and pagamento=:pag".
    listing->sqlAdd(QStringLiteral("where (datacaixa>=:pini and datacaixa<=:pfim) and TIPOLANCAMENTO=:tip and %1 "
                                   "and pagamento=:pag")
                        .arg(m_config.rowCondition));
    listing->sqlAdd(orderBy);
    // A period text that is not a date stops the print here, with the listing closed.
    listing->paramByName(QStringLiteral("Pini")).setAsDate(periodStart());
    listing->paramByName(QStringLiteral("Pfim")).setAsDate(periodEnd());
    listing->paramByName(QStringLiteral("pag")).setAsString(m_config.pag);
    // Every listing is limited to rows whose TIPOLANCAMENTO is "C".
    listing->paramByName(QStringLiteral("tip")).setAsString(QStringLiteral("C"));
    listing->open();

    // The query is open with its new rows before the preview prepares the report.
    preview(*relatorio);
}
