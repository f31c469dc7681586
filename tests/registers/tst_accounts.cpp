// The accounts register and its picker: numbering, the opening-balance cache and its panel,
// deleting and changing on an empty table, closing with an unsaved row, the hand-over.
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dbgrid.h"
#include "registers/uncadastroconta.h"
#include "registers/unconsultaconta.h"
#include "text/systext.h"
#include "tst_registerfixtures.h"

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

// Inserts an account straight into CONTAS with zero limit fields and SOMASALDO 'S'. The saldo
// argument goes into SALDOINICIAL, so a test can plant a cached opening balance that no CAIXA row
// backs.
void addAccount(int code, const QString &name, double saldo = 0)
{
    exec(QStringLiteral("INSERT INTO CONTAS (CODIGOCONTA, CONTA, SALDOINICIAL, LIMITE, SALDOMAISLIMITE, SOMASALDO) "
                        "VALUES (%1, '%2', %3, 0, 0, 'S')")
             .arg(code)
             .arg(name)
             .arg(saldo));
}

// A ledger row: kind "I" is an opening balance.
void addPosting(int account, const QString &kind, int company, double in, double out, const QDate &date)
{
    // Shared by every call in the run and never reset, so ID_CAIXA keeps rising across test
    // functions. For example, the third posting made in the run gets 3, whichever test made it.
    static int id = 0;
    // Every posting is stored with PAGAMENTO 'S' and an ISO date. The in amount goes to ENTRADA,
    // out to SAIDA, account to CONTACAIXA and kind to TIPOLANCAMENTO.
    exec(QStringLiteral("INSERT INTO CAIXA (ID_CAIXA, DATACAIXA, CODIGOEMPRESA, ENTRADA, SAIDA, CONTACAIXA, "
                        "TIPOLANCAMENTO, PAGAMENTO) VALUES (%1, '%2', %3, %4, %5, %6, '%7', 'S')")
             .arg(++id)
             .arg(date.toString(Qt::ISODate))
             .arg(company)
             .arg(in)
             .arg(out)
             .arg(account)
             .arg(kind));
}

// True only when every mode-dependent control agrees: SALVAR and CANCELAR shown, NOVO, ALTERAR,
// EXCLUIR and CONSULTAR hidden, and the name edit enabled. isVisibleTo(w) judges visibility
// relative to the window, so the check still works when the window itself is not on screen.
bool inEditMode(const TFRcadastroconta *w)
{
    return w->btsalvar->isVisibleTo(w) && w->btcancelar->isVisibleTo(w) && !w->btnovo->isVisibleTo(w)
        && !w->btalterar->isVisibleTo(w) && !w->btexcluir->isVisibleTo(w)
        && !w->btconsultar->isVisibleTo(w) && w->DBnomeconta->isEnabled();
}

// The exact mirror of inEditMode. A window left half-way, such as SALVAR still shown while NOVO is
// back, fails both checks.
bool inBrowseMode(const TFRcadastroconta *w)
{
    return !w->btsalvar->isVisibleTo(w) && !w->btcancelar->isVisibleTo(w) && w->btnovo->isVisibleTo(w)
        && w->btalterar->isVisibleTo(w) && w->btexcluir->isVisibleTo(w)
        && w->btconsultar->isVisibleTo(w) && !w->DBnomeconta->isEnabled();
}

// Codes come back as strings in ascending order, so a comparison with {"1", "2", "5", "6"} checks
// order as well as content.
QStringList codes()
{
    QStringList out;
    for (const QVariantList &r : rows("SELECT CODIGOCONTA FROM CONTAS ORDER BY CODIGOCONTA"))
        out << r.value(0).toString();
    return out;
}

} // namespace

// Each test gets a fresh TestProgram from init and drops it in cleanup. The register, its picker
// and the shared DataModule1 datasets are reached through that program's globals.
class TestAccounts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    // The proposed code is the highest existing code plus one, or 1 on an empty table. With codes
    // 1, 2 and 5 it is 6; the free codes 3 and 4 are never used.
    void newAccountTakesHighestCodePlusOne_data()
    {
        QTest::addColumn<QList<int>>("existing");
        QTest::addColumn<int>("proposed");
        QTest::newRow("empty table") << QList<int>{} << 1;
        QTest::newRow("codes 1 2 5") << QList<int>{1, 2, 5} << 6;
        QTest::newRow("only 3") << QList<int>{3} << 4;
    }
    void newAccountTakesHighestCodePlusOne()
    {
        QFETCH(QList<int>, existing);
        QFETCH(int, proposed);
        for (int code : existing)
            addAccount(code, QStringLiteral("CONTA %1").arg(code));
        ScopedDialogScript script;
        TFRcadastroconta *w = FRcadastroconta;
        open(w);
        w->btnovoClick();
        QVERIFY(inEditMode(w));
        // The code is proposed as soon as NOVO is pressed, before anything is saved.
        QCOMPARE(w->DBcodigoconta->text(), QString::number(proposed));
        QCOMPARE(QApplication::focusWidget(), w->DBnomeconta);
        // The name is typed in lower case with an apostrophe and an accent. Saving must store it
        // upper-cased as "CAIXA D'ÁGUA" with the quote intact.
        typing::typeText(w->DBnomeconta, QStringLiteral("caixa d'água"));
        w->btsalvar->click(); // with the name still in the edit
        QVERIFY(inBrowseMode(w));
        const QList<QVariantList> saved = rows(QStringLiteral(
            "SELECT CONTA, SALDOINICIAL, LIMITE, SALDOMAISLIMITE, SOMASALDO, DATASALDOINICIAL FROM CONTAS "
            "WHERE CODIGOCONTA = %1").arg(proposed));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0][0].toString(), QStringLiteral("CAIXA D'ÁGUA"));
        // A new account starts with zero balance and limit fields, SOMASALDO 'S' and a null
        // opening-balance date. That is why the panel stays hidden after saving.
        QCOMPARE(saved[0][1].toDouble(), 0.0);
        QCOMPARE(saved[0][2].toDouble(), 0.0);
        QCOMPARE(saved[0][3].toDouble(), 0.0);
        QCOMPARE(saved[0][4].toString(), QStringLiteral("S"));
        QVERIFY(saved[0][5].isNull());
        QVERIFY(!w->Painelsaldoinicial->isVisibleTo(w));
        // No question, message or error was recorded at any point in the flow.
        QVERIFY(script.events().isEmpty());
        w->close();
    }

    // After 6 is made and deleted, the highest code is back to 5, so 6 is proposed again. Deleting
    // 2 later still leaves 5 as the highest, so 6 comes once more.
    void deletedHighestCodeIsProposedAgainGapsAreNot()
    {
        for (int code : {1, 2, 5})
            addAccount(code, QStringLiteral("CONTA %1").arg(code));
        ScopedDialogScript script;
        TFRcadastroconta *w = FRcadastroconta;
        open(w);
        w->btnovoClick();
        typing::typeText(w->DBnomeconta, QStringLiteral("SEIS"));
        w->btsalvar->click();
        QCOMPARE(codes(), (QStringList{"1", "2", "5", "6"}));

        // The yes answer has to be queued before the click, because the confirmation comes up
        // during it.
        script.answer(true);
        w->btexcluir->click(); // account 6 is on screen
        QCOMPARE(script.questions(), QStringList{"Deseja excluir o Registro?"});
        QCOMPARE(script.messages(), QStringList{"Registro excluído"});
        QCOMPARE(codes(), (QStringList{"1", "2", "5"}));

        w->btnovoClick();
        QCOMPARE(w->DBcodigoconta->text(), QStringLiteral("6"));
        // Cancelling NOVO must not leave account 6 behind.
        w->btcancelarClick();
        QCOMPARE(count("CONTAS"), 3);

        // Deleting account 2 leaves a gap that numbering never fills.
        QVERIFY(DataModule1->contas->locate(QStringLiteral("CODIGOCONTA"), 2));
        script.answer(true);
        w->btexcluirClick();
        w->btnovoClick();
        QCOMPARE(w->DBcodigoconta->text(), QStringLiteral("6"));
        w->close();
    }

    // A code that ledger rows still carry belongs to the account that wrote them, deleted or
    // not: a new account never takes it over.
    void newAccountSkipsCodesTheLedgerCarries_data()
    {
        QTest::addColumn<QList<int>>("accounts");
        QTest::addColumn<QList<int>>("ledger"); // CONTACAIXA of ledger rows
        QTest::addColumn<int>("proposed");
        QTest::newRow("rows of a deleted highest account") << QList<int>{1} << QList<int>{1, 2} << 3;
        QTest::newRow("rows below the highest account") << QList<int>{1, 5} << QList<int>{2} << 6;
        QTest::newRow("rows of existing accounts only") << QList<int>{1, 2} << QList<int>{1, 2} << 3;
        QTest::newRow("no account, rows left behind") << QList<int>{} << QList<int>{4} << 5;
    }
    void newAccountSkipsCodesTheLedgerCarries()
    {
        QFETCH(QList<int>, accounts);
        QFETCH(QList<int>, ledger);
        QFETCH(int, proposed);
        for (int code : accounts)
            addAccount(code, QStringLiteral("CONTA %1").arg(code));
        for (int code : ledger)
            addPosting(code, "C", 1, 10, 0, QDate(2026, 3, 1));
        ScopedDialogScript script;
        TFRcadastroconta *w = FRcadastroconta;
        open(w);
        w->btnovoClick();
        QCOMPARE(w->DBcodigoconta->text(), QString::number(proposed));
        w->close();
    }

    // Account 2 with an opening balance and a revenue was deleted by an earlier version (the
    // register now keeps an account that postings use); the account made next does not show
    // that balance, and the old rows keep naming account 2 only.
    void newAccountDoesNotInheritADeletedOnesRows()
    {
        addAccount(1, "CAIXA");
        // Account 2 exists only in CAIXA, through an opening row of 500 and a "C" row of 100. The
        // highest code over both tables is therefore 2, and 3 is proposed.
        addPosting(2, "I", 1, 500, 0, QDate(2026, 1, 1));
        addPosting(2, "C", 1, 100, 0, QDate(2026, 2, 1));
        ScopedDialogScript script;
        TFRcadastroconta *w = FRcadastroconta;
        open(w);
        QCOMPARE(codes(), QStringList{"1"});
        w->btnovoClick();
        QCOMPARE(w->DBcodigoconta->text(), QStringLiteral("3"));
        typing::typeText(w->DBnomeconta, QStringLiteral("BANCO NOVO"));
        w->btsalvar->click();
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(codes(), (QStringList{"1", "3"}));
        const QList<QVariantList> saved =
            rows("SELECT SALDOINICIAL, DATASALDOINICIAL FROM CONTAS WHERE CODIGOCONTA = 3");
        // The new account caches 0, not the 500 of account 2's opening row, and gets no date.
        QCOMPARE(saved[0][0].toDouble(), 0.0);
        QVERIFY(saved[0][1].isNull());
        QVERIFY(!w->Painelsaldoinicial->isVisibleTo(w));
        // Both old rows still name account 2, and none of them moved to 3.
        QCOMPARE(scalar("SELECT COUNT(*) FROM CAIXA WHERE CONTACAIXA = 2").toInt(), 2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM CAIXA WHERE CONTACAIXA = 3").toInt(), 0);
        w->close();
    }

    // No account, no balance computed: the panel with its blank, disabled fields stays hidden.
    void emptyTableHidesTheOpeningBalancePanel()
    {
        ScopedDialogScript script;
        TFRcadastroconta *w = FRcadastroconta;
        open(w);
        QVERIFY(!w->Painelsaldoinicial->isVisibleTo(w));
        w->close();
        // Also after a showing that left the panel up.
        addAccount(1, "CAIXA");
        addPosting(1, "I", 1, 50, 0, QDate(2026, 1, 1));
        open(w);
        // Account 1 with an "I" posting of 50 shows the panel, so the next showing starts from the
        // panel up.
        QVERIFY(w->Painelsaldoinicial->isVisibleTo(w));
        w->close();
        // CONTAS is emptied while the window is closed. The next show must hide the panel rather
        // than keep its earlier state.
        exec("DELETE FROM CONTAS");
        open(w);
        QVERIFY(!w->Painelsaldoinicial->isVisibleTo(w));
        w->close();
    }

    // The cached balance is the sum of ENTRADA minus SAIDA over account 7's "I" rows, across every
    // company. For example, 100 + 50.25 = 150.25, and 0 − 80 = −80. Rows that cancel out give 0
    // but are still dated, so the date follows the existence of an "I" row, not a non-zero sum.
    void openingBalanceCache_data()
    {
        // Postings of account 7 unless another account is named: (account, kind, company, in, out).
        QTest::addColumn<QList<QVariantList>>("postings");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<bool>("dated");
        QTest::newRow("no opening balance") << QList<QVariantList>{} << 0.0 << false;
        QTest::newRow("two company codes add up")
            << QList<QVariantList>{{7, "I", 1, 100.0, 0.0}, {7, "I", 2, 50.25, 0.0}} << 150.25 << true;
        QTest::newRow("negative balance") << QList<QVariantList>{{7, "I", 1, 0.0, 80.0}} << -80.0 << true;
        QTest::newRow("balances cancelling out")
            << QList<QVariantList>{{7, "I", 1, 100.0, 0.0}, {7, "I", 1, 0.0, 100.0}} << 0.0 << true;
        // The "C" and "T" rows of account 7 and the "I" row of account 8 add nothing to account 7.
        // The result is a balance of 0 and a null date.
        QTest::newRow("other kinds and accounts ignored")
            << QList<QVariantList>{{7, "C", 1, 500.0, 0.0}, {7, "T", 1, 0.0, 20.0}, {8, "I", 1, 30.0, 0.0}}
            << 0.0 << false;
    }
    void openingBalanceCache()
    {
        QFETCH(QList<QVariantList>, postings);
        QFETCH(double, saldo);
        QFETCH(bool, dated);
        addAccount(7, QStringLiteral("BANCO"), 999); // a stale cache is replaced on show
        // The stale 999 and its 2000-01-01 date must both be overwritten on show. Without an "I"
        // row the date is cleared to null.
        exec(QStringLiteral("UPDATE CONTAS SET DATASALDOINICIAL = '2000-01-01' WHERE CODIGOCONTA = 7"));
        addAccount(8, QStringLiteral("OUTRA"));
        const QDate date(2024, 3, 5);
        for (const QVariantList &p : postings)
            addPosting(p[0].toInt(), p[1].toString(), p[2].toInt(), p[3].toDouble(), p[4].toDouble(), date);
        TFRcadastroconta *w = FRcadastroconta;
        w->Painelsaldoinicial->setVisible(!(saldo != 0)); // the opposite of what must come
        open(w);
        const QList<QVariantList> stored =
            rows("SELECT SALDOINICIAL, DATASALDOINICIAL FROM CONTAS WHERE CODIGOCONTA = 7");
        QCOMPARE(stored[0][0].toDouble(), saldo);
        // The stored date is the postings' date, or null when account 7 has no opening row.
        QCOMPARE(stored[0][1].toDate(), dated ? date : QDate());
        // The panel shows only for a non-zero balance, even when cancelling "I" rows exist.
        QCOMPARE(w->Painelsaldoinicial->isVisibleTo(w), saldo != 0);
        // DBEdit2 shows the cached balance through systext::formatMoney, the same formatting the
        // check applies.
        QCOMPARE(w->DBEdit2->text(), systext::formatMoney(saldo));
        // Only the account on screen, 7 as the lowest code, is recomputed on show. Account 8 keeps
        // 0 even when it has an "I" posting of 30.
        QCOMPARE(scalar("SELECT SALDOINICIAL FROM CONTAS WHERE CODIGOCONTA = 8").toDouble(), 0.0);
        w->close();
    }

    void saveRefreshesTheCache()
    {
        addAccount(1, QStringLiteral("BANCO"));
        TFRcadastroconta *w = FRcadastroconta;
        open(w);
        QVERIFY(!w->Painelsaldoinicial->isVisibleTo(w));
        // The opening row is added after the show, so the panel stays hidden until ALTERAR and
        // SALVAR recompute it. The posting is under company 3, which counts like any other.
        addPosting(1, QStringLiteral("I"), 3, 42.5, 0, QDate(2023, 12, 31));
        w->btalterarClick();
        w->btsalvarClick();
        QVERIFY(w->Painelsaldoinicial->isVisibleTo(w));
        QCOMPARE(scalar("SELECT SALDOINICIAL FROM CONTAS WHERE CODIGOCONTA = 1").toDouble(), 42.5);
        QCOMPARE(scalar("SELECT DATASALDOINICIAL FROM CONTAS WHERE CODIGOCONTA = 1").toDate(), QDate(2023, 12, 31));
        // The shared ledger dataset is left on the account's opening balances.
        QCOMPARE(DataModule1->caixa->recordCount(), 1);
        QCOMPARE(DataModule1->caixaTIPOLANCAMENTO->asString(), QStringLiteral("I"));
        w->close();
    }

    void emptyTableLeavesNoBlankRow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("EXCLUIR") << "EXCLUIR";
        QTest::newRow("ALTERAR") << "ALTERAR";
    }
    void emptyTableLeavesNoBlankRow()
    {
        QFETCH(QString, button);
        ScopedDialogScript script;
        script.answer(true);
        TFRcadastroconta *w = FRcadastroconta;
        open(w);
        (button == "EXCLUIR" ? w->btexcluir : w->btalterar)->click();
        QVERIFY(inBrowseMode(w)); // no way to SALVAR a row that is not there
        // Neither the dataset nor the table gained a row.
        QCOMPARE(DataModule1->contas->recordCount(), 0);
        QCOMPARE(count("CONTAS"), 0);
        QVERIFY(script.events().isEmpty()); // nothing asked, nothing reported as deleted
        w->close();
        // Closing the window must not post a blank row either.
        QCOMPARE(count("CONTAS"), 0);
    }

    void closingDropsTheUnsavedRow_data()
    {
        QTest::addColumn<bool>("changing"); // ALTERAR instead of NOVO
        QTest::newRow("during NOVO") << false;
        QTest::newRow("during ALTERAR") << true;
    }
    void closingDropsTheUnsavedRow()
    {
        QFETCH(bool, changing);
        addAccount(1, QStringLiteral("BANCO"));
        ScopedDialogScript script;
        TFRcadastroconta *w = FRcadastroconta;
        open(w);
        changing ? w->btalterarClick() : w->btnovoClick();
        typing::typeText(w->DBnomeconta, QStringLiteral("X"));
        w->commitActiveControl(); // the name has reached the row
        // The close icon hides the window, as the next check verifies.
        w->Image2->click();
        QVERIFY(!w->isVisible());
        QVERIFY(!DataModule1->contas->active()); // nothing left pending for another window
        // The name stays BANCO and no account 2 appears. The pending row is dropped, not saved, in
        // both the NOVO and the ALTERAR case.
        QCOMPARE(codes(), QStringList{"1"});
        QCOMPARE(scalar("SELECT CONTA FROM CONTAS").toString(), QStringLiteral("BANCO"));
        open(w);
        // Reopening starts in browse mode on the stored BANCO row.
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->DBnomeconta->text(), QStringLiteral("BANCO"));
        QVERIFY(script.events().isEmpty());
        w->close();
    }

    void pickerHandsTheChoiceBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("double click") << "double click";
        QTest::newRow("Acessar Registro") << "Acessar Registro";
        QTest::newRow("close icon") << "close icon";
    }
    void pickerHandsTheChoiceBack()
    {
        QFETCH(QString, how);
        addAccount(1, QStringLiteral("BANCO"));
        addAccount(2, QStringLiteral("CAIXA"), 12.5); // a cached value, no opening balance posted
        addAccount(3, QStringLiteral("POUPANÇA"));
        // Only account 1 has an "I" posting, so the panel is up while account 1, the first by
        // code, is shown.
        addPosting(1, QStringLiteral("I"), 1, 10, 0, QDate(2024, 1, 2));
        ScopedDialogScript script;
        TFRcadastroconta *w = FRcadastroconta;
        open(w);
        QCOMPARE(w->DBcodigoconta->text(), QStringLiteral("1"));
        QVERIFY(w->Painelsaldoinicial->isVisibleTo(w));
        QStringList shown;
        // The callback gets the dialog the register opens. It records every grid row as "code
        // name" and then picks one, inside that dialog's run.
        script.drive([&](QDialog *d) {
            DBGrid *grid = FRconsultaconta->DBGrid1;
            QCOMPARE(d, static_cast<QDialog *>(FRconsultaconta));
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                shown << grid->model()->index(r, 0).data().toString() + " "
                        + grid->model()->index(r, 1).data().toString();
            // Row 1 is the second row, account 2 CAIXA. It is selected by a single click first, so
            // each of the three ways of leaving hands back that selected row.
            const QPoint at = grid->visualRect(grid->model()->index(1, 1)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            if (how == "double click")
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            else if (how == "Acessar Registro")
                FRconsultaconta->BTimprimir->click();
            else
                FRconsultaconta->Image2->click();
        });
        w->btconsultar->click();
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(shown, (QStringList{"1 BANCO", "2 CAIXA", "3 POUPANÇA"}));
        // After the hand-over, account 2 is shown with its cached 12.5 formatted as "12,50". No
        // recompute happens, because there was no show or save.
        QCOMPARE(w->DBcodigoconta->text(), QStringLiteral("2"));
        QCOMPARE(w->DBnomeconta->text(), QStringLiteral("CAIXA"));
        QCOMPARE(w->DBEdit2->text(), QStringLiteral("12,50"));
        // The panel is judged on show and save only.
        QVERIFY(w->Painelsaldoinicial->isVisibleTo(w));
        // ALTERAR then changes the chosen account; the name it focuses is typed over.
        w->btalterarClick();
        typing::typeText(w->DBnomeconta, QStringLiteral("CAIXA 2"));
        w->btsalvarClick();
        // Only the chosen account 2 is renamed; account 1 keeps BANCO.
        QCOMPARE(scalar("SELECT CONTA FROM CONTAS WHERE CODIGOCONTA = 2").toString(), QStringLiteral("CAIXA 2"));
        QCOMPARE(scalar("SELECT CONTA FROM CONTAS WHERE CODIGOCONTA = 1").toString(), QStringLiteral("BANCO"));
        QVERIFY(!w->Painelsaldoinicial->isVisibleTo(w)); // saving judged account 2 afresh
        w->close();
    }
};

QTEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
