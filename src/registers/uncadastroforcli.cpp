/*
 * Runs the customer and supplier register window over the `cadastro` dataset that DataModule1
 * shares through DScadastro. The layout binds one edit per column and a bottom bar of six buttons.
 * A RecordModes object then switches the window between browsing and editing: it gets the four
 * browse buttons, the two confirm buttons, and every edit except the key. Each button handler acts
 * on `cadastro` and then hands the mode switch to restaura. Delete and search are the two handlers
 * that do not call it. Showing and closing the window both reload `cadastro`, which drops any row
 * left unsaved.
 */
#include "registers/uncadastroforcli.h"

#include "data/undatamodule1.h"
#include "db/dataset.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "registers/registerwindow.h"
#include "registers/unconsultaforcli.h"

TFRcadastroforcli *FRcadastroforcli = nullptr;

using namespace registerwindow;

TFRcadastroforcli::TFRcadastroforcli(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRcadastroforcli"));
    setTitle(QStringLiteral("CADASTRO DE CLIENTES E FORNECEDORES"));
    buildLayout();
    setEnterMovesFocus(true);
}

void TFRcadastroforcli::buildLayout()
{
    setFixedSize(720, 40 + 476);
    QWidget *b = body();
    db::DataSource *source = DataModule1->DScadastro;

    BTfechar = closeIcon();
    BTfechar->setOnClick([this] { BTfecharClick(); });

    // All fields are upper case except e-mail, which is forced to lower case.
    const CharCase up = CharCase::Upper;
    const QList<DBEdit *> edits = makeDBEdits(b, source, {
        {DBcodigo, "DBcodigo", QStringLiteral("Código"), "ID_CADASTRO", QRect(20, 40, 80, 26), up},
        {DBnome, "DBnome", QStringLiteral("Nome do Cliente ou Fornecedor"), "NOME", QRect(120, 40, 580, 26), up},
        {DBendereco, "DBendereco", QStringLiteral("Endereço"), "ENDERECO", QRect(20, 96, 420, 26), up},
        {DBbairro, "DBbairro", QStringLiteral("Bairro"), "BAIRRO", QRect(460, 96, 240, 26), up},
        {DBcep, "DBcep", QStringLiteral("Cep"), "CEP", QRect(20, 152, 110, 26), up},
        {DBcidade, "DBcidade", QStringLiteral("Cidade"), "CIDADE", QRect(150, 152, 320, 26), up},
        {DBuf, "DBuf", QStringLiteral("UF"), "UF", QRect(490, 152, 60, 26), up},
        {DBinscricao, "DBinscricao", QStringLiteral("Inscrição Estadual"), "INSCRICAOESTADUAL", QRect(20, 208, 220, 26), up},
        {DBcnpj, "DBcnpj", QStringLiteral("Cnpj"), "CNPJ", QRect(260, 208, 220, 26), up},
        {DBcpf, "DBcpf", QStringLiteral("Cpf"), "CPF", QRect(500, 208, 200, 26), up},
        {DBcontato, "DBcontato", QStringLiteral("Contato"), "CONTATO", QRect(20, 264, 280, 26), up},
        {DBfone, "DBfone", QStringLiteral("Fone"), "TELEFONE1", QRect(320, 264, 180, 26), up},
        {DBfax, "DBfax", QStringLiteral("Celular"), "TELEFONE2", QRect(520, 264, 180, 26), up},
        {DBemail, "DBemail", QStringLiteral("e-mail"), "EMAIL", QRect(20, 320, 680, 26), CharCase::Lower},
        {DBobs, "DBobs", QStringLiteral("Observações"), "OBSERVACOES", QRect(20, 376, 680, 26), up},
    });
    // The code edit is left out, so RecordModes never enables it and the key stays read-only.
    QList<QWidget *> editable;
    for (DBEdit *edit : edits)
        if (edit != DBcodigo)
            editable << edit;

    const BottomBar bar = makeBottomBar(b, 420, 720);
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

    // The groups are browse buttons, then confirm buttons, then the editable fields; estadoinicial
    // and restaura toggle them.
    m_modes = RecordModes({btnovo, btalterar, btexcluir, btconsultar}, {btcancelar, btsalvar}, editable);
}

void TFRcadastroforcli::FormCreate() { placeWindow(this); }

void TFRcadastroforcli::FormShow()
{
    // The close handler drops an unsaved row, so the window must not come back in edit
    // mode: typing there would change the first customer while the user meant a new one.
    estadoinicial();
    // The reload comes after the mode reset, so the grid and edits show stored rows only.
    reloadCadastroByName();
}

void TFRcadastroforcli::estadoinicial() { m_modes.estadoinicial(); }
void TFRcadastroforcli::restaura() { m_modes.restaura(); }

void TFRcadastroforcli::btnovoClick()
{
    // Reloading first discards any pending row before the new one is inserted.
    reloadCadastroByName();
    DataModule1->cadastro->insert();
    restaura();
    DBnome->setFocus();
}

void TFRcadastroforcli::btalterarClick()
{
    // With no row, Edit would append a blank one.
    if (!hasRow(DataModule1->cadastro))
        return;
    DataModule1->cadastro->edit();
    restaura();
}

void TFRcadastroforcli::btsalvarClick()
{
    // The mode is restored after the save, the same way cancel does it.
    saveRecord(DataModule1->cadastro);
    restaura();
}

void TFRcadastroforcli::btcancelarClick()
{
    DataModule1->cadastro->cancel();
    restaura();
}

void TFRcadastroforcli::btexcluirClick()
{
    // No restaura call follows, so the buttons keep the mode they had before the delete.
    deleteRecord(DataModule1->cadastro);
}

// The search window is modal, so this returns only once it is closed.
void TFRcadastroforcli::btconsultarClick() { FRconsultaforcli->showModal(); }

void TFRcadastroforcli::BTfecharClick() { close(); }

// Closing reloads `cadastro`, so an unsaved new or edited row never reaches the table.
void TFRcadastroforcli::FormClose() { reloadCadastroByName(); }
