/*
 * Builds the main menu window. A dark side bar holds four menu items, and each item shows one page
 * of large buttons laid out in a three-column grid. The constructor builds the whole layout at
 * once and every page starts hidden. FormCreate sizes and maximises the window, and FormShow
 * selects the financial page. selectMenu keeps exactly one page visible and highlights its item.
 * Each page button opens one of the other global windows modally, or opens a document.
 */
#include "core/UNprincipal.h"

#include "core/unbackup.h"
#include "core/uncadastroempresa.h"
#include "core/uncadastrousuario.h"
#include "dashboards/undashfluxo.h"
#include "dashboards/undashlivro.h"
#include "dialogs/dialogs.h"
#include "dialogs/guard.h"
#include "forms/buttons.h"
#include "paths.h"
#include "postings/unlancarcontaspag.h"
#include "postings/unlancarcontasrec.h"
#include "postings/unlancardespesas.h"
#include "postings/unlancarparcela.h"
#include "postings/unlancarreceitas.h"
#include "postings/unlancartransfe.h"
#include "registers/uncadastroconta.h"
#include "registers/uncadastroforcli.h"
#include "registers/uncadastroplano.h"
#include "reports/unrelatcaixa.h"
#include "reports/unrelatdespesas.h"
#include "reports/unrelatfluxo.h"
#include "reports/unrelatpagar.h"
#include "reports/unrelatreceber.h"
#include "reports/unrelatreceitas.h"
#include "reports/unrelattransfe.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

// Set by startup's createWindow before FormCreate runs and cleared again by destroyAll.
TFRprincipal *FRprincipal = nullptr;

const char *const TFRprincipal::TutorialAddress =
    "https://www.youtube.com/results?search_query=tavarel+sistema+tutorial";

namespace {

// Pages sit to the right of and below these bars, at x = 250 and y = 84 in the body.
const int kSideWidth = 220;
const int kTopHeight = 64;

// The page opened by each menu item, in the order the menu handlers walk them.
struct MenuPage {
    PanelButton *item;
    QGroupBox *page;
};

} // namespace

// Builds every widget at construction, so the page buttons exist before FormCreate or any lookup
// through pageButton.
TFRprincipal::TFRprincipal(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRprincipal"));
    setBorderless(false);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("TAVAREL"));
    buildLayout();
}

// Sized for the button grid: 3·200 + 40 = 640 wide and 3·150 + 50 = 500 tall. Every page starts
// hidden until selectMenu shows it.
QGroupBox *TFRprincipal::makePage(const QString &caption)
{
    auto *page = new QGroupBox(caption, body());
    QFont f(QStringLiteral("Liberation Sans"), 11, QFont::Bold);
    page->setFont(f);
    page->setGeometry(kSideWidth + 30, kTopHeight + 20, 3 * 200 + 40, 3 * 150 + 50);
    page->hide();
    return page;
}

// The caption doubles as object name and as the key pageButton searches by. The icon integer is
// cast to a QStyle standard pixmap. The click calls handler through the member pointer on this
// window.
QToolButton *TFRprincipal::addPageButton(QGroupBox *page, const QString &caption, int index, int icon,
                                         void (TFRprincipal::*handler)())
{
    auto *button = new QToolButton(page);
    button->setText(caption);
    button->setObjectName(caption);
    button->setAutoRaise(true); // flat
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    button->setIconSize(QSize(48, 48));
    QFont f(QStringLiteral("Liberation Sans"), 10, QFont::Bold);
    button->setFont(f);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // Row-major in three columns, e.g. index 4 is column 1, row 1, at x = 220, y = 185.
    button->setGeometry(20 + (index % 3) * 200, 35 + (index / 3) * 150, 190, 130);
    dialogs::bind(button, &QToolButton::clicked, [this, handler] { (this->*handler)(); });
    m_pageButtons << button;
    return button;
}

void TFRprincipal::buildLayout()
{
    QWidget *b = body();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(245, 245, 245));
    setPalette(pal);
    setAutoFillBackground(true);

    Barrasuperior = new QLabel(QStringLiteral("   TAVAREL"), b);
    Barrasuperior->setAutoFillBackground(true);
    QPalette top = Barrasuperior->palette();
    top.setColor(QPalette::Window, tcolor(3355443));
    top.setColor(QPalette::WindowText, Qt::white);
    Barrasuperior->setPalette(top);
    Barrasuperior->setFont(QFont(QStringLiteral("Liberation Sans"), 16, QFont::Bold));
    Barrasuperior->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Fixed at 4000 wide rather than following the window, so it reaches the right edge at any
    // width up to that; the side bar below is 3000 tall for the same reason.
    Barrasuperior->setGeometry(0, 0, 4000, kTopHeight);

    Barralateral = new QWidget(b);
    Barralateral->setAutoFillBackground(true);
    Barralateral->setPalette(top);
    Barralateral->setGeometry(0, kTopHeight, kSideWidth, 3000);

    // Items are stacked 56 px apart and 50 tall, so index 3 starts at y = 188 in the side bar.
    auto makeItem = [this](const QString &caption, int index, void (TFRprincipal::*handler)()) {
        auto *item = new PanelButton(caption, Barralateral);
        item->setObjectName(caption);
        item->setColor(tcolor(4473924));
        item->setFontColor(tcolor(16777215));
        item->setGeometry(0, 20 + index * 56, kSideWidth, 50);
        item->setOnClick([this, handler] { (this->*handler)(); });
        return item;
    };
    MenuFinanceiro = makeItem(QStringLiteral("FINANCEIRO"), 0, &TFRprincipal::MenuFinanceiroClick);
    MenuCadastro = makeItem(QStringLiteral("CADASTROS"), 1, &TFRprincipal::MenuCadastroClick);
    MenuConfig = makeItem(QStringLiteral("CONFIGURAÇÕES"), 2, &TFRprincipal::MenuConfigClick);
    MenuRelatorios = makeItem(QStringLiteral("RELATÓRIOS"), 3, &TFRprincipal::MenuRelatoriosClick);

    LBversao = new QLabel(QStringLiteral("V.3.0.1"), Barralateral);
    LBversao->setPalette(top);
    // Placed relative to the side bar, 80 px above its part of the 740 px window height: 740 − 64
    // − 80 = 596.
    LBversao->setGeometry(20, 740 - kTopHeight - 80, 120, 20);

    PainelFinanceiro = makePage(QStringLiteral("FINANCEIRO"));
    PainelCadastro = makePage(QStringLiteral("CADASTROS"));
    PainelConfig = makePage(QStringLiteral("CONFIGURAÇÕES"));
    PainelRelatorios = makePage(QStringLiteral("RELATÓRIOS"));

    using S = QStyle;
    // Restarted for each page so every grid begins at the top left. The eight financial buttons
    // end at index 7 (row 2, column 1). The video button's fixed index 3 is what i would have
    // been.
    int i = 0;
    addPageButton(PainelFinanceiro, QStringLiteral("LANÇAR RECEITAS"), i++, S::SP_ArrowUp, &TFRprincipal::BTfinanceiro1Click);
    addPageButton(PainelFinanceiro, QStringLiteral("LANÇAR DESPESAS"), i++, S::SP_ArrowDown, &TFRprincipal::BTfinanceiro2Click);
    addPageButton(PainelFinanceiro, QStringLiteral("LIVRO CAIXA"), i++, S::SP_FileDialogDetailedView, &TFRprincipal::BTfinanceiro3Click);
    addPageButton(PainelFinanceiro, QStringLiteral("CONTAS A RECEBER"), i++, S::SP_DialogApplyButton, &TFRprincipal::BTfinanceiro4Click);
    addPageButton(PainelFinanceiro, QStringLiteral("CONTAS A PAGAR"), i++, S::SP_DialogCancelButton, &TFRprincipal::BTfinanceiro5Click);
    addPageButton(PainelFinanceiro, QStringLiteral("FLUXO DE CAIXA"), i++, S::SP_FileDialogListView, &TFRprincipal::BTfinanceiro6Click);
    addPageButton(PainelFinanceiro, QStringLiteral("TRANSFERENCIA VALORES"), i++, S::SP_BrowserReload, &TFRprincipal::BTfinanceiro8Click);
    addPageButton(PainelFinanceiro, QStringLiteral("LANÇAR PREVISÃO"), i++, S::SP_FileDialogNewFolder, &TFRprincipal::BTfinanceiro9Click);
    i = 0;
    addPageButton(PainelCadastro, QStringLiteral("CLIENTES/FORNECEDORES"), i++, S::SP_DirHomeIcon, &TFRprincipal::BTcadastro1Click);
    addPageButton(PainelCadastro, QStringLiteral("CONTAS"), i++, S::SP_DriveHDIcon, &TFRprincipal::BTcadastro3Click);
    addPageButton(PainelCadastro, QStringLiteral("EMPRESA"), i++, S::SP_ComputerIcon, &TFRprincipal::BTcadastro4Click);
    addPageButton(PainelCadastro, QStringLiteral("PLANOS DE CONTA"), i++, S::SP_DirIcon, &TFRprincipal::BTcadastro2Click);
    i = 0;
    addPageButton(PainelConfig, QStringLiteral("SENHA DO SISTEMA"), i++, S::SP_DialogYesButton, &TFRprincipal::BTfinanceiro12Click);
    addPageButton(PainelConfig, QStringLiteral("BACKUP DOS DADOS"), i++, S::SP_DialogSaveButton, &TFRprincipal::BTfinanceiro13Click);
    addPageButton(PainelConfig, QStringLiteral("MANUAL DO SISTEMA"), i++, S::SP_DialogHelpButton, &TFRprincipal::BTfinanceiro14Click);
    addPageButton(PainelConfig, QStringLiteral("VÍDEO TUTORIAL SISTEMA"), 3, S::SP_MediaPlay, &TFRprincipal::BTfinanceiro15Click);
    i = 0;
    addPageButton(PainelRelatorios, QStringLiteral("RELAT.RECEITAS"), i++, S::SP_FileIcon, &TFRprincipal::SpeedButton13Click);
    addPageButton(PainelRelatorios, QStringLiteral("RELAT.DESPESAS"), i++, S::SP_FileIcon, &TFRprincipal::SpeedButton14Click);
    addPageButton(PainelRelatorios, QStringLiteral("RELAT.LIVRO CAIXA"), i++, S::SP_FileIcon, &TFRprincipal::SpeedButton15Click);
    addPageButton(PainelRelatorios, QStringLiteral("RELAT.CONTAS RECEBER"), i++, S::SP_FileIcon, &TFRprincipal::SpeedButton16Click);
    addPageButton(PainelRelatorios, QStringLiteral("RELAT.CONTAS PAGAR"), i++, S::SP_FileIcon, &TFRprincipal::SpeedButton17Click);
    addPageButton(PainelRelatorios, QStringLiteral("RELAT.FLUXO DE CAIXA"), i++, S::SP_FileIcon, &TFRprincipal::SpeedButton18Click);
    addPageButton(PainelRelatorios, QStringLiteral("RELAT.TRANSFERÊNCIAS"), i++, S::SP_FileIcon, &TFRprincipal::SpeedButton19Click);
}

// Exact match on the caption text, with the first match winning; returns nullptr when no button
// has that caption.
QToolButton *TFRprincipal::pageButton(const QString &caption) const
{
    for (QToolButton *b : m_pageButtons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void TFRprincipal::FormCreate()
{
    // Falls back to 1280×740 without a primary screen. Only the width is used, since the height is
    // fixed at 740 before the window is maximised.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1280, 740);
    setTop(0);
    setLeft(0);
    resize(screen.width(), 740);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFRprincipal::FormShow()
{
    // Runs on every show, so the window always reopens on the financial page.
    MenuFinanceiroClick();
    // It covers the login window, which stays open behind it.
    raise();
    activateWindow();
}

// Closing the main window ends the message loop, after which main releases every window and the
// data module.
void TFRprincipal::FormClose() { QApplication::quit(); }

// Walks all four item/page pairs: the clicked item becomes bold at 12 points with the highlight
// colour, the others return to 10 points, and only its page stays visible. A pointer matching no
// item hides all four pages.
void TFRprincipal::selectMenu(PanelButton *clicked)
{
    const MenuPage pages[] = {{MenuConfig, PainelConfig},
                              {MenuFinanceiro, PainelFinanceiro},
                              {MenuCadastro, PainelCadastro},
                              {MenuRelatorios, PainelRelatorios}};
    for (const MenuPage &mp : pages) {
        const bool selected = mp.item == clicked;
        QFont f = mp.item->font();
        f.setPointSize(selected ? 12 : 10);
        f.setBold(selected);
        mp.item->setFont(f);
        mp.item->setFontColor(tcolor(selected ? 33023 : 16777215));
        mp.page->setVisible(selected);
    }
}

// The four menu items differ only in which item they pass.
void TFRprincipal::MenuFinanceiroClick() { selectMenu(MenuFinanceiro); }
void TFRprincipal::MenuCadastroClick() { selectMenu(MenuCadastro); }
void TFRprincipal::MenuConfigClick() { selectMenu(MenuConfig); }
void TFRprincipal::MenuRelatoriosClick() { selectMenu(MenuRelatorios); }

// Each page button opens one window modally.
void TFRprincipal::BTfinanceiro1Click() { FRlancarreceitas->showModal(); }
void TFRprincipal::BTfinanceiro2Click() { FRlancardespesas->showModal(); }
// The cash-book button opens the dashboard window, not the cash report, which is
// SpeedButton15Click.
void TFRprincipal::BTfinanceiro3Click() { FRdashlivro->showModal(); }
void TFRprincipal::BTfinanceiro4Click() { FRlancarcontasrec->showModal(); }
void TFRprincipal::BTfinanceiro5Click() { FRlancarcontaspag->showModal(); }
void TFRprincipal::BTfinanceiro6Click() { FRdashfluxo->showModal(); }
void TFRprincipal::BTfinanceiro8Click() { FRlancartransfe->showModal(); }
void TFRprincipal::BTfinanceiro9Click() { FRlancarparcela->showModal(); }
void TFRprincipal::BTcadastro1Click() { FRcadastroforcli->showModal(); }
// The cadastro numbers do not follow the grid: 3 is accounts, 4 is the company and 2 is the plans,
// the last button on the page.
void TFRprincipal::BTcadastro3Click() { FRcadastroconta->showModal(); }
void TFRprincipal::BTcadastro4Click() { FRcadastroempresa->showModal(); }
void TFRprincipal::BTcadastro2Click() { FRcadastroplano->showModal(); }
// The system-password button opens the user register window.
void TFRprincipal::BTfinanceiro12Click() { FRcadastrousuario->showModal(); }
void TFRprincipal::BTfinanceiro13Click() { FRbackup->showModal(); }
// Opens the manual folder that AppPaths gives, through the desktop's handler.
void TFRprincipal::BTfinanceiro14Click() { dialogs::openDocument(AppPaths::manualDir()); }
void TFRprincipal::BTfinanceiro15Click() { dialogs::openDocument(QString::fromLatin1(TutorialAddress)); }
void TFRprincipal::SpeedButton13Click() { FRrelatreceitas->showModal(); }
void TFRprincipal::SpeedButton14Click() { FRrelatdespesas->showModal(); }
void TFRprincipal::SpeedButton15Click() { FRrelatcaixa->showModal(); }
void TFRprincipal::SpeedButton16Click() { FRrelatreceber->showModal(); }
void TFRprincipal::SpeedButton17Click() { FRrelatpagar->showModal(); }
void TFRprincipal::SpeedButton18Click() { FRrelatfluxo->showModal(); }
void TFRprincipal::SpeedButton19Click() { FRrelattransfe->showModal(); }
