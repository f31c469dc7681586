/*
 * Builds the customer and supplier picker over the shared `cadastro` dataset. Each show reloads
 * the whole list by name, clears the search field and focuses it; each change of that field
 * reloads the list again, narrowed to names that begin with the typed text. The grid is bound to
 * DScadastro, so the row current when the window closes is the pick; double-click, the access
 * button and the close icon all just close.
 */
#include "registers/unconsultaforcli.h"

#include "data/undatamodule1.h"
#include "forms/buttons.h"
#include "forms/dbgrid.h"
#include "forms/edits.h"
#include "registers/registerwindow.h"

TFRconsultaforcli *FRconsultaforcli = nullptr;

using namespace registerwindow;

TFRconsultaforcli::TFRconsultaforcli(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRconsultaforcli"));
    setTitle(QStringLiteral("CONSULTA"));
    buildLayout();
}

void TFRconsultaforcli::buildLayout()
{
    setFixedSize(700, 40 + 440);
    QWidget *b = body();

    BTfechar = closeIcon();
    BTfechar->setOnClick([this] { BTfecharClick(); });

    makeLabel(QStringLiteral("Digite o Nome do Cliente ou Fornecedor"), b, 10, 12, 400);
    EDlocalizar = new Edit(b);
    EDlocalizar->setObjectName(QStringLiteral("EDlocalizar"));
    EDlocalizar->setCharCase(CharCase::Upper);
    // At most 60 typed characters plus the "%" appended in EDlocalizarChange fit the 61 characters
    // of the CAST there.
    EDlocalizar->setMaxLength(60); // no name is longer
    EDlocalizar->setGeometry(10, 32, 680, 26);
    EDlocalizar->setOnChange([this] { EDlocalizarChange(); });

    DBGrid2 = new DBGrid(b);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setGeometry(10, 68, 680, 316);
    DBGrid2->setDataSource(DataModule1->DScadastro);
    DBGrid2->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome Cliente/Fornecedor"), Qt::AlignLeft, 380);
    DBGrid2->addColumn(QStringLiteral("CPF"), QStringLiteral("CPF"), Qt::AlignLeft, 130);
    DBGrid2->addColumn(QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), Qt::AlignLeft, 140);
    DBGrid2->setOnDblClick([this] { DBGrid1DblClick(); });

    BTimprimir = makeAccessButton(b, QRect(530, 394, 160, 36), [this] { BTimprimirClick(); });
}

void TFRconsultaforcli::FormCreate() { placeWindow(this); }

void TFRconsultaforcli::FormShow()
{
    // ID_CADASTRO after NOME keeps rows with the same name in a fixed order.
    requery(DataModule1->cadastro,
            {QStringLiteral("SELECT * from CADASTRO"), QStringLiteral("ORDER BY NOME COLLATE UNICODE, ID_CADASTRO")});
    EDlocalizar->clear();
    EDlocalizar->setFocus();
}

void TFRconsultaforcli::EDlocalizarChange()
{
    // The typed text travels as a parameter: a quote is just a character, while "%" and "_"
    // keep their LIKE meaning. The parameter would take the name column's width, which a
    // whole name with the "%" after it exceeds.
    requery(DataModule1->cadastro,
            {QStringLiteral("SELECT * FROM CADASTRO WHERE"), QStringLiteral("NOME LIKE CAST(:nome AS VARCHAR(61))"),
             QStringLiteral("ORDER BY NOME COLLATE UNICODE, ID_CADASTRO")},
            {{QStringLiteral("nome"), EDlocalizar->text() + QLatin1Char('%')}});
}

void TFRconsultaforcli::DBGrid1DblClick() { close(); }
void TFRconsultaforcli::BTimprimirClick() { close(); }
void TFRconsultaforcli::BTfecharClick() { close(); }
