/*
 * The transfer window takes a source account from `contas` and a target account from `contas2`.
 * The target list is re-queried to leave out the source whenever the source combo changes, is
 * clicked or loses focus. On showing, the window dates the form today, reloads every account by
 * code, preselects the first one and reopens `caixa` for inserting. Launching checks both
 * accounts, a positive amount, a confirmation and the date. It then writes the outgoing leg and
 * the incoming leg in one write scope, the second leg carrying the first leg's ID_CAIXA in
 * ID_CAIXA2.
 */
#include "postings/unlancartransfe.h"

#include "data/undatamodule1.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/dblookupcombo.h"
#include "forms/edits.h"
#include "forms/focusflow.h"
#include "forms/keyfilter.h"
#include "forms/windowlook.h"
#include "postings/unconsultatransfe.h"
#include "text/systext.h"

#include <QDate>

TFRlancartransfe *FRlancartransfe = nullptr;

namespace {

// Each leg gets this text in both PLANODECONTAS and PLANODECONTAS2.
const QString kPlano = QStringLiteral("TRANSFERÊNCIA ENTRE CONTAS");

} // namespace

TFRlancartransfe::TFRlancartransfe(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRlancartransfe"));
    setTitle(QStringLiteral("TRANSFERÊNCIA ENTRE CONTAS"));
    buildLayout();
    setEnterMovesFocus(true);
}

void TFRlancartransfe::buildLayout()
{
    setFixedSize(560, 40 + 330);
    windowlook::paintWindow(this);
    QWidget *b = body();

    windowlook::label(QStringLiteral("Conta de SAÍDA do valor"), b, 20, 14);
    // The source is bound to DScontas and the target to DScontas2, whose rows come from `contas2`
    // as escolherconta2 builds it.
    DBcontasaida = DBLookupCombo::create(b, QStringLiteral("DBcontasaida"), nullptr, QString(),
                                         DataModule1->DScontas, QStringLiteral("CONTA"),
                                         QRect(20, 34, 520, 28));
    windowlook::label(QStringLiteral("Escolha a Conta para realizar a ENTRADA do Valor"), b, 20, 74);
    DBcontaentrada = DBLookupCombo::create(b, QStringLiteral("DBcontaentrada"), nullptr, QString(),
                                           DataModule1->DScontas2, QStringLiteral("CONTA"),
                                           QRect(20, 94, 520, 28));

    windowlook::label(QStringLiteral("Valor Transferência"), b, 20, 134);
    EDvalor = new Edit(b);
    EDvalor->setObjectName(QStringLiteral("EDvalor"));
    EDvalor->setGeometry(20, 154, 180, 28);
    EDvalor->setText(QStringLiteral("0,00"));
    forms::installKeyFilter(EDvalor, KeyFilter::Amount);

    windowlook::label(QStringLiteral("Data Transferência"), b, 220, 134);
    EDdata = new MaskDateEdit(b);
    EDdata->setObjectName(QStringLiteral("EDdata"));
    EDdata->setGeometry(220, 154, 120, 28);

    QWidget *bar = windowlook::bottomBar(b, 280, 560, 50);
    auto button = [&](const QString &name, const QString &caption, int x) {
        return windowlook::barButton(bar, name, caption, x, 250);
    };
    btnovo = button(QStringLiteral("btnovo"), QStringLiteral("LANÇAR TRANSFERÊNCIA"), 20);
    btcancelar = button(QStringLiteral("btcancelar"), QStringLiteral("CONSULTAR TRANSFERÊNCIA"), 290);
    Image2 = closeIcon();
    Image2->setObjectName(QStringLiteral("Image2"));

    QWidget::setTabOrder(DBcontasaida, DBcontaentrada);
    QWidget::setTabOrder(DBcontaentrada, EDvalor);
    QWidget::setTabOrder(EDvalor, EDdata);

    // All three source-combo events rebuild the target list; the filter reads CONTA from the
    // current `contas` row, not the combo's text.
    DBcontasaida->setOnChange([this] { DBcontasaidaChange(); });
    DBcontasaida->setOnClick([this] { DBcontasaidaClick(); });
    forms::onExit(DBcontasaida, [this] { DBcontasaidaExit(); });
    btnovo->setOnClick([this] { btnovoClick(); });
    btcancelar->setOnClick([this] { btcancelarClick(); });
    Image2->setOnClick([this] { Image2Click(); });
}

void TFRlancartransfe::FormCreate()
{
    // Same place (260, 90) that placeWindow gives the register windows.
    setLeft(260);
    setTop(90);
}

void TFRlancartransfe::FormShow()
{
    // The date goes back to today each time the window is shown, not only the first time.
    EDdata->setText(systext::dateToStr(QDate::currentDate()));

    db::Dataset *contas = DataModule1->contas;
    contas->close();
    contas->sqlClear();
    contas->sqlAdd(QStringLiteral("SELECT * FROM CONTAS"));
    contas->sqlAdd(QStringLiteral("ORDER BY CODIGOCONTA"));
    contas->open();
    // first() makes the lowest-coded account current, so contasCONTA holds the value preselected
    // below.
    contas->first();
    // Preselecting the first account fills the target list through the change handler;
    // when the source already held that account nothing changes, and the target list
    // (closed after the last transfer) is filled here instead.
    const QVariant first = DataModule1->contasCONTA->value();
    // Null-ness is compared too: a combo holding null and a first account of "" both give an empty
    // string, yet they count as different, so setValue is left to fire the change handler.
    const bool same = DBcontasaida->value().toString() == first.toString()
        && DBcontasaida->value().isNull() == first.isNull();
    DBcontasaida->setValue(first);
    if (same)
        escolherconta2();
    DBcontasaida->setFocus();

    // The legs are inserted into `caixa`, so it must be open before btnovoClick runs.
    DataModule1->caixa->open(); // with the SQL the last window left in it
}

void TFRlancartransfe::escolherconta2()
{
    db::Dataset *contas2 = DataModule1->contas2;
    contas2->close();
    contas2->sqlClear();
    contas2->sqlAdd(QStringLiteral("SELECT * FROM CONTAS"));
    contas2->sqlAdd(QStringLiteral("where CONTA<>:con"));
    contas2->sqlAdd(QStringLiteral("ORDER BY CODIGOCONTA"));
    // For example, with "CAIXA" as the source the list holds every other account by code; with a
    // single account registered, `contas2` is empty and the target combo shows nothing, which
    // btnovoClick reports.
    contas2->paramByName(QStringLiteral("con")).setAsString(DataModule1->contasCONTA->asString());
    contas2->open();
    contas2->first();
}

void TFRlancartransfe::DBcontasaidaChange() { escolherconta2(); }
void TFRlancartransfe::DBcontasaidaClick() { escolherconta2(); }
void TFRlancartransfe::DBcontasaidaExit() { escolherconta2(); }

void TFRlancartransfe::btnovoClick()
{
    // Read as every amount field reads typed money: cents at most, within the largest amount.
    const double valor = systext::strToAmount(EDvalor->text());
    const QString saida = DBcontasaida->displayText();
    const QString entrada = DBcontaentrada->displayText();
    // Either account being empty shows both messages, one after the other.
    if (saida.isEmpty() || entrada.isEmpty()) {
        dialogs::showMessage(QStringLiteral("Coloque a Conta para Transferência"));
        dialogs::showMessage(QStringLiteral("É preciso ter 2 contas cadastradas para efetuar a Transferência"));
        return;
    }
    // This rejects zero, negatives and any value that does not compare greater than zero.
    if (!(valor > 0)) {
        // Both accounts are there: what is missing is the value.
        dialogs::showMessage(QStringLiteral("O valor da Transferência deve ser maior que zero"));
        return;
    }
    if (!dialogs::askYesNo(QStringLiteral("Deseja efetuar a TRANSFERÊNCIA?")))
        return;
    // Kept in a member because lancarperna parses it again for each leg.
    datatransferencia = EDdata->text();
    systext::strToDate(datatransferencia); // a bad date stops here, before any row

    // Both legs or neither: a refused incoming leg must not leave the money gone from
    // the source account only.
    db::WriteScope scope(DataModule1->Datamodule1);
    // Argument order is (account, entrada, saida): moving 150,00 from A to B writes A with ENTRADA
    // 0 and SAIDA 150, then B with ENTRADA 150, SAIDA 0 and ID_CAIXA2 set to A's key.
    lancarperna(saida, 0, valor, QStringLiteral("TRANSFERÊNCIA para conta ") + entrada);
    // Read after the outgoing leg is posted and applied, while it is still the current `caixa`
    // row, and before the incoming leg is inserted; read later, it would give the incoming leg's
    // own key.
    idsaida = DataModule1->caixaID_CAIXA->asInteger();
    lancarperna(entrada, valor, 0, QStringLiteral("TRANSFERÊNCIA da conta ") + saida);
    scope.commit();

    dialogs::showMessage(QStringLiteral("Transferência Efetuada"));
    // The target list is closed here, so FormShow must refill it when the source stays the same.
    DataModule1->contas2->close();
    EDvalor->clear();
    DBcontasaida->setFocus();
}

// One leg; the incoming one (money in) carries the outgoing leg's key.
void TFRlancartransfe::lancarperna(const QString &conta, double entrada, double saida,
                                   const QString &historico)
{
    TDataModule1 *dm = DataModule1;
    dm->caixa->insert();
    dm->caixaCONTA->setAsString(conta);
    dm->caixaENTRADA->setAsFloat(entrada);
    dm->caixaSAIDA->setAsFloat(saida);
    // Both legs get the same date, parsed from the text already checked in btnovoClick.
    dm->caixaDATACAIXA->setAsDate(systext::strToDate(datatransferencia));
    dm->caixaPLANODECONTAS->setAsString(kPlano);
    dm->caixaPLANODECONTAS2->setAsString(kPlano);
    dm->caixaHISTORICO->setAsString(historico);
    dm->caixaTIPOLANCAMENTO->setAsString(QStringLiteral("T"));
    dm->caixaPAGAMENTO->setAsString(QStringLiteral("S"));
    // Each leg is stamped with the logged-in company.
    dm->caixaCODIGOEMPRESA->setAsInteger(dm->loggedInCompany());
    // Because the value was checked to be greater than zero, only the incoming leg enters this
    // branch and points to the outgoing one.
    if (entrada > 0)
        dm->caixaID_CAIXA2->setAsInteger(idsaida);
    dm->caixa->post();
    // Each leg is applied at once, inside the caller's write scope, so the outgoing leg's key can
    // be read before the next insert.
    dm->caixa->applyUpdates();
}

void TFRlancartransfe::btcancelarClick() { FRconsultatransfe->showModal(); }

void TFRlancartransfe::Image2Click() { close(); }
