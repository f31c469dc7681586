#include "registers/uncadastrorapido.h"

#include "data/undatamodule1.h"
#include "db/datasource.h"
#include "db/dataset.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "registers/registerwindow.h"

#include <QCloseEvent>
#include <QLabel>

TFRcadastrorapido *FRcadastrorapido = nullptr;

using namespace registerwindow;

namespace {

// Marks our own writes and reloads of `cadastro`, which are no one taking our row.
class Busy {
public:
    explicit Busy(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Busy() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

TFRcadastrorapido::TFRcadastrorapido(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRcadastrorapido"));
    setTitle(QStringLiteral("CADASTRO RÁPIDO"));
    buildLayout();
    connect(DataModule1->DScadastro, &db::DataSource::stateChanged, this, [this] { linhaTomada(); });
}

TFRcadastrorapido::~TFRcadastrorapido()
{
    // Parented to its opener while shown: should the opener be destroyed first, the
    // global must not be left pointing here.
    if (FRcadastrorapido == this)
        FRcadastrorapido = nullptr;
}

void TFRcadastrorapido::buildLayout()
{
    setFixedSize(560, 40 + 200);
    QWidget *b = body();
    db::DataSource *source = DataModule1->DScadastro;

    Image2 = closeIcon();
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setOnClick([this] { Image2Click(); });

    DBcodigo = makeDBEdit(QStringLiteral("Código"), b, source, QStringLiteral("ID_CADASTRO"),
                          QRect(20, 40, 80, 26));
    DBcodigo->setObjectName(QStringLiteral("DBcodigo"));
    DBnome = makeDBEdit(QStringLiteral("Nome do Cliente ou Fornecedor"), b, source, QStringLiteral("NOME"),
                        QRect(120, 40, 420, 26));
    DBnome->setObjectName(QStringLiteral("DBnome"));
    DBnome->setEnabled(true);
    connect(DBnome, &QLineEdit::textEdited, this, [this](const QString &text) { m_typedName = text; });

    BTbaixar = makeButton(QStringLiteral("Salvar Cadastro"), b, QRect(380, 86, 160, 36));
    BTbaixar->setObjectName(QStringLiteral("BTbaixar"));
    BTbaixar->setColor(tcolor(33023));
    BTbaixar->setFontColor(Qt::white);
    BTbaixar->setOnClick([this] { BTbaixarClick(); });

    auto *bar = new QLabel(QStringLiteral("Esse é o cadastro rápido. Posteriormente complemente as informações."), b);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, tcolor(4473924));
    p.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(p);
    bar->setIndent(12);
    bar->setGeometry(0, 150, 560, 50);
}

void TFRcadastrorapido::showModeless(QWidget *opener)
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    soltarDoAbridor();
    // A window of its own, tied to its opener: a modal opener blocks every window except
    // those it owns, so owned by it this one takes input beside it.
    QWidget *owner = opener ? opener->window() : nullptr;
    const QPoint at = pos();
    setParent(owner, windowFlags());
    setWindowModality(Qt::NonModal);
    move(at);
    m_opener = owner;
    if (owner)
        owner->installEventFilter(this);
    show();
    raise();
    activateWindow();
}

void TFRcadastrorapido::FormCreate() { placeWindow(this); }

void TFRcadastrorapido::FormShow()
{
    m_typedName.clear();
    novaLinha();
    DBnome->setFocus();
}

void TFRcadastrorapido::novaLinha()
{
    db::Dataset *cadastro = DataModule1->cadastro;
    Busy busy(m_busy);
    if (!cadastro->active())
        reloadCadastroByName();
    cadastro->insert();
    m_ownRow = true;
}

// `cadastro` is shared with the opener: choosing a customer there moves the cursor, which
// drops or posts our pending row. Our typing must then not land in whatever row became
// current; a new row is started as soon as the move is over.
void TFRcadastrorapido::linhaTomada()
{
    if (m_busy || !m_ownRow || DataModule1->cadastro->state() == db::DatasetState::Insert)
        return;
    m_ownRow = false;
    QMetaObject::invokeMethod(this, [this] { retomarLinha(); }, Qt::QueuedConnection);
}

void TFRcadastrorapido::retomarLinha()
{
    db::Dataset *cadastro = DataModule1->cadastro;
    if (!isVisible() || m_ownRow)
        return;
    if (cadastro->state() == db::DatasetState::Edit) // typing here started it on another row
        cadastro->cancel();
    if (cadastro->state() == db::DatasetState::Insert)
        return; // another window's new row; saving will start ours
    const QString typed = m_typedName;
    novaLinha();
    if (m_ownRow && !typed.isEmpty()) {
        // Put back what was typed, as typed text waiting for the row.
        DBnome->selectAll();
        DBnome->insert(typed);
    }
}

void TFRcadastrorapido::BTbaixarClick()
{
    db::Dataset *cadastro = DataModule1->cadastro;
    const QString nome = DBnome->text(); // the name on screen is the name saved
    {
        Busy busy(m_busy);
        if (!m_ownRow || cadastro->state() != db::DatasetState::Insert) {
            // Our row was taken: never write into a row of somebody else.
            if (cadastro->state() == db::DatasetState::Edit)
                cadastro->cancel();
            if (!cadastro->active())
                reloadCadastroByName();
            cadastro->insert();
            m_ownRow = true;
        }
        DataModule1->cadastroNOME->setAsString(nome);
        cadastro->post(); // a refusal leaves the row pending, as typed, for another try
        cadastro->applyUpdates();
    }
    m_ownRow = false;
    dialogs::showMessage(QStringLiteral("Cadastro realizado com Sucesso"));
    close();
}

void TFRcadastrorapido::Image2Click() { close(); }

void TFRcadastrorapido::FormClose()
{
    m_ownRow = false;
    Busy busy(m_busy);
    reloadCadastroByName(); // drops an unsaved row
}

void TFRcadastrorapido::closeEvent(QCloseEvent *event)
{
    Form::closeEvent(event);
    if (!isVisible())
        soltarDoAbridor();
}

void TFRcadastrorapido::soltarDoAbridor()
{
    if (m_opener) {
        m_opener->removeEventFilter(this);
        m_opener = nullptr;
    }
    if (parentWidget())
        setParent(nullptr, windowFlags());
}

bool TFRcadastrorapido::eventFilter(QObject *watched, QEvent *event)
{
    // It works on its opener's pending posting: it closes with it, rather than stay behind
    // as a window that the next modal window would block.
    if (watched == m_opener && event->type() == QEvent::Hide && !event->spontaneous() && isVisible())
        close();
    return Form::eventFilter(watched, event);
}
