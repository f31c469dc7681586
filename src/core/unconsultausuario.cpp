/*
 * Lists the USUARIO rows of the shared DSusuarios source in a grid with code, name and password
 * columns. Double-clicking the grid, the access button and the close icon all just close the
 * window. abrirusuarios, which the users register also calls on show, refills usuarios before the
 * window appears.
 */
#include "core/unconsultausuario.h"

#include "data/undatamodule1.h"
#include "db/dataset.h"
#include "forms/buttons.h"
#include "forms/dbgrid.h"
#include "registers/registerwindow.h"

TFRconsultausuario *FRconsultausuario = nullptr;

TFRconsultausuario::TFRconsultausuario(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRconsultausuario"));
    setTitle(QStringLiteral("CONSULTA"));
    buildLayout();
}

void TFRconsultausuario::buildLayout()
{
    setFixedSize(560, 40 + 380);
    QWidget *b = body();

    Image2 = closeIcon();
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setOnClick([this] { Image2Click(); });

    DBGrid1 = new DBGrid(b);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(10, 10, 540, 310);
    // The grid is left out of the tab order, so keyboard focus skips it.
    DBGrid1->setTabStop(false);
    DBGrid1->setDataSource(DataModule1->DSusuarios);
    DBGrid1->addColumn(QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), Qt::AlignRight, 90);
    DBGrid1->addColumn(QStringLiteral("USUARIO"), QStringLiteral("USUARIO"), Qt::AlignLeft, 260);
    DBGrid1->addColumn(QStringLiteral("SENHA"), QStringLiteral("SENHA"), Qt::AlignLeft, 150);
    DBGrid1->setOnDblClick([this] { DBGrid1DblClick(); });

    BTimprimir = registerwindow::makeAccessButton(b, QRect(390, 330, 160, 36), [this] { BTimprimirClick(); });
}

void TFRconsultausuario::FormCreate() { registerwindow::placeWindow(this); }

// Every user with CODIGO 1 or more is fetched, in code order, and the last row is made current.
// With codes 1, 2 and 5, for example, user 5 ends up current.
void abrirusuarios()
{
    registerwindow::requery(DataModule1->usuarios,
                            {QStringLiteral("SELECT * FROM USUARIO"), QStringLiteral("where CODIGO>=1"),
                             QStringLiteral("ORDER BY CODIGO")});
    DataModule1->usuarios->last();
}

void TFRconsultausuario::FormShow() { abrirusuarios(); }

// However it closes, the row selected in the grid stays current in `usuarios`.
void TFRconsultausuario::DBGrid1DblClick() { close(); }
void TFRconsultausuario::BTimprimirClick() { close(); }
void TFRconsultausuario::Image2Click() { close(); }
