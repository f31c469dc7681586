#include "postings/postingwindow.h"

#include "data/undatamodule1.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dblookupcombo.h"
#include "forms/focusflow.h"
#include "forms/windowlook.h"
#include "postings/unbaixartitulo.h"
#include "registers/uncadastrorapido.h"

#include <QDate>
#include <QLabel>

namespace {

db::Dataset *caixa() { return DataModule1->caixa; }

bool pending(const db::Dataset *ds)
{
    return ds->state() == db::DatasetState::Insert || ds->state() == db::DatasetState::Edit;
}

} // namespace

PostingWindow::PostingWindow(const PostingMember &member, QWidget *parent)
    : Form(parent), m_member(member)
{
    setObjectName(member.objectName);
    setTitle(member.title);
    buildLayout();
    setEnterMovesFocus(true);
}

void PostingWindow::buildLayout()
{
    setFixedSize(760, 480);
    QWidget *b = body();
    windowlook::paintWindow(this);
    db::DataSource *ds = DataModule1->DScaixa;

    auto edit = [&](const QString &name, const QString &field, const QRect &at) {
        return DBEdit::create(b, name, ds, field, at);
    };
    auto combo = [&](const QString &name, const QString &field, db::DataSource *list,
                     const QString &listField, const QRect &at) {
        return DBLookupCombo::create(b, name, ds, field, list, listField, at);
    };

    windowlook::label(QStringLiteral("Nr.Lançamento"), b, 20, 14);
    DBid = edit(QStringLiteral("DBid"), QStringLiteral("ID_CAIXA"), QRect(20, 34, 120, 28));
    LBdata = windowlook::label(m_member.dateLabel, b, 160, 14);
    DBdata = edit(QStringLiteral("DBdata"), QStringLiteral("DATACAIXA"), QRect(160, 34, 120, 28));

    m_extra = new LabelButton(m_member.extraCaption, b);
    m_extra->setObjectName(m_member.extraName);
    windowlook::actionLabel(m_extra);
    m_extra->setGeometry(520, 14, 220, 30);

    int docX = 20;
    if (m_member.hasAccount) {
        windowlook::label(QStringLiteral("Conta de Entrada ou Saída"), b, 20, 74);
        DBconta = combo(QStringLiteral("DBconta"), QStringLiteral("CONTA"), DataModule1->DScontas,
                        QStringLiteral("CONTA"), QRect(20, 94, 360, 28));
        docX = 400;
    }
    windowlook::label(QStringLiteral("Nr.NF/Documento"), b, docX, 74);
    DBtitulo = edit(QStringLiteral("DBtitulo"), QStringLiteral("NFDOC"), QRect(docX, 94, 180, 28));

    windowlook::label(QStringLiteral("Cliente / Fornecedor"), b, 20, 134);
    DBnome = combo(QStringLiteral("DBnome"), QStringLiteral("NOME"), DataModule1->DScadastro,
                   QStringLiteral("NOME"), QRect(20, 154, 520, 28));
    BTimprimir = new LabelButton(QStringLiteral("+"), b);
    BTimprimir->setObjectName(QStringLiteral("BTimprimir"));
    windowlook::actionLabel(BTimprimir);
    BTimprimir->setAlignment(Qt::AlignCenter);
    BTimprimir->setGeometry(548, 154, 28, 28);

    windowlook::label(QStringLiteral("Plano de Contas"), b, 20, 194);
    DBplancon = combo(QStringLiteral("DBplancon"), QStringLiteral("PLANODECONTAS"),
                      DataModule1->DSplanodecontas, QStringLiteral("PLANODECONTAS"),
                      QRect(20, 214, 350, 28));
    DBplancon->setDropDownCount(10);
    windowlook::label(QStringLiteral("Sub-Plano de Contas"), b, 390, 194);
    DBsubplan = combo(QStringLiteral("DBsubplan"), QStringLiteral("PLANODECONTAS2"),
                      DataModule1->DSplanodecontas2, QStringLiteral("PLANODECONTAS2"),
                      QRect(390, 214, 350, 28));
    DBsubplan->setDropDownCount(10);

    windowlook::label(QStringLiteral("Histórico"), b, 20, 254);
    DBhistorico = edit(QStringLiteral("DBhistorico"), QStringLiteral("HISTORICO"), QRect(20, 274, 720, 28));
    DBhistorico->setCharCase(CharCase::Upper);

    LBvalor = windowlook::label(m_member.valueLabel, b, 20, 314);
    m_value = edit(m_member.valueEditName, m_member.valueField, QRect(20, 334, 180, 28));

    QWidget *bar = windowlook::bottomBar(b, 390, 760, 50);
    auto button = [&](const QString &name, const QString &caption, int x) {
        return windowlook::barButton(bar, name, caption, x, 110);
    };
    btnovo = button(QStringLiteral("btnovo"), QStringLiteral("NOVO"), 20);
    btalterar = button(QStringLiteral("btalterar"), QStringLiteral("ALTERAR"), 140);
    btexcluir = button(QStringLiteral("btexcluir"), QStringLiteral("EXCLUIR"), 260);
    btconsultar = button(QStringLiteral("btconsultar"), QStringLiteral("PROCURAR"), 380);
    btsalvar = button(QStringLiteral("btsalvar"), QStringLiteral("SALVAR"), 510);
    btcancelar = button(QStringLiteral("btcancelar"), QStringLiteral("CANCELAR"), 630);
    BTfechar = closeIcon();

    // Enter order: date, account, document, customer, plan, sub-plan, history, value.
    QList<QWidget *> order{DBdata};
    if (DBconta)
        order << DBconta;
    order << DBtitulo << DBnome << DBplancon << DBsubplan << DBhistorico << m_value;
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    forms::setTabStop(DBid, false);

    QList<QWidget *> controls = order;
    m_modes = RecordModes({btnovo, btalterar, btexcluir, btconsultar, m_extra}, {btsalvar, btcancelar},
                          controls);
    // As the window is stored: browse mode, the record number never editable.
    m_modes.estadoinicial();
    DBid->setEnabled(false);

    btnovo->setOnClick([this] { btnovoClick(); });
    btalterar->setOnClick([this] { btalterarClick(); });
    btexcluir->setOnClick([this] { btexcluirClick(); });
    btconsultar->setOnClick([this] { btconsultarClick(); });
    btsalvar->setOnClick([this] { btsalvarClick(); });
    btcancelar->setOnClick([this] { btcancelarClick(); });
    if (m_member.extra == PostingMember::Extra::Reverse)
        m_extra->setOnClick([this] { BTestornarClick(); });
    else
        m_extra->setOnClick([this] { BTbaixarClick(); });
    BTimprimir->setOnClick([this] { BTimprimirClick(); });
    BTfechar->setOnClick([this] { BTfecharClick(); });
    DBplancon->setOnChange([this] { DBplanconChangeData(); });
    forms::onExit(DBplancon, [this] { DBplanconExit(); });
    forms::onEnter(DBsubplan, [this] { DBsubplanEnter(); });
}

void PostingWindow::estadoinicial() { m_modes.estadoinicial(); }
void PostingWindow::restaura() { m_modes.restaura(); }

void PostingWindow::FormCreate()
{
    setLeft(260);
    setTop(90);
}

void PostingWindow::FormShow()
{
    estadoinicial();
    abrirplanos();
    abrirlista();

    db::Dataset *cadastro = DataModule1->cadastro;
    cadastro->close();
    cadastro->sqlClear();
    cadastro->sqlAdd(QStringLiteral("SELECT * FROM CADASTRO"));
    cadastro->sqlAdd(QStringLiteral("ORDER BY NOME COLLATE UNICODE, ID_CADASTRO"));
    cadastro->open();

    db::Dataset *contas = DataModule1->contas;
    contas->close();
    contas->sqlClear();
    contas->sqlAdd(QStringLiteral("SELECT * FROM CONTAS"));
    contas->sqlAdd(QStringLiteral("ORDER BY CODIGOCONTA"));
    contas->open();
}

// The window's own list: its kind, newest first.
void PostingWindow::abrirlista()
{
    db::Dataset *ds = caixa();
    ds->close();
    ds->sqlClear();
    ds->sqlAdd(QStringLiteral("SELECT * FROM CAIXA"));
    ds->sqlAdd(m_member.listCondition);
    ds->sqlAdd(QStringLiteral("ORDER BY ID_CAIXA desc"));
    ds->paramByName(QStringLiteral("pag")).setAsString(m_member.pagamento);
    ds->paramByName(QStringLiteral("tip")).setAsString(QStringLiteral("C"));
    ds->open();
    ds->first();
}

void PostingWindow::abrirplanos()
{
    db::Dataset *planos = DataModule1->planodecontas;
    planos->close();
    planos->sqlClear();
    planos->sqlAdd(QStringLiteral("SELECT * FROM PLANODECONTAS"));
    planos->sqlAdd(QStringLiteral("ORDER BY PLANODECONTAS COLLATE UNICODE, ID_PLANO1"));
    planos->open();
    // The list stands on the posting's plan (on the first plan when the posting names none),
    // and the sub-plans follow that row. The list is placed here rather than left to the
    // plan combo: the combos of the other posting windows share the list and may still hold
    // the plan the row had before the change.
    const QString posted = caixa()->active() ? DataModule1->caixaPLANODECONTAS->asString() : QString();
    if (!posted.isEmpty())
        planos->locate(QStringLiteral("PLANODECONTAS"), posted);
    const QString plano = DataModule1->planodecontasPLANODECONTAS->asString();

    db::Dataset *subplanos = DataModule1->planodecontas2;
    subplanos->close();
    subplanos->sqlClear();
    subplanos->sqlAdd(QStringLiteral("SELECT * FROM PLANODECONTAS2 WHERE"));
    subplanos->sqlAdd(QStringLiteral("PLANODECONTAS=:pla"));
    subplanos->sqlAdd(QStringLiteral("ORDER BY PLANODECONTAS2 COLLATE UNICODE, ID_PLANO2"));
    subplanos->paramByName(QStringLiteral("pla")).setAsString(plano);
    subplanos->open();
}

void PostingWindow::btnovoClick()
{
    restaura();
    DBdata->setFocus();
    db::Dataset *ds = caixa();
    ds->insert();
    DataModule1->caixaTIPOLANCAMENTO->setAsString(QStringLiteral("C"));
    DataModule1->caixaPAGAMENTO->setAsString(m_member.pagamento);
    DataModule1->caixaENTRADA->setAsFloat(0);
    DataModule1->caixaSAIDA->setAsFloat(0);
    DataModule1->caixaDATACAIXA->setAsDate(QDate::currentDate());
    DataModule1->caixaCODIGOEMPRESA->setAsInteger(1);
}

void PostingWindow::btalterarClick()
{
    if (caixa()->isEmpty())
        return;
    restaura();
    caixa()->edit();
    DBdata->setFocus();
}

void PostingWindow::btsalvarClick()
{
    // The edit being typed in hands its text over as the Enter move would; a text the
    // field refuses stops the save here.
    moveFocusNext();
    if (m_value->text().isEmpty()) {
        dialogs::showMessage(QStringLiteral("Digite algum valor"));
        return;
    }
    m_value->setFocus();
    db::Dataset *ds = caixa();
    if (ds->fieldByName(m_member.valueField)->asFloat() > 0) {
        ds->edit();
        ds->fieldByName(m_member.otherField)->setAsFloat(0);
        ds->post();
        ds->applyUpdates();
        restaura();
    } else {
        dialogs::showMessage(QStringLiteral("Valor a Receber tem que ser maior que ZERO !!!"));
    }
}

void PostingWindow::btcancelarClick()
{
    caixa()->cancel();
    caixa()->first();
    restaura();
}

void PostingWindow::btexcluirClick()
{
    if (caixa()->isEmpty())
        return;
    if (!dialogs::askYesNo(QStringLiteral("Deseja excluir o Lançamento?")))
        return;
    caixa()->remove();
    caixa()->applyUpdates();
}

// Turns the settled posting back into an open receivable or payable.
void PostingWindow::BTestornarClick()
{
    if (caixa()->isEmpty())
        return;
    if (!dialogs::askYesNo(m_member.reverseQuestion))
        return;
    db::Dataset *ds = caixa();
    ds->edit();
    DataModule1->caixaPAGAMENTO->setAsString(QStringLiteral("N"));
    DataModule1->caixaCONTACAIXA->clear();
    DataModule1->caixaCONTA->clear();
    // The settlement kept the due date aside: the open item is due on it again. A row
    // settled before the due date was kept stays on the date it has.
    db::Field *vencimento = DataModule1->caixaDATAVENCIMENTO;
    if (!vencimento->isNull()) {
        DataModule1->caixaDATACAIXA->setAsDate(vencimento->asDate());
        vencimento->clear();
    }
    ds->applyUpdates();
    dialogs::showMessage(m_member.reverseMessage);
    abrirlista();
}

void PostingWindow::BTbaixarClick()
{
    if (caixa()->isEmpty())
        return;
    if (DataModule1->caixaPAGAMENTO->asString() == QLatin1String("N"))
        FRbaixartitulo->showModal();
    else
        dialogs::showMessage(QStringLiteral("Este Título já foi Baixado"));
}

void PostingWindow::btconsultarClick()
{
    if (Form *query = m_member.queryWindow())
        query->showModal();
}

void PostingWindow::BTimprimirClick()
{
    // Shown without waiting: the posting being typed stays usable beside it.
    FRcadastrorapido->showModeless(this);
}

void PostingWindow::BTfecharClick() { close(); }

void PostingWindow::DBplanconChangeData()
{
    // All four windows watch the same row; only the one on screen needs its lists (each
    // show rebuilds them anyway).
    if (!isVisible())
        return;
    abrirplanos();
    // A sub-plan of the plan chosen before shows blank once the plan changes; it must not be
    // saved unseen with the new plan.
    db::Field *subplano = DataModule1->caixaPLANODECONTAS2;
    if (caixa()->active() && pending(caixa()) && !subplano->asString().isEmpty()
        && !DataModule1->planodecontas2->locate(QStringLiteral("PLANODECONTAS2"), subplano->asString()))
        subplano->clear();
}

void PostingWindow::DBplanconExit() { abrirplanos(); }
void PostingWindow::DBsubplanEnter() { abrirplanos(); }

void PostingWindow::FormClose()
{
    // A posting left half-entered must not stay pending on the shared ledger dataset, where
    // the next window to post anything would write it too.
    if (caixa()->active() && pending(caixa()))
        caixa()->cancel();
}
