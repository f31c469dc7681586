/*
 * Records, shows and deletes an account's opening balance, which is a CAIXA row of TIPOLANCAMENTO
 * 'I' for the account under the contas cursor and the logged-in company. `FormShow` looks for that
 * row in the shared caixa dataset and reveals either the entry panel or the read-only panel bound
 * to the account's SALDOINICIAL and DATASALDOINICIAL. Posting refuses a date whose earlier
 * movements net non-zero, then writes the account date, the row and the recomputed account fields
 * in one write scope. Deletion removes caixa's current row and recomputes those fields the same
 * way. `QRsaldoinicial` is a private query reused for both sums.
 */
#include "postings/unlancarsaldoinicial.h"

#include "data/undatamodule1.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/edits.h"
#include "forms/focusflow.h"
#include "forms/keyfilter.h"
#include "forms/windowlook.h"
#include "text/systext.h"

#include <QLabel>

TFRlancarsaldoinicial *FRlancarsaldoinicial = nullptr;

namespace {

// Both helpers read live state when called: the contas row under the cursor and the logged-in
// company. Every query and insert below uses whatever they hold at that moment.
int codigoConta() { return DataModule1->contasCODIGOCONTA->asInteger(); }
int empresaUsuario() { return DataModule1->loggedInCompany(); }

// The note under both panels.
void addNote(QWidget *panel, int y)
{
    windowlook::label(QStringLiteral("* Lançar sinal (-) se o saldo "), panel, 0, y);
    windowlook::label(QStringLiteral("for negativo na Data Inicial"), panel, 0, y + 18);
}

// Both panel buttons get the same geometry because their panels overlap and only one is visible.
PanelButton *panelButton(const QString &name, const QString &caption, QWidget *parent, int colour)
{
    auto *p = new PanelButton(caption, parent);
    p->setObjectName(name);
    p->setColor(tcolor(colour));
    p->setFontColor(Qt::white);
    QFont f = p->font();
    f.setBold(true);
    p->setFont(f);
    p->setGeometry(250, 26, 220, 36);
    return p;
}

} // namespace

TFRlancarsaldoinicial::TFRlancarsaldoinicial(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRlancarsaldoinicial"));
    setTitle(QStringLiteral("LANÇAR SALDO INICIAL DA CONTA"));
    // A query of this window's own, so reading the sums neither replaces caixa's SQL nor moves its
    // cursor.
    QRsaldoinicial = new db::ReadOnlyQuery(&DataModule1->Datamodule1, QStringLiteral("QRsaldoinicial"), this);
    buildLayout();
    setEnterMovesFocus(true);
}

void TFRlancarsaldoinicial::buildLayout()
{
    setFixedSize(520, 40 + 220);
    windowlook::paintWindow(this);
    QWidget *b = body();
    db::DataSource *contas = DataModule1->DScontas;

    windowlook::label(QStringLiteral("Código"), b, 20, 14);
    DBcodempresa = DBEdit::create(b, QStringLiteral("DBcodempresa"), contas, QStringLiteral("CODIGOCONTA"),
                                  QRect(20, 34, 100, 28));
    windowlook::label(QStringLiteral("Conta"), b, 140, 14);
    DBEdit1 = DBEdit::create(b, QStringLiteral("DBEdit1"), contas, QStringLiteral("CONTA"), QRect(140, 34, 360, 28));
    // Code and name only show the contas row; they take neither input nor focus.
    for (DBEdit *e : {DBcodempresa, DBEdit1}) {
        e->setEnabled(false);
        forms::setTabStop(e, false);
    }

    // The two panels lie on the same spot; one of them is shown.
    Painellancar = new QWidget(b);
    Painellancar->setObjectName(QStringLiteral("Painellancar"));
    Painellancar->setGeometry(20, 80, 480, 130);
    windowlook::label(QStringLiteral("Data Saldo Inicial"), Painellancar, 0, 6);
    EDdatalancar = new MaskDateEdit(Painellancar);
    EDdatalancar->setObjectName(QStringLiteral("EDdatalancar"));
    EDdatalancar->setGeometry(0, 26, 110, 28);
    windowlook::label(QStringLiteral("Valor Saldo Inicial"), Painellancar, 126, 6);
    EDvalorlancar = new Edit(Painellancar);
    EDvalorlancar->setObjectName(QStringLiteral("EDvalorlancar"));
    EDvalorlancar->setGeometry(126, 26, 110, 28);
    EDvalorlancar->setText(QStringLiteral("0,00"));
    // Starts at 0,00. The signed filter admits the minus sign that the note asks for on a negative
    // balance.
    forms::installKeyFilter(EDvalorlancar, KeyFilter::SignedAmount);
    addNote(Painellancar, 70);
    BTlancar = panelButton(QStringLiteral("BTlancar"), QStringLiteral("Lançar Saldo Inicial"), Painellancar, 33023);
    QWidget::setTabOrder(EDdatalancar, EDvalorlancar);

    Painelsaldo = new QWidget(b);
    Painelsaldo->setObjectName(QStringLiteral("Painelsaldo"));
    Painelsaldo->setGeometry(20, 80, 480, 130);
    windowlook::label(QStringLiteral("Data Saldo Inicial"), Painelsaldo, 0, 6);
    DBdataexibir = DBEdit::create(Painelsaldo, QStringLiteral("DBdataexibir"), contas,
                                  QStringLiteral("DATASALDOINICIAL"), QRect(0, 26, 110, 28));
    windowlook::label(QStringLiteral("Valor Saldo Inicial"), Painelsaldo, 126, 6);
    DBsaldoexibir = DBEdit::create(Painelsaldo, QStringLiteral("DBsaldoexibir"), contas,
                                   QStringLiteral("SALDOINICIAL"), QRect(126, 26, 110, 28));
    DBdataexibir->setReadOnly(true);
    DBsaldoexibir->setReadOnly(true);
    addNote(Painelsaldo, 70);
    BTexcluir = panelButton(QStringLiteral("BTexcluir"), QStringLiteral("Excluir Saldo Inicial"), Painelsaldo, 8421504);
    // Hidden at first; `FormShow` decides through `mostrarsaldo` which panel is shown.
    Painelsaldo->hide();

    BTfechar = closeIcon();
    BTlancar->setOnClick([this] { BTlancarClick(); });
    BTexcluir->setOnClick([this] { BTexcluirClick(); });
    BTfechar->setOnClick([this] { BTfecharClick(); });
}

void TFRlancarsaldoinicial::FormCreate()
{
    setLeft(290);
    setTop(150);
}

// Exactly one panel is visible: the entry panel when the account has no opening-balance row, the
// display panel when it has.
void TFRlancarsaldoinicial::mostrarsaldo(bool temSaldo)
{
    Painellancar->setVisible(!temSaldo);
    Painelsaldo->setVisible(temSaldo);
}

void TFRlancarsaldoinicial::FormShow()
{
    db::Dataset *caixa = DataModule1->caixa;
    caixa->close();
    caixa->sqlClear();
    caixa->sqlAdd(QStringLiteral("SELECT * FROM CAIXA"));
    // Leaves caixa on the account's opening-balance row, if any. The delete button removes caixa's
    // current row, which is this row or the one `BTlancarClick` inserts.
    caixa->sqlAdd(QStringLiteral("where CONTACAIXA=:con and TIPOLANCAMENTO=:tp1 and codigoempresa=:emp"));
    caixa->paramByName(QStringLiteral("con")).setAsInteger(codigoConta());
    caixa->paramByName(QStringLiteral("tp1")).setAsString(QStringLiteral("I"));
    caixa->paramByName(QStringLiteral("emp")).setAsInteger(empresaUsuario());
    caixa->open();

    const bool temSaldo = !caixa->isEmpty();
    mostrarsaldo(temSaldo);
    if (!temSaldo)
        EDdatalancar->setFocus();
}

void TFRlancarsaldoinicial::BTlancarClick()
{
    TDataModule1 *dm = DataModule1;
    const QDate data = systext::strToDate(EDdatalancar->text());

    QRsaldoinicial->close();
    QRsaldoinicial->sqlClear();
    // Net of every movement of this account and company dated strictly before the chosen date;
    // coalesce makes an empty sum 0. Example: entries of 100 and exits of 100 net 0 and pass,
    // while a lone entry of 50 gives 50 and the date is refused.
    QRsaldoinicial->sqlAdd(QStringLiteral("select (coalesce(sum(entrada), 0)-coalesce(sum(saida), 0))saldoanterior from CAIXA"));
    QRsaldoinicial->sqlAdd(QStringLiteral("where contacaixa=:con and datacaixa<:dat1 and codigoempresa=:emp"));
    QRsaldoinicial->paramByName(QStringLiteral("con")).setAsInteger(codigoConta());
    QRsaldoinicial->paramByName(QStringLiteral("dat1")).setAsDate(data);
    QRsaldoinicial->paramByName(QStringLiteral("emp")).setAsInteger(empresaUsuario());
    QRsaldoinicial->open();
    const double anterior = QRsaldoinicial->fieldByName(QStringLiteral("saldoanterior"))->asFloat();
    QRsaldoinicial->close(); // a read holds a transaction until its cursor is released
    if (anterior != 0) {
        dialogs::showMessage(QStringLiteral("Já existem valores lançados anteriores a esta data"));
        dialogs::showMessage(QStringLiteral("Escolha uma data anterior ao primeiro lançamento"));
        return;
    }
    // Read as every amount field reads typed money: cents at most, within the largest amount.
    const double valor = systext::strToAmount(EDvalorlancar->text());

    {
        // The posting and the account's cached balance change together.
        db::WriteScope scope(dm->Datamodule1);
        // Only the date is written to the account here; SALDOINICIAL is set by `calcularsaldo`
        // inside the same scope.
        dm->contas->edit();
        dm->contasDATASALDOINICIAL->setAsDate(data);
        dm->contas->post();
        dm->contas->applyUpdates();

        dm->caixa->insert();
        dm->caixaDATACAIXA->setAsDate(data);
        // The signed value goes into one non-negative column. Example: -250,00 gives ENTRADA 0 and
        // SAIDA 250; 250,00 gives ENTRADA 250 and SAIDA 0; 0 writes zero in both.
        dm->caixaENTRADA->setAsFloat(valor > 0 ? valor : 0);
        dm->caixaSAIDA->setAsFloat(valor < 0 ? -valor : 0);
        dm->caixaHISTORICO->setAsString(QStringLiteral("Saldo Inicial da Conta"));
        dm->caixaCONTACAIXA->setAsInteger(codigoConta());
        dm->caixaCONTA->setAsString(dm->contasCONTA->asString());
        // The 'I' type is what `FormShow` and `calcularsaldo` select on.
        dm->caixaTIPOLANCAMENTO->setAsString(QStringLiteral("I"));
        dm->caixaCODIGOEMPRESA->setAsInteger(empresaUsuario());
        dm->caixaPAGAMENTO->setAsString(QStringLiteral("S"));
        dm->caixa->post();
        dm->caixa->applyUpdates();

        // Runs after the new row is applied, so its sum can include that row.
        calcularsaldo();
        scope.commit();
    }
    // The read-only panel now shows the contas fields `calcularsaldo` wrote.
    mostrarsaldo(true);

    dialogs::showMessage(QStringLiteral("O SALDO Inicial foi lançado"));
    // Both entry edits are left empty rather than at 0,00; `BTexcluirClick` restores 0,00 when the
    // entry panel comes back.
    EDdatalancar->clear();
    EDvalorlancar->clear();
}

void TFRlancarsaldoinicial::BTexcluirClick()
{
    TDataModule1 *dm = DataModule1;
    {
        db::WriteScope scope(dm->Datamodule1);
        // Deletes caixa's current row: the opening balance the display panel was shown for.
        dm->caixa->remove();
        dm->caixa->applyUpdates();
        // Recomputed from the remaining 'I' rows, inside the same scope as the deletion.
        calcularsaldo();
        scope.commit();
    }
    mostrarsaldo(false);
    EDdatalancar->clear();
    // Returns the entry panel to its state at construction.
    EDvalorlancar->setText(QStringLiteral("0,00"));
    EDdatalancar->setFocus();
    dialogs::showMessage(QStringLiteral("O SALDO Inicial foi Excluído"));
}

// The account's cache: the sum of its opening balances for the user's company; a zero
// balance has no date.
void TFRlancarsaldoinicial::calcularsaldo()
{
    TDataModule1 *dm = DataModule1;
    QRsaldoinicial->close();
    QRsaldoinicial->sqlClear();
    // Sums every 'I' row of the account and company, with coalesce applied per row. Unlike the
    // pre-date check, the whole sum is not coalesced.
    QRsaldoinicial->sqlAdd(QStringLiteral("select sum(coalesce(entrada, 0)-coalesce(saida, 0))saldocontainicial from CAIXA"));
    QRsaldoinicial->sqlAdd(QStringLiteral("where contacaixa=:con and tipolancamento=:tp1 and codigoempresa=:emp"));
    QRsaldoinicial->paramByName(QStringLiteral("con")).setAsInteger(codigoConta());
    QRsaldoinicial->paramByName(QStringLiteral("tp1")).setAsString(QStringLiteral("I"));
    QRsaldoinicial->paramByName(QStringLiteral("emp")).setAsInteger(empresaUsuario());
    QRsaldoinicial->open();
    const double saldo = QRsaldoinicial->fieldByName(QStringLiteral("saldocontainicial"))->asFloat();
    QRsaldoinicial->close();

    dm->contas->edit();
    // Example: after the only row is deleted the sum is 0, so SALDOINICIAL becomes 0 and the date
    // is cleared. A -250 balance instead keeps the date `BTlancarClick` wrote.
    if (saldo != 0) {
        dm->contasSALDOINICIAL->setAsFloat(saldo);
    } else {
        dm->contasSALDOINICIAL->setAsFloat(0);
        dm->contasDATASALDOINICIAL->clear();
    }
    dm->contas->post();
    dm->contas->applyUpdates();
}

void TFRlancarsaldoinicial::BTfecharClick() { close(); }
