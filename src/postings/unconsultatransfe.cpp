/*
 * Lists the transfer legs (TIPOLANCAMENTO 'T') of CAIXA between two typed dates and deletes a
 * transfer as a pair. `FormShow` fills the dates with the current month and queries. The select
 * button requeries with whatever dates are typed. The delete button reuses the same shared caixa
 * dataset for a query by key, removes every row it returns inside one write scope, and then runs
 * the period query again. The grid is bound to `DataModule1->DScaixa`, so whatever SQL caixa last
 * ran is what the grid shows.
 */
#include "postings/unconsultatransfe.h"

#include "data/undatamodule1.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/dbgrid.h"
#include "forms/edits.h"
#include "forms/windowlook.h"
#include "text/systext.h"

#include <QDate>

TFRconsultatransfe *FRconsultatransfe = nullptr;

TFRconsultatransfe::TFRconsultatransfe(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRconsultatransfe"));
    setTitle(QStringLiteral("CONSULTA"));
    buildLayout();
}

void TFRconsultatransfe::buildLayout()
{
    setFixedSize(760, 40 + 470);
    windowlook::paintWindow(this);
    QWidget *b = body();

    windowlook::label(QStringLiteral("Data Inicial"), b, 20, 14);
    medtini = new MaskDateEdit(b);
    medtini->setObjectName(QStringLiteral("medtini"));
    medtini->setGeometry(20, 34, 120, 28);
    windowlook::label(QStringLiteral("Data Final"), b, 160, 14);
    medtfim = new MaskDateEdit(b);
    medtfim->setObjectName(QStringLiteral("medtfim"));
    medtfim->setGeometry(160, 34, 120, 28);
    QWidget::setTabOrder(medtini, medtfim);

    BTselecionar = new LabelButton(QStringLiteral("Selecionar Período"), b);
    BTselecionar->setObjectName(QStringLiteral("BTselecionar"));
    windowlook::actionLabel(BTselecionar);
    BTselecionar->setGeometry(300, 34, 180, 28);

    Panel3 = new PanelButton(QStringLiteral("Excluir Transferência"), b);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setColor(tcolor(33023));
    Panel3->setFontColor(Qt::white);
    QFont bold = Panel3->font();
    bold.setBold(true);
    Panel3->setFont(bold);
    Panel3->setGeometry(540, 420, 200, 40);

    DBGrid1 = new DBGrid(b);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(20, 76, 720, 334);
    DBGrid1->addColumn(QStringLiteral("ID_CAIXA"), QStringLiteral("Nr.Lanç."), Qt::AlignHCenter, 80);
    DBGrid1->addColumn(QStringLiteral("DATACAIXA"), QStringLiteral("Data"), Qt::AlignLeft, 100);
    DBGrid1->addColumn(QStringLiteral("CONTA"), QStringLiteral("Conta"), Qt::AlignLeft, 250);
    DBGrid1->addColumn(QStringLiteral("ENTRADA"), QStringLiteral("$ Entrada"), Qt::AlignRight, 110);
    DBGrid1->addColumn(QStringLiteral("SAIDA"), QStringLiteral("$ Saída"), Qt::AlignRight, 110);
    DBGrid1->addColumn(QStringLiteral("TIPOLANCAMENTO"), QStringLiteral("ST"), Qt::AlignHCenter, 40);
    DBGrid1->setTabStop(false);
    // The grid shows the shared caixa dataset. This means the key query in `Panel3Click` replaces
    // the list until `selecionardados` runs again.
    DBGrid1->setDataSource(DataModule1->DScaixa);

    BTfechar = closeIcon();
    BTselecionar->setOnClick([this] { BTselecionarClick(); });
    Panel3->setOnClick([this] { Panel3Click(); });
    BTfechar->setOnClick([this] { BTfecharClick(); });
}

void TFRconsultatransfe::FormCreate()
{
    setLeft(260);
    setTop(90);
}

void TFRconsultatransfe::FormShow()
{
    const QDate today = QDate::currentDate();
    // The range is the whole current month. In a 30-day month the end is day 1 plus 29 days, which
    // is day 30; `daysInMonth` also covers 28, 29 and 31.
    const QDate firstDay(today.year(), today.month(), 1);
    medtini->setText(systext::dateToStr(firstDay));
    medtfim->setText(systext::dateToStr(firstDay.addDays(today.daysInMonth() - 1)));
    selecionardados();
}

// Requeries caixa with the two typed dates. Rows come newest date first and by id within a day.
void TFRconsultatransfe::selecionardados()
{
    // Both texts are read before the list is touched: a bad date leaves it as it was.
    const QDate inicio = systext::strToDate(medtini->text());
    const QDate fim = systext::strToDate(medtfim->text());
    db::Dataset *caixa = DataModule1->caixa;
    caixa->close();
    caixa->sqlClear();
    caixa->sqlAdd(QStringLiteral("SELECT * FROM CAIXA"));
    // Both ends are inclusive, so postings on the first and the last day are listed.
    caixa->sqlAdd(QStringLiteral("WHERE datacaixa>=:dat1 and datacaixa<=:dat2 and TIPOLANCAMENTO=:tp1"));
    caixa->sqlAdd(QStringLiteral("ORDER BY DATACAIXA DESC, id_caixa"));
    caixa->paramByName(QStringLiteral("dat1")).setAsDate(inicio);
    caixa->paramByName(QStringLiteral("dat2")).setAsDate(fim);
    // 'T' keeps the list to transfer legs; the delete query below uses the same filter.
    caixa->paramByName(QStringLiteral("tp1")).setAsString(QStringLiteral("T"));
    caixa->open();
}

void TFRconsultatransfe::BTselecionarClick() { selecionardados(); }

void TFRconsultatransfe::Panel3Click()
{
    TDataModule1 *dm = DataModule1;
    db::Dataset *caixa = dm->caixa;
    // With nothing listed there is no current row to take a key from.
    if (caixa->isEmpty())
        return;
    // A transfer is known by its outgoing leg; the incoming leg points to it.
    const int chave = dm->caixaID_CAIXA2->isNull() ? dm->caixaID_CAIXA->asInteger()
                                                   : dm->caixaID_CAIXA2->asInteger();
    // The key has already been read from the row under the grid cursor, before caixa is requeried
    // below.
    if (!dialogs::askYesNo(QStringLiteral("Deseja excluir a Transferência?")))
        return;

    caixa->close();
    caixa->sqlClear();
    caixa->sqlAdd(QStringLiteral("SELECT * FROM CAIXA"));
    // The key matches the outgoing leg through id_caixa and the incoming leg through id_caixa2, so
    // both legs return whichever was selected. Example: outgoing id 40 and incoming id 41 with
    // id_caixa2 40 both give chave 40, and the query returns rows 40 and 41.
    caixa->sqlAdd(QStringLiteral("WHERE (id_caixa=:id1 or id_caixa2=:id2) and TIPOLANCAMENTO=:tp1"));
    caixa->sqlAdd(QStringLiteral("ORDER BY DATACAIXA DESC, id_caixa"));
    caixa->paramByName(QStringLiteral("id1")).setAsInteger(chave);
    caixa->paramByName(QStringLiteral("id2")).setAsInteger(chave);
    caixa->paramByName(QStringLiteral("tp1")).setAsString(QStringLiteral("T"));
    caixa->open();
    {
        // Both legs go, or neither does.
        db::WriteScope scope(dm->Datamodule1);
        // Each pass removes the current row and applies it; the loop runs until the dataset
        // reports eof.
        while (!caixa->eof()) {
            caixa->remove();
            caixa->applyUpdates();
        }
        // Commit is reached only after every returned leg has been removed.
        scope.commit();
    }

    // The key query replaced the period list in caixa. This restores it from the dates still in
    // the edits.
    selecionardados();
    dialogs::showMessage(QStringLiteral("Transferência Excluída"));
}

void TFRconsultatransfe::BTfecharClick() { close(); }
