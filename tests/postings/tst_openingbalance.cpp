// An account's opening balance on the real window and database: the posting and the
// account's cache for positive, negative and zero balances, the refusal when settled
// postings of the company precede the date, one balance per company, and the deletion.
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/edits.h"
#include "postingfixtures.h"
#include "postings/unlancarsaldoinicial.h"
#include "registers/uncadastroconta.h"
#include "testdb.h"
#include "text/systext.h"

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

// The one information message a successful posting shows; tests compare the whole message list
// against it, so any extra message fails them.
const QString kPosted = QStringLiteral("O SALDO Inicial foi lançado");
const QString kDeleted = QStringLiteral("O SALDO Inicial foi Excluído");
// Both texts of the refusal for a date that settled postings precede, in this order; tests compare
// them as one list, so both must appear.
const QStringList kEarlier = {QStringLiteral("Já existem valores lançados anteriores a esta data"),
                              QStringLiteral("Escolha uma data anterior ao primeiro lançamento")};

// The account as the accounts register leaves it: current in `contas`.
void chooseAccount(int code)
{
    // Puts the account as the current row of the shared accounts dataset, which the window reads
    // when shown. A failed locate inside this void helper records the failure and returns only
    // from the helper, so the calling test runs on.
    db::Dataset *contas = DataModule1->contas;
    contas->close();
    contas->setSql(QStringLiteral("SELECT * FROM CONTAS ORDER BY CODIGOCONTA"));
    // Reopening after the new SQL reads the accounts the fixtures have just added. The order by
    // code makes the row positions follow the account codes.
    contas->open();
    QVERIFY(contas->locate(QStringLiteral("CODIGOCONTA"), code));
}

// What the database holds for the account: its cache and its opening-balance rows.
QVariantMap cacheOf(int code)
{
    // A separate read-only query reads the table itself, not the open `contas` dataset. It
    // therefore sees what the window wrote to the database, not what the dataset holds in memory.
    db::ReadOnlyQuery q(&DataModule1->Datamodule1, QStringLiteral("check"));
    q.setSql(QStringLiteral("SELECT SALDOINICIAL, DATASALDOINICIAL FROM CONTAS WHERE CODIGOCONTA = %1").arg(code));
    q.open();
    // An account with no cached date gives a null value here. Tests check it with isNull() or
    // compare its toDate() with QDate().
    QVariantMap m{{"SALDOINICIAL", q.fieldByName("SALDOINICIAL")->value()},
                  {"DATASALDOINICIAL", q.fieldByName("DATASALDOINICIAL")->value()}};
    q.close();
    return m;
}

// Opening-balance postings are the ledger rows of type 'I'. The other helpers filter and count by
// this.
QList<QVariantMap> openingRows() { return dbRows(QStringLiteral("TIPOLANCAMENTO = 'I'")); }

// A settled posting of the company in the account (a receivable or payable settled into it).
void addSettled(int id, int account, double entrada, double saida, const QDate &date, int company)
{
    // CONTA stays "CARTEIRA" even when the account code is 2. Row 42 in the date test therefore
    // shows that the check goes by CONTACAIXA, the code, and not by the name.
    Ledger r{id};
    r.entrada = entrada;
    r.saida = saida;
    r.data = date;
    r.contacaixa = account;
    r.conta = "CARTEIRA";
    addLedger(r);
    // The company goes in afterwards by a direct UPDATE on the row's ID, so it replaces whatever
    // company addLedger stored.
    DataModule1->Datamodule1.execute(
        QStringLiteral("UPDATE CAIXA SET CODIGOEMPRESA = %1 WHERE ID_CAIXA = %2").arg(company).arg(id));
}

} // namespace

// Drives the opening-balance window and the accounts register that opens it, then checks the
// ledger rows and the account's cached balance in the database.
class TestOpeningBalance : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

    // Types the date and value into the input panel and clicks "Lançar Saldo Inicial".
    void post(TFRlancarsaldoinicial *w, const QDate &date, const QString &value)
    {
        // The date goes in as text with a two-digit year, as the date field takes it. The value is
        // typed as a user would, so the field's own parsing runs before the click.
        w->EDdatalancar->setText(date.toString("dd/MM/yy"));
        typeInto(w->EDvalorlancar, value);
        click(w->BTlancar);
    }

private slots:
    // Qt calls init and cleanup around every test function and every data row, so each row starts
    // on a new TestProgram.
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void postedFromTheAccountsRegister_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("entrada");
        QTest::addColumn<double>("saida");
        QTest::addColumn<double>("cached");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("shownValue");
        // A positive amount goes to ENTRADA and a negative one to SAIDA as its size: "-250,00"
        // gives ENTRADA 0, SAIDA 250 and a cache of -250. A zero still writes a row but caches no
        // date, so `dated` is false.
        QTest::newRow("1500,00") << "1500,00" << 1500.0 << 0.0 << 1500.0 << true << "1.500,00";
        QTest::newRow("-250,00") << "-250,00" << 0.0 << 250.0 << -250.0 << true << "-250,00";
        QTest::newRow("zero") << "0" << 0.0 << 0.0 << 0.0 << false << "0,00";
    }
    void postedFromTheAccountsRegister()
    {
        QFETCH(QString, typed);
        QFETCH(double, entrada);
        QFETCH(double, saida);
        QFETCH(double, cached);
        QFETCH(bool, dated);
        QFETCH(QString, shownValue);
        // Two accounts, so the test can show that posting on BANCO (code 2) leaves CARTEIRA's
        // cache at 0.
        addAccount(1, "CARTEIRA");
        addAccount(2, "BANCO");
        // Company 4 is the one the posted row must carry in CODIGOEMPRESA.
        loginAs(4);
        const QDate day(2026, 1, 2);

        TFRcadastroconta *register_ = FRcadastroconta;
        showWindow(register_);
        // The window takes the register's current account, here the last one.
        DataModule1->contas->last(); // BANCO
        TFRlancarsaldoinicial *w = FRlancarsaldoinicial;
        ScopedDialogScript script;
        QPoint placed;
        bool inputFirst = false, displayAfter = false;
        QDate shownDate;
        QString shownSaldo, focused;
        // The window is modal, so its state can only be read while it runs. The callback captures
        // it, posts, and closes the window, which lets the click below return. A failing QCOMPARE
        // inside the callback returns only from the lambda.
        script.drive([&](QDialog *d) {
            QCOMPARE(d, static_cast<QDialog *>(w));
            placed = d->pos();
            // isVisibleTo checks the panels relative to the window. On opening with no balance
            // yet, the input panel shows and the balance panel is hidden.
            inputFirst = w->Painellancar->isVisibleTo(w) && !w->Painelsaldo->isVisibleTo(w);
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QCOMPARE(w->DBEdit1->text(), QString("BANCO"));
            post(w, day, typed);
            displayAfter = !w->Painellancar->isVisibleTo(w) && w->Painelsaldo->isVisibleTo(w);
            // An empty date text converts to an invalid QDate, which is what the zero row expects.
            shownDate = systext::tryStrToDate(w->DBdataexibir->text()); // empty: no date
            shownSaldo = w->DBsaldoexibir->text();
            d->close();
        });
        click(register_->Panel3);
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(script.errors(), QStringList());
        QCOMPARE(script.messages(), QStringList{kPosted});
        // The window opens at a fixed position on the screen.
        QCOMPARE(placed, QPoint(290, 150));
        QVERIFY(inputFirst);
        QCOMPARE(focused, QString("EDdatalancar"));
        QVERIFY(displayAfter);
        QCOMPARE(shownDate, dated ? day : QDate());
        QCOMPARE(shownSaldo, shownValue);
        // After posting, the value input is cleared.
        QVERIFY(w->EDvalorlancar->text().isEmpty());

        const QList<QVariantMap> rows = openingRows();
        QCOMPARE(rows.size(), 1);
        const QVariantMap r = rows.first();
        QCOMPARE(r["DATACAIXA"].toDate(), day);
        QCOMPARE(r["ENTRADA"].toDouble(), entrada);
        QCOMPARE(r["SAIDA"].toDouble(), saida);
        QCOMPARE(r["HISTORICO"].toString(), QString("Saldo Inicial da Conta"));
        QCOMPARE(r["CONTACAIXA"].toInt(), 2);
        QCOMPARE(r["CONTA"].toString(), QString("BANCO"));
        QCOMPARE(r["CODIGOEMPRESA"].toInt(), 4);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("S"));
        // The opening row carries no name, plan or second ledger ID.
        QVERIFY(r["NOME"].isNull() && r["PLANODECONTAS"].isNull() && r["ID_CAIXA2"].isNull());

        const QVariantMap cache = cacheOf(2);
        QCOMPARE(cache["SALDOINICIAL"].toDouble(), cached);
        QCOMPARE(cache["DATASALDOINICIAL"].toDate(), dated ? day : QDate());
        QCOMPARE(cacheOf(1)["SALDOINICIAL"].toDouble(), 0.0);
        // The register shows the new cache at once.
        QCOMPARE(register_->DBEdit2->text(), shownValue);
    }

    void settledPostingsBeforeTheDateRefuseIt_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("refused");
        // The settled payable of company 3 on account 1 is dated 10 March 2026. Only a date after
        // it is refused, so only postings strictly before the date count. Rows 41 and 42, dated 1
        // January, precede all three dates and still never refuse: another company's and another
        // account's postings are ignored.
        QTest::newRow("after the payable") << QDate(2026, 3, 15) << true;
        QTest::newRow("on the payable's day") << QDate(2026, 3, 10) << false;
        QTest::newRow("before it") << QDate(2026, 2, 1) << false;
    }
    void settledPostingsBeforeTheDateRefuseIt()
    {
        QFETCH(QDate, date);
        QFETCH(bool, refused);
        addAccount(1, "CARTEIRA");
        loginAs(3);
        addSettled(40, 1, 0, 100, QDate(2026, 3, 10), 3);
        addSettled(41, 1, 0, 999, QDate(2026, 1, 1), 9);            // another company's
        addSettled(42, 2, 0, 999, QDate(2026, 1, 1), 3);            // another account's
        chooseAccount(1);
        TFRlancarsaldoinicial *w = FRlancarsaldoinicial;
        showWindow(w);
        ScopedDialogScript script;
        post(w, date, "500,00");
        QCOMPARE(script.errors(), QStringList());
        QCOMPARE(script.messages(), refused ? kEarlier : QStringList{kPosted});
        QCOMPARE(openingRows().size(), refused ? 0 : 1);
        QCOMPARE(cacheOf(1)["SALDOINICIAL"].toDouble(), refused ? 0.0 : 500.0);
        // The input panel stays up only on a refusal. A posting swaps it for the balance panel.
        QCOMPARE(w->Painellancar->isVisibleTo(w), refused);
    }

    // Rows written by other tools leave one amount empty: it counts as 0, and what the
    // other amount moved still stands before the date.
    void emptyAmountsBeforeTheDateRefuseIt_data()
    {
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<double>("entrada");
        QTest::addColumn<double>("saida");
        // One amount is set to NULL after the insert. For example, "exit empty" leaves ENTRADA 100
        // and SAIDA NULL, which counts as +100 before 1 April, so the posting is refused.
        QTest::newRow("exit empty") << "SAIDA" << 100.0 << 0.0;
        QTest::newRow("entry empty") << "ENTRADA" << 0.0 << 100.0;
    }
    void emptyAmountsBeforeTheDateRefuseIt()
    {
        QFETCH(QString, emptied);
        QFETCH(double, entrada);
        QFETCH(double, saida);
        addAccount(1, "CARTEIRA");
        loginAs(1);
        addSettled(40, 1, entrada, saida, QDate(2026, 3, 10), 1);
        // The NULL is written straight into the table, past addLedger, as rows from other tools
        // would have it.
        DataModule1->Datamodule1.execute(QStringLiteral("UPDATE CAIXA SET %1 = NULL WHERE ID_CAIXA = 40").arg(emptied));
        chooseAccount(1);
        TFRlancarsaldoinicial *w = FRlancarsaldoinicial;
        showWindow(w);
        ScopedDialogScript script;
        post(w, QDate(2026, 4, 1), "500,00");
        QCOMPARE(script.errors(), QStringList());
        QCOMPARE(script.messages(), kEarlier);
        QCOMPARE(openingRows().size(), 0);
    }

    void itemsThatCancelOutDoNotBlock()
    {
        addAccount(1, "CARTEIRA");
        loginAs(1);
        // +100 on 1 March and -100 on 2 March net to zero. The check weighs what the account moved
        // before the date, not whether rows exist, so the posting on 1 April goes through.
        addSettled(40, 1, 100, 0, QDate(2026, 3, 1), 1);
        addSettled(41, 1, 0, 100, QDate(2026, 3, 2), 1);
        chooseAccount(1);
        TFRlancarsaldoinicial *w = FRlancarsaldoinicial;
        showWindow(w);
        ScopedDialogScript script;
        post(w, QDate(2026, 4, 1), "10");
        QCOMPARE(script.messages(), QStringList{kPosted});
    }

    void eachCompanyHasItsOwnBalance()
    {
        addAccount(1, "CARTEIRA");
        // One window object serves all three logins. It is closed each time, so every show reads
        // the current company's balance afresh.
        TFRlancarsaldoinicial *w = FRlancarsaldoinicial;
        ScopedDialogScript script;

        loginAs(1);
        chooseAccount(1);
        showWindow(w);
        post(w, QDate(2026, 1, 1), "300");
        w->close();

        loginAs(2);
        chooseAccount(1);
        showWindow(w);
        // Company 2 gets the input panel although company 1 already has a balance on this account.
        QVERIFY(w->Painellancar->isVisibleTo(w)); // company 1's balance is not seen here
        post(w, QDate(2026, 1, 1), "-40");
        // The parentheses keep the braced list's comma from splitting the macro's arguments.
        QCOMPARE(script.messages(), (QStringList{kPosted, kPosted}));
        // One opening row per company on the same account.
        QCOMPARE(openingRows().size(), 2);
        // The account has a single cache, so it holds the balance posted last, company 2's -40,
        // over company 1's 300.
        QCOMPARE(cacheOf(1)["SALDOINICIAL"].toDouble(), -40.0);
        w->close();

        loginAs(1); // a second user of company 1 sees its balance
        chooseAccount(1);
        showWindow(w);
        // Company 1 gets its balance panel again although the cache now holds company 2's value.
        QVERIFY(w->Painelsaldo->isVisibleTo(w));
    }

    void deletingGoesAtOnceAndClearsTheCache()
    {
        addAccount(1, "CARTEIRA");
        addAccount(2, "BANCO");
        loginAs(1);
        chooseAccount(2);
        TFRlancarsaldoinicial *w = FRlancarsaldoinicial;
        showWindow(w);
        ScopedDialogScript script;
        // A value with one decimal place is taken.
        post(w, QDate(2026, 1, 1), "75,5");
        w->close();

        // After closing, showing the window again finds the stored balance and opens on the
        // balance panel.
        showWindow(w); // the balance is found again on show
        QVERIFY(w->Painelsaldo->isVisibleTo(w));
        // Clears the script so only the deletion's questions and messages are counted.
        script.clear();
        click(w->BTexcluir);
        // The deletion asks no confirmation.
        QVERIFY(script.questions().isEmpty());
        QCOMPARE(script.messages(), QStringList{kDeleted});
        QVERIFY(openingRows().isEmpty());
        // The cache goes back to 0 with no date, as if no balance had been posted.
        QCOMPARE(cacheOf(2)["SALDOINICIAL"].toDouble(), 0.0);
        QVERIFY(cacheOf(2)["DATASALDOINICIAL"].isNull());
        QVERIFY(w->Painellancar->isVisibleTo(w) && !w->Painelsaldo->isVisibleTo(w));
        // The window returns to input, with the value reset to "0,00" and the focus on the date.
        QCOMPARE(w->EDvalorlancar->text(), QString("0,00"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->EDdatalancar));
    }

    void amountsAreReadAsTheAmountFieldsReadThem_data()
    {
        // amountRows() supplies the typed, refusal and amount columns with the rows the amount
        // fields share. The two added rows cover a negative with a third decimal place, which is
        // refused, and the largest negative, which is accepted.
        amountRows();
        QTest::newRow("negative, half a cent") << "-1,005" << "tem mais de duas casas decimais" << 0.0;
        QTest::newRow("the largest negative") << "-999999999999,99" << "" << -999999999999.99;
    }
    void amountsAreReadAsTheAmountFieldsReadThem()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(double, amount);
        addAccount(1, "CARTEIRA");
        loginAs(1);
        chooseAccount(1);
        TFRlancarsaldoinicial *w = FRlancarsaldoinicial;
        showWindow(w);
        ScopedDialogScript script;
        post(w, QDate(2026, 1, 2), typed);
        // A non-empty refusal means one error containing that text, no message, nothing written,
        // and the input panel still open.
        if (!refusal.isEmpty()) {
            QCOMPARE(script.errors().size(), 1);
            QVERIFY2(script.errors().first().contains(refusal), qPrintable(script.errors().first()));
            QVERIFY(script.messages().isEmpty());
            QVERIFY(openingRows().isEmpty());
            QVERIFY(cacheOf(1)["DATASALDOINICIAL"].isNull());
            QVERIFY(w->Painellancar->isVisibleTo(w));
            return;
        }
        QCOMPARE(script.errors(), QStringList());
        QCOMPARE(script.messages(), QStringList{kPosted});
        const QList<QVariantMap> rows = openingRows();
        QCOMPARE(rows.size(), 1);
        // The stored ENTRADA minus SAIDA must equal the amount. For the largest negative this is 0
        // - 999999999999.99.
        QCOMPARE(rows[0]["ENTRADA"].toDouble() - rows[0]["SAIDA"].toDouble(), amount);
        QCOMPARE(cacheOf(1)["SALDOINICIAL"].toDouble(), amount);
        // The month totals add exactly what the row holds.
        QCOMPARE(monthTotal("CARTEIRA", "ENTRADA").toDouble() - monthTotal("CARTEIRA", "SAIDA").toDouble(), amount);
    }

    void badTextsWriteNothing_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("value");
        // Each row breaks one text: the date mask left blank, the value left empty, or a value
        // with two commas.
        QTest::newRow("empty date") << "  /  /  " << "10";
        QTest::newRow("empty value") << "01/01/26" << "";
        QTest::newRow("two commas") << "01/01/26" << "1,2,3";
    }
    void badTextsWriteNothing()
    {
        QFETCH(QString, date);
        QFETCH(QString, value);
        addAccount(1, "CARTEIRA");
        loginAs(1);
        chooseAccount(1);
        TFRlancarsaldoinicial *w = FRlancarsaldoinicial;
        showWindow(w);
        // The texts are set before the script starts, so only the click's events are recorded.
        w->EDdatalancar->setText(date);
        typeInto(w->EDvalorlancar, value);
        ScopedDialogScript script;
        click(w->BTlancar);
        QCOMPARE(script.errors().size(), 1);
        QVERIFY(script.messages().isEmpty());
        QVERIFY(openingRows().isEmpty());
        QVERIFY(cacheOf(1)["DATASALDOINICIAL"].isNull());
        // After a refusal the accounts dataset is left in Browse and not in an edit state.
        QCOMPARE(DataModule1->contas->state(), db::DatasetState::Browse);
    }

    // The register opens the window only on a saved account, and says why otherwise.
    void registerOpensItOnlyForASavedAccount_data()
    {
        QTest::addColumn<bool>("anAccount");
        // `pending` is the objectName of a register button clicked first. Empty means none is
        // clicked.
        QTest::addColumn<QString>("pending"); // the register's button pressed before
        QTest::addColumn<QString>("message");
        const QString save = QStringLiteral("Salve ou cancele a conta antes de lançar o Saldo Inicial");
        const QString none = QStringLiteral("Cadastre uma conta antes de lançar o Saldo Inicial");
        QTest::newRow("new account being typed") << true << "btnovo" << save;
        QTest::newRow("account being changed") << true << "btalterar" << save;
        // With no account and NOVO pressed, the "save or cancel" message wins over the "no
        // account" one.
        QTest::newRow("first account being typed") << false << "btnovo" << save;
        QTest::newRow("no account") << false << "" << none;
    }
    void registerOpensItOnlyForASavedAccount()
    {
        QFETCH(bool, anAccount);
        QFETCH(QString, pending);
        QFETCH(QString, message);
        if (anAccount)
            addAccount(1, "CARTEIRA");
        TFRcadastroconta *register_ = FRcadastroconta;
        showWindow(register_);
        if (!pending.isEmpty())
            click(register_->findChild<QWidget *>(pending));
        ScopedDialogScript script;
        click(register_->Panel3);
        QCOMPARE(script.messages(), QStringList{message});
        // A refused opening shows only the message: no modal window runs.
        QVERIFY(script.texts(ScopedDialogScript::Kind::Modal).isEmpty());
        // With nothing pending there is no account to save, so the test ends here.
        if (pending.isEmpty())
            return;
        // Once the account is saved the window opens on it.
        script.clear();
        // Saving the typed account ends the pending state. The script then closes the window the
        // next click opens.
        typeInto(register_->DBnomeconta, "BANCO");
        click(register_->btsalvar);
        script.drive([](QDialog *d) { d->close(); });
        click(register_->Panel3);
        QVERIFY(script.messages().isEmpty());
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), 1);
        // The window opens on the account just saved.
        QCOMPARE(FRlancarsaldoinicial->DBEdit1->text(), QString("BANCO"));
    }
};

QTEST_MAIN(TestOpeningBalance)
#include "tst_openingbalance.moc"
