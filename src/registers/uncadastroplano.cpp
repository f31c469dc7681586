/*
 * Runs the chart-of-accounts window. The left grid lists the plans of `planodecontas`, and the
 * right grid lists the sub-plans of `planodecontas2` that filtraplano requeries for the current
 * plan's name. Plans are loaded on show. The sub-plan list is refreshed after a plan-grid click
 * and after each add or delete. Each add first counts same-named rows with contar through
 * `qrregistro`, then rejects duplicates and blank names. Each add and delete posts its change and
 * applies it to the database at once.
 */
#include "registers/uncadastroplano.h"

#include "data/undatamodule1.h"
#include "db/dataset.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/dbgrid.h"
#include "forms/edits.h"
#include "registers/registerwindow.h"

TFRcadastroplano *FRcadastroplano = nullptr;

using namespace registerwindow;

namespace {

// Names are compared by the database, which ignores trailing blanks: a name of blanks only
// is no name.
bool noName(const QString &typed) { return typed.trimmed().isEmpty(); }

} // namespace

TFRcadastroplano::TFRcadastroplano(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRcadastroplano"));
    setTitle(QStringLiteral("CADASTRO DE PLANOS DE CONTA"));
    // The count query is owned by the window and reused by every contar call.
    qrregistro = new db::ReadOnlyQuery(&DataModule1->Datamodule1, QStringLiteral("qrregistro"), this);
    buildLayout();
}

void TFRcadastroplano::buildLayout()
{
    setFixedSize(700, 40 + 430);
    QWidget *b = body();

    BTfechar = closeIcon();
    BTfechar->setOnClick([this] { BTfecharClick(); });

    // Both grids are identical except for source, column and left edge; the 280-wide column fits
    // inside the 330-wide grid.
    auto makeGrid = [b](const char *name, db::DataSource *source, const QString &field,
                        const QString &title, int left) {
        auto *grid = new DBGrid(b);
        grid->setObjectName(QLatin1String(name));
        grid->setGeometry(left, 10, 330, 300);
        grid->setRowIndicator(true);
        grid->setDataSource(source);
        grid->addColumn(field, title, Qt::AlignLeft, 280);
        return grid;
    };
    DBGrid2 = makeGrid("DBGrid2", DataModule1->DSplanodecontas, QStringLiteral("PLANODECONTAS"),
                       QStringLiteral("Categoria"), 10);
    // Only the plan grid reacts to clicks, because the sub-plan list depends on which plan is
    // current.
    DBGrid2->setOnCellClick([this] { DBGrid2CellClick(); });
    DBGrid1 = makeGrid("DBGrid1", DataModule1->DSplanodecontas2, QStringLiteral("PLANODECONTAS2"),
                       QStringLiteral("Sub-Categoria"), 360);

    auto makeNameEdit = [b](const char *name, const QString &caption, int left) {
        makeLabel(caption, b, left, 322, 330);
        auto *edit = new Edit(b);
        edit->setObjectName(QLatin1String(name));
        edit->setCharCase(CharCase::Upper);
        edit->setMaxLength(60); // the width of the name columns
        edit->setGeometry(left, 342, 330, 26);
        return edit;
    };
    EDplano = makeNameEdit("EDplano", QStringLiteral("Digite o Nome do Plano e depois INCLUIR"), 10);
    EDplano2 = makeNameEdit("EDplano2", QStringLiteral("Digite o Nome do SubPlano e depois INCLUIR"), 360);

    BTnovoplano = makeButton(QStringLiteral("INCLUIR"), b, QRect(10, 378, 120, 36));
    BTnovoplano->setObjectName(QStringLiteral("BTnovoplano"));
    BTnovoplano->setOnClick([this] { BTnovoplanoClick(); });
    BTexcluirplano = makeButton(QStringLiteral("EXCLUIR"), b, QRect(140, 378, 120, 36));
    BTexcluirplano->setObjectName(QStringLiteral("BTexcluirplano"));
    BTexcluirplano->setOnClick([this] { BTexcluirplanoClick(); });
    BTnovoplano2 = makeButton(QStringLiteral("INCLUIR"), b, QRect(360, 378, 120, 36));
    BTnovoplano2->setObjectName(QStringLiteral("BTnovoplano2"));
    BTnovoplano2->setOnClick([this] { BTnovoplano2Click(); });
    BTexcluirplano2 = makeButton(QStringLiteral("EXCLUIR"), b, QRect(490, 378, 120, 36));
    BTexcluirplano2->setObjectName(QStringLiteral("BTexcluirplano2"));
    BTexcluirplano2->setOnClick([this] { BTexcluirplano2Click(); });
}

void TFRcadastroplano::FormCreate() { placeWindow(this); }

// Plans and sub-plans by name as the reader sorts them (an accented letter beside its plain
// one), then by key.
void TFRcadastroplano::FormShow()
{
    requery(DataModule1->planodecontas,
            {QStringLiteral("SELECT * FROM PLANODECONTAS"),
             QStringLiteral("ORDER BY PLANODECONTAS COLLATE UNICODE, ID_PLANO1")});
    // Runs after the plans are loaded, so the sub-plans shown belong to the plan the cursor starts
    // on.
    filtraplano();
}

void TFRcadastroplano::filtraplano()
{
    // The filter matches sub-plans by the plan's name column, not by ID_PLANO1, so the name is
    // what links them.
    requery(DataModule1->planodecontas2,
            {QStringLiteral("SELECT * FROM PLANODECONTAS2 WHERE"), QStringLiteral("PLANODECONTAS=:pla"),
             QStringLiteral("ORDER BY PLANODECONTAS2 COLLATE UNICODE, ID_PLANO2")},
            {{QStringLiteral("pla"), DataModule1->planodecontasPLANODECONTAS->asString()}});
}

// The SQL must name its count column `total`, for example "count(id_plano1)total", because that is
// the field read back.
int TFRcadastroplano::contar(const QStringList &lines, const Params &params)
{
    requery(qrregistro, lines, params);
    const int total = qrregistro->fieldByName(QStringLiteral("total"))->asInteger();
    qrregistro->close(); // a read holds a transaction until its cursor is released
    return total;
}

bool TFRcadastroplano::temPlano() { return hasRow(DataModule1->planodecontas); }

void TFRcadastroplano::DBGrid2CellClick() { filtraplano(); }

void TFRcadastroplano::BTnovoplanoClick()
{
    const QString plano = EDplano->text();
    // The duplicate test compares the typed name exactly as the database compares it, before the
    // blank test runs.
    const int total = contar({QStringLiteral("select count(id_plano1)total from planodecontas"),
                              QStringLiteral("where PLANODECONTAS=:pla1")},
                             {{QStringLiteral("pla1"), plano}});
    if (total != 0) {
        dialogs::showMessage(QStringLiteral("Este Plano já foi cadastrado"));
        return;
    }
    if (noName(plano)) {
        dialogs::showMessage(QStringLiteral("Digite o Plano a ser cadastrado"));
        EDplano->setFocus();
        return;
    }
    db::Dataset *planodecontas = DataModule1->planodecontas;
    // The new plan is posted and applied right away, so the next duplicate count already sees it.
    planodecontas->insert();
    DataModule1->planodecontasPLANODECONTAS->setAsString(plano);
    planodecontas->post();
    planodecontas->applyUpdates();

    planoincluido = plano;
    // Moves the cursor onto the new plan, so filtraplano then shows its empty sub-plan list.
    planodecontas->locate(QStringLiteral("PLANODECONTAS"), planoincluido);
    filtraplano();
    dialogs::showMessage(QStringLiteral("Plano de Conta cadastrado"));
    // The edit is cleared only after a successful insert; on a rejected name the text stays for
    // correction.
    EDplano->clear();
}

void TFRcadastroplano::BTexcluirplanoClick()
{
    if (!temPlano())
        return; // nothing to delete, and nothing to report as deleted
    if (!dialogs::askYesNo(QStringLiteral("Deseja excluir o Plano de Conta? ")))
        return;
    // The list on screen follows the plan only when reloaded; judge the current plan's own.
    filtraplano();
    // A plan with sub-plans is refused, because they reference it by name.
    if (!DataModule1->planodecontas2->isEmpty()) {
        dialogs::showMessage(QStringLiteral("Apague os Subplanos para Excluir o Plano de Conta"));
        return;
    }
    DataModule1->planodecontas->remove();
    DataModule1->planodecontas->applyUpdates();
    // After the removal the cursor rests on another plan, and the sub-plan list is reloaded to
    // follow it.
    filtraplano();
    dialogs::showMessage(QStringLiteral("Plano de Conta Excluído"));
}

void TFRcadastroplano::BTnovoplano2Click()
{
    // A sub-plan belongs to a plan by name: without a plan it would belong to none.
    if (!temPlano()) {
        dialogs::showMessage(QStringLiteral("Cadastre um Plano de Conta antes do Subplano"));
        return;
    }
    TDataModule1 *dm = DataModule1;
    // The sub-plan is filed under whichever plan row is current, not the one last added.
    const QString plano = dm->planodecontasPLANODECONTAS->asString();
    const QString subplano = EDplano2->text();
    // Uniqueness is per plan: the same sub-plan name may exist under two different plans.
    const int total = contar({QStringLiteral("select count(id_plano2)total from planodecontas2"),
                              QStringLiteral("where PLANODECONTAS=:pla1 and PLANODECONTAS2=:pla2")},
                             {{QStringLiteral("pla1"), plano}, {QStringLiteral("pla2"), subplano}});
    if (total != 0) {
        dialogs::showMessage(QStringLiteral("Este Subplano já foi cadastrado"));
        return;
    }
    if (noName(subplano)) {
        dialogs::showMessage(QStringLiteral("Digite o Subplano a ser cadastrado"));
        EDplano2->setFocus();
        return;
    }
    db::Dataset *planodecontas2 = dm->planodecontas2;
    planodecontas2->insert();
    // Both the plan's ID and its name are stored, although filtraplano finds sub-plans by name
    // alone.
    dm->planodecontas2ID_PLANO1->setAsInteger(dm->planodecontasID_PLANO1->asInteger());
    dm->planodecontas2PLANODECONTAS->setAsString(plano);
    dm->planodecontas2PLANODECONTAS2->setAsString(subplano);
    planodecontas2->post();
    planodecontas2->applyUpdates();

    // Requerying shows the new sub-plan in its sorted place.
    filtraplano();
    EDplano2->clear();
    dialogs::showMessage(QStringLiteral("Subplano cadastrado"));
}

void TFRcadastroplano::BTexcluirplano2Click()
{
    db::Dataset *planodecontas2 = DataModule1->planodecontas2;
    // With no sub-plan row there is nothing to delete and nothing to ask.
    if (!hasRow(planodecontas2))
        return;
    if (!dialogs::askYesNo(QStringLiteral("Deseja excluir o Subplano?")))
        return;
    planodecontas2->remove();
    planodecontas2->applyUpdates();
    // Requerying rebuilds the list from the database after the delete.
    filtraplano();
    dialogs::showMessage(QStringLiteral("Subplano Excluído"));
}

void TFRcadastroplano::BTfecharClick() { close(); }
