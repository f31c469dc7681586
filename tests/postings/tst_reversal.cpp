// Reversing a settlement from the revenue and expense windows: the posting is open again,
// on its due date where the settlement kept one, checked against the database file.
#include "app/startup.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dblookupcombo.h"
#include "postingfixtures.h"
#include "postings/unbaixartitulo.h"
#include "testdb.h"

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

// Two-digit day, month and year separated by slashes, the form the date edits show, so a QDate can
// be compared with DBdata's text.
QString dateText(const QDate &d) { return d.toString("dd/MM/yy"); }

} // namespace

// Each test function, and each data row of it, runs against its own TestProgram: init builds it
// and cleanup destroys it, so rows added by addLedger in one run never reach the next.
class TestReversal : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    // A reversed posting is open again on its due date when the settlement kept one aside; a
    // row settled before due dates were kept stays on the date it has.
    void reversalMovesToOpenItems_data()
    {
        // kind names the window that holds the settled posting and openKind the window that lists
        // open items afterwards; an invalid vencimento stands for a settlement that kept no due
        // date aside.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("openKind");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QDate>("vencimento");
        const QString revenueQuestion = QStringLiteral("Deseja Estornar a Baixa do Recebimento?");
        const QString revenueMessage =
            QStringLiteral("Título Estornado. O Valor constará como Pendente no Contas a Receber");
        const QString expenseQuestion = QStringLiteral("Deseja Estornar a Baixa do Pagamento?");
        const QString expenseMessage =
            QStringLiteral("Título Estornado. O Valor constará como Pendente no Contas a Pagar");
        const QDate due = QDate::currentDate().addMonths(-2);
        QTest::newRow("revenue, due date kept")
            << "receita" << "receber" << revenueQuestion << revenueMessage << due;
        QTest::newRow("revenue, settled before due dates were kept")
            << "receita" << "receber" << revenueQuestion << revenueMessage << QDate();
        QTest::newRow("expense, due date kept")
            << "despesa" << "pagar" << expenseQuestion << expenseMessage << due;
        QTest::newRow("expense, settled before due dates were kept")
            << "despesa" << "pagar" << expenseQuestion << expenseMessage << QDate();
    }
    void reversalMovesToOpenItems()
    {
        QFETCH(QString, kind);
        QFETCH(QString, openKind);
        QFETCH(QString, question);
        QFETCH(QString, message);
        QFETCH(QDate, vencimento);
        // Row 7 is a second settled posting of the same kind, so the list still has a row to show
        // once row 8 leaves it.
        addLedger(ledgerOf(kind, 7, 80));
        Ledger settled = ledgerOf(kind, 8, 150);
        settled.conta = "BANCO";
        settled.contacaixa = 3;
        settled.historico = "MENSALIDADE";
        settled.vencimento = vencimento;
        addLedger(settled);
        const QString field = kind == "receita" ? "ENTRADA" : "SAIDA";
        // Where the row reopens: on the kept due date, or else on the date the settled row already
        // has, which is settled.data in the rows without a due date.
        const QDate openOn = vencimento.isValid() ? vencimento : settled.data;
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        // Answers are used in the order the questions come: the first reversal question gets no
        // and the second gets yes.
        script.answer(false);
        script.answer(true);
        showWindow(w);
        click(w->extraButton()); // "Não": nothing
        // Answered no, the row stays settled and no message follows.
        QCOMPARE(dbRow(8)["PAGAMENTO"].toString(), QString("S"));
        QVERIFY(script.messages().isEmpty());
        click(w->extraButton());
        // Both clicks asked the same question, but only the second, answered yes, ended in the
        // reversal message.
        QCOMPARE(script.questions(), (QStringList{question, question}));
        QCOMPARE(script.messages(), QStringList{message});

        const QVariantMap r = dbRow(8);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("N"));
        // The reversal clears the account, its number and the kept due date and moves DATACAIXA to
        // openOn, while the history and the value stay.
        QVERIFY(r["CONTA"].isNull());
        QVERIFY(r["CONTACAIXA"].isNull());
        QCOMPARE(r["DATACAIXA"].toDate(), openOn);
        QVERIFY(r["DATAVENCIMENTO"].isNull());
        QCOMPARE(r["HISTORICO"].toString(), QString("MENSALIDADE"));
        QCOMPARE(r[field].toDouble(), 150.0);
        // The month totals moved with it: out of the account, into the open items of its month.
        QCOMPARE(monthTotal("BANCO", "S", settled.data, field), 0.0);
        // An empty account with flag N is where the open items are totalled.
        QCOMPARE(monthTotal("", "N", openOn, field), 150.0);
        // Gone from this list, the newest remaining one on screen.
        QCOMPARE(heldIds(), QList<int>{7});
        QCOMPARE(w->DBid->text(), QString("7"));
        w->close();

        PostingWindow *open = postingWindow(openKind);
        showWindow(open);
        // The open items window now lists row 8 alone, dated where it reopened.
        QCOMPARE(heldIds(), QList<int>{8});
        QCOMPARE(open->DBid->text(), QString("8"));
        QCOMPARE(open->DBdata->text(), dateText(openOn));
    }

    // Settled and then reversed, the item is open again on the day it was due, not on the
    // day it was settled.
    void reversalGivesBackTheDueDate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("settledKind");
        QTest::newRow("receivable") << "receber" << "receita";
        QTest::newRow("payable") << "pagar" << "despesa";
    }
    void reversalGivesBackTheDueDate()
    {
        QFETCH(QString, kind);
        QFETCH(QString, settledKind);
        addAccount(2, "BANCO DO BRASIL");
        Ledger item = ledgerOf(kind, 4, 150);
        item.data = QDate::currentDate().addMonths(-2);
        addLedger(item);
        // The due date is taken before the settlement so that the reversal can be checked against
        // it.
        const QDate due = item.data;
        const QString field = kind == "receber" ? "ENTRADA" : "SAIDA";
        // Yesterday, so the settlement date differs from the due date two months back.
        const QDate paid = QDate::currentDate().addDays(-1);
        ScopedDialogScript script;
        script.answer(true); // the settlement
        script.answer(true); // the reversal
        // Runs while the settlement dialog is open: it types the payment date, picks the account
        // by name and confirms.
        script.drive([&](QDialog *) {
            TFRbaixartitulo *b = FRbaixartitulo;
            typeInto(b->DBdata, dateText(paid));
            QVERIFY(pick(b->DBconta, "BANCO DO BRASIL"));
            click(b->BTbaixar);
        });
        PostingWindow *open = postingWindow(kind);
        showWindow(open);
        click(open->extraButton());
        open->close();
        // After settling, DATACAIXA holds the payment date and DATAVENCIMENTO keeps the due date
        // aside.
        QCOMPARE(dbRow(4)["DATACAIXA"].toDate(), paid);
        QCOMPARE(dbRow(4)["DATAVENCIMENTO"].toDate(), due);

        PostingWindow *settled = postingWindow(settledKind);
        showWindow(settled);
        QCOMPARE(settled->DBid->text(), QString("4"));
        click(settled->extraButton());
        settled->close();
        QVERIFY(script.problems().isEmpty());
        // Only one modal window was recorded across settling and reversing.
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), 1);

        const QVariantMap r = dbRow(4);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("N"));
        // Reversing swaps the dates back: DATACAIXA returns to the due date and DATAVENCIMENTO is
        // emptied.
        QCOMPARE(r["DATACAIXA"].toDate(), due);
        QVERIFY(r["DATAVENCIMENTO"].isNull());
        QVERIFY(r["CONTA"].isNull());
        QCOMPARE(r[field].toDouble(), 150.0);
        QCOMPARE(monthTotal("", "N", due, field), 150.0);
        // The account's total for the payment month no longer counts the 150.
        QCOMPARE(monthTotal("BANCO DO BRASIL", "S", paid, field), 0.0);

        showWindow(open);
        QCOMPARE(open->DBid->text(), QString("4"));
        // Shown again, the open items window offers row 4 on its due date.
        QCOMPARE(open->DBdata->text(), dateText(due));
    }
};

QTEST_MAIN(TestReversal)
#include "tst_reversal.moc"
