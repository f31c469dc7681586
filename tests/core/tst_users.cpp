// The users register and the user list: the order they open in, names and passwords kept
// in lower case, deleting without a question, the guarded write, and the chosen user handed
// over to the windows that come after.
#include "../registers/tst_registerfixtures.h"
#include "core/UNprincipal.h"
#include "core/uncadastrousuario.h"
#include "core/unconsultausuario.h"
#include "dialogs/dialogscript.h"
#include "loginfixture.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"

#include <QToolButton>

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

// One USUARIO row as setUsers writes it: code, name, password and company code.
struct User {
    int codigo;
    QString name;
    QString senha;
    int empresa;
};

// Replaces every user; the generator is moved past the codes given.
void setUsers(const QList<User> &users)
{
    // Each user is inserted with its values placed into the SQL text, then the generator is
    // restarted at the highest code given. Traced: with codes 1 and 2 the highest is 2, and a user
    // then saved through the register is stored as 3, as refusedUserKeepsWhatWasTyped expects. An
    // empty list restarts the generator at 0.
    exec("DELETE FROM USUARIO");
    int highest = 0;
    for (const User &u : users) {
        exec(QString("INSERT INTO USUARIO (CODIGO, USUARIO, SENHA, CODIGOEMPRESA) VALUES (%1, '%2', '%3', %4)")
                 .arg(u.codigo)
                 .arg(u.name, u.senha)
                 .arg(u.empresa));
        highest = std::max(highest, u.codigo);
    }
    exec(QString("ALTER SEQUENCE GEN_USUARIO_ID RESTART WITH %1").arg(highest));
}

// Lists each user as "code name password" in ascending code order, with NULL shown as "<null>";
// the starting data reads "1 lumio lumio".
QStringList storedUsers()
{
    QStringList out;
    for (const QVariantList &r : rows("SELECT CODIGO, USUARIO, SENHA FROM USUARIO ORDER BY CODIGO"))
        out << QString("%1 %2 %3")
                   .arg(r[0].toString(), r[1].isNull() ? "<null>" : r[1].toString(),
                        r[2].isNull() ? "<null>" : r[2].toString());
    return out;
}

// Browse layout: NOVO, ALTERAR, EXCLUIR and CONSULTAR shown, SALVAR and CANCELAR hidden, both
// edits disabled.
bool inBrowseMode(const TFRcadastrousuario *w)
{
    return w->btnovo->isVisibleTo(w) && w->btalterar->isVisibleTo(w) && w->btexcluir->isVisibleTo(w)
        && w->btconsultar->isVisibleTo(w) && !w->btsalvar->isVisibleTo(w) && !w->btcancelar->isVisibleTo(w)
        && !w->DBusuario->isEnabled() && !w->DBsenha->isEnabled();
}

// Edit layout, the exact reverse of browse.
bool inEditMode(const TFRcadastrousuario *w)
{
    return !w->btnovo->isVisibleTo(w) && !w->btalterar->isVisibleTo(w) && !w->btexcluir->isVisibleTo(w)
        && !w->btconsultar->isVisibleTo(w) && w->btsalvar->isVisibleTo(w) && w->btcancelar->isVisibleTo(w)
        && w->DBusuario->isEnabled() && w->DBsenha->isEnabled();
}

// Return to the focused widget, then deferred form work, so the focus move it causes has settled.
void pressEnter() { typing::pressEnter(QApplication::focusWidget()); forms::flushDeferred(); }

} // namespace

class TestUsers : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    TFRcadastrousuario *w = nullptr;

private slots:
    void init()
    {
        program = std::make_unique<TestProgram>();
        // Read again after each new program is made, never kept from an earlier test.
        w = FRcadastrousuario;
    }
    void cleanup()
    {
        w->close();
        program.reset();
    }

    void opensOnTheLowestCodeInBrowseMode()
    {
        // Codes are given out of order. The register opens on code 2, the lowest above 0, and code
        // 0 is left out of its dataset: three rows shown, four stored.
        setUsers({{5, "cinco", "s5", 1}, {2, "dois", "s2", 1}, {9, "nove", "s9", 1}, {0, "zero", "s0", 1}});
        ScopedDialogScript script;
        // Left in edit mode last time: the next show is in browse mode again.
        script.drive([](QDialog *d) {
            // NOVO and then close leaves the register in edit mode when it was last shown.
            FRcadastrousuario->btnovo->click();
            d->close();
        });
        FRprincipal->pageButton(QStringLiteral("SENHA DO SISTEMA"))->click();
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal), QStringList{"TFRcadastrousuario"});
        open(w);
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->DBusuario->text(), QString("dois"));
        QCOMPARE(w->DBsenha->text(), QString("s2")); // shown as typed
        // The password edit shows plain text, and the company edit and its label are hidden.
        QCOMPARE(w->DBsenha->echoMode(), QLineEdit::Normal);
        QVERIFY(w->DBempresa->isHidden());
        QVERIFY(w->LBempresa->isHidden());
        // Code 0 is no user of this list.
        QCOMPARE(DataModule1->usuarios->recordCount(), 3);
        QCOMPARE(storedUsers().size(), 4);
    }

    void newUserIsStoredInLowerCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("stored");
        // Name and password are both stored in lower case, and blanks around the name are trimmed.
        // The new user gets code 2, after lumio's 1.
        QTest::newRow("capitals and accents") << "JOÃO Pé" << "SeNhA" << "2 joão pé senha";
        QTest::newRow("blanks around the name") << "  Bia  " << "x" << "2 bia x";
    }
    void newUserIsStoredInLowerCase()
    {
        QFETCH(QString, name);
        QFETCH(QString, senha);
        QFETCH(QString, stored);
        ScopedDialogScript script;
        open(w);
        w->btnovo->click();
        QVERIFY(inEditMode(w));
        QCOMPARE(QApplication::focusWidget(), w->DBusuario);
        typing::typeIntoFocus(name);
        pressEnter();
        QCOMPARE(QApplication::focusWidget(), w->DBsenha);
        typing::typeIntoFocus(senha);
        w->btsalvar->click(); // with the password still in its edit
        QVERIFY(inBrowseMode(w));
        QCOMPARE(storedUsers(), (QStringList{"1 lumio lumio", stored}));
        // No dialog of any kind was shown on the way.
        QVERIFY(script.events().isEmpty());
    }

    // A user the login could not tell apart or could never admit is refused before the
    // write, and the window keeps everything typed: correcting the one edit saves the user.
    void refusedUserKeepsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("alterar"); // the change of "ana" instead of a new user
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("onPassword"); // the edit to correct
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("stored");
        // Each row gives the expected message and the edit to correct. The name is compared with
        // the stored ones after lowering and trimming, so " LUMIO " is taken too. Renaming ana to
        // lumio is refused the same way, and correcting ana keeps code 2.
        const QString noName = "Digite o nome do usuário!";
        const QString noPassword = "Digite a senha do usuário!";
        const QString taken = "Já existe um usuário com o nome \"lumio\"! Escolha outro nome.";
        QTest::newRow("empty name") << false << "" << "s1" << noName << false << "caio" << "3 caio s1";
        QTest::newRow("name of blanks") << false << "   " << "s1" << noName << false << "caio" << "3 caio s1";
        QTest::newRow("empty password") << false << "caio" << "" << noPassword << true << "s2" << "3 caio s2";
        QTest::newRow("second lumio") << false << "lumio" << "outra" << taken << false << "caio" << "3 caio outra";
        QTest::newRow("second lumio, capitals and blanks")
            << false << " LUMIO " << "outra" << taken << false << "caio" << "3 caio outra";
        QTest::newRow("ana renamed lumio") << true << "lumio" << "nova" << taken << false << "caio" << "2 caio nova";
        QTest::newRow("ana's name cleared") << true << "" << "nova" << noName << false << "caio" << "2 caio nova";
    }
    void refusedUserKeepsWhatWasTyped()
    {
        QFETCH(bool, alterar);
        QFETCH(QString, name);
        QFETCH(QString, senha);
        QFETCH(QString, message);
        QFETCH(bool, onPassword);
        QFETCH(QString, correction);
        QFETCH(QString, stored);
        setUsers({{1, "lumio", "lumio", 1}, {2, "ana", "a", 1}});
        ScopedDialogScript script;
        open(w);
        if (alterar) {
            QVERIFY(DataModule1->usuarios->locate("USUARIO", "ana"));
            w->btalterar->click();
        } else {
            w->btnovo->click();
        }
        typeInto(w->DBusuario, name);
        typeInto(w->DBsenha, senha);
        w->btsalvar->click();
        QCOMPARE(script.messages(), QStringList{message});
        QVERIFY(inEditMode(w));
        // The refusal keeps the insert or edit pending, so the correction saves the same row.
        QCOMPARE(DataModule1->usuarios->state(), alterar ? db::DatasetState::Edit : db::DatasetState::Insert);
        // The name edit already shows lower case before any save: " LUMIO " reads " lumio ",
        // blanks kept, so trimming happens only on the write.
        QCOMPARE(w->DBusuario->text(), name.toLower());
        QCOMPARE(w->DBsenha->text(), senha);
        QCOMPARE(QApplication::focusWidget(), onPassword ? w->DBsenha : w->DBusuario);
        QCOMPARE(storedUsers(), (QStringList{"1 lumio lumio", "2 ana a"}));

        typeInto(onPassword ? w->DBsenha : w->DBusuario, correction);
        w->btsalvar->click();
        QCOMPARE(script.messages().size(), 1);
        QVERIFY(inBrowseMode(w));
        // A corrected change of ana replaces row 2, while a corrected new user is added as code 3.
        QStringList expected{"1 lumio lumio", "2 ana a"};
        if (alterar)
            expected[1] = stored;
        else
            expected << stored;
        QCOMPARE(storedUsers(), expected);
    }

    void changeIsWrittenByAlterarThenSalvarAndDroppedByCancelar()
    {
        // Ana has code 4. The register opens on lumio, and locate moves it to ana before ALTERAR.
        setUsers({{1, "lumio", "lumio", 1}, {4, "ana", "velha", 1}});
        ScopedDialogScript script;
        open(w);
        QCOMPARE(w->DBusuario->text(), QString("lumio"));
        QVERIFY(DataModule1->usuarios->locate("USUARIO", "ana"));
        w->btalterar->click();
        QVERIFY(inEditMode(w));
        QCOMPARE(QApplication::focusWidget(), w->DBusuario);
        // Typed as NOVA, stored as "nova".
        typeInto(w->DBsenha, "NOVA");
        w->btsalvar->click();
        QVERIFY(inBrowseMode(w));
        QCOMPARE(storedUsers(), (QStringList{"1 lumio lumio", "4 ana nova"}));

        w->btalterar->click();
        typeInto(w->DBusuario, "outro");
        // CANCELAR brings the edit back to the stored "ana" and writes nothing.
        w->btcancelar->click();
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->DBusuario->text(), QString("ana"));
        QCOMPARE(storedUsers(), (QStringList{"1 lumio lumio", "4 ana nova"}));
        QVERIFY(script.events().isEmpty());
    }

    void excluirDeletesAtOnceWithoutAQuestion()
    {
        setUsers({{1, "lumio", "lumio", 1}, {2, "ana", "a", 1}, {3, "bia", "b", 1}});
        ScopedDialogScript script;
        open(w);
        QVERIFY(DataModule1->usuarios->locate("USUARIO", "ana"));
        // The row is deleted at once, and the script saw no question or any other event.
        w->btexcluir->click();
        QCOMPARE(storedUsers(), (QStringList{"1 lumio lumio", "3 bia b"}));
        QVERIFY(inBrowseMode(w));
        QVERIFY(script.events().isEmpty());
    }

    // Nobody could log in without a user, and the user at work would be locked out on the
    // next start: both deletions are refused with a message, and nothing is written.
    void excluirKeepsTheLastAndTheLoggedInUser_data()
    {
        QTest::addColumn<QStringList>("others"); // users besides lumio, by code from 2
        QTest::addColumn<QString>("message");
        // With ana present, deleting lumio is refused because lumio is logged in. With lumio
        // alone, the refusal is for the only user.
        QTest::newRow("the logged-in user")
            << QStringList{"ana"} << "Não é possível excluir o usuário que está usando o sistema!";
        QTest::newRow("the only user") << QStringList() << "Não é possível excluir o único usuário do sistema!";
    }
    void excluirKeepsTheLastAndTheLoggedInUser()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, message);
        QList<User> users{{1, "lumio", "lumio", 1}};
        for (int i = 0; i < others.size(); ++i)
            users << User{i + 2, others[i], "x", 1};
        setUsers(users);
        const QStringList before = storedUsers();
        ScopedDialogScript script;
        // The main window opens the register. The register callback then tries to delete the user
        // it shows, lumio, who is the one logged in.
        script.drive([&](QDialog *principal) {
            FRprincipal->pageButton(QStringLiteral("SENHA DO SISTEMA"))->click();
            principal->close();
        });
        script.drive([&](QDialog *d) {
            // A failing QCOMPARE inside the callback returns only from the callback.
            QCOMPARE(w->DBusuario->text(), QString("lumio"));
            w->btexcluir->click();
            d->close();
        });
        logIn("lumio", "lumio");
        QCOMPARE(script.problems(), QStringList());
        QCOMPARE(script.messages(), QStringList{message});
        // The table is exactly as before the attempt.
        QCOMPARE(storedUsers(), before);
        QVERIFY(inBrowseMode(w));
    }

    void refusedWriteIsToldAndCancelled_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("editModeAfter");
        QTest::newRow("SALVAR of a new user") << "SALVAR" << false;
        QTest::newRow("ALTERAR of a refused row") << "ALTERAR" << true;
    }
    void refusedWriteIsToldAndCancelled()
    {
        QFETCH(QString, button);
        QFETCH(bool, editModeAfter);
        setUsers({{1, "lumio", "lumio", 1}, {2, "bloqueado", "b", 1}});
        // The exception and trigger make the database reject any insert or update of a name
        // starting with "bloqueado", so the write fails inside the program.
        exec("CREATE EXCEPTION E_USUARIO 'usuário recusado'");
        exec("CREATE TRIGGER T_USUARIO FOR USUARIO BEFORE INSERT OR UPDATE AS BEGIN "
             "IF (NEW.USUARIO STARTING WITH 'bloqueado') THEN EXCEPTION E_USUARIO; END");
        ScopedDialogScript script;
        open(w);
        // For SALVAR, the typed capitals become "bloqueado2", which the trigger rejects on save.
        // For ALTERAR, the rejection comes at ALTERAR itself, before anything is typed, and the
        // window is left in its edit layout.
        if (button == "SALVAR") {
            w->btnovo->click();
            typing::typeIntoFocus("BLOQUEADO2");
            typeInto(w->DBsenha, "b2");
            w->btsalvar->click();
        } else {
            QVERIFY(DataModule1->usuarios->locate("USUARIO", "bloqueado"));
            w->btalterar->click();
        }
        // Whatever the database reported, the user sees this one message and no error dialog.
        QCOMPARE(script.messages(), QStringList{"Código de usuário já cadastrado!"});
        QVERIFY(script.errors().isEmpty());
        QCOMPARE(DataModule1->usuarios->state(), db::DatasetState::Browse); // the change cancelled
        QCOMPARE(editModeAfter ? inEditMode(w) : inBrowseMode(w), true);
        QCOMPARE(storedUsers(), (QStringList{"1 lumio lumio", "2 bloqueado b"}));
        QVERIFY(!DataModule1->usuariosCODIGO->isNull()); // a stored user is current
    }

    void chosenUserIsHandedOver_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Acessar Registro") << "Acessar Registro";
        QTest::newRow("double click") << "double click";
        QTest::newRow("close icon") << "close icon";
    }
    void chosenUserIsHandedOver()
    {
        QFETCH(QString, how);
        // Companies 7 and 9 make the chosen user's company tell apart from lumio's 1.
        exec("INSERT INTO EMPRESAS (CODIGOLOJA, NOMELOJA) VALUES (7, 'SETE')");
        exec("INSERT INTO EMPRESAS (CODIGOLOJA, NOMELOJA) VALUES (9, 'NOVE')");
        setUsers({{1, "lumio", "lumio", 1}, {2, "ana", "a1", 7}, {3, "bia", "b1", 9}});
        ScopedDialogScript script;
        QStringList shown;
        script.drive([&](QDialog *d) {
            QCOMPARE(d, static_cast<QDialog *>(FRconsultausuario));
            DBGrid *grid = FRconsultausuario->DBGrid1;
            QVERIFY(!(grid->focusPolicy() & Qt::TabFocus)); // not a tab stop
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < grid->model()->columnCount(); ++c)
                    cells << grid->model()->index(r, c).data().toString();
                shown << cells.join(' ');
            }
            const QPoint at = grid->visualRect(grid->model()->index(0, 1)).center(); // bia
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            // The three ways of choosing are a double click, BTimprimir and the Image2 close icon,
            // each after a single click on bia's row. Each one must hand bia back to the register.
            if (how == "double click")
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            else if (how == "Acessar Registro")
                FRconsultausuario->BTimprimir->click();
            else
                FRconsultausuario->Image2->click();
        });
        open(w);
        QCOMPARE(w->DBusuario->text(), QString("lumio"));
        w->btconsultar->click();
        QCOMPARE(script.problems(), QStringList());
        // The third column of the list is headed SENHA.
        QCOMPARE(FRconsultausuario->DBGrid1->model()->headerData(2, Qt::Horizontal).toString(), QString("SENHA"));
        // Newest first; the passwords in plain text.
        QCOMPARE(shown, (QStringList{"3 bia b1", "2 ana a1", "1 lumio lumio"}));
        QCOMPARE(w->DBusuario->text(), QString("bia"));
        QCOMPARE(w->DBsenha->text(), QString("b1"));

        // Postings made after the register closes carry the chosen user's company.
        w->BTsair->click();
        // After BTsair closes the register, bia is still the current user, with company 9.
        QCOMPARE(DataModule1->usuariosUSUARIO->asString(), QString("bia"));
        QCOMPARE(DataModule1->usuariosCODIGOEMPRESA->asInteger(), 9);
    }

    void closingWithAnUnsavedUserKeepsAStoredOneCurrent()
    {
        ScopedDialogScript script;
        open(w);
        w->btnovo->click();
        typing::typeIntoFocus("rascunho");
        // Leaving with an unsaved new user cancels the insert: lumio of company 1 is current
        // again, nothing is stored, and the next show is in browse mode.
        w->BTsair->click();
        QCOMPARE(DataModule1->usuarios->state(), db::DatasetState::Browse);
        QCOMPARE(DataModule1->usuariosUSUARIO->asString(), QString("lumio"));
        QCOMPARE(DataModule1->usuariosCODIGOEMPRESA->asInteger(), 1);
        QCOMPARE(storedUsers(), QStringList{"1 lumio lumio"});
        open(w);
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->DBusuario->text(), QString("lumio"));
    }
};

QTEST_MAIN(TestUsers)
#include "tst_users.moc"
