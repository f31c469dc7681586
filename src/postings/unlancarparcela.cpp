#include "postings/unlancarparcela.h"

#include "data/undatamodule1.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"
#include "forms/focusflow.h"
#include "forms/keyfilter.h"
#include "forms/windowlook.h"
#include "registers/uncadastrorapido.h"
#include "text/systext.h"

#include <algorithm>

TFRlancarparcela *FRlancarparcela = nullptr;

namespace {

// The ledger's HISTORICO holds 100 characters.
const int kHistoricoMax = 100;

// Fifty years of monthly instalments: more than any purchase is paid in, and few enough
// that a forecast is generated and posted at once.
const int kParcelasMax = 600;

const QString kPreencha = QStringLiteral("Preencha todos os dados para poder Gerar a Previsão");

void requery(db::Dataset *ds, const QStringList &lines)
{
    ds->close();
    ds->sqlClear();
    for (const QString &line : lines)
        ds->sqlAdd(line);
}

// "HISTORY i/n". Too long for the ledger, the typed history gives way, so that every
// instalment keeps its number.
QString historicoParcela(const QString &historico, int parcela, int total)
{
    const QString numero = QStringLiteral(" %1/%2").arg(parcela).arg(total);
    return historico.left(std::max(0, kHistoricoMax - int(numero.size()))) + numero;
}

// An instalment's value, read from the text its edit shows as typed money is read: to the
// cent and within the largest amount (a row written by an earlier program may hold more).
double valorParcela(const db::Field *field, const QVariant &value)
{
    return value.isNull() ? 0.0 : systext::strToAmount(field->editTextOf(value));
}

double valorParcela(const db::Field *field) { return valorParcela(field, field->value()); }

// A masked date edit left blank still shows its separators.
bool vazio(const DBEdit *edit, bool mascara = false)
{
    QString text = edit->text();
    if (mascara)
        text.remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    return text.isEmpty();
}

} // namespace

TFRlancarparcela::TFRlancarparcela(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRlancarparcela"));
    setTitle(QStringLiteral("LANÇAR PARCELAMENTO"));
    buildLayout();
    setEnterMovesFocus(true);
}

void TFRlancarparcela::buildLayout()
{
    setFixedSize(760, 40 + 520);
    windowlook::paintWindow(this);
    QWidget *b = body();
    TDataModule1 *dm = DataModule1;
    db::DataSource *input = dm->DSppacampos;

    auto combo = [&](const QString &caption, const QString &name, const QString &field,
                     db::DataSource *list, const QString &listField, const QRect &at) {
        windowlook::label(caption, b, at.x(), at.y() - 20);
        DBLookupCombo *c = DBLookupCombo::create(b, name, input, field, list, listField, at);
        c->setDropDownCount(20);
        return c;
    };
    auto edit = [&](const QString &caption, const QString &name, const QString &field, const QRect &at) {
        windowlook::label(caption, b, at.x(), at.y() - 20);
        return DBEdit::create(b, name, input, field, at);
    };

    DBfornecedor = combo(QStringLiteral("Fornecedor"), QStringLiteral("DBfornecedor"), QStringLiteral("CREDOR"),
                         dm->DScadastro, QStringLiteral("NOME"), QRect(20, 34, 480, 28));
    BTimprimir = new LabelButton(QStringLiteral("+"), b);
    BTimprimir->setObjectName(QStringLiteral("BTimprimir"));
    windowlook::actionLabel(BTimprimir);
    BTimprimir->setGeometry(508, 34, 28, 28);

    DBplano = combo(QStringLiteral("Plano de Contas"), QStringLiteral("DBplano"), QStringLiteral("PLANODECONTAS"),
                    dm->DSplanodecontas, QStringLiteral("PLANODECONTAS"), QRect(20, 94, 350, 28));
    DBsubplano = combo(QStringLiteral("Subplano de Contas"), QStringLiteral("DBsubplano"),
                       QStringLiteral("PLANODECONTAS2"), dm->DSplanodecontas2, QStringLiteral("PLANODECONTAS2"),
                       QRect(390, 94, 350, 28));

    DBvalor = edit(QStringLiteral("Valor da Parcela"), QStringLiteral("DBvalor"), QStringLiteral("VALOR"),
                   QRect(20, 154, 140, 28));
    DBparcela = edit(QStringLiteral("Nr.Parcelas"), QStringLiteral("DBparcela"), QStringLiteral("PARCELAS"),
                     QRect(180, 154, 100, 28));
    DBvencimento = edit(QStringLiteral("Data 1º Vencim."), QStringLiteral("DBvencimento"),
                        QStringLiteral("DATAVENCIMENTO"), QRect(300, 154, 120, 28));
    DBhistorico = edit(QStringLiteral("Histórico"), QStringLiteral("DBhistorico"), QStringLiteral("HISTORICO"),
                       QRect(20, 214, 720, 28));
    DBhistorico->setCharCase(CharCase::Upper);
    forms::installKeyFilter(DBvalor, KeyFilter::Amount);
    forms::installKeyFilter(DBparcela, KeyFilter::Count);

    DBGrid1 = new DBGrid(b);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(20, 256, 720, 200);
    DBGrid1->addColumn(QStringLiteral("PARCELA"), QStringLiteral("PARCELA"), Qt::AlignRight, 80);
    DBGrid1->addColumn(QStringLiteral("DATAVENCIMENTO"), QStringLiteral("Data Vencimento"), Qt::AlignLeft, 120);
    DBGrid1->addColumn(QStringLiteral("NOME"), QStringLiteral("NOME"), Qt::AlignLeft, 340);
    DBGrid1->addColumn(QStringLiteral("VALOR"), QStringLiteral("VALOR"), Qt::AlignRight, 120);
    DBGrid1->setTabStop(false);
    DBGrid1->setDataSource(dm->DSppa);

    QWidget *bar = windowlook::bottomBar(b, 470, 760, 50);
    auto button = [&](const QString &name, const QString &caption, int x) {
        return windowlook::barButton(bar, name, caption, x, 220);
    };
    BTgerar = button(QStringLiteral("BTgerar"), QStringLiteral("Gerar Previsão"), 20);
    BTlancar = button(QStringLiteral("BTlancar"), QStringLiteral("Lançar Contas a Pagar"), 260);
    BTexcluir = button(QStringLiteral("BTexcluir"), QStringLiteral("Excluir Previsão"), 500);
    BTfechar = closeIcon();

    const QList<QWidget *> order{DBfornecedor, DBplano, DBsubplano, DBvalor, DBparcela, DBvencimento, DBhistorico};
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    DBplano->setOnChange([this] { DBplanoChangeData(); });
    forms::onExit(DBplano, [this] { DBplanoExit(); });
    forms::onEnter(DBsubplano, [this] { DBsubplanoEnter(); });
    BTgerar->setOnClick([this] { BTgerarClick(); });
    BTlancar->setOnClick([this] { BTlancarClick(); });
    BTexcluir->setOnClick([this] { BTexcluirClick(); });
    BTimprimir->setOnClick([this] { BTimprimirClick(); });
    BTfechar->setOnClick([this] { BTfecharClick(); });
}

void TFRlancarparcela::FormCreate()
{
    setLeft(260);
    setTop(90);
}

void TFRlancarparcela::FormShow()
{
    TDataModule1 *dm = DataModule1;
    dm->ppacampos->open(); // every row of PPACAMPOS: the input row
    dm->caixa->open();     // with the SQL the last window left in it
    abrirprevisao();
    requery(dm->cadastro, {QStringLiteral("SELECT * FROM CADASTRO"), QStringLiteral("ORDER BY NOME COLLATE UNICODE, ID_CADASTRO")});
    dm->cadastro->open();
    requery(dm->planodecontas, {QStringLiteral("SELECT * FROM PLANODECONTAS"), QStringLiteral("ORDER BY PLANODECONTAS COLLATE UNICODE, ID_PLANO1")});
    dm->planodecontas->open();
}

void TFRlancarparcela::abrirprevisao()
{
    db::Dataset *ppa = DataModule1->ppa;
    requery(ppa, {QStringLiteral("SELECT * FROM PPA"), QStringLiteral("ORDER BY ID_PPA")});
    ppa->open();
    ppa->first();
}

void TFRlancarparcela::abrirplanos()
{
    TDataModule1 *dm = DataModule1;
    requery(dm->planodecontas, {QStringLiteral("SELECT * FROM PLANODECONTAS"), QStringLiteral("ORDER BY PLANODECONTAS COLLATE UNICODE, ID_PLANO1")});
    dm->planodecontas->open();
    // The plan combo has put the list back on its plan while it reopened.
    const QString plano = dm->planodecontasPLANODECONTAS->asString();
    db::Dataset *subplanos = dm->planodecontas2;
    requery(subplanos, {QStringLiteral("SELECT * FROM PLANODECONTAS2 WHERE"), QStringLiteral("PLANODECONTAS=:pla"),
                        QStringLiteral("ORDER BY PLANODECONTAS2 COLLATE UNICODE, ID_PLANO2")});
    subplanos->paramByName(QStringLiteral("pla")).setAsString(plano);
    subplanos->open();
}

void TFRlancarparcela::DBplanoChangeData()
{
    // The input row moves under this combo also while the window is hidden (closing it
    // drops the typed row); only the window on screen needs the lists.
    if (isVisible())
        abrirplanos();
}

void TFRlancarparcela::DBplanoExit() { abrirplanos(); }
void TFRlancarparcela::DBsubplanoEnter() { abrirplanos(); }

void TFRlancarparcela::BTgerarClick()
{
    TDataModule1 *dm = DataModule1;
    // The edit being typed in hands its text to the input row first: the value and the
    // first due date are read from the row.
    commitActiveControl();
    if (DBfornecedor->displayText().isEmpty() || vazio(DBparcela) || vazio(DBvencimento, true)
        || vazio(DBhistorico) || dm->ppacamposVALOR->isNull()) {
        dialogs::showMessage(kPreencha);
        return;
    }
    if (!dm->ppa->isEmpty()) {
        dialogs::showMessage(QStringLiteral("Exclua a previsão existente para poder gerar outra"));
        return;
    }
    const int n = systext::strToInt(DBparcela->text());
    if (n < 1 || n > kParcelasMax) {
        dialogs::showMessage(QStringLiteral("O Nr. de Parcelas tem que ser de 1 a %1 (%2 anos de parcelas mensais)")
                                 .arg(kParcelasMax)
                                 .arg(kParcelasMax / 12));
        return;
    }
    const QDate primeiro = dm->ppacamposDATAVENCIMENTO->asDate();
    // An open payable of 0,00 would be listed by no window: a value that is not at least a
    // cent, as the edit shows it, is as good as missing.
    const double valor = valorParcela(dm->ppacamposVALOR);
    if (valor <= 0) {
        dialogs::showMessage(kPreencha);
        return;
    }
    {
        // A forecast is generated whole or not at all.
        db::WriteScope scope(dm->Datamodule1);
        for (int i = 1; i <= n; ++i) {
            dm->ppa->insert();
            dm->ppaNOME->setAsString(DBfornecedor->displayText());
            dm->ppaPARCELA->setAsInteger(i);
            dm->ppaPLANODECONTAS->setAsString(DBplano->displayText());
            dm->ppaPLANODECONTAS2->setAsString(DBsubplano->displayText());
            dm->ppaVALOR->setAsFloat(valor);
            // Counted from the first due date; a day past the month's end becomes its last day.
            dm->ppaDATAVENCIMENTO->setAsDate(primeiro.addMonths(i - 1));
            dm->ppaHISTORICO->setAsString(DBhistorico->text());
            dm->ppa->post();
            dm->ppa->applyUpdates();
        }
        scope.commit();
    }
    abrirprevisao();
}

void TFRlancarparcela::BTlancarClick()
{
    TDataModule1 *dm = DataModule1;
    db::Dataset *ppa = dm->ppa;
    if (ppa->isEmpty())
        return;
    // A forecast kept from before may hold instalments that would post as payables of 0,00.
    for (int i = 0; i < ppa->recordCount(); ++i) {
        if (valorParcela(dm->ppaVALOR, ppa->valueAt(i, dm->ppaVALOR)) <= 0) {
            dialogs::showMessage(QStringLiteral("A previsão tem parcela sem valor: exclua a previsão e gere outra"));
            return;
        }
    }
    if (dialogs::askYesNo(QStringLiteral("Esta previsão será lançada como DESPESAS no FINANCEIRO. Deseja continuar?"))) {
        abrirprevisao();
        const int total = ppa->recordCount();
        const int empresa = dm->loggedInCompany();
        {
            // Every instalment and the clearing of the forecast commit together: a failure
            // leaves neither a part of the payables nor a forecast that would post them twice.
            db::WriteScope scope(dm->Datamodule1);
            for (ppa->first(); !ppa->eof(); ppa->next()) {
                const QString historico = historicoParcela(dm->ppaHISTORICO->asString(),
                                                           dm->ppaPARCELA->asInteger(), total);
                dm->caixa->insert();
                dm->caixaCODIGOEMPRESA->setAsInteger(empresa);
                dm->caixaNOME->setAsString(dm->ppaNOME->asString());
                dm->caixaDATACAIXA->setAsDate(dm->ppaDATAVENCIMENTO->asDate());
                dm->caixaPLANODECONTAS->setAsString(dm->ppaPLANODECONTAS->asString());
                dm->caixaPLANODECONTAS2->setAsString(dm->ppaPLANODECONTAS2->asString());
                dm->caixaSAIDA->setAsFloat(valorParcela(dm->ppaVALOR));
                dm->caixaENTRADA->setAsFloat(0);
                dm->caixaTIPOLANCAMENTO->setAsString(QStringLiteral("C"));
                dm->caixaPAGAMENTO->setAsString(QStringLiteral("N"));
                dm->caixaHISTORICO->setAsString(historico);
                dm->caixa->post();
            }
            dm->caixa->applyUpdates();
            excluirprevisoes();
            scope.commit();
        }
        DBfornecedor->setFocus();
        dialogs::showMessage(QStringLiteral("Previsões Lançadas para o Financeiro"));
    }
    abrirprevisao();
}

void TFRlancarparcela::BTexcluirClick()
{
    if (!dialogs::askYesNo(QStringLiteral("Deseja excluir as PREVISÕES?")))
        return;
    db::WriteScope scope(DataModule1->Datamodule1);
    excluirprevisoes();
    scope.commit();
    DBfornecedor->setFocus();
}

// Deletes the forecast and clears the input row.
void TFRlancarparcela::excluirprevisoes()
{
    TDataModule1 *dm = DataModule1;
    db::Dataset *ppa = dm->ppa;
    ppa->first();
    while (!ppa->eof()) {
        ppa->remove();
        ppa->applyUpdates();
    }

    db::Dataset *input = dm->ppacampos;
    input->edit(); // on an empty table this adds the row
    dm->ppacamposID_PPACAMPOS->setAsInteger(1);
    dm->ppacamposCREDOR->clear();
    dm->ppacamposPLANODECONTAS->clear();
    dm->ppacamposPLANODECONTAS2->clear();
    dm->ppacamposPARCELAS->clear();
    dm->ppacamposVALOR->clear();
    dm->ppacamposDATAVENCIMENTO->clear();
    dm->ppacamposHISTORICO->clear();
    input->post();
    input->applyUpdates();
}

void TFRlancarparcela::BTimprimirClick()
{
    // Shown without waiting: the input being typed stays usable beside it.
    FRcadastrorapido->showModeless(this);
}

void TFRlancarparcela::BTfecharClick() { close(); }

void TFRlancarparcela::FormClose()
{
    // Typed input that was never saved is dropped here.
    DataModule1->ppa->close();
    DataModule1->ppacampos->close();
    DataModule1->caixa->close();
}
