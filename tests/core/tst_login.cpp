// Start-up, the login window and the main window, driven as a user would.
#include "core/UNprincipal.h"
#include "app/startup.h"
#include "data/undatamodule1.h"
#include "core/unusuario.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/edits.h"
#include "forms/focusflow.h"
#include "paths.h"
#include "testdb.h"

#include <QGroupBox>
#include <QToolButton>
#include <QtTest>

using dialogs::ScopedDialogScript;

namespace {

// Replaces every USUARIO row with the given pairs of code and (name, password), written through
// the program's own users dataset. The dataset is opened on the first user, each user is appended
// and posted in turn, and the dataset is closed at the end so the login finds it closed, as it is
// at start-up. An empty list just leaves the table empty.
void setUsers(const QList<QPair<int, QPair<QString, QString>>> &users)
{
    DataModule1->Datamodule1.execute("DELETE FROM USUARIO");
    for (const auto &u : users) {
        auto *ds = DataModule1->usuarios;
        if (!ds->active())
            ds->open();
        ds->append();
        DataModule1->usuariosCODIGO->setAsInteger(u.first);
        DataModule1->usuariosUSUARIO->setAsString(u.second.first);
        DataModule1->usuariosSENHA->setAsString(u.second.second);
        ds->post();
    }
    // Closed whether or not anything was appended.
    DataModule1->usuarios->close();
}

// Shows the login window, makes it active and waits until the window system reports it active, so
// that key clicks reach it. The deferred work run afterwards lets the first focus settle. A
// failing QVERIFY here returns only from this helper.
void showLogin()
{
    FRusuario->show();
    QApplication::setActiveWindow(FRusuario);
    QVERIFY(QTest::qWaitForWindowActive(FRusuario));
    forms::flushDeferred();
}

// Gives the edit focus, lets deferred focus handling run, then selects its text so the keys
// replace it. The cast assumes the widget is a QLineEdit.
void typeInto(QWidget *edit, const QString &text)
{
    edit->setFocus();
    forms::flushDeferred();
    static_cast<QLineEdit *>(edit)->selectAll();
    QTest::keyClicks(edit, text);
}

void pressEnter()
{
    // Return goes to whichever widget has focus at that moment, then deferred form work runs so
    // focus moves made in answer have settled.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    forms::flushDeferred();
}

// The look of a menu item; selectedPage compares it against the selected look and the plain look.
struct MenuLook {
    int size;
    bool bold;
    QColor colour;
};

MenuLook lookOf(PanelButton *item) { return {item->font().pointSize(), item->font().bold(), item->fontColor()}; }

// Which page is shown, checking that exactly one page and one menu item are selected.
QString selectedPage()
{
    // Each menu item paired with the page it shows.
    const QList<QPair<PanelButton *, QGroupBox *>> pages = {
        {FRprincipal->MenuFinanceiro, FRprincipal->PainelFinanceiro},
        {FRprincipal->MenuCadastro, FRprincipal->PainelCadastro},
        {FRprincipal->MenuConfig, FRprincipal->PainelConfig},
        {FRprincipal->MenuRelatorios, FRprincipal->PainelRelatorios}};
    QStringList shown, selected;
    // A page counts as shown when it is not hidden. An item counts as selected when it is 12
    // point, bold and in the selected colour. An item with neither the selected look nor the plain
    // 10 point, regular, white look returns an error string at once.
    for (const auto &p : pages) {
        if (!p.second->isHidden())
            shown << p.second->title();
        const MenuLook look = lookOf(p.first);
        if (look.size == 12 && look.bold && look.colour == tcolor(33023))
            selected << p.first->caption();
        else if (!(look.size == 10 && !look.bold && look.colour == QColor(Qt::white)))
            return "odd look on " + p.first->caption();
    }
    // A title is returned only when exactly one page is shown and the one selected item has that
    // page's caption. Otherwise the returned text names both lists, so the caller's QCOMPARE fails
    // with a readable message. For example, two shown pages and one selected item give "pages A|B,
    // items A".
    if (shown.size() != 1 || selected != shown)
        return QString("pages %1, items %2").arg(shown.join('|'), selected.join('|'));
    return shown.first();
}

} // namespace

class TestLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    // Every test builds a new TestProgram, so windows and data from one test do not carry into the
    // next.
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    // Right after start-up the data module and both windows exist, and every dataset is still
    // closed.
    void startUpCreatesEveryWindowClosedDatasets()
    {
        QVERIFY(DataModule1 && FRusuario && FRprincipal);
        for (db::Dataset *ds : DataModule1->datasets())
            QVERIFY(!ds->active());
    }

    void defaultWordOnlyForNewestLumio_data()
    {
        // The last name has the highest code. The login prefills "lumio" in both edits only when
        // that newest user is named exactly "lumio" in lower case.
        QTest::addColumn<QStringList>("names"); // by ascending CODIGO
        QTest::addColumn<bool>("prefilled");
        QTest::newRow("starting data") << QStringList{"lumio"} << true;
        QTest::newRow("lumio newest of two") << QStringList{"ana", "lumio"} << true;
        QTest::newRow("lumio further down") << QStringList{"lumio", "ana"} << false;
        QTest::newRow("capital Lumio") << QStringList{"Lumio"} << false;
    }
    void defaultWordOnlyForNewestLumio()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, prefilled);
        QList<QPair<int, QPair<QString, QString>>> users;
        // Codes follow list order from 1 and every password is "lumio", so the last name listed is
        // the newest user.
        for (int i = 0; i < names.size(); ++i)
            users << qMakePair(i + 1, qMakePair(names[i], QString("lumio")));
        setUsers(users);
        showLogin();
        QCOMPARE(FRusuario->EDusuario->text(), prefilled ? QString("lumio") : QString());
        QCOMPARE(FRusuario->EDsenha->text(), prefilled ? QString("lumio") : QString());
        // The password edit masks its text: five characters show as five asterisks.
        QCOMPARE(FRusuario->EDsenha->displayText(), prefilled ? QString("*****") : QString());
        QCOMPARE(QApplication::focusWidget(), FRusuario->EDusuario);
    }

    void enterTwiceLogsInAndShowsFinanceiro()
    {
        ScopedDialogScript script;
        QString pageAtLogin, pageAfterClicks;
        bool loginVisibleBehind = false;
        // The main window runs as a modal. This callback runs while it is shown, records what is
        // on screen and then closes it, so the login's attempt returns.
        script.drive([&](QDialog *w) {
            QCOMPARE(w, FRprincipal);
            loginVisibleBehind = FRusuario->isVisible();
            pageAtLogin = selectedPage();
            // The second click on RELATÓRIOS must leave that item selected, not toggle it off.
            FRprincipal->MenuCadastro->click();
            FRprincipal->MenuFinanceiro->click();
            FRprincipal->MenuRelatorios->click();
            FRprincipal->MenuRelatorios->click();
            pageAfterClicks = selectedPage();
            FRprincipal->close();
        });
        showLogin();
        pressEnter(); // user name -> password
        pressEnter(); // password -> hidden edit: the attempt
        // The two Enters opened exactly one modal, the main window.
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), 1);
        QCOMPARE(pageAtLogin, QString("FINANCEIRO"));
        QCOMPARE(pageAfterClicks, QString("RELATÓRIOS"));
        QVERIFY(loginVisibleBehind);
        QVERIFY(!FRusuario->isVisible()); // hidden on the way out
        QVERIFY(script.messages().isEmpty());
        // The logged-in user is the current row.
        QCOMPARE(DataModule1->usuariosUSUARIO->asString(), QString("lumio"));
    }

    void attempts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("admitted");
        QTest::addColumn<int>("currentCodigo");
        // Users are 1 ana/velha, 2 bia/segredo and 3 ana/nova. Enter on a name makes the namesake
        // with the highest code current, so only "nova" admits ana. An unknown name leaves code 3
        // current, the row the login started on.
        QTest::newRow("newer of two namesakes") << "ana" << "nova" << true << 3;
        QTest::newRow("older namesake's password") << "ana" << "velha" << false << 3;
        // Typed capitals are lowered before the lookup and the check, so BIA and SEGREDO match
        // bia's row.
        QTest::newRow("capitals typed become lower case") << "BIA" << "SEGREDO" << true << 2;
        QTest::newRow("unknown name keeps the row") << "zeca" << "nova" << false << 3;
        QTest::newRow("wrong password") << "bia" << "x" << false << 2;
        // Blanks around the typed name are dropped before the lookup.
        QTest::newRow("blanks around the name") << " bia " << "segredo" << true << 2;
    }
    void attempts()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, admitted);
        QFETCH(int, currentCodigo);
        setUsers({{1, {"ana", "velha"}}, {2, {"bia", "segredo"}}, {3, {"ana", "nova"}}});
        ScopedDialogScript script;
        // Only an admitted attempt opens the main window, which the script then closes at once.
        // For a refusal no callback is set, so the expected modal count is zero.
        if (admitted)
            script.drive([](QDialog *w) { w->close(); });
        showLogin();
        typeInto(FRusuario->EDusuario, name);
        pressEnter();
        // Enter on the name edit already moves the users dataset to the matching row, before any
        // password is tried.
        QCOMPARE(DataModule1->usuariosCODIGO->asInteger(), currentCodigo);
        typeInto(FRusuario->EDsenha, password);
        pressEnter();
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), admitted ? 1 : 0);
        QVERIFY(script.messages().isEmpty()); // a refusal says nothing
        if (!admitted) {
            // A refusal empties both edits, returns focus to the name edit and keeps the login
            // window shown.
            QCOMPARE(FRusuario->EDusuario->text(), QString());
            QCOMPARE(FRusuario->EDsenha->text(), QString());
            QCOMPARE(QApplication::focusWidget(), FRusuario->EDusuario);
            QVERIFY(FRusuario->isVisible());
        }
        QVERIFY(script.problems().isEmpty());
    }

    // A mouse click on Panel2 while the password edit has focus both takes focus away from the
    // edit and presses the button. The test checks that this opens the main window once, not
    // twice.
    void clickFromPasswordEditIsOneAttempt()
    {
        ScopedDialogScript script;
        script.drive([](QDialog *w) { w->close(); });
        showLogin();
        FRusuario->EDsenha->setFocus();
        forms::flushDeferred();
        QTest::mouseClick(FRusuario->Panel2, Qt::LeftButton);
        forms::flushDeferred();
        // Queued events are let run, so a second attempt queued by the click would be counted too.
        QCoreApplication::processEvents();
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), 1);
        QVERIFY(script.problems().isEmpty());
    }

    // With the prefilled user name and a wrong password, a click on Panel2 is refused silently:
    // both edits are emptied and the script records no event of any kind.
    void wrongDataByClickClearsWithoutMessage()
    {
        ScopedDialogScript script;
        showLogin();
        typeInto(FRusuario->EDsenha, "errada");
        QTest::mouseClick(FRusuario->Panel2, Qt::LeftButton);
        forms::flushDeferred();
        QCOMPARE(FRusuario->EDusuario->text(), QString());
        QCOMPARE(FRusuario->EDsenha->text(), QString());
        QVERIFY(script.events().isEmpty());
    }

    // However the focus leaves the password edit after a refused attempt, the refusal is the
    // whole answer: the emptied edits are not tried again, even against a user with an empty
    // name and password.
    void refusedAttemptIsNotRetriedEmpty_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Tab") << "tab";
        QTest::newRow("click on Acessar Sistema") << "click";
        QTest::newRow("click on the user name") << "click name";
    }
    void refusedAttemptIsNotRetriedEmpty()
    {
        QFETCH(QString, how);
        // User 2 has an empty name and an empty password, so trying again with the emptied edits
        // would be admitted. Zero modals below shows that no such retry ran.
        setUsers({{1, {"ana", "x"}}, {2, {"", ""}}});
        ScopedDialogScript script;
        script.drive([](QDialog *w) { w->close(); });
        showLogin();
        typeInto(FRusuario->EDusuario, "zeca"); // nobody: the empty user stays current
        pressEnter();
        typeInto(FRusuario->EDsenha, "errada");
        // Four ways to move focus out of the password edit. The last sets focus on the name edit
        // with the mouse reason, as a click there would.
        if (how == "enter") {
            pressEnter();
        } else if (how == "tab") {
            QTest::keyClick(FRusuario->EDsenha, Qt::Key_Tab);
        } else if (how == "click") {
            QTest::mouseClick(FRusuario->Panel2, Qt::LeftButton);
        } else {
            FRusuario->EDusuario->setFocus(Qt::MouseFocusReason);
        }
        // Deferred work, then queued events, then deferred work again, so anything set off by the
        // focus change has run before the checks.
        forms::flushDeferred();
        QCoreApplication::processEvents();
        forms::flushDeferred();
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), 0);
        QCOMPARE(FRusuario->EDusuario->text(), QString());
        QCOMPARE(FRusuario->EDsenha->text(), QString());
        QCOMPARE(QApplication::focusWidget(), FRusuario->EDusuario);
        QVERIFY(FRusuario->isVisible());

        // The next attempt is the user's own: typed and sent on as usual, it is admitted.
        typeInto(FRusuario->EDusuario, "ana");
        pressEnter();
        typeInto(FRusuario->EDsenha, "x");
        pressEnter();
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), 1);
        QVERIFY(script.problems().isEmpty());
    }

    // A mouse click on Panel3 must end the event loop with exit code 0. The click itself runs from
    // inside exec through a queued call. A second queued call, posted right after it, sets
    // stillRunning and exits with 1, but only if the loop keeps running after the click.
    void closeButtonEndsTheProgram()
    {
        showLogin();
        bool stillRunning = false;
        // The check posted after the click never runs when the loop ends; posted to an object
        // of this test, it goes with it instead of running in a later test on a stale frame.
        QObject thisTest;
        QMetaObject::invokeMethod(
            &thisTest,
            [&] {
                QTest::mouseClick(FRusuario->Panel3, Qt::LeftButton);
                // Runs only while the loop goes on after the click.
                QMetaObject::invokeMethod(
                    &thisTest, [&] { stillRunning = true; QCoreApplication::exit(1); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        // Returns when something ends the loop: 0 is expected from the close, while 1 could only
        // come from the fallback.
        const int code = QCoreApplication::exec();
        QVERIFY(!stillRunning);
        QCOMPARE(code, 0);
    }

    // A user row without a name (left by an earlier version's register) opens nothing,
    // however the empty name is sent.
    void emptyNameIsNeverAdmitted_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty name, nothing typed") << "" << "";
        QTest::newRow("name of blanks, blanks typed") << "  " << "  ";
    }
    void emptyNameIsNeverAdmitted()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        // User 2 has the stored name and an empty password. The typed name matches it, so that
        // user becomes current, and the attempt made next must still open nothing.
        setUsers({{1, {"ana", "x"}}, {2, {stored, ""}}});
        ScopedDialogScript script;
        script.drive([](QDialog *w) { w->close(); });
        showLogin();
        typeInto(FRusuario->EDusuario, typed);
        pressEnter();
        QCOMPARE(DataModule1->usuariosCODIGO->asInteger(), 2); // the nameless user is current
        // The button is pressed through click(), not a mouse click, so the attempt comes from the
        // button alone.
        FRusuario->Panel2->click();
        forms::flushDeferred();
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), 0);
        QVERIFY(FRusuario->isVisible());
        QCOMPARE(FRusuario->EDusuario->text(), QString());
        QCOMPARE(QApplication::focusWidget(), FRusuario->EDusuario);
    }

    // A database left without users (emptied by hand, or by an earlier version that let the
    // last user go) gets the user of the first start back at the next start.
    void startWithoutUsersGivesTheStartingUserBack()
    {
        // USUARIO is emptied and every global object is destroyed and rebuilt, as on a new start.
        // That start puts back the user "lumio" with password "lumio", prefilled in the login.
        setUsers({});
        startup::destroyAll();
        startup::createAll();
        ScopedDialogScript script;
        script.drive([](QDialog *w) { w->close(); });
        showLogin();
        QCOMPARE(FRusuario->EDusuario->text(), QString("lumio"));
        QCOMPARE(FRusuario->EDsenha->text(), QString("lumio"));
        pressEnter();
        pressEnter();
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), 1);
        QCOMPARE(DataModule1->usuariosUSUARIO->asString(), QString("lumio"));
        // The restored user belongs to company 1, named MINHA EMPRESA, and is the only user.
        QCOMPARE(DataModule1->usuariosCODIGOEMPRESA->asInteger(), 1);
        QCOMPARE(DataModule1->usuarios->recordCount(), 1);
        QCOMPARE(DataModule1->usuariosEMPRESA->asString(), QString("MINHA EMPRESA"));
    }

    void shellLinksOpenManualFolderAndTutorial()
    {
        // The script records open requests instead of carrying them out. The manual's folder and
        // the tutorial address must be requested in click order.
        ScopedDialogScript script;
        FRprincipal->pageButton("MANUAL DO SISTEMA")->click();
        FRprincipal->pageButton("VÍDEO TUTORIAL SISTEMA")->click();
        QCOMPARE(script.texts(ScopedDialogScript::Kind::OpenDocument),
                 (QStringList{AppPaths::manualDir(), QString(TFRprincipal::TutorialAddress)}));
    }

    // Without a program for them, the links say which folder or address they could not open.
    void shellLinkThatNothingOpensIsTold_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("manual") << "MANUAL DO SISTEMA";
        QTest::newRow("tutorial") << "VÍDEO TUTORIAL SISTEMA";
    }
    void shellLinkThatNothingOpensIsTold()
    {
        QFETCH(QString, button);
        // Each test has a folder of its own: the manual's path is known only now.
        const QString told = button == "MANUAL DO SISTEMA"
            ? "Não foi possível abrir a pasta " + QDir::toNativeSeparators(AppPaths::manualDir())
                + ": nenhum programa deste computador conseguiu abri-la."
            : QString("Não foi possível abrir o endereço ") + TFRprincipal::TutorialAddress
                + ": nenhum programa deste computador conseguiu abri-lo.";
        ScopedDialogScript script;
        // Every open request fails, so the window's own failure message is what the script
        // records. The folder path in that message uses native separators.
        script.refuseOpens();
        FRprincipal->pageButton(button)->click();
        QCOMPARE(script.messages(), QStringList{told});
    }

    void mainWindowPagesHoldTheirButtons()
    {
        // The expected captions of each page, in reading order.
        const QList<QPair<QGroupBox *, QStringList>> pages = {
            {FRprincipal->PainelFinanceiro, {"LANÇAR RECEITAS", "LANÇAR DESPESAS", "LIVRO CAIXA", "CONTAS A RECEBER", "CONTAS A PAGAR", "FLUXO DE CAIXA", "TRANSFERENCIA VALORES", "LANÇAR PREVISÃO"}},
            {FRprincipal->PainelCadastro, {"CLIENTES/FORNECEDORES", "CONTAS", "EMPRESA", "PLANOS DE CONTA"}},
            {FRprincipal->PainelConfig, {"SENHA DO SISTEMA", "BACKUP DOS DADOS", "MANUAL DO SISTEMA", "VÍDEO TUTORIAL SISTEMA"}},
            {FRprincipal->PainelRelatorios, {"RELAT.RECEITAS", "RELAT.DESPESAS", "RELAT.LIVRO CAIXA", "RELAT.CONTAS RECEBER", "RELAT.CONTAS PAGAR", "RELAT.FLUXO DE CAIXA", "RELAT.TRANSFERÊNCIAS"}}};
        for (const auto &p : pages) {
            QStringList captions;
            // findChildren gives object order, not screen order, so the buttons are sorted by y
            // and then x before their captions are compared.
            QList<QToolButton *> buttons = p.first->findChildren<QToolButton *>();
            // Reading order: rows of three, left to right.
            std::sort(buttons.begin(), buttons.end(), [](QToolButton *a, QToolButton *b) {
                return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
            });
            for (QToolButton *b : buttons)
                captions << b->text();
            QCOMPARE(captions, p.second);
        }
        // The tutorial button sits alone on the second row of its page.
        QToolButton *video = FRprincipal->pageButton("VÍDEO TUTORIAL SISTEMA");
        QVERIFY(video->y() > FRprincipal->pageButton("MANUAL DO SISTEMA")->y());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
