// The company a posting carries is the logged-in user's. The users register and its list
// move the current row of the shared users dataset as they show and pick users; neither a
// user picked there nor one added there changes whose company the postings carry.
#include "../postings/postingfixtures.h"
#include "app/startup.h"
#include "core/UNprincipal.h"
#include "core/uncadastrousuario.h"
#include "core/unconsultausuario.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"
#include "loginfixture.h"
#include "postings/unlancarsaldoinicial.h"
#include "postings/unlancartransfe.h"
#include "registers/uncadastroconta.h"
#include "testdb.h"

#include <QToolButton>

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

// Runs one SQL statement on the program's database connection.
void exec(const QString &sql) { DataModule1->Datamodule1.execute(sql); }

// CODIGOEMPRESA of the user of that name, as stored.
int storedCompanyOf(const QString &name)
{
    // Returns CODIGOEMPRESA of the first USUARIO row with that name: -1 when no row matches, 0
    // when the column is NULL, otherwise the stored code.
    db::ReadOnlyQuery q(&DataModule1->Datamodule1, QStringLiteral("check"));
    q.setSql(QStringLiteral("SELECT CODIGOEMPRESA FROM USUARIO WHERE USUARIO = '%1'").arg(name));
    q.open();
    return q.eof() ? -1 : (q.fields().front()->isNull() ? 0 : q.fields().front()->asInteger());
}

} // namespace

// Before each test, init adds company 2 with a user "ana" in it, and the accounts CARTEIRA and
// BANCO.
class TestUserCompany : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

    // Logs `name` in; inside the main window, the users register adds a user "novo" and
    // then the user list picks `picked` before the register closes.
    void logInAndPickUser(const QString &name, const QString &password, const QString &picked,
                          ScopedDialogScript &script)
    {
        // The three drive callbacks serve the three modals in order: the main window, the users
        // register and the user list. This first one opens the register from SENHA DO SISTEMA and,
        // once it returns, closes the main window, which ends the login.
        script.drive([](QDialog *principal) {
            FRprincipal->pageButton(QStringLiteral("SENHA DO SISTEMA"))->click();
            principal->close();
        });
        // In the register a user "novo" is added and saved, then the list is opened. BTsair closes
        // the register only after the list has returned.
        script.drive([](QDialog *) {
            TFRcadastrousuario *w = FRcadastrousuario;
            w->btnovo->click();
            typing::typeOver(w->DBusuario, QStringLiteral("novo"));
            typing::typeOver(w->DBsenha, QStringLiteral("n1"));
            w->btsalvar->click();
            w->btconsultar->click();
            w->BTsair->click();
        });
        // The list clicks the row whose second column equals picked, then BTimprimir closes the
        // list and hands that user back.
        script.drive([picked](QDialog *) {
            DBGrid *grid = FRconsultausuario->DBGrid1;
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                const QModelIndex cell = grid->model()->index(r, 1);
                if (cell.data().toString() == picked)
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            }
            FRconsultausuario->BTimprimir->click();
        });
        // logIn runs the whole chain. The checks below run only after every modal has closed.
        logIn(name, password);
        QCOMPARE(script.problems(), QStringList());
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal),
                 (QStringList{"TFRprincipal", "TFRcadastrousuario", "TFRconsultausuario"}));
        // The picked user is left current, as the windows after the register find it.
        QCOMPARE(DataModule1->usuariosUSUARIO->asString(), picked);
        // Cleared so that later checks see only what happens after the login.
        script.clear();
    }

private slots:
    void init()
    {
        program = std::make_unique<TestProgram>();
        exec("INSERT INTO EMPRESAS (CODIGOLOJA, NOMELOJA) VALUES (2, 'FILIAL')");
        // Ana's code comes from the generator; her company is 2.
        exec("INSERT INTO USUARIO (CODIGO, USUARIO, SENHA, CODIGOEMPRESA) "
             "VALUES (GEN_ID(GEN_USUARIO_ID, 1), 'ana', 'a1', 2)");
        addAccount(1, "CARTEIRA");
        addAccount(2, "BANCO");
    }
    void cleanup() { program.reset(); }

    void postingsCarryTheLoggedInUsersCompany_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<int>("company");
        // Each row logs in with one company and picks a user of the other company. A posting that
        // carried the picked user's company would therefore fail the check.
        QTest::newRow("lumio of company 1 picks a user of company 2") << "lumio" << "lumio" << "ana" << 1;
        QTest::newRow("ana of company 2 picks a user of company 1") << "ana" << "a1" << "lumio" << 2;
    }
    void postingsCarryTheLoggedInUsersCompany()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, picked);
        QFETCH(int, company);
        ScopedDialogScript script;
        logInAndPickUser(name, password, picked, script);
        // The user added works for the company of whoever added it.
        QCOMPARE(storedCompanyOf("novo"), company);

        TFRlancartransfe *transfer = FRlancartransfe;
        // A transfer of 100,00 into BANCO writes two rows marked 'T', and both must carry the
        // logged-in user's company.
        showWindow(transfer);
        QVERIFY(pick(transfer->DBcontaentrada, "BANCO"));
        typeInto(transfer->EDvalor, "100,00");
        transfer->EDdata->setText(QDate(2026, 3, 5).toString("dd/MM/yy"));
        // The question raised by btnovo is answered yes.
        script.answer(true);
        click(transfer->btnovo);
        transfer->close();
        QCOMPARE(script.errors(), QStringList());
        const QList<QVariantMap> legs = dbRows("TIPOLANCAMENTO = 'T'");
        QCOMPARE(legs.size(), 2);
        for (const QVariantMap &leg : legs)
            QCOMPARE(leg["CODIGOEMPRESA"].toInt(), company);

        TFRcadastroconta *accounts = FRcadastroconta;
        showWindow(accounts);
        DataModule1->contas->last(); // BANCO
        script.clear();
        // Panel3 of the accounts window opens the opening-balance modal. This callback posts
        // 500,00 for BANCO and closes it, and the single 'I' row must carry the same company.
        script.drive([](QDialog *d) {
            FRlancarsaldoinicial->EDdatalancar->setText(QDate(2026, 1, 2).toString("dd/MM/yy"));
            typeInto(FRlancarsaldoinicial->EDvalorlancar, "500,00");
            click(FRlancarsaldoinicial->BTlancar);
            d->close();
        });
        click(accounts->Panel3);
        accounts->close();
        QCOMPARE(script.problems(), QStringList());
        QCOMPARE(script.errors(), QStringList());
        QCOMPARE(script.messages(), QStringList{"O SALDO Inicial foi lançado"});
        const QList<QVariantMap> opening = dbRows("TIPOLANCAMENTO = 'I'");
        QCOMPARE(opening.size(), 1);
        QCOMPARE(opening.first()["CODIGOEMPRESA"].toInt(), company);
        QCOMPARE(opening.first()["CONTA"].toString(), QString("BANCO"));
    }
};

QTEST_MAIN(TestUserCompany)
#include "tst_usercompany.moc"
