#include "core/uncadastrousuario.h"

#include "core/unconsultausuario.h"
#include "data/undatamodule1.h"
#include "data/users.h"
#include "db/dataset.h"
#include "dialogs/dialogs.h"
#include "error.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dblookupcombo.h"
#include "registers/registerwindow.h"

#include <QLabel>

TFRcadastrousuario *FRcadastrousuario = nullptr;

using namespace registerwindow;

TFRcadastrousuario::TFRcadastrousuario(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRcadastrousuario"));
    setTitle(QStringLiteral("CADASTRO DE USUÁRIO"));
    buildLayout();
    setEnterMovesFocus(true);
}

void TFRcadastrousuario::buildLayout()
{
    setFixedSize(480, 40 + 226);
    QWidget *b = body();
    db::DataSource *source = DataModule1->DSusuarios;

    BTsair = closeIcon();
    BTsair->setObjectName(QStringLiteral("BTsair"));
    BTsair->setOnClick([this] { BTsairClick(); });

    DBusuario = makeDBEdit(QStringLiteral("Usuário (letras minúsculas)"), b, source,
                           QStringLiteral("USUARIO"), QRect(20, 40, 300, 26), CharCase::Lower);
    DBusuario->setObjectName(QStringLiteral("DBusuario"));
    // The password shows as typed: this window is where it is read back.
    DBsenha = makeDBEdit(QStringLiteral("Senha (letras minúsculas)"), b, source, QStringLiteral("SENHA"),
                         QRect(20, 96, 200, 26), CharCase::Lower);
    DBsenha->setObjectName(QStringLiteral("DBsenha"));

    // The user's company is never chosen here: the combo and its caption stay hidden.
    LBempresa = makeLabel(QStringLiteral("Empresa"), b, 240, 76, 220);
    LBempresa->hide();
    DBempresa = DBLookupCombo::create(b, QStringLiteral("DBempresa"), source, QStringLiteral("CODIGOEMPRESA"),
                                      DataModule1->DSempresas, QStringLiteral("CODIGOLOJA"),
                                      QRect(240, 96, 220, 26));
    DBempresa->setListField(QStringLiteral("NOMELOJA"));
    DBempresa->setEnabled(false);
    DBempresa->hide();
    QWidget::setTabOrder(DBusuario, DBsenha);
    QWidget::setTabOrder(DBsenha, DBempresa);

    const BottomBar bar = makeBottomBar(b, 170, 480);
    btnovo = bar.btnovo;
    btalterar = bar.btalterar;
    btexcluir = bar.btexcluir;
    btconsultar = bar.btconsultar;
    btconsultar->setCaption(QStringLiteral("CONSULTAR"));
    btsalvar = bar.btsalvar;
    btcancelar = bar.btcancelar;
    btnovo->setOnClick([this] { btnovoClick(); });
    btalterar->setOnClick([this] { btalterarClick(); });
    btexcluir->setOnClick([this] { btexcluirClick(); });
    btconsultar->setOnClick([this] { btconsultarClick(); });
    btsalvar->setOnClick([this] { btsalvarClick(); });
    btcancelar->setOnClick([this] { btcancelarClick(); });

    // estadoinicial leaves the combo alone; restaura flips it with the edits.
    m_modes = RecordModes({btnovo, btalterar, btexcluir, btconsultar}, {btsalvar, btcancelar},
                          {DBusuario, DBsenha});
    m_modes.toggledButtons = {btnovo, btalterar, btexcluir, btsalvar, btconsultar, btcancelar};
    m_modes.toggledControls = {DBusuario, DBsenha, DBempresa};
}

void TFRcadastrousuario::FormCreate() { placeWindow(this); }

void TFRcadastrousuario::FormShow()
{
    abrirusuarios();
    requery(DataModule1->empresas, {QStringLiteral("SELECT * FROM EMPRESAS")});
    DataModule1->empresas->last();
    estadoinicial();
}

void TFRcadastrousuario::estadoinicial() { m_modes.estadoinicial(); }
void TFRcadastrousuario::restaura() { m_modes.restaura(); }

// The guarded write: a refused write is told and the pending change dropped, so that the
// window never leaves a half-written user as the current row.
void TFRcadastrousuario::gravar()
{
    db::Dataset *usuarios = DataModule1->usuarios;
    enum class Failure { None, Refused, Other } failure = Failure::None;
    try {
        usuarios->edit();
        usuarios->post();
        usuarios->applyUpdates();
    } catch (const tavarel::Error &) {
        failure = Failure::Refused;
    } catch (...) {
        failure = Failure::Other;
    }
    if (failure == Failure::None)
        return;
    dialogs::showMessage(failure == Failure::Refused ? QStringLiteral("Código de usuário já cadastrado!")
                                                     : QStringLiteral("Não foi possível completar a operação!"));
    usuarios->cancel();
}

void TFRcadastrousuario::btnovoClick()
{
    restaura();
    DataModule1->usuarios->insert();
    // The company is not chosen here: a new user works for the company of whoever adds it.
    DataModule1->usuariosCODIGOEMPRESA->setAsInteger(DataModule1->loggedInCompany());
    DBusuario->setFocus();
}

void TFRcadastrousuario::btalterarClick()
{
    // With no user, Edit would append a blank one and write it at once.
    if (!hasRow(DataModule1->usuarios))
        return;
    gravar();
    restaura();
    DBusuario->setFocus();
}

// A user the login could never admit, or one whose name another user already answers to
// (the login would find only one of the two), is refused before the write; the window stays
// in edit mode with everything typed, on the edit to correct.
bool TFRcadastrousuario::validar()
{
    DBusuario->commit();
    DBsenha->commit();
    db::Dataset *usuarios = DataModule1->usuarios;
    const QString typed = DataModule1->usuariosUSUARIO->asString();
    const QString name = users::loginName(typed);
    QString refusal;
    DBEdit *wrong = DBusuario;
    if (name.isEmpty()) {
        refusal = QStringLiteral("Digite o nome do usuário!");
    } else if (DataModule1->usuariosSENHA->asString().isEmpty()) {
        refusal = QStringLiteral("Digite a senha do usuário!");
        wrong = DBsenha;
    } else if (users::nameTaken(DataModule1->Datamodule1, name, DataModule1->usuariosCODIGO->value())) {
        refusal = QStringLiteral("Já existe um usuário com o nome \"%1\"! Escolha outro nome.").arg(name);
    }
    if (!refusal.isEmpty()) {
        dialogs::showMessage(refusal);
        wrong->setFocus();
        return false;
    }
    if (typed != name) { // kept as the login compares it
        usuarios->edit();
        DataModule1->usuariosUSUARIO->setAsString(name);
    }
    return true;
}

void TFRcadastrousuario::btsalvarClick()
{
    if (!validar())
        return;
    gravar();
    restaura();
}

void TFRcadastrousuario::btcancelarClick()
{
    DataModule1->usuarios->cancel();
    restaura();
}

void TFRcadastrousuario::btexcluirClick()
{
    db::Dataset *usuarios = DataModule1->usuarios;
    if (!hasRow(usuarios))
        return;
    // Without a user nobody could log in again; without their own row the user at work
    // would find no way back in at the next start.
    if (users::count(DataModule1->Datamodule1) <= 1) {
        dialogs::showMessage(QStringLiteral("Não é possível excluir o único usuário do sistema!"));
        return;
    }
    if (!DataModule1->usuariosCODIGO->isNull()
        && DataModule1->usuariosCODIGO->asInteger() == DataModule1->loggedInUser()) {
        dialogs::showMessage(QStringLiteral("Não é possível excluir o usuário que está usando o sistema!"));
        return;
    }
    usuarios->remove();
    usuarios->applyUpdates();
}

void TFRcadastrousuario::btconsultarClick() { FRconsultausuario->showModal(); }

void TFRcadastrousuario::BTsairClick() { close(); }

void TFRcadastrousuario::FormClose()
{
    // The current row of `usuarios` is the user whose company later postings carry: a new
    // or changed user left unsaved must not stand in for it.
    DataModule1->usuarios->cancel();
}
