// The company record: the one EMPRESAS row edited in place, inserted on an empty table, a
// refused write left to the default error display, and the row the users register leaves.
#include "../registers/tst_registerfixtures.h"
#include "core/UNprincipal.h"
#include "core/uncadastroempresa.h"
#include "core/uncadastrousuario.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"

#include <QToolButton>

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

// Reads the whole EMPRESAS table ordered by code and turns each row into its five columns joined
// by '|', with NULL written as "<null>". A test can then compare the table as one list. For
// example, a row holding only code 2 and the name LOJA NOVA reads "2|LOJA
// NOVA|<null>|<null>|<null>".
QStringList storedCompanies()
{
    QStringList out;
    for (const QVariantList &r :
         rows("SELECT CODIGOLOJA, NOMELOJA, ENDERECO, CNPJ, INSCRICAO FROM EMPRESAS ORDER BY CODIGOLOJA")) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << (v.isNull() ? "<null>" : v.toString());
        out << cells.join('|');
    }
    return out;
}

// True only for the full edit layout: ALTERAR hidden, SALVAR and CANCELAR shown, the four data
// edits enabled and the code edit still disabled. isVisibleTo(w) judges visibility relative to the
// window, so the check holds even before the window itself is shown.
bool inEditMode(const TFRcadastroempresa *w)
{
    return !w->btalterar->isVisibleTo(w) && w->btsalvar->isVisibleTo(w) && w->btcancelar->isVisibleTo(w)
        && w->DBfantasia->isEnabled() && w->DBendereco->isEnabled() && w->DBcnpj->isEnabled()
        && w->DBinscricao->isEnabled() && !w->DBcodigo->isEnabled();
}

// True only for the reverse layout: ALTERAR alone shown and every edit disabled, the code edit
// included. A window caught between the two layouts fails both checks.
bool inBrowseMode(const TFRcadastroempresa *w)
{
    return w->btalterar->isVisibleTo(w) && !w->btsalvar->isVisibleTo(w) && !w->btcancelar->isVisibleTo(w)
        && !w->DBfantasia->isEnabled() && !w->DBendereco->isEnabled() && !w->DBcnpj->isEnabled()
        && !w->DBinscricao->isEnabled() && !w->DBcodigo->isEnabled();
}

// Sends Return to whatever has focus, then runs the deferred form work, so a focus move made in
// answer to the key has settled before the next check reads focusWidget().
void pressEnter() { typing::pressEnter(QApplication::focusWidget()); forms::flushDeferred(); }

} // namespace

// Each test gets a new TestProgram, and w is read from the company window global after that
// program is made.
class TestCompany : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    TFRcadastroempresa *w = nullptr;

private slots:
    void init()
    {
        program = std::make_unique<TestProgram>();
        // Read again in every init, so no test uses the pointer of an earlier program.
        w = FRcadastroempresa;
    }
    void cleanup()
    {
        // The window is closed first, while the program is still alive; only then is the program
        // destroyed.
        w->close();
        program.reset();
    }

    void editsTheCompanyRowInPlace()
    {
        ScopedDialogScript script;
        // The script closes the modal as soon as it appears, so the click on EMPRESA returns and
        // the test can check that exactly one modal of class TFRcadastroempresa was shown.
        script.drive([](QDialog *d) { d->close(); });
        FRprincipal->pageButton(QStringLiteral("EMPRESA"))->click();
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal), QStringList{"TFRcadastroempresa"});

        open(w);
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->DBcodigo->text(), QString("1"));
        QCOMPARE(w->DBfantasia->text(), QString("MINHA EMPRESA"));
        w->btalterar->click();
        QVERIFY(inEditMode(w));
        QCOMPARE(QApplication::focusWidget(), w->DBfantasia);
        // Enter walks the four edits in order, typed in capitals whatever the keys.
        w->DBfantasia->selectAll();
        typing::typeIntoFocus("padaria são joão");
        pressEnter();
        typing::typeIntoFocus("rua das flores, 10");
        pressEnter();
        typing::typeIntoFocus("12.345.678/0001-90");
        pressEnter();
        // After three Enters focus is on the fourth edit, and the fourth Enter wraps back to the
        // name edit.
        QCOMPARE(QApplication::focusWidget(), w->DBinscricao);
        typing::typeIntoFocus("isento");
        pressEnter();
        QCOMPARE(QApplication::focusWidget(), w->DBfantasia);
        w->btsalvar->click();
        QVERIFY(inBrowseMode(w));
        // The stored row is in capitals throughout, accented letters included.
        QCOMPARE(storedCompanies(),
                 QStringList{"1|PADARIA SÃO JOÃO|RUA DAS FLORES, 10|12.345.678/0001-90|ISENTO"});

        // The cancel path: an address typed after ALTERAR and dropped by CANCELAR leaves both the
        // edit and the single stored row as they were last saved.
        w->btalterar->click();
        typeInto(w->DBendereco, "outra rua");
        w->btcancelar->click();
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->DBendereco->text(), QString("RUA DAS FLORES, 10"));
        QCOMPARE(storedCompanies().size(), 1);
        QCOMPARE(script.events().size(), 1); // the modal show only
    }

    void emptyTableGetsItsRowAfterARefusedEmptyName()
    {
        // With the table emptied the window opens on no row, so ALTERAR starts an insert, as the
        // dataset state checked below shows.
        exec("DELETE FROM EMPRESAS");
        ScopedDialogScript script;
        open(w);
        QCOMPARE(w->DBfantasia->text(), QString());
        w->btalterar->click();
        w->btsalvar->click(); // no name: refused
        QCOMPARE(script.messages(), QStringList{"Digite o nome da empresa!"});
        // The refusal is a plain message, with no error dialog.
        QVERIFY(script.errors().isEmpty());
        QVERIFY(inEditMode(w));
        // The insert is still pending after the refusal, so the name typed next completes the same
        // new row.
        QCOMPARE(DataModule1->empresas->state(), db::DatasetState::Insert);
        QCOMPARE(storedCompanies(), QStringList());

        typeInto(w->DBfantasia, "loja nova");
        w->btsalvar->click();
        QVERIFY(inBrowseMode(w));
        // The key comes from the generator, past the starting row's.
        QCOMPARE(storedCompanies(), QStringList{"2|LOJA NOVA|<null>|<null>|<null>"});
        QCOMPARE(w->DBcodigo->text(), QString("2"));
        // Still only the one refusal message: the second save showed nothing.
        QCOMPARE(script.messages().size(), 1);
    }

    // The database takes an empty text for a name; the window refuses it and keeps what was
    // typed in the other edits, so that typing the name saves the whole change.
    void companyWithoutANameIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        // Blanks alone are refused the same way as an empty name.
        QTest::newRow("name cleared") << "";
        QTest::newRow("name of blanks") << "   ";
    }
    void companyWithoutANameIsRefused()
    {
        QFETCH(QString, name);
        ScopedDialogScript script;
        open(w);
        w->btalterar->click();
        // The address is typed before the name so the test can see that it survives the refusal.
        typeInto(w->DBendereco, "rua nova, 5");
        typeInto(w->DBfantasia, name);
        w->btsalvar->click();
        QCOMPARE(script.messages(), QStringList{"Digite o nome da empresa!"});
        QVERIFY(script.errors().isEmpty());
        QVERIFY(inEditMode(w));
        QCOMPARE(QApplication::focusWidget(), w->DBfantasia);
        QCOMPARE(w->DBendereco->text(), QString("RUA NOVA, 5"));
        // The refused save wrote nothing; the new address lives only in its edit.
        QCOMPARE(storedCompanies(), QStringList{"1|MINHA EMPRESA|<null>|<null>|<null>"});

        typeInto(w->DBfantasia, "loja");
        w->btsalvar->click();
        QVERIFY(inBrowseMode(w));
        // The second save writes the name and the kept address together.
        QCOMPARE(storedCompanies(), QStringList{"1|LOJA|RUA NOVA, 5|<null>|<null>"});
        QCOMPARE(script.messages().size(), 1);
    }

    void opensOnTheRowTheUsersRegisterLeft_data()
    {
        QTest::addColumn<bool>("usersRegisterFirst");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first show of the program") << false << "MINHA EMPRESA";
        QTest::newRow("after the users register") << true << "SEGUNDA";
    }
    void opensOnTheRowTheUsersRegisterLeft()
    {
        QFETCH(bool, usersRegisterFirst);
        QFETCH(QString, shown);
        // A second company with code 5 is added. Opened first, the window shows code 1; opened
        // after the users register has been shown and closed, it shows SEGUNDA. The register
        // therefore moves the companies dataset's current row, and the company window does not
        // move it back.
        exec("INSERT INTO EMPRESAS (CODIGOLOJA, NOMELOJA) VALUES (5, 'SEGUNDA')");
        ScopedDialogScript script;
        if (usersRegisterFirst) {
            open(FRcadastrousuario);
            FRcadastrousuario->close();
        }
        open(w);
        QCOMPARE(w->DBfantasia->text(), shown);
    }

    void closingInEditModeDropsTheChange()
    {
        ScopedDialogScript script;
        open(w);
        w->btalterar->click();
        typeInto(w->DBfantasia, "abandonada");
        // Closing the window in edit mode cancels the change rather than posting it: the dataset
        // is back in browse mode and holds the old name.
        w->Image2->click();
        QCOMPARE(DataModule1->empresas->state(), db::DatasetState::Browse);
        QCOMPARE(DataModule1->empresasNOMELOJA->asString(), QString("MINHA EMPRESA"));
        // Reopening shows browse mode and the stored name, and the table is unchanged.
        open(w);
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->DBfantasia->text(), QString("MINHA EMPRESA"));
        QCOMPARE(storedCompanies(), QStringList{"1|MINHA EMPRESA|<null>|<null>|<null>"});
    }
};

QTEST_MAIN(TestCompany)
#include "tst_company.moc"
