/*
 * Lays out a month-long cash-flow calendar and fills it from the caixa table. FormCreate sets
 * primeirodia and ultimodia to the current month. Each time the opener shows the window, and each
 * time the day's items window closes, montarcalendario maps the 37 cells to dates in Monday-first
 * columns. preenchercalendario then shows each day's payable and receivable sums and the month's
 * totals and balance. The arrows shift the month and redo both steps, and a click on a day's sum
 * hands that cell's date to FRtitulos. The month and the cell dates are kept as date text and
 * converted through systext at each use.
 */
#include "dashboards/undashfluxo.h"

#include "dashboards/calendardates.h"
#include "dashboards/dashlook.h"
#include "dashboards/untitulos.h"
#include "data/undatamodule1.h"
#include "dialogs/guard.h"
#include "forms/buttons.h"
#include "text/systext.h"

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

TFRdashfluxo *FRdashfluxo = nullptr;

namespace {

// Placed in the cells before day 1. Those cells' day labels stay hidden, so preenchercalendario
// never reads them as dates.
const QString kCelulaVazia = QStringLiteral("01/01/01"); // a cell before the month's first day

// Cell geometry inside its weekday column.
const int kTopoCelulas = 30;
// Rows of 66 below a 30-high heading, six rows to a column: 30 + 6 * 66 + 4 = 430.
const int kAlturaCelula = 66;

QFont negrito(QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

void pintarTexto(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

} // namespace

TFRdashfluxo::NomesCelula TFRdashfluxo::nomesCelula(int k)
{
    NomesCelula n;
    // Cells 1 to 7 take a capital D and later cells a lower-case d. Up to 9 the panel names repeat
    // the digit, so 4 gives PB4, PB44 and PB444. From 10 a two-digit suffix follows, so 17 gives
    // PB1701, PB1702 and PB1703 for the amarelo, receber and pagar panels.
    n.dia = k <= 7 ? QStringLiteral("D%1").arg(k) : QStringLiteral("d%1").arg(k);
    if (k <= 9) {
        const QString d = QString::number(k);
        n.amarelo = QStringLiteral("PB") + d;
        n.receber = QStringLiteral("PB") + d + d;
        n.pagar = QStringLiteral("PB") + d + d + d;
    } else {
        const QString prefixo = QStringLiteral("PB") + QString::number(k);
        n.amarelo = prefixo + QStringLiteral("01");
        n.receber = prefixo + QStringLiteral("02");
        n.pagar = prefixo + QStringLiteral("03");
    }
    return n;
}

TFRdashfluxo::TFRdashfluxo(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRdashfluxo"));
    setTitle(QStringLiteral("FLUXO DE CAIXA"));
    buildLayout();
}

void TFRdashfluxo::buildLayout()
{
    setFixedSize(840, 620);
    dashlook::paintBody(this);
    titlePanel()->setObjectName(QStringLiteral("Panel8"));
    QPalette tp = titlePanel()->palette();
    tp.setColor(QPalette::Window, tcolor(4473924));
    titlePanel()->setPalette(tp);
    Image2 = closeIcon();
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setOnClick([this] { Image2Click(); });

    buildCells();
    buildTotals();

    // The two routines also live behind hidden buttons, as the window's layout keeps them.
    Button3 = new QPushButton(body());
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->hide();
    connect(Button3, &QPushButton::clicked, this, [this] { dialogs::runGuarded([this] { montarcalendario(); }); });
    BTprevisto = new QToolButton(body());
    BTprevisto->setObjectName(QStringLiteral("BTprevisto"));
    BTprevisto->setText(QStringLiteral("Previsto"));
    BTprevisto->hide();
    connect(BTprevisto, &QToolButton::clicked, this,
            [this] { dialogs::runGuarded([this] { preenchercalendario(); }); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { dialogs::runGuarded([this] { Timer1Timer(); }); });

    QRtotal = new db::ReadOnlyQuery(&DataModule1->Datamodule1, QStringLiteral("QRtotal"), this);
    QRtotal2 = new db::ReadOnlyQuery(&DataModule1->Datamodule1, QStringLiteral("QRtotal2"), this);
}

void TFRdashfluxo::buildCells()
{
    const char *const semana[7] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
    const int largura = 116;
    for (int c = 0; c < 7; ++c) {
        auto *coluna = new QGroupBox(body());
        coluna->setObjectName(QStringLiteral("GroupBox%1").arg(5 + c));
        // Columns are 116 wide with a 2 gap, so column c starts at 6 + 118 c; Sunday's starts at
        // 714 and ends at 830, inside the 840 width.
        coluna->setGeometry(6 + c * (largura + 2), 6, largura, kTopoCelulas + 6 * kAlturaCelula + 4);
        auto *cabecalho = new QLabel(QString::fromLatin1(semana[c]), coluna);
        cabecalho->setObjectName(QStringLiteral("Panel%1").arg(1 + c));
        cabecalho->setAlignment(Qt::AlignCenter);
        cabecalho->setAutoFillBackground(true);
        QPalette p = cabecalho->palette();
        // Monday to Friday headings take one colour, Saturday and Sunday another.
        p.setColor(QPalette::Window, c < 5 ? tcolor(4473924) : tcolor(8421504));
        p.setColor(QPalette::WindowText, Qt::white);
        cabecalho->setPalette(p);
        cabecalho->setFont(negrito(cabecalho));
        cabecalho->setGeometry(2, 2, largura - 4, 24);
        colunas[c] = coluna;
    }

    // Cell k lies in column (k - 1) % 7 and row (k - 1) / 7. Cell 1 is the first Monday slot, and
    // cell 37 is the Tuesday of the sixth row.
    for (int k = 1; k <= Celulas; ++k) {
        const int coluna = (k - 1) % 7;
        const int linha = (k - 1) / 7;
        const int topo = kTopoCelulas + linha * kAlturaCelula;
        const bool fimDeSemana = coluna >= 5;
        const NomesCelula nomes = nomesCelula(k);
        QGroupBox *box = colunas[coluna];
        Celula &cel = celula[k];

        cel.dia = new QLabel(QStringLiteral("0"), box);
        cel.dia->setObjectName(nomes.dia);
        cel.dia->setGeometry(6, topo + 2, 40, 18);
        if (fimDeSemana) {
            cel.dia->setFont(negrito(cel.dia));
            pintarTexto(cel.dia, tcolor(8421504));
        }
        // Cells 8 to 29 start visible. montarcalendario shows cells 1 to 7 from the month's first
        // day on, and shows or hides cells 29 to 37 against the last day.
        cel.dia->setVisible(k >= 8 && k <= 29);

        cel.amarelo = new PanelButton(QString(), box);
        cel.amarelo->setObjectName(nomes.amarelo);
        cel.amarelo->setFrameShape(QFrame::NoFrame);
        cel.amarelo->setColor(tcolor(65535));
        cel.amarelo->setGeometry(largura - 6 - 34, topo, 34, 20);
        cel.amarelo->hide();

        // Each sum panel passes its own cell number and side, captured by value, to valorClick.
        auto valor = [&](const QString &nome, int cor, int y, bool pagar) {
            auto *panel = new PanelButton(QString(), box);
            panel->setObjectName(nome);
            panel->setFrameShape(QFrame::NoFrame);
            panel->setColor(tcolor(cor));
            panel->setFontColor(Qt::white);
            panel->setFont(negrito(panel));
            panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            panel->setContentsMargins(0, 0, 4, 0);
            // Sum panels are 84 wide and sit at the column's right. The receivable panel is 22
            // below the cell's top and the payable panel 44 below.
            panel->setGeometry(largura - 6 - 84, y, 84, 20);
            panel->hide();
            panel->setOnClick([this, k, pagar] { valorClick(k, pagar); });
            return panel;
        };
        cel.receber = valor(nomes.receber, 8421440, topo + 22, false);
        cel.pagar = valor(nomes.pagar, 5855743, topo + 44, true);
    }
}

void TFRdashfluxo::buildTotals()
{
    QWidget *b = body();
    // The totals start 14 below the columns' bottom: 6 + 30 + 396 + 14 = 446.
    const int y0 = 6 + kTopoCelulas + 6 * kAlturaCelula + 14;
    auto rotulo = [&](const QString &nome, const QString &texto, const QRect &at, Qt::Alignment a) {
        return dashlook::boldLabel(b, nome, texto, at, a, tcolor(3355443));
    };
    const Qt::Alignment esq = Qt::AlignLeft;
    const Qt::Alignment dir = Qt::AlignRight;
    Label2 = rotulo(QStringLiteral("Label2"), QStringLiteral("Total a Receber"), QRect(24, y0, 130, 24), esq);
    Total2 = rotulo(QStringLiteral("Total2"), QStringLiteral("0,00"), QRect(160, y0, 130, 24), dir);
    Label1 = rotulo(QStringLiteral("Label1"), QStringLiteral("Total a pagar"), QRect(24, y0 + 28, 130, 24), esq);
    Total = rotulo(QStringLiteral("Total"), QStringLiteral("0,00"), QRect(160, y0 + 28, 130, 24), dir);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("Saldo"), QRect(24, y0 + 56, 130, 24), esq);
    Resultado = rotulo(QStringLiteral("Resultado"), QStringLiteral("0,00"), QRect(160, y0 + 56, 130, 24), dir);

    LMes = rotulo(QStringLiteral("LMes"), QString(), QRect(480, y0 + 8, 180, 26), Qt::AlignHCenter);
    QFont grande = LMes->font();
    grande.setPointSize(grande.pointSize() + 4);
    LMes->setFont(grande);
    LAno = rotulo(QStringLiteral("LAno"), QString(), QRect(480, y0 + 38, 180, 24), Qt::AlignHCenter);

    BTanterior1 = new LabelButton(QString(), b);
    BTanterior1->setObjectName(QStringLiteral("BTanterior1"));
    BTanterior1->setPixmap(dashlook::arrow(true, 36));
    BTanterior1->setGeometry(436, y0 + 16, 36, 36);
    BTanterior1->setOnClick([this] { BTanterior1Click(); });
    BTproximo1 = new LabelButton(QString(), b);
    BTproximo1->setObjectName(QStringLiteral("BTproximo1"));
    BTproximo1->setPixmap(dashlook::arrow(false, 36));
    BTproximo1->setGeometry(668, y0 + 16, 36, 36);
    BTproximo1->setOnClick([this] { BTproximo1Click(); });
}

void TFRdashfluxo::FormCreate()
{
    const QDate hoje = QDate::currentDate();
    // The calendar opens on the current month; from then on, only mudarmes moves these two values.
    primeirodia = systext::dateToStr(primeirodiames(hoje));
    ultimodia = systext::dateToStr(ultimodiames(hoje));
    setLeft(220);
    setTop(90);
}

void TFRdashfluxo::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    // Shown by its opener: the window becomes the active one.
    if (!event->spontaneous())
        dialogs::runGuarded([this] { FormActivate(); });
}

void TFRdashfluxo::FormActivate() { calculardashboard(); }

void TFRdashfluxo::calculardashboard()
{
    // montarcalendario must run first. preenchercalendario matches rows against datacelula and
    // skips the cells whose day label montarcalendario hid.
    montarcalendario();
    preenchercalendario();
}

void TFRdashfluxo::montarcalendario()
{
    const QDate primeiro = systext::strToDate(primeirodia);
    const QString nome = diadasemana(primeiro);
    LAno->setText(QString::number(primeiro.year()));
    // Always the Portuguese name, whatever the machine's language.
    LMes->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(primeiro.month(), QLocale::LongFormat));

    static const char *const ordem[7] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sabado", "Domingo"};
    // b counts the blank cells before day 1. The first day's weekday is looked up in Monday-first
    // order, so a month starting on a Quarta gives b = 2. diadasemana returns these same names,
    // Terça and Sabado included.
    int b = 0;
    while (b < 7 && nome != QString::fromUtf8(ordem[b]))
        ++b;

    for (int k = 1; k <= b; ++k)
        datacelula[k] = kCelulaVazia;
    // With b = 2, day 1 goes to cell 3, and each later cell k is k - b - 1 days after it, so cell
    // 10 holds day 8.
    datacelula[b + 1] = primeirodia;
    // Each cell counts from the first day's cell, through to the last cell of the grid.
    for (int k = b + 2; k <= Celulas; ++k)
        datacelula[k] = systext::dateToStr(systext::strToDate(datacelula[b + 1]).addDays(k - b - 1));

    // The first row counts from 1 at cell b + 1. Cell 8 gets 8 - b, and each cell up to 28 adds
    // one to the label on its left. With b = 2, cell 8 reads 6 and cell 28 reads 26.
    for (int k = b + 1; k <= 7; ++k) {
        celula[k].dia->show();
        celula[k].dia->setText(QString::number(k - b));
    }
    celula[8].dia->setText(QString::number(8 - b));
    for (int k = 9; k <= 28; ++k)
        celula[k].dia->setText(QString::number(systext::strToInt(celula[k - 1].dia->text()) + 1));
    const QDate ultimo = systext::strToDate(ultimodia);
    // From cell 29 on, a label shows only while its date is not past ultimodia. A 31-day month
    // with b = 2 ends in cell 33, so cells 34 to 37 are hidden.
    for (int k = 29; k <= Celulas; ++k) {
        if (ultimo >= systext::strToDate(datacelula[k])) {
            celula[k].dia->show();
            celula[k].dia->setText(QString::number(systext::strToInt(celula[k - 1].dia->text()) + 1));
        } else {
            celula[k].dia->hide();
        }
    }
}

void TFRdashfluxo::preenchercalendario()
{
    // Every sum panel is hidden first; only days with a positive sum are shown again below.
    for (int k = 1; k <= Celulas; ++k)
        celula[k].pagar->hide();
    for (int k = 1; k <= Celulas; ++k)
        celula[k].receber->hide();

    const QDate de = systext::strToDate(primeirodia);
    const QDate ate = systext::strToDate(ultimodia);
    // Both queries take the month's first and last day, and only rows whose PAGAMENTO is N.
    auto parametros = [&](db::ReadOnlyQuery *q) {
        q->paramByName(QStringLiteral("dtvence1")).setAsDate(de);
        q->paramByName(QStringLiteral("dtvence2")).setAsDate(ate);
        q->paramByName(QStringLiteral("pg")).setAsString(QStringLiteral("N"));
    };

    QRtotal->close();
    QRtotal->sqlClear();
    QRtotal->sqlAdd(QStringLiteral("select datacaixa, sum(SAIDA)total, sum(ENTRADA)total2 from caixa"));
    QRtotal->sqlAdd(QStringLiteral("where (datacaixa>=:dtvence1 and datacaixa<=:dtvence2) and (PAGAMENTO=:pg)"));
    QRtotal->sqlAdd(QStringLiteral("group by datacaixa"));
    // The walk below merges these rows with the cells by ascending date: ask for that order
    // rather than rely on how the engine happens to group.
    QRtotal->sqlAdd(QStringLiteral("order by datacaixa"));
    parametros(QRtotal);
    QRtotal->open();
    QRtotal->first();

    // Merges two ascending sequences: k advances on every pass, but the row advances only on a
    // match. A hidden cell, or a cell whose date is not the row's date, is skipped. The loop ends
    // at the last row or after cell 37.
    for (int k = 1; k <= Celulas && !QRtotal->eof(); ++k) {
        const Celula &cel = celula[k];
        if (cel.dia->isHidden())
            continue;
        if (systext::strToDate(datacelula[k]) != QRtotal->fieldByName(QStringLiteral("datacaixa"))->asDate())
            continue;
        const double total = QRtotal->fieldByName(QStringLiteral("total"))->asFloat();
        const double total2 = QRtotal->fieldByName(QStringLiteral("total2"))->asFloat();
        // A side with a zero or negative sum keeps its panel hidden. Its caption is still
        // rewritten when the other side is positive.
        if (total > 0 || total2 > 0) {
            if (total > 0)
                cel.pagar->show();
            cel.pagar->setCaption(systext::formatMoney(total));
            if (total2 > 0)
                cel.receber->show();
            cel.receber->setCaption(systext::formatMoney(total2));
        }
        // A matched row is consumed even when both of its sums are zero, so the next date's row
        // can meet its own cell.
        QRtotal->next();
    }

    QRtotal2->close();
    QRtotal2->sqlClear();
    QRtotal2->sqlAdd(QStringLiteral("select sum(SAIDA)totgeral,sum(ENTRADA)totrec from caixa"));
    QRtotal2->sqlAdd(QStringLiteral("where (datacaixa>=:dtvence1 and datacaixa<=:dtvence2) and (PAGAMENTO=:pg)"));
    parametros(QRtotal2);
    QRtotal2->open();
    const double totgeral = QRtotal2->fieldByName(QStringLiteral("totgeral"))->asFloat();
    const double totrec = QRtotal2->fieldByName(QStringLiteral("totrec"))->asFloat();
    Total->setText(systext::formatMoney(totgeral));
    Total2->setText(systext::formatMoney(totrec));
    // saldo is receivables minus payables. Resultado takes one text colour below zero and another
    // at zero or above.
    saldo = totrec - totgeral;
    Resultado->setText(systext::formatMoney(saldo));
    pintarTexto(Resultado, saldo < 0 ? tcolor(255) : tcolor(0));
}

void TFRdashfluxo::mudarmes(int passo)
{
    // primeirodia is always a first of month here, so addMonths lands on the first of the next or
    // previous month. ultimodia is dias - 1 days later, for example the 30th in a 30-day month.
    primeirodia = systext::dateToStr(systext::strToDate(primeirodia).addMonths(passo));
    const QDate primeiro = systext::strToDate(primeirodia);
    mes = primeiro.month();
    ano = primeiro.year();
    dias = diasdomes(ano, mes);
    ultimodia = systext::dateToStr(primeiro.addDays(dias - 1));
    // Only Total is reset here; preenchercalendario rewrites all three totals in any case.
    Total->setText(QStringLiteral("0,00"));

    // Nothing of the month left behind stays on screen while the new one is laid out.
    for (int k = 1; k <= 7; ++k)
        celula[k].dia->hide();
    for (int k = 29; k <= Celulas; ++k)
        celula[k].dia->hide();
    for (int k = 1; k <= Celulas; ++k)
        celula[k].pagar->hide();
    for (int k = 1; k <= Celulas; ++k)
        celula[k].receber->hide();
    montarcalendario();
    preenchercalendario();
}

void TFRdashfluxo::BTanterior1Click() { mudarmes(-1); }
void TFRdashfluxo::BTproximo1Click() { mudarmes(+1); }

void TFRdashfluxo::valorClick(int k, bool pagar)
{
    // The cell's date text becomes FRtitulos' datavencimento before that window opens.
    diaescolhido = datacelula[k];
    FRtitulos->datavencimento = diaescolhido;
    if (pagar)
        abrecontaspagar();
    else
        abrecontasreceber();
}

// Both panels of a day open the same list: every open item of that date.
void TFRdashfluxo::abrecontasreceber() { mostrartitulos(); }
void TFRdashfluxo::abrecontaspagar() { mostrartitulos(); }

void TFRdashfluxo::mostrartitulos()
{
    // Brought back to its normal state before showing, in case it was left minimized or maximized.
    FRtitulos->setWindowState(Qt::WindowNoState);
    FRtitulos->showModal();
    // Back from the modal window, this one is active again: computed at once, and once more
    // a second later.
    FormActivate();
    Timer1->start();
}

void TFRdashfluxo::Timer1Timer()
{
    // Off before the recompute, so that a failing one is reported once, not every second.
    Timer1->stop();
    calculardashboard();
}

void TFRdashfluxo::Image2Click() { close(); }
