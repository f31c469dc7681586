#include "registers/uncadastroconta.h"

#include "data/undatamodule1.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "postings/unlancarsaldoinicial.h"
#include "registers/accountpostings.h"
#include "registers/registerwindow.h"
#include "registers/unconsultaconta.h"

#include <QLabel>
#include <algorithm>

TFRcadastroconta *FRcadastroconta = nullptr;

using namespace registerwindow;

TFRcadastroconta::TFRcadastroconta(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRcadastroconta"));
    setTitle(QStringLiteral("CADASTRO DE CONTAS"));
    QRsaldoinicial = new db::ReadOnlyQuery(&DataModule1->Datamodule1, QStringLiteral("QRsaldoinicial"), this);
    buildLayout();
    setEnterMovesFocus(true);
}

void TFRcadastroconta::buildLayout()
{
    setFixedSize(560, 40 + 306);
    QWidget *b = body();
    db::DataSource *source = DataModule1->DScontas;

    Image2 = closeIcon();
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setOnClick([this] { Image2Click(); });

    DBcodigoconta = makeDBEdit(QStringLiteral("Código da Conta"), b, source,
                               QStringLiteral("CODIGOCONTA"), QRect(20, 40, 120, 26));
    DBcodigoconta->setObjectName(QStringLiteral("DBcodigoconta"));
    DBcodigoconta->setReadOnly(true);
    DBnomeconta = makeDBEdit(QStringLiteral("Nome da Conta"), b, source, QStringLiteral("CONTA"),
                             QRect(160, 40, 380, 26));
    DBnomeconta->setObjectName(QStringLiteral("DBnomeconta"));

    Panel3 = makeButton(QStringLiteral("Lançar Saldo Inicial"), b, QRect(20, 86, 250, 36));
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setColor(tcolor(33023));
    Panel3->setFontColor(Qt::white);
    Panel3->setOnClick([this] { Panel3Click(); });
    QLabel *note = makeLabel(QStringLiteral("*Clique no Botão acima para Lançar Saldo Inicial, se desejar"),
                             b, 20, 126, 520);
    QFont small = note->font();
    small.setItalic(true);
    note->setFont(small);

    Painelsaldoinicial = new QWidget(b);
    Painelsaldoinicial->setObjectName(QStringLiteral("Painelsaldoinicial"));
    Painelsaldoinicial->setGeometry(20, 156, 520, 80);
    DBEdit1 = makeDBEdit(QStringLiteral("Data Saldo Inicial"), Painelsaldoinicial, source,
                         QStringLiteral("DATASALDOINICIAL"), QRect(0, 34, 150, 26));
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit2 = makeDBEdit(QStringLiteral("Saldo Inicial da Conta"), Painelsaldoinicial, source,
                         QStringLiteral("SALDOINICIAL"), QRect(170, 34, 180, 26));
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));

    const BottomBar bar = makeBottomBar(b, 250, 560);
    btnovo = bar.btnovo;
    btalterar = bar.btalterar;
    btexcluir = bar.btexcluir;
    btconsultar = bar.btconsultar;
    btsalvar = bar.btsalvar;
    btcancelar = bar.btcancelar;
    btnovo->setOnClick([this] { btnovoClick(); });
    btalterar->setOnClick([this] { btalterarClick(); });
    btexcluir->setOnClick([this] { btexcluirClick(); });
    btconsultar->setOnClick([this] { btconsultarClick(); });
    btsalvar->setOnClick([this] { btsalvarClick(); });
    btcancelar->setOnClick([this] { btcancelarClick(); });

    m_modes = RecordModes({btnovo, btalterar, btexcluir, btconsultar}, {btsalvar, btcancelar},
                          {DBnomeconta});
}

void TFRcadastroconta::FormCreate() { placeWindow(this); }

void TFRcadastroconta::FormShow()
{
    estadoinicial();
    abrircontas();
    if (!DataModule1->contasCODIGOCONTA->isNull())
        calcularsaldo();
    else
        Painelsaldoinicial->hide(); // no account: no balance to show
}

void TFRcadastroconta::abrircontas()
{
    requery(DataModule1->contas,
            {QStringLiteral("SELECT * FROM CONTAS"), QStringLiteral("ORDER BY CODIGOCONTA")});
}

void TFRcadastroconta::estadoinicial() { m_modes.estadoinicial(); }
void TFRcadastroconta::restaura() { m_modes.restaura(); }

void TFRcadastroconta::btnovoClick()
{
    db::Dataset *contas = DataModule1->contas;
    abrircontas();
    contas->last(); // the highest code
    restaura();
    const int highest = std::max(DataModule1->contasCODIGOCONTA->asInteger(), // 0 on an empty table
                                 highestLedgerAccount());
    contas->insert();
    DataModule1->contasCODIGOCONTA->setAsInteger(highest + 1);
    DataModule1->contasSALDOINICIAL->setAsFloat(0);
    DataModule1->contasLIMITE->setAsFloat(0);
    DataModule1->contasSALDOMAISLIMITE->setAsFloat(0);
    DataModule1->contasSOMASALDO->setAsString(QStringLiteral("S"));
    DBnomeconta->setFocus();
}

// Ledger rows name their account by code and keep it after the account is deleted; a new
// account numbered below such a code would take over the deleted one's postings and opening
// balance, so numbering goes on past every code the ledger still carries.
int TFRcadastroconta::highestLedgerAccount()
{
    db::ReadOnlyQuery q(&DataModule1->Datamodule1, QStringLiteral("QRcodigoconta"));
    q.sqlAdd(QStringLiteral("select max(contacaixa) as codigo from CAIXA"));
    q.open();
    const int highest = q.fieldByName(QStringLiteral("codigo"))->asInteger(); // 0 on an empty ledger
    q.close(); // a read holds a transaction until its cursor is released
    return highest;
}

void TFRcadastroconta::btalterarClick()
{
    // With no account, Edit would append a row without a code that could never be changed
    // or deleted again.
    if (!hasRow(DataModule1->contas))
        return;
    restaura();
    DataModule1->contas->edit();
    DBnomeconta->setFocus();
}

void TFRcadastroconta::btsalvarClick()
{
    TDataModule1 *dm = DataModule1;
    db::Dataset *contas = dm->contas;
    contas->edit(); // nothing while a row is being inserted or edited
    DBnomeconta->commit(); // the name as typed is the one judged
    const int code = dm->contasCODIGOCONTA->asInteger();
    const QString nome = dm->contasCONTA->asString();
    // Postings find their account by name: a second account of the same name would
    // show the first one's postings as its own.
    if (accountpostings::nameTaken(dm->Datamodule1, code, nome)) {
        dialogs::showMessage(
            QStringLiteral("Já existe uma conta com o nome %1: escolha outro nome").arg(nome));
        DBnomeconta->setFocus();
        return;
    }
    if (contas->state() == db::DatasetState::Edit)
        salvarcomlancamentos(code, nome);
    else
        saveRecord(contas);
    restaura();
    calcularsaldo();
}

// A renamed account takes its postings along, in the same write as its own row: the
// views and reports that match postings by name keep finding them. Postings stay where
// they are when the old name was empty (no posting belongs to an unnamed account) or
// another account still has it (they are that account's too).
void TFRcadastroconta::salvarcomlancamentos(int code, const QString &nome)
{
    TDataModule1 *dm = DataModule1;
    db::Connection &connection = dm->Datamodule1;
    const QString antigo = accountpostings::storedName(connection, code);
    const bool levar = !antigo.trimmed().isEmpty() && antigo != nome
        && !accountpostings::nameShared(connection, code, antigo);
    try {
        db::WriteScope scope(connection);
        saveRecord(dm->contas);
        if (levar)
            accountpostings::carry(connection, antigo, nome);
        scope.commit();
    } catch (...) {
        // Everything is as it was; the typed name stays in the window, still in edit mode,
        // to be saved again or cancelled.
        dm->contas->edit();
        dm->contasCONTA->setAsString(nome);
        throw;
    }
}

void TFRcadastroconta::btcancelarClick()
{
    DataModule1->contas->cancel();
    restaura();
}

void TFRcadastroconta::btexcluirClick()
{
    // An account that postings use stays: without it they could no longer be reached by
    // account, while their balance would still count among all the accounts'.
    TDataModule1 *dm = DataModule1;
    if (hasRow(dm->contas)) {
        const int usados = accountpostings::countUsing(dm->Datamodule1, dm->contasCODIGOCONTA->asInteger(),
                                                       dm->contasCONTA->asString());
        if (usados > 0) {
            dialogs::showMessage(
                usados == 1 ? QStringLiteral("A conta não pode ser excluída: 1 lançamento usa esta conta")
                            : QStringLiteral("A conta não pode ser excluída: %1 lançamentos usam esta conta")
                                  .arg(usados));
            return;
        }
    }
    deleteRecord(dm->contas);
}

void TFRcadastroconta::btconsultarClick() { FRconsultaconta->showModal(); }

// The opening balance belongs to a saved account: with none current, or with a new or
// changed account still being typed, the window would write that unsaved row along with it.
void TFRcadastroconta::Panel3Click()
{
    // The opening balance belongs to a saved account: say why the window does not open.
    db::Dataset *contas = DataModule1->contas;
    if (contas->state() == db::DatasetState::Insert || contas->state() == db::DatasetState::Edit) {
        dialogs::showMessage(QStringLiteral("Salve ou cancele a conta antes de lançar o Saldo Inicial"));
        return;
    }
    if (!hasRow(contas)) {
        dialogs::showMessage(QStringLiteral("Cadastre uma conta antes de lançar o Saldo Inicial"));
        return;
    }
    FRlancarsaldoinicial->showModal();
}

void TFRcadastroconta::Image2Click() { close(); }

void TFRcadastroconta::FormClose()
{
    // Closing drops an unsaved new or changed account: no other window may post it later.
    DataModule1->contas->close();
}

void TFRcadastroconta::calcularsaldo()
{
    TDataModule1 *dm = DataModule1;
    const int code = dm->contasCODIGOCONTA->asInteger();
    const Params params = {{QStringLiteral("con"), code}, {QStringLiteral("tp1"), QStringLiteral("I")}};

    requery(QRsaldoinicial,
            {QStringLiteral("select sum(coalesce(entrada, 0)-coalesce(saida, 0))saldocontainicial from CAIXA"),
             QStringLiteral("where contacaixa=:con and tipolancamento=:tp1")},
            params);
    const double saldo = QRsaldoinicial->fieldByName(QStringLiteral("saldocontainicial"))->asFloat();
    QRsaldoinicial->close(); // a read holds a transaction until its cursor is released

    // `caixa` stays open on these rows for the windows that insert into it next.
    requery(dm->caixa,
            {QStringLiteral("SELECT * FROM CAIXA"),
             QStringLiteral("where CONTACAIXA=:con and TIPOLANCAMENTO=:tp1")},
            params);

    dm->contas->edit();
    if (dm->caixa->isEmpty())
        dm->contasDATASALDOINICIAL->clear();
    else
        dm->contasDATASALDOINICIAL->setAsDate(dm->caixaDATACAIXA->asDate());
    dm->contasSALDOINICIAL->setAsFloat(saldo);
    dm->contas->post();
    dm->contas->applyUpdates();

    Painelsaldoinicial->setVisible(dm->contasSALDOINICIAL->asFloat() != 0);
}
