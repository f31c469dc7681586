/*
 * Lists one date's open postings from the shared ledger dataset, with the day's receivable,
 * payable and balance totals, and opens the settle window for the chosen row. The constructor
 * builds the layout; FormShow clears the grid's tools and calls calcular, which reads
 * datavencimento, so that field must be set before the window is shown. calcular rewrites
 * DataModule1->caixa, the dataset other windows also use, and fills a second query, QRtotal2, with
 * sums over the same rows. IconecompraClick reads the current row of that shared dataset.
 */
#include "dashboards/untitulos.h"

#include "dashboards/dashlook.h"
#include "data/undatamodule1.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/dbgrid.h"
#include "postings/unbaixartitulo.h"
#include "text/systext.h"

#include <QHeaderView>
#include <QLabel>

TFRtitulos *FRtitulos = nullptr;

TFRtitulos::TFRtitulos(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRtitulos"));
    setTitle(QStringLiteral("TÍTULOS DO DIA"));
    buildLayout();
}

void TFRtitulos::buildLayout()
{
    setFixedSize(840, 620);
    dashlook::paintBody(this);
    titlePanel()->setObjectName(QStringLiteral("Panel1"));
    QPalette tp = titlePanel()->palette();
    tp.setColor(QPalette::Window, tcolor(4473924));
    titlePanel()->setPalette(tp);
    BTfechar = closeIcon();
    BTfechar->setOnClick([this] { BTfecharClick(); });
    QWidget *b = body();

    // Columns are bound by field name to DataModule1->DScaixa, so the grid shows whatever that
    // source's dataset holds at the moment.
    RxDBGrid1 = new DBGrid(b);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setGeometry(0, 0, 840, 440);
    RxDBGrid1->addColumn(QStringLiteral("ID_CAIXA"), QStringLiteral("Lançam.Nr."), Qt::AlignHCenter, 80);
    RxDBGrid1->addColumn(QStringLiteral("DATACAIXA"), QStringLiteral("Data Vencim."), Qt::AlignLeft, 90);
    RxDBGrid1->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), Qt::AlignLeft, 200);
    RxDBGrid1->addColumn(QStringLiteral("HISTORICO"), QStringLiteral("Histórico"), Qt::AlignLeft, 260);
    RxDBGrid1->addColumn(QStringLiteral("ENTRADA"), QStringLiteral("$ Receber"), Qt::AlignRight, 76);
    RxDBGrid1->addColumn(QStringLiteral("SAIDA"), QStringLiteral("$ Pagar"), Qt::AlignRight, 76);
    RxDBGrid1->addColumn(QStringLiteral("PAGAMENTO"), QStringLiteral("PG"), Qt::AlignHCenter, 40);
    RxDBGrid1->horizontalHeader()->setSectionsMovable(true);
    RxDBGrid1->setToolsEnabled(true); // find, column chooser and quick filter
    RxDBGrid1->setDataSource(DataModule1->DScaixa);

    // Every label below goes through this helper, so all take dashlook's bold style on the body.
    auto rotulo = [&](const QString &nome, const QString &texto, const QRect &at, Qt::Alignment a) {
        return dashlook::boldLabel(b, nome, texto, at, a);
    };
    const int y0 = 460;
    Label8 = rotulo(QStringLiteral("Label8"), QStringLiteral("TÍTULOS À RECEBER "), QRect(30, y0, 200, 24), Qt::AlignLeft);
    Label13 = rotulo(QStringLiteral("Label13"), QStringLiteral("0,00"), QRect(240, y0, 140, 24), Qt::AlignRight);
    Label7 = rotulo(QStringLiteral("Label7"), QStringLiteral("TÍTULOS À PAGAR"), QRect(30, y0 + 28, 200, 24), Qt::AlignLeft);
    Label3 = rotulo(QStringLiteral("Label3"), QStringLiteral("0,00"), QRect(240, y0 + 28, 140, 24), Qt::AlignRight);
    // A run of 44 '=' characters drawn as a rule under the two totals.
    Label14 = rotulo(QStringLiteral("Label14"), QString(44, QLatin1Char('=')), QRect(30, y0 + 50, 350, 16), Qt::AlignLeft);
    Label18 = rotulo(QStringLiteral("Label18"), QStringLiteral("SALDO DO DIA"), QRect(30, y0 + 66, 200, 24), Qt::AlignLeft);
    Label20 = rotulo(QStringLiteral("Label20"), QStringLiteral("0,00"), QRect(240, y0 + 66, 140, 24), Qt::AlignRight);

    Iconecompra = new PanelButton(QStringLiteral("Baixar Título"), b);
    Iconecompra->setObjectName(QStringLiteral("Iconecompra"));
    Iconecompra->setFrameShape(QFrame::NoFrame);
    Iconecompra->setColor(tcolor(8421440));
    Iconecompra->setFontColor(Qt::white);
    QFont f = Iconecompra->font();
    f.setBold(true);
    Iconecompra->setFont(f);
    Iconecompra->setGeometry(620, y0 + 20, 180, 44);
    Iconecompra->setOnClick([this] { IconecompraClick(); });

    // Runs on the data module's connection and holds only the day's two sums, apart from the
    // listing in caixa.
    QRtotal2 = new db::ReadOnlyQuery(&DataModule1->Datamodule1, QStringLiteral("QRtotal2"), this);
}

void TFRtitulos::FormCreate()
{
    setLeft(200);
    setTop(55);
}

void TFRtitulos::FormShow()
{
    // Each day's list starts whole: every column shown, no filter.
    RxDBGrid1->resetTools();
    calcular();
}

void TFRtitulos::calcular()
{
    // The text is converted once and bound into both queries, so the list and the totals cover the
    // same date.
    const QDate dia = systext::strToDate(datavencimento);
    db::Dataset *caixa = DataModule1->caixa;
    // The shared dataset is closed before its SQL is replaced; afterwards it holds only this
    // date's rows whose pagamento is 'N', in id order, for any window that reads it.
    caixa->close();
    caixa->sqlClear();
    caixa->sqlAdd(QStringLiteral("SELECT * from caixa"));
    caixa->sqlAdd(QStringLiteral("WHERE (datacaixa=:dtvence1) and (pagamento=:pg)"));
    caixa->sqlAdd(QStringLiteral("order by id"));
    caixa->paramByName(QStringLiteral("dtvence1")).setAsDate(dia);
    caixa->paramByName(QStringLiteral("pg")).setAsString(QStringLiteral("N"));
    caixa->open();

    QRtotal2->close();
    QRtotal2->sqlClear();
    // Same filter as the listing, so the sums cover the rows the query lists, whatever the grid's
    // quick filter hides: total is the payable sum, total2 the receivable sum.
    QRtotal2->sqlAdd(QStringLiteral("select sum(SAIDA)total,sum(ENTRADA)total2 from caixa"));
    QRtotal2->sqlAdd(QStringLiteral("WHERE (datacaixa=:dtvence1) and (pagamento=:pg)"));
    QRtotal2->paramByName(QStringLiteral("dtvence1")).setAsDate(dia);
    QRtotal2->paramByName(QStringLiteral("pg")).setAsString(QStringLiteral("N"));
    QRtotal2->open();
    const double total = QRtotal2->fieldByName(QStringLiteral("total"))->asFloat();
    const double total2 = QRtotal2->fieldByName(QStringLiteral("total2"))->asFloat();
    Label3->setText(systext::formatMoney(total));
    Label13->setText(systext::formatMoney(total2));
    // Receivables minus payables: 500,00 to receive and 200,00 to pay show 300,00.
    Label20->setText(systext::formatMoney(total2 - total));
}

void TFRtitulos::IconecompraClick()
{
    db::Dataset *caixa = DataModule1->caixa;
    // Nothing to settle in an empty list, nor in a filtered one that shows no row.
    if (!caixa->active() || caixa->isEmpty() || !RxDBGrid1->showsCurrentRow())
        return;
    // The query lists only 'N' rows, yet the current row's own field is read again, so a row whose
    // PAGAMENTO no longer reads 'N' gets the message instead of the settle window.
    if (DataModule1->caixaPAGAMENTO->asString() != QLatin1String("N")) {
        dialogs::showMessage(QStringLiteral("Este Título já foi Baixado"));
        return;
    }
    // Modal, so control comes back here only when the settle window closes; the list is not reread
    // here.
    FRbaixartitulo->showModal();
}

void TFRtitulos::BTfecharClick() { close(); }
