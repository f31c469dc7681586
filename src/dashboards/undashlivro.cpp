/*
 * Shows one account's postings for a month as a day-by-day ledger, with a running balance that
 * starts from the balance before the month, and prints that month as a report. FormShow reopens
 * the accounts and picks the first; iniciarpainel resets to the current month before calcular
 * fills the grid. A month label, the year arrows or a change of account move datapainel and
 * recompute. mesdadata derives mes, ano, dias, primeirodia and ultimodia from datapainel, and
 * calcular reads those values together with DBconta's text. Cells and setCells address the grid
 * with row 0 as the column heading and rows 1 to 31 as the days.
 */
#include "dashboards/undashlivro.h"

#include "dashboards/calendardates.h"
#include "dashboards/dashlook.h"
#include "data/accountstatement.h"
#include "data/ledgertotals.h"
#include "data/undatamodule1.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/windowlook.h"
#include "forms/dblookupcombo.h"
#include "forms/focusflow.h"
#include "report/datasetview.h"
#include "report/dialogpreview.h"
#include "report/loader.h"
#include "report/model.h"
#include "text/systext.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

TFRdashlivro *FRdashlivro = nullptr;

// Outside any namespace, as Qt's resource initialiser must be.
static void initDashboardTemplates()
{
    // A static flag makes the resource register once, however many windows are built. The
    // constructor calls this before loading the report from its resource path.
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(dashboards);
        done = true;
    }
}

namespace {

// The month labels, January first; the handler's month name is the caption in capitals.
struct RotuloMes {
    const char *nome;
    const char *legenda;
};
const RotuloMes kMeses[12] = {
    {"LBjaneiro", "Janeiro"},   {"LBfevereiro", "Fevereiro"}, {"LBmarco", "Março"},
    {"LBabril", "Abril"},       {"LBmaio", "Maio"},           {"LBjunho", "Junho"},
    {"LBjulho", "Julho"},       {"LBagosto", "Agosto"},       {"LBsetembro", "Setembro"},
    {"LBoutubro", "Outubro"},   {"LBnovembro", "Novembro"},   {"LBdezembro", "Dezembro"},
};

// nomeDoMes(3) gives MARÇO, and prefixoDoMes(3) gives 01/03/, with the month padded to two digits
// and the year text still to follow.
QString nomeDoMes(int m) { return QString::fromUtf8(kMeses[m - 1].legenda).toUpper(); }
QString prefixoDoMes(int m) { return QStringLiteral("01/%1/").arg(m, 2, 10, QLatin1Char('0')); }

const int kCinza = 8421504;
const int kEscuro = 3355443;
const int kLinhas = 32; // the heading and days 1 to 31
const int kAlturaLinha = 16;
const int kAlturaCabecalho = 20;

// Zero and negative sums both show as 0,00.
QString valorOuZero(double v) { return v > 0 ? systext::formatMoney(v) : QStringLiteral("0,00"); }

} // namespace

TFRdashlivro::TFRdashlivro(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRdashlivro"));
    setTitle(QStringLiteral("MOVIMENTAÇÃO DE CONTAS"));
    buildLayout();
    initDashboardTemplates();
    report::connectPreviewHooks();
    qrtotal2 = new db::ReadOnlyQuery(&DataModule1->Datamodule1, QStringLiteral("qrtotal2"), this);
    ibqRelatorio = new db::ReadOnlyQuery(&DataModule1->Datamodule1, QStringLiteral("ibqRelatorio"), this);
    frxDBDataset1 = std::make_unique<report::DatasetView>(ibqRelatorio, QStringLiteral("frxDBDataset1"));
    frpRelatorio = report::loadReport(QStringLiteral(":/dashboards/dashlivro.xml"));
    frpRelatorio->addDataView(frxDBDataset1.get());
}

TFRdashlivro::~TFRdashlivro() = default;

void TFRdashlivro::buildLayout()
{
    // 674 high at Top 90: the whole window, the 31 days and the totals below them, fits a
    // screen 768 high. Hence the account, the year and the previous balance share one line.
    const int colunaLargura = 170;
    const int gx = 56;
    const int yMeses = 6, yConta = 36, yGrade = 70;
    // 20 + 31 * 16 + 4 = 520, so the totals sit at 598, and the window is 40 + 598 + 36 = 674
    // high.
    const int alturaGrade = kAlturaCabecalho + (kLinhas - 1) * kAlturaLinha + 4;
    const int yTotais = yGrade + alturaGrade + 8;
    setFixedSize(800, 40 + yTotais + 36);
    dashlook::paintBody(this);
    titlePanel()->setObjectName(QStringLiteral("Panel1"));
    Image2 = closeIcon();
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setOnClick([this] { Image2Click(); });
    QWidget *b = body();

    auto rotulo = [&](const QString &nome, const QString &texto, const QRect &at, Qt::Alignment a) {
        return dashlook::boldLabel(b, nome, texto, at, a, tcolor(kEscuro));
    };

    for (int m = 1; m <= 12; ++m) {
        auto *l = new LabelButton(QString::fromUtf8(kMeses[m - 1].legenda), b);
        l->setObjectName(QString::fromLatin1(kMeses[m - 1].nome));
        l->setAlignment(Qt::AlignCenter);
        l->setColor(tcolor(kCinza));
        l->setFontColor(Qt::white);
        // Twelve labels, 64 wide and 66 apart from x 4; the last ends at 794, inside the 800
        // width.
        l->setGeometry(4 + (m - 1) * 66, yMeses, 64, 24);
        // Each label passes its own month number, captured by value.
        l->setOnClick([this, m] { mesClick(m); });
        LBmes[m - 1] = l;
    }

    rotulo(QStringLiteral("LBconta"), QStringLiteral("Conta"), QRect(gx, yConta, 50, 26), Qt::AlignLeft);
    DBconta = DBLookupCombo::create(b, QStringLiteral("DBconta"), nullptr, QString(), DataModule1->DScontas,
                                    QStringLiteral("CONTA"), QRect(gx + 52, yConta, 250, 26));
    DBconta->setOnChange([this] { DBcontaChange(); });

    BTanterior = new LabelButton(QString(), b);
    BTanterior->setObjectName(QStringLiteral("BTanterior"));
    BTanterior->setPixmap(dashlook::arrow(true, 26));
    BTanterior->setGeometry(370, yConta, 26, 26);
    BTanterior->setOnClick([this] { BTanteriorClick(); });
    EDano = new QLineEdit(b);
    EDano->setObjectName(QStringLiteral("EDano"));
    EDano->setReadOnly(true);
    EDano->setAlignment(Qt::AlignCenter);
    EDano->setGeometry(398, yConta, 64, 26);
    forms::setTabStop(EDano, false);
    BTproximo = new LabelButton(QString(), b);
    BTproximo->setObjectName(QStringLiteral("BTproximo"));
    BTproximo->setPixmap(dashlook::arrow(false, 26));
    BTproximo->setGeometry(464, yConta, 26, 26);
    BTproximo->setOnClick([this] { BTproximoClick(); });

    // The previous balance over the SALDO column, where the running balance starts.
    const int saldoDireita = gx + 4 * colunaLargura - 6;
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Saldo Anterior"), QRect(494, yConta, 118, 26), Qt::AlignRight);
    LBsaldoanterior = rotulo(QStringLiteral("LBsaldoanterior"), QStringLiteral("0,00"),
                             QRect(614, yConta, saldoDireita - 614, 26), Qt::AlignRight);

    // 31 table rows for the days. The header row holds the column headings and is reached as row 0
    // by Cells and setCells.
    StringGrid1 = new QTableWidget(kLinhas - 1, 4, b);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->verticalHeader()->hide();
    // Every day on screen at once: the grid has no scroll bars.
    StringGrid1->verticalHeader()->setMinimumSectionSize(kAlturaLinha);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kAlturaLinha);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->horizontalHeader()->setFixedHeight(kAlturaCabecalho);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int c = 0; c < 4; ++c) {
        StringGrid1->setColumnWidth(c, colunaLargura);
        // The header items exist from here on, so setCells can write row 0 without creating one.
        StringGrid1->setHorizontalHeaderItem(c, new QTableWidgetItem);
    }
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setFocusPolicy(Qt::ClickFocus);
    StringGrid1->setGeometry(gx, yGrade, 4 * colunaLargura + 4, alturaGrade);

    LBtotal = rotulo(QStringLiteral("LBtotal"), QStringLiteral("Totais"), QRect(gx, yTotais, colunaLargura, 24), Qt::AlignLeft);
    Label4 = rotulo(QStringLiteral("Label4"), QStringLiteral("0,00"), QRect(gx + colunaLargura, yTotais, colunaLargura - 6, 24), Qt::AlignRight);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("0,00"), QRect(gx + 2 * colunaLargura, yTotais, colunaLargura - 6, 24), Qt::AlignRight);

    BTimprimir = new LabelButton(QStringLiteral("Imprimir"), b);
    BTimprimir->setObjectName(QStringLiteral("BTimprimir"));
    windowlook::actionLabel(BTimprimir);
    BTimprimir->setGeometry(gx + 3 * colunaLargura + 20, yTotais - 4, colunaLargura - 20, 32);
    BTimprimir->setOnClick([this] { BTimprimirClick(); });

    QRsaldoanterior = new db::ReadOnlyQuery(&DataModule1->Datamodule1, QStringLiteral("QRsaldoanterior"), this);
    qrtotalmes = new db::ReadOnlyQuery(&DataModule1->Datamodule1, QStringLiteral("qrtotalmes"), this);
    qrtotaldia = new db::ReadOnlyQuery(&DataModule1->Datamodule1, QStringLiteral("qrtotaldia"), this);
}

QString TFRdashlivro::Cells(int col, int row) const
{
    // Row 0 reads the header item, and row r reads table row r - 1. A cell that was never written
    // reads as empty text.
    const QTableWidgetItem *item = row == 0 ? StringGrid1->horizontalHeaderItem(col) : StringGrid1->item(row - 1, col);
    return item ? item->text() : QString();
}

void TFRdashlivro::setCells(int col, int row, const QString &text)
{
    if (row == 0) {
        StringGrid1->horizontalHeaderItem(col)->setText(text);
        return;
    }
    QTableWidgetItem *item = StringGrid1->item(row - 1, col);
    if (!item) {
        // Items are created on first write, right-aligned like the headings.
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        StringGrid1->setItem(row - 1, col, item);
    }
    item->setText(text);
}

void TFRdashlivro::FormCreate()
{
    setLeft(220);
    setTop(90);
}

void TFRdashlivro::mesdadata()
{
    // datapainel may be any date of the month to show; only its month and year are used.
    const QDate d = systext::strToDate(datapainel);
    mes = d.month();
    ano = d.year();
    dias = diasdomes(ano, mes);
    primeirodia = systext::dateToStr(QDate(ano, mes, 1));
    ultimodia = systext::dateToStr(QDate(ano, mes, dias));
    // totaldias, the number of day rows that calcular fills, follows the same month length.
    totaldias = dias;
}

void TFRdashlivro::iniciarpainel()
{
    setCells(0, 0, QStringLiteral("DATA"));
    setCells(1, 0, QStringLiteral("ENTRADA"));
    setCells(2, 0, QStringLiteral("SAÍDA"));
    setCells(3, 0, QStringLiteral("SALDO"));
    // Always returns to today's month, whatever month or year was on display.
    datapainel = systext::dateToStr(QDate::currentDate());
    mesdadata();
    cordomes();
    // cordomes greys all twelve labels first, and then only the current month is darkened.
    LBmes[mes - 1]->setColor(tcolor(kEscuro));
    EDano->setText(QString::number(systext::strToDate(datapainel).year()));
}

void TFRdashlivro::cordomes()
{
    for (LabelButton *l : LBmes)
        l->setColor(tcolor(kCinza));
}

void TFRdashlivro::calcular()
{
    const QString conta = DBconta->displayText();
    // datadia walks the month one day at a time, starting from primeirodia.
    datadia = primeirodia;

    QRsaldoanterior->close();
    // Everything before the month, read from the ledger's per-month totals.
    QRsaldoanterior->setSql(
        ledgertotals::sumsBefore(QStringLiteral("(sum(entrada)-sum(saida))saldoant"), QStringLiteral("CONTA=:con")));
    // The text from sumsBefore carries the dtvence1 and con parameters, and the result is inflows
    // minus outflows before the month's first day.
    QRsaldoanterior->paramByName(QStringLiteral("dtvence1")).setAsDate(systext::strToDate(primeirodia));
    QRsaldoanterior->paramByName(QStringLiteral("con")).setAsString(conta);
    QRsaldoanterior->open();
    saldoanteriormes = QRsaldoanterior->fieldByName(QStringLiteral("saldoant"))->asFloat();
    LBsaldoanterior->setText(systext::formatMoney(saldoanteriormes));

    qrtotalmes->close();
    qrtotalmes->sqlClear();
    qrtotalmes->sqlAdd(QStringLiteral("select sum(saida)total,sum(entrada)total2 FROM CAIXA"));
    qrtotalmes->sqlAdd(QStringLiteral("where (datacaixa>=:dtvence1) and (datacaixa<=:dtvence2) and CONTA=:con"));
    qrtotalmes->paramByName(QStringLiteral("dtvence1")).setAsDate(systext::strToDate(primeirodia));
    qrtotalmes->paramByName(QStringLiteral("dtvence2")).setAsDate(systext::strToDate(ultimodia));
    qrtotalmes->paramByName(QStringLiteral("con")).setAsString(conta);
    qrtotalmes->open();
    // Label3, under SAÍDA, shows the month's outflows; Label4, under ENTRADA, shows its inflows.
    Label3->setText(systext::formatMoney(qrtotalmes->fieldByName(QStringLiteral("total"))->asFloat()));
    Label4->setText(systext::formatMoney(qrtotalmes->fieldByName(QStringLiteral("total2"))->asFloat()));

    // Rows past the month's length are cleared (rows 30 and 31 for a 29-day February), so a longer
    // month shown earlier leaves nothing behind.
    for (int k = totaldias + 1; k <= 31; ++k)
        for (int c = 0; c < 4; ++c)
            setCells(c, k, QString());

    double saldo = saldoanteriormes;
    // One query per day, each reopened with that day's date. The running balance adds the day's
    // inflow and subtracts its outflow, so 100 brought forward, 50 in and 30 out gives 120.
    for (int k = 1; k <= totaldias; ++k) {
        qrtotaldia->close();
        qrtotaldia->sqlClear();
        qrtotaldia->sqlAdd(QStringLiteral("select datacaixa, sum(saida)total,sum(entrada)total2 FROM CAIXA"));
        qrtotaldia->sqlAdd(QStringLiteral("where (datacaixa=:dtvence1) and conta=:con"));
        qrtotaldia->sqlAdd(QStringLiteral("group by datacaixa"));
        qrtotaldia->paramByName(QStringLiteral("dtvence1")).setAsDate(systext::strToDate(datadia));
        qrtotaldia->paramByName(QStringLiteral("con")).setAsString(conta);
        qrtotaldia->open();
        // A day without postings has no row: both sums read 0.
        const bool temLinha = !qrtotaldia->isEmpty();
        const double total = temLinha ? qrtotaldia->fieldByName(QStringLiteral("total"))->asFloat() : 0;
        const double total2 = temLinha ? qrtotaldia->fieldByName(QStringLiteral("total2"))->asFloat() : 0;
        setCells(0, k, datadia);
        setCells(1, k, valorOuZero(total2));
        setCells(2, k, valorOuZero(total));
        saldo = total2 + saldo - total;
        setCells(3, k, systext::formatMoney(saldo));
        // Advanced last, so the next pass queries the following day.
        datadia = systext::dateToStr(systext::strToDate(datadia).addDays(1));
    }
}

void TFRdashlivro::escolheromes()
{
    // Only a matching name sets dataescolhida; with no match, it keeps its previous value.
    for (int m = 1; m <= 12; ++m)
        if (mesescolhido == nomeDoMes(m))
            dataescolhida = prefixoDoMes(m) + EDano->text();
    primeirodia = dataescolhida;
    datadia = primeirodia;
    calcular();
}

void TFRdashlivro::mesClick(int m)
{
    // The clicked month, in the year shown in EDano, becomes datapainel; mesdadata then sets the
    // month's length and bounds, which calcular reads by way of escolheromes.
    datapainel = prefixoDoMes(m) + EDano->text();
    mesdadata();
    cordomes();
    mesescolhido = nomeDoMes(m);
    escolheromes();
    // Darkened after cordomes has greyed every label, so only the clicked month stays dark.
    LBmes[m - 1]->setColor(tcolor(kEscuro));
}

void TFRdashlivro::mudarano(int passo)
{
    // 29 February steps to 28 February.
    datapainel = systext::dateToStr(systext::strToDate(datapainel).addYears(passo));
    mesdadata();
    datadia = primeirodia;
    calcular();
    // EDano follows datapainel's new year, which later month clicks read.
    EDano->setText(QString::number(systext::strToDate(datapainel).year()));
}

void TFRdashlivro::BTanteriorClick() { mudarano(-1); }
void TFRdashlivro::BTproximoClick() { mudarano(+1); }

void TFRdashlivro::FormShow()
{
    db::Dataset *contas = DataModule1->contas;
    // Closed only when it is open, then re-read ordered by CODIGOCONTA, so the lowest code becomes
    // the account shown.
    if (contas->active())
        contas->close();
    contas->sqlClear();
    contas->sqlAdd(QStringLiteral("SELECT * FROM CONTAS"));
    contas->sqlAdd(QStringLiteral("ORDER BY CODIGOCONTA"));
    contas->open();
    contas->first();
    // With no accounts, the combo is left empty, and calcular then runs with empty account text.
    DBconta->setValue(contas->isEmpty() ? QVariant() : QVariant(DataModule1->contasCONTA->asString()));
    iniciarpainel();
    calcular();
}

void TFRdashlivro::DBcontaChange()
{
    iniciarpainel();
    calcular();
}

void TFRdashlivro::BTimprimirClick()
{
    // The whole month on display, whatever day datapainel holds.
    const QDate referencia = systext::strToDate(datapainel);
    const QDate inicio(referencia.year(), referencia.month(), 1);
    const QDate fim(inicio.year(), inicio.month(), inicio.daysInMonth());

    const QString conta = DBconta->displayText();
    // Checked after the month bounds are found but before any query runs, so without an account
    // nothing is opened.
    if (conta.isEmpty()) {
        dialogs::showMessage(QStringLiteral("Escolha uma das contas para o Relatório"));
        return;
    }

    const double saldoAnterior = accountstatement::openPreviousBalance(*QRsaldoanterior, conta, inicio);
    const accountstatement::Totals totais = accountstatement::openTotals(*qrtotal2, conta, inicio, fim);
    // The closing balance is the balance before the month plus the month's inflows less its
    // outflows.
    const double saldoFinal = totais.entradas + saldoAnterior - totais.saidas;

    frpRelatorio->setMemoText(QStringLiteral("inicial"), systext::dateToStr(inicio));
    frpRelatorio->setMemoText(QStringLiteral("final"), systext::dateToStr(fim));
    frpRelatorio->setMemoText(QStringLiteral("Saldoanterior"), systext::formatMoney(saldoAnterior));
    frpRelatorio->setMemoText(QStringLiteral("Saldofinal"), systext::formatMoney(saldoFinal));
    frpRelatorio->setMemoText(QStringLiteral("conta"), conta);

    // The memo texts are set and the listing is opened before the preview, so the report shows
    // this month of this account.
    accountstatement::openListing(*ibqRelatorio, conta, inicio, fim);
    report::previewReport(*frpRelatorio, this);
}

void TFRdashlivro::Image2Click() { close(); }
