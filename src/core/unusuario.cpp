/*
 * Runs the login window. FormShow re-reads the users dataset newest code first and keeps the name
 * and password edits filled only when the newest user carries the word they start with. Leaving
 * the name edit moves the dataset's current row to the user of that name. Leaving the password
 * edit, leaving the hidden edit behind it, or clicking the access button then compares the typed
 * name and password with that current row. A match calls noteLogin and opens the main window; a
 * mismatch empties both edits, sends focus back to the name and sets m_refused so that the leave
 * which follows does not try again.
 */
#include "core/unusuario.h"

#include "core/UNprincipal.h"
#include "data/undatamodule1.h"
#include "data/users.h"
#include "db/dataset.h"
#include "forms/buttons.h"
#include "forms/edits.h"
#include "forms/focusflow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

TFRusuario *FRusuario = nullptr;

namespace {

// Both edits start holding this word, and FormShow checks the newest user's name against it to
// decide whether they stay filled.
const QString kDefaultLoginWord = QStringLiteral("lumio");

// The product picture: a coin over a rising bar chart, drawn so that no image file is needed.
QPixmap productPicture()
{
    // Bars of height 40, 70 and 100 stand on y = 140 at x 20, 60 and 100, each 28 wide; only the
    // third takes the colour held in orange. The coin is a circle of radius 22 centred on (112,
    // 30), and the 44-square box of the dollar sign, from (90, 8), shares that centre.
    QPixmap pixmap(150, 150);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor orange = tcolor(33023);
    const int bars[] = {40, 70, 100};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(i == 2 ? orange : QColor(255, 255, 255, 200));
        p.drawRoundedRect(QRectF(20 + i * 40, 140 - bars[i], 28, bars[i]), 4, 4);
    }
    p.setBrush(orange);
    p.drawEllipse(QPointF(112, 30), 22, 22);
    p.setPen(QPen(Qt::white, 3));
    QFont f(QStringLiteral("Liberation Sans"), 18, QFont::Bold);
    p.setFont(f);
    p.drawText(QRectF(90, 8, 44, 44), Qt::AlignCenter, QStringLiteral("$"));
    return pixmap;
}

} // namespace

TFRusuario::TFRusuario(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRusuario"));
    setWindowTitle(QStringLiteral("TAVAREL"));
    buildLayout();
    // Enter follows the tab order set in buildLayout (Panel2, name, password, EDsenha1). Enter in
    // the name edit reaches the password edit, and Enter there reaches EDsenha1; each move fires
    // the leave handler of the edit left behind.
    setEnterMovesFocus(true);
}

void TFRusuario::buildLayout()
{
    setFixedSize(641, 429);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QWidget *b = body();

    Panel1 = new QWidget(b);
    Panel1->setGeometry(0, 0, 260, 429);
    Panel1->setAutoFillBackground(true);
    QPalette dark = Panel1->palette();
    dark.setColor(QPalette::Window, tcolor(3355443));
    dark.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(dark);
    auto *picture = new QLabel(Panel1);
    picture->setPixmap(productPicture());
    picture->setGeometry(55, 90, 150, 150);
    auto *product = new QLabel(QStringLiteral("TAVAREL"), Panel1);
    QFont big(QStringLiteral("Liberation Sans"), 22, QFont::Bold);
    product->setFont(big);
    product->setAlignment(Qt::AlignCenter);
    product->setGeometry(0, 260, 260, 40);

    QFont labelFont(QStringLiteral("Liberation Sans"), 11);
    Label4 = new QLabel(QStringLiteral("Usuário"), b);
    Label4->setFont(labelFont);
    Label4->setGeometry(320, 110, 260, 22);
    EDusuario = new Edit(b);
    EDusuario->setObjectName(QStringLiteral("EDusuario"));
    EDusuario->setCharCase(CharCase::Lower);
    EDusuario->setText(kDefaultLoginWord);
    EDusuario->setGeometry(320, 134, 260, 30);

    Label6 = new QLabel(QStringLiteral("Senha"), b);
    Label6->setFont(labelFont);
    Label6->setGeometry(320, 180, 260, 22);
    EDsenha = new Edit(b);
    EDsenha->setObjectName(QStringLiteral("EDsenha"));
    EDsenha->setCharCase(CharCase::Lower);
    EDsenha->setPasswordChar(QLatin1Char('*'));
    EDsenha->setText(kDefaultLoginWord);
    EDsenha->setGeometry(320, 204, 260, 30);

    Panel2 = new PanelButton(QStringLiteral("Acessar Sistema"), b);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setColor(tcolor(33023));
    Panel2->setFontColor(Qt::white);
    QFont bold(QStringLiteral("Liberation Sans"), 11, QFont::Bold);
    Panel2->setFont(bold);
    Panel2->setGeometry(320, 262, 260, 40);
    Panel2->setTabStop(true);
    Panel2->setOnClick([this] { Panel2Click(); });

    Panel3 = new PanelButton(QStringLiteral("X"), b);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFont(bold);
    Panel3->setGeometry(605, 6, 30, 30);
    Panel3->setOnClick([this] { Panel3Click(); });

    // Outside the visible area: Enter in the password edit moves here, which leaves the
    // password edit and so attempts the login.
    EDsenha1 = new Edit(b);
    EDsenha1->setObjectName(QStringLiteral("EDsenha1"));
    EDsenha1->setPasswordChar(QLatin1Char('*'));
    EDsenha1->setFrame(false);
    EDsenha1->setGeometry(848, 464, 10, 10);

    QWidget::setTabOrder(Panel2, EDusuario);
    QWidget::setTabOrder(EDusuario, EDsenha);
    QWidget::setTabOrder(EDsenha, EDsenha1);
    forms::setTabStop(Panel3, false);

    forms::onExit(EDusuario, [this] { EDusuarioExit(); });
    forms::onExit(EDsenha, [this] { EDsenhaExit(); });
    // Leaving the hidden edit, as a further Enter or Tab does, also tries the login, still subject
    // to m_refused.
    forms::onExit(EDsenha1, [this] { EDsenhaExit(); });
    forms::onEnter(EDsenha, [this] { m_refused = false; });

    // Centred on the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Offset by half of the fixed 641 by 429 size, so the window's centre falls on the centre
        // of the available area.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TFRusuario::FormShow()
{
    m_refused = false;
    EDusuario->setFocus();
    // Re-read on every show and ordered by CODIGO descending, so first() makes the highest code,
    // the newest user, the current row.
    db::Dataset *usuarios = DataModule1->usuarios;
    usuarios->close();
    usuarios->sqlClear();
    usuarios->sqlAdd(QStringLiteral("SELECT * FROM USUARIO"));
    usuarios->sqlAdd(QStringLiteral("ORDER BY CODIGO desc"));
    usuarios->open();
    usuarios->first();
    if (DataModule1->usuariosUSUARIO->asString() != kDefaultLoginWord) {
        EDusuario->clear();
        EDsenha->clear();
    }
}

// Names are compared as the users register keeps them unique: lower case, without
// surrounding blanks. The first row in the dataset's order (the newest user) wins.
void TFRusuario::EDusuarioExit()
{
    db::Dataset *usuarios = DataModule1->usuarios;
    const QString typed = users::loginName(EDusuario->text());
    // A linear scan by row index. When nothing matches, the current row stays where it was, and
    // acessar then refuses because that row's name differs from the typed one.
    for (int row = 0; row < usuarios->recordCount(); ++row) {
        if (users::loginName(usuarios->valueAt(row, DataModule1->usuariosUSUARIO).toString()) == typed) {
            usuarios->moveTo(row);
            return;
        }
    }
}

void TFRusuario::EDsenhaExit()
{
    if (!m_refused)
        acessar();
}

void TFRusuario::Panel2Click() { acessar(); }

void TFRusuario::Panel3Click() { QApplication::quit(); }

void TFRusuario::acessar()
{
    // An empty name is nobody: a user row left without a name never opens the program.
    const QString name = users::loginName(EDusuario->text());
    // Both names pass through the same loginName normalisation. The password is compared exactly
    // as typed and as stored.
    if (!name.isEmpty() && name == users::loginName(DataModule1->usuariosUSUARIO->asString())
        && EDsenha->text() == DataModule1->usuariosSENHA->asString()) {
        DataModule1->noteLogin();
        FRprincipal->showModal();
        hide();
        return;
    }
    // Set before the edits are emptied and focus is moved. Moving focus to the name edit leaves a
    // password edit, and EDsenhaExit must already see the refusal at that point.
    m_refused = true;
    EDusuario->setText(QString());
    EDsenha->setText(QString());
    EDusuario->setFocus();
}
