#include "postings/unbaixartitulo.h"

#include "data/undatamodule1.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dblookupcombo.h"
#include "forms/focusflow.h"
#include "forms/windowlook.h"
#include "text/systext.h"

#include <QDate>
#include <QLabel>

TFRbaixartitulo *FRbaixartitulo = nullptr;

TFRbaixartitulo::TFRbaixartitulo(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRbaixartitulo"));
    setTitle(QStringLiteral("BAIXA DE TÍTULOS"));
    buildLayout();
    setEnterMovesFocus(true);
}

void TFRbaixartitulo::buildLayout()
{
    setFixedSize(560, 400);
    windowlook::paintWindow(this);
    QWidget *b = body();
    db::DataSource *ds = DataModule1->DScaixa;
    auto edit = [&](const QString &name, const QString &field, const QRect &at) {
        return DBEdit::create(b, name, ds, field, at);
    };

    windowlook::label(QStringLiteral("Nr.Lançamento"), b, 20, 14);
    DBtitulo = edit(QStringLiteral("DBtitulo"), QStringLiteral("ID_CAIXA"), QRect(20, 34, 120, 28));
    DBtitulo->setEnabled(false);
    windowlook::label(QStringLiteral("Data da Baixa"), b, 160, 14);
    DBdata = edit(QStringLiteral("DBdata"), QStringLiteral("DATACAIXA"), QRect(160, 34, 120, 28));

    windowlook::label(QStringLiteral("Nome da Conta"), b, 20, 74);
    DBconta = DBLookupCombo::create(b, QStringLiteral("DBconta"), ds, QStringLiteral("CONTA"),
                                    DataModule1->DScontas, QStringLiteral("CONTA"), QRect(20, 94, 400, 28));
    DBconta->setDropDownCount(5);

    windowlook::label(QStringLiteral("Cliente / Fornecedor"), b, 20, 134);
    DBnome = edit(QStringLiteral("DBnome"), QStringLiteral("NOME"), QRect(20, 154, 520, 28));
    DBnome->setCharCase(CharCase::Upper);
    DBnome->setEnabled(false);
    windowlook::label(QStringLiteral("Histórico"), b, 20, 194);
    DBhistorico = edit(QStringLiteral("DBhistorico"), QStringLiteral("HISTORICO"), QRect(20, 214, 520, 28));
    DBhistorico->setEnabled(false);

    // The receivable's and the payable's value lie on the same spot; the show picks one.
    LBpagar1 = windowlook::label(QStringLiteral("Valor"), b, 20, 254);
    LBpagar1->setObjectName(QStringLiteral("LBpagar1"));
    DBreceber = edit(QStringLiteral("DBreceber"), QStringLiteral("ENTRADA"), QRect(20, 274, 180, 28));
    LBpagar = windowlook::label(QStringLiteral("Valor"), b, 20, 254);
    LBpagar->setObjectName(QStringLiteral("LBpagar"));
    DBpagar = edit(QStringLiteral("DBpagar"), QStringLiteral("SAIDA"), QRect(20, 274, 180, 28));
    LBpagar1->hide();
    DBreceber->hide();
    LBpagar->hide();
    DBpagar->hide();

    BTbaixar = new PanelButton(QStringLiteral("Baixar Título"), b);
    BTbaixar->setObjectName(QStringLiteral("BTbaixar"));
    windowlook::actionLabel(BTbaixar);
    BTbaixar->setGeometry(360, 300, 180, 40);
    BTbaixar->setTabStop(true);
    BTfechar = closeIcon();

    forms::setTabStop(DBtitulo, false);
    forms::setTabStop(DBnome, false);
    forms::setTabStop(DBhistorico, false);
    QWidget::setTabOrder(DBdata, DBconta);
    QWidget::setTabOrder(DBconta, DBreceber);
    QWidget::setTabOrder(DBreceber, DBpagar);
    QWidget::setTabOrder(DBpagar, BTbaixar);

    BTbaixar->setOnClick([this] { BTbaixarClick(); });
    BTfechar->setOnClick([this] { BTfecharClick(); });
}

void TFRbaixartitulo::FormCreate()
{
    setLeft(260);
    setTop(90);
}

void TFRbaixartitulo::FormShow()
{
    db::Dataset *contas = DataModule1->contas;
    contas->close();
    contas->sqlClear();
    contas->sqlAdd(QStringLiteral("SELECT * from contas"));
    contas->sqlAdd(QStringLiteral("ORDER BY CODIGOCONTA"));
    contas->open();

    const bool receivable = DataModule1->caixaENTRADA->asFloat() > 0;
    LBpagar1->setVisible(receivable);
    DBreceber->setVisible(receivable);
    LBpagar->setVisible(!receivable);
    DBpagar->setVisible(!receivable);

    // "Data da Baixa" offers today; the due date and the value are noted first, the one to
    // be kept by the settlement, the other to tell the user when less or more is settled.
    // Closing without a settlement cancels the edit, and the row keeps its due date.
    m_vencimento = QDate();
    m_valorTitulo = 0;
    db::Dataset *caixa = DataModule1->caixa;
    if (caixa->active() && !caixa->isEmpty()) {
        m_vencimento = DataModule1->caixaDATACAIXA->asDate();
        m_valorTitulo = valueEdit()->field()->asFloat();
        caixa->edit();
        DataModule1->caixaDATACAIXA->setAsDate(QDate::currentDate());
    }
    // Whatever had the focus when the window last closed, typing starts at the date.
    DBdata->setFocus();
}

DBEdit *TFRbaixartitulo::valueEdit() const { return DBreceber->isHidden() ? DBpagar : DBreceber; }

// A date text the field cannot take is refused when it is handed over; an emptied date
// edit leaves the field empty, which is refused here in the same words, before the
// question: the settlement would have no date to be stored on.
void TFRbaixartitulo::checkDate()
{
    if (!DataModule1->caixaDATACAIXA->isNull())
        return;
    DBdata->setFocus();
    systext::strToDate(QString()); // raises the conversion error of a date text left empty
}

// A settled row without a positive value would be listed by no window again, so it could
// never be found, reversed or corrected: such a value is refused before anything is asked.
bool TFRbaixartitulo::valueAccepted()
{
    DBEdit *value = valueEdit();
    const db::Field *field = value->field();
    if (!field || field->isNull() || value->text().trimmed().isEmpty()) {
        dialogs::showMessage(QStringLiteral("Digite algum valor"));
        value->setFocus();
        return false;
    }
    if (field->asFloat() <= 0) {
        dialogs::showMessage(QStringLiteral("Valor a Receber tem que ser maior que ZERO !!!"));
        value->setFocus();
        return false;
    }
    return true;
}

// The value typed is the one stored, and nothing is left open for the rest: when it is not
// the title's, the question says so with both amounts.
QString TFRbaixartitulo::question() const
{
    const QString ask = QStringLiteral("Deseja baixar o Título?");
    const double valor = valueEdit()->field()->asFloat();
    if (qRound64(valor * 100) == qRound64(m_valorTitulo * 100))
        return ask;
    const QString format = QStringLiteral("#,##0.00");
    return QStringLiteral("O valor da baixa (%1) é diferente do valor do título (%2): "
                          "a diferença não ficará em aberto. ")
               .arg(systext::formatFloat(format, valor), systext::formatFloat(format, m_valorTitulo))
        + ask;
}

void TFRbaixartitulo::BTbaixarClick()
{
    commitActiveControl(); // the text typed last reaches its field; a refused text stops here
    checkDate();
    if (!valueAccepted())
        return;
    if (!dialogs::askYesNo(question()))
        return;
    if (DBconta->displayText().isEmpty()) {
        dialogs::showMessage(QStringLiteral("Escolha uma Conta para baixar o Título"));
        return;
    }
    db::Dataset *caixa = DataModule1->caixa;
    // Without a row there is nothing to settle; an edit would append a blank one.
    if (!caixa->active() || caixa->isEmpty())
        return;
    caixa->edit();
    // DATACAIXA holds the settlement date from the date edit; the due date it replaces is
    // kept for a reversal to give back.
    DataModule1->caixaDATAVENCIMENTO->setAsDate(m_vencimento);
    DataModule1->caixaCONTACAIXA->setAsInteger(DataModule1->contasCODIGOCONTA->asInteger());
    DataModule1->caixaCONTA->setAsString(DataModule1->contasCONTA->asString());
    DataModule1->caixaPAGAMENTO->setAsString(QStringLiteral("S"));
    caixa->post();
    caixa->applyUpdates();
    dialogs::showMessage(QStringLiteral("O Título foi Baixado e agora consta no Movimento da Conta"));
    close();
}

void TFRbaixartitulo::BTfecharClick() { close(); }

void TFRbaixartitulo::FormClose()
{
    // Closed without a settlement: what was typed or chosen here is dropped rather than left
    // pending on the shared ledger dataset for some other window's next post to write.
    db::Dataset *caixa = DataModule1->caixa;
    if (caixa->active()
        && (caixa->state() == db::DatasetState::Edit || caixa->state() == db::DatasetState::Insert))
        caixa->cancel();
}
