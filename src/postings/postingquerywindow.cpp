#include "postings/postingquerywindow.h"

#include "data/undatamodule1.h"
#include "forms/buttons.h"
#include "forms/dbgrid.h"
#include "forms/edits.h"
#include "forms/focusflow.h"
#include "forms/windowlook.h"
#include "dialogs/dialogs.h"
#include "dialogs/guard.h"

#include <QApplication>
#include <QLabel>

PostingQueryWindow::PostingQueryWindow(const PostingQueryMember &member, QWidget *parent)
    : Form(parent), m_member(member)
{
    setObjectName(member.objectName);
    setTitle(QStringLiteral("CONSULTA"));
    buildLayout();
    m_typingPause.setSingleShot(true);
    m_typingPause.setInterval(kTypingPauseMs);
    connect(&m_typingPause, &QTimer::timeout, this, [this] { dialogs::runGuarded([this] { runPendingFilter(); }); });
}

void PostingQueryWindow::buildLayout()
{
    setFixedSize(900, 520);
    windowlook::paintWindow(this);
    QWidget *b = body();

    struct Filter {
        const char *name;
        QString caption;
        int x, width;
    };
    const Filter filters[] = {
        {"EDlocalizar1", QStringLiteral("Nr.Lançamento"), 20, 110},
        {"EDlocalizar2", QStringLiteral("Nr.NF/Doc."), 140, 130},
        {"EDlocalizar3", m_member.valueTitle, 280, 120},
        {"EDlocalizar4", QStringLiteral("Cliente/Fornecedor"), 410, 220},
        {"EDlocalizar5", QStringLiteral("Histórico"), 640, 240},
    };
    Edit **edits[] = {&EDlocalizar1, &EDlocalizar2, &EDlocalizar3, &EDlocalizar4, &EDlocalizar5};
    using Handler = void (PostingQueryWindow::*)();
    const Handler changes[] = {&PostingQueryWindow::EDlocalizar1Change, &PostingQueryWindow::EDlocalizar2Change,
                               &PostingQueryWindow::EDlocalizar3Change, &PostingQueryWindow::EDlocalizar4Change,
                               &PostingQueryWindow::EDlocalizar5Change};
    const Handler enters[] = {&PostingQueryWindow::EDlocalizar1Enter, &PostingQueryWindow::EDlocalizar2Enter,
                              &PostingQueryWindow::EDlocalizar3Enter, &PostingQueryWindow::EDlocalizar4Enter,
                              &PostingQueryWindow::EDlocalizar5Enter};
    for (int i = 0; i < 5; ++i) {
        QLabel *caption = windowlook::label(filters[i].caption, b, filters[i].x, 14);
        if (i == 2)
            LBvalor = caption;
        auto *e = new Edit(b);
        e->setObjectName(QString::fromLatin1(filters[i].name));
        e->setCharCase(CharCase::Upper);
        e->setGeometry(filters[i].x, 34, filters[i].width, 28);
        *edits[i] = e;
        e->setOnChange([this, h = changes[i]] { (this->*h)(); });
        forms::onEnter(e, [this, h = enters[i]] { (this->*h)(); });
    }

    DBGrid1 = new DBGrid(b);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(20, 76, 860, 340);
    DBGrid1->addColumn(QStringLiteral("ID_CAIXA"), QStringLiteral("Nr.Lanç."), Qt::AlignHCenter, 70);
    DBGrid1->addColumn(QStringLiteral("DATACAIXA"), QStringLiteral("Data"), Qt::AlignLeft, 90);
    DBGrid1->addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), Qt::AlignLeft, 200);
    DBGrid1->addColumn(QStringLiteral("NFDOC"), QStringLiteral("Nr.NF/Doc"), Qt::AlignLeft, 100);
    DBGrid1->addColumn(QStringLiteral("HISTORICO"), QStringLiteral("HISTORICO"), Qt::AlignLeft, 220);
    DBGrid1->addColumn(m_member.valueField, m_member.valueTitle, Qt::AlignRight, 100);
    DBGrid1->addColumn(QStringLiteral("PAGAMENTO"), QStringLiteral("PG"), Qt::AlignHCenter, 40);
    DBGrid1->setTabStop(false);
    DBGrid1->setDataSource(DataModule1->DScaixa);

    BTacessar = new PanelButton(QStringLiteral("Acessar Registro"), b);
    BTacessar->setObjectName(QStringLiteral("BTacessar"));
    BTacessar->setColor(tcolor(33023));
    BTacessar->setFontColor(Qt::white);
    QFont f = BTacessar->font();
    f.setBold(true);
    BTacessar->setFont(f);
    BTacessar->setGeometry(700, 428, 180, 40);
    BTfechar = closeIcon();

    for (int i = 1; i < 5; ++i)
        QWidget::setTabOrder(*edits[i - 1], *edits[i]);

    BTacessar->setOnClick([this] { BTacessarClick(); });
    DBGrid1->setOnDblClick([this] { DBGrid1DblClick(); });
    BTfechar->setOnClick([this] { BTfecharClick(); });
}

void PostingQueryWindow::FormCreate()
{
    setLeft(260);
    setTop(90);
}

void PostingQueryWindow::FormShow()
{
    limparcampos();
    EDlocalizar1->setFocus(); // its entry clears once more, with nothing left to clear
}

void PostingQueryWindow::limparcampos()
{
    // Clearing an edit that held text is a change: its handler brings the full list back.
    EDlocalizar1->clear();
    EDlocalizar2->clear();
    EDlocalizar3->clear();
    EDlocalizar4->clear();
    EDlocalizar5->clear();
}

void PostingQueryWindow::selecionartudo()
{
    db::Dataset *caixa = DataModule1->caixa;
    caixa->close();
    caixa->sqlClear();
    caixa->sqlAdd(QStringLiteral("SELECT * FROM CAIXA"));
    caixa->sqlAdd(m_member.fullCondition);
    caixa->sqlAdd(QStringLiteral("ORDER BY ID_CAIXA desc"));
    caixa->paramByName(QStringLiteral("pag")).setAsString(m_member.pagamento);
    caixa->paramByName(QStringLiteral("tip")).setAsString(QStringLiteral("C"));
    caixa->open();
    caixa->first();
}

Edit *PostingQueryWindow::filterEdit(int edit) const
{
    switch (edit) {
    case 1: return EDlocalizar1;
    case 2: return EDlocalizar2;
    case 3: return EDlocalizar3;
    case 4: return EDlocalizar4;
    default: return EDlocalizar5;
    }
}

// The column each edit searches, as text. Numbers are matched in the form the grid shows
// them without grouping: the record number as digits, money with two decimals and the
// decimal comma ("1234,50"), so that what the user reads is what the user types.
QString PostingQueryWindow::filterColumn(int edit) const
{
    switch (edit) {
    case 1: return QStringLiteral("CAST(ID_CAIXA AS VARCHAR(11))");
    case 2: return QStringLiteral("NFDOC");
    case 3:
        return QStringLiteral("REPLACE(CAST(CAST(%1 AS NUMERIC(18,2)) AS VARCHAR(24)), '.', ',')")
            .arg(m_member.valueField);
    case 4: return QStringLiteral("NOME");
    default: return QStringLiteral("HISTORICO");
    }
}

void PostingQueryWindow::filtrar(int edit)
{
    if (filterEdit(edit)->text().isEmpty()) {
        // The full list comes at once from the key's index; it also supersedes a filter
        // still waiting or being read.
        m_typingPause.stop();
        m_pendingFilter = 0;
        selecionartudo();
        return;
    }
    m_pendingFilter = edit;
    m_typingPause.start();
}

bool PostingQueryWindow::isFilterPending() const
{
    return m_pendingFilter != 0 || DataModule1->caixa->openPending();
}

void PostingQueryWindow::runPendingFilter()
{
    m_typingPause.stop();
    const int edit = m_pendingFilter;
    m_pendingFilter = 0;
    if (edit == 0)
        return;
    const QString text = filterEdit(edit)->text();
    if (text.isEmpty())
        return;
    db::Dataset *caixa = DataModule1->caixa;
    caixa->sqlClear(); // still open: the rows on screen stay until the new ones are in
    caixa->sqlAdd(QStringLiteral("SELECT * FROM CAIXA"));
    caixa->sqlAdd(m_member.filterCondition);
    // The pattern is a parameter: a quote or anything else typed is matched as itself, only
    // LIKE's own wildcards keep their meaning. The engine would size the parameter after the
    // column and fail on a longer pattern; sized after the pattern, it simply matches nothing.
    caixa->sqlAdd(filterColumn(edit)
                  + QStringLiteral(" LIKE CAST(:texto AS VARCHAR(%1)) ORDER BY ID_CAIXA DESC").arg(text.size() + 2));
    caixa->paramByName(QStringLiteral("pg")).setAsString(m_member.pagamento);
    caixa->paramByName(QStringLiteral("tip")).setAsString(QStringLiteral("C"));
    caixa->paramByName(QStringLiteral("texto"))
        .setAsString(QStringLiteral("%") + text + QStringLiteral("%"));
    caixa->openInBackground([this](const QString &error) {
        m_filterFailed = true;
        dialogs::showError(error);
    });
}

bool PostingQueryWindow::listPendingFilter()
{
    if (!isFilterPending())
        return true;
    m_filterFailed = false;
    runPendingFilter();
    // The reader's thread needs nothing from this one to finish, so waiting here cannot
    // hang; the wait is as long as one search, which typing would have waited for anyway.
    struct WaitCursor {
        WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    } waitCursor;
    DataModule1->caixa->waitForPendingOpen();
    return !m_filterFailed;
}

void PostingQueryWindow::acessar()
{
    // The edits say what is asked for: a filter typed and not yet on screen is listed first,
    // and its first row goes back, as though the list had followed every key. When that
    // search fails, its message is shown and the window stays, rather than hand back a
    // row of the list before it.
    if (listPendingFilter())
        close();
}

void PostingQueryWindow::hideEvent(QHideEvent *event)
{
    // Hidden other than through its own ways out (which list what was typed first), the
    // window leaves the shared ledger as it was shown: a filter not yet listed is dropped.
    m_typingPause.stop();
    m_pendingFilter = 0;
    if (DataModule1)
        DataModule1->caixa->cancelPendingOpen();
    Form::hideEvent(event);
}

void PostingQueryWindow::BTacessarClick() { acessar(); }
void PostingQueryWindow::DBGrid1DblClick() { acessar(); }
void PostingQueryWindow::BTfecharClick() { acessar(); }
