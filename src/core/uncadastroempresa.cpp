#include "core/uncadastroempresa.h"

#include "data/undatamodule1.h"
#include "db/dataset.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "registers/registerwindow.h"

TFRcadastroempresa *FRcadastroempresa = nullptr;

using namespace registerwindow;

TFRcadastroempresa::TFRcadastroempresa(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRcadastroempresa"));
    setTitle(QStringLiteral("CADASTRO DE EMPRESA"));
    buildLayout();
    setEnterMovesFocus(true);
}

void TFRcadastroempresa::buildLayout()
{
    setFixedSize(560, 40 + 290);
    QWidget *b = body();
    db::DataSource *source = DataModule1->DSempresas;

    Image2 = closeIcon();
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setOnClick([this] { Image2Click(); });

    makeDBEdits(b, source, {
        {DBcodigo, "DBcodigo", QStringLiteral("Código"), "CODIGOLOJA", QRect(20, 40, 90, 26)},
        {DBfantasia, "DBfantasia", QStringLiteral("Nome da Empresa"), "NOMELOJA", QRect(130, 40, 410, 26)},
        {DBendereco, "DBendereco", QStringLiteral("Endereço"), "ENDERECO", QRect(20, 96, 520, 26)},
        {DBcnpj, "DBcnpj", QStringLiteral("CNPJ"), "CNPJ", QRect(20, 152, 250, 26)},
        {DBinscricao, "DBinscricao", QStringLiteral("Inscrição Estadual"), "INSCRICAO", QRect(290, 152, 250, 26)},
    });
    // The code comes from the generator; it is shown, never typed.
    DBcodigo->setFocusPolicy(Qt::NoFocus);
    QWidget::setTabOrder(DBfantasia, DBendereco);
    QWidget::setTabOrder(DBendereco, DBcnpj);
    QWidget::setTabOrder(DBcnpj, DBinscricao);

    QWidget *bar = makeButtonBar(b, 234, 560);
    btalterar = makeButton(QStringLiteral("ALTERAR"), bar, barSlot(0));
    btalterar->setObjectName(QStringLiteral("btalterar"));
    btsalvar = makeButton(QStringLiteral("SALVAR"), bar, barSlot(0));
    btsalvar->setObjectName(QStringLiteral("btsalvar"));
    btcancelar = makeButton(QStringLiteral("CANCELAR"), bar, barSlot(1));
    btcancelar->setObjectName(QStringLiteral("btcancelar"));
    btsalvar->hide();
    btcancelar->hide();
    btalterar->setOnClick([this] { btalterarClick(); });
    btsalvar->setOnClick([this] { btsalvarClick(); });
    btcancelar->setOnClick([this] { btcancelarClick(); });

    m_modes = RecordModes({btalterar}, {btsalvar, btcancelar}, {DBfantasia, DBendereco, DBcnpj, DBinscricao});
}

void TFRcadastroempresa::FormCreate() { placeWindow(this); }

void TFRcadastroempresa::FormShow()
{
    estadoinicial();
    // Its SQL and row stay as the users register left them; otherwise every company row.
    DataModule1->empresas->open();
}

void TFRcadastroempresa::estadoinicial() { m_modes.estadoinicial(); }
void TFRcadastroempresa::restaura() { m_modes.restaura(); }

void TFRcadastroempresa::btalterarClick()
{
    restaura();
    DataModule1->empresas->edit(); // on an empty table, a new row
    DBfantasia->setFocus();
}

// A company without a name is refused here (the database takes an empty text for one);
// any other refusal is shown by the default error display. Either way the window stays in
// edit mode with the row still pending.
void TFRcadastroempresa::btsalvarClick()
{
    db::Dataset *empresas = DataModule1->empresas;
    DBfantasia->commit();
    if (DataModule1->empresasNOMELOJA->asString().trimmed().isEmpty()) {
        dialogs::showMessage(QStringLiteral("Digite o nome da empresa!"));
        DBfantasia->setFocus();
        return;
    }
    empresas->edit();
    empresas->post();
    empresas->applyUpdates();
    restaura();
}

void TFRcadastroempresa::btcancelarClick()
{
    DataModule1->empresas->cancel();
    restaura();
}

void TFRcadastroempresa::Image2Click() { close(); }

void TFRcadastroempresa::FormClose()
{
    // Reports print the current company row: an edit abandoned here must not show there,
    // nor be written by the next window that moves the dataset.
    DataModule1->empresas->cancel();
}
