/*
 * Builds the account picker: a grid bound to the shared accounts source DScontas, with two
 * columns, code and name. Double-click, the access button and the close icon all just close the
 * window; nothing is copied anywhere, so the caller reads whichever row of `contas` is current
 * when it closes.
 */
#include "registers/unconsultaconta.h"

#include "data/undatamodule1.h"
#include "forms/buttons.h"
#include "forms/dbgrid.h"
#include "registers/registerwindow.h"

TFRconsultaconta *FRconsultaconta = nullptr;

TFRconsultaconta::TFRconsultaconta(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRconsultaconta"));
    setTitle(QStringLiteral("CONSULTA"));
    buildLayout();
}

void TFRconsultaconta::buildLayout()
{
    setFixedSize(560, 40 + 380);
    QWidget *b = body();

    Image2 = closeIcon();
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setOnClick([this] { Image2Click(); });

    // The grid shows `contas` as the register left it: every account, by code.
    DBGrid1 = new DBGrid(b);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(10, 10, 540, 310);
    DBGrid1->setDataSource(DataModule1->DScontas);
    DBGrid1->addColumn(QStringLiteral("CODIGOCONTA"), QStringLiteral("Código Conta"), Qt::AlignRight, 110);
    DBGrid1->addColumn(QStringLiteral("CONTA"), QStringLiteral("CONTA"), Qt::AlignLeft, 400);
    DBGrid1->setOnDblClick([this] { DBGrid1DblClick(); });

    BTimprimir = registerwindow::makeAccessButton(b, QRect(390, 330, 160, 36), [this] { BTimprimirClick(); });
}

void TFRconsultaconta::FormCreate() { registerwindow::placeWindow(this); }

// None of the three ways out moves or reloads `contas`, so the row the user last selected stays
// current for the opener.
void TFRconsultaconta::DBGrid1DblClick() { close(); }
void TFRconsultaconta::BTimprimirClick() { close(); }
void TFRconsultaconta::Image2Click() { close(); }
