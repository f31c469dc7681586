// Settling open receivables and payables from their posting windows, checked against the
// rows the database file holds afterwards.
#include "app/startup.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dblookupcombo.h"
#include "postingfixtures.h"
#include "postings/unbaixartitulo.h"
#include "testdb.h"

#include <QLabel>

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

// Expected texts, compared word for word with what the dialog script records: kDone after a
// settlement, kAsk when the value matches the title, kNoAccount when no account was chosen, and
// kAlready for a row already settled.
const QString kDone = QStringLiteral("O Título foi Baixado e agora consta no Movimento da Conta");
const QString kAsk = QStringLiteral("Deseja baixar o Título?");
const QString kNoAccount = QStringLiteral("Escolha uma Conta para baixar o Título");
const QString kAlready = QStringLiteral("Este Título já foi Baixado");

// The question before a settlement whose value is not the title's.
QString askDiffering(const QString &valor, const QString &titulo)
{
    // Both amounts are passed already formatted with a decimal comma and a dot between thousands,
    // as in askDiffering("1.199,99", "1.200,00") for a payable of 1200 settled a cent short.
    return QStringLiteral("O valor da baixa (%1) é diferente do valor do título (%2): a diferença não ficará em "
                          "aberto. Deseja baixar o Título?")
        .arg(valor, titulo);
}

QString dateText(const QDate &d) { return d.toString("dd/MM/yy"); }

// The due date of the open item of addOpenItems.
QDate dueDate() { return QDate::currentDate().addMonths(-1); }

// An open item of 150,00 due last month, with a second one, due long ago, behind it.
void addOpenItems(const QString &kind)
{
    // Tests pick these accounts by name; a settlement into BANCO DO BRASIL stores its number 2 in
    // CONTACAIXA.
    addAccount(1, "CAIXA");
    addAccount(2, "BANCO DO BRASIL");
    // Row 3, worth 99 and dated two years back, stays open in every test, showing that settling
    // row 4 touches no other row and no other month's total.
    Ledger older = ledgerOf(kind, 3, 99);
    older.data = QDate::currentDate().addYears(-2);
    addLedger(older);
    // Row 4, worth 150 and due last month, is the row each test settles.
    Ledger item = ledgerOf(kind, 4, 150);
    item.data = dueDate();
    item.nome = "CLIENTE UM";
    item.historico = "PARCELA 1";
    addLedger(item);
}

} // namespace

class TestSettlement : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void settleIntoChosenAccount_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("valueField");
        QTest::addColumn<QString>("settledKind"); // whose list shows it afterwards
        QTest::newRow("receivable") << "receber" << "ENTRADA" << "receita";
        QTest::newRow("payable") << "pagar" << "SAIDA" << "despesa";
    }
    void settleIntoChosenAccount()
    {
        QFETCH(QString, kind);
        QFETCH(QString, valueField);
        QFETCH(QString, settledKind);
        addOpenItems(kind);
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        // Filled inside the dialog callback and checked after the click returns, once the modal
        // dialog has closed.
        bool rightPairShown = false;
        QPoint placed;
        script.answer(true);
        script.drive([&](QDialog *d) {
            // The callback is expected to run for the settlement dialog only.
            QCOMPARE(d, FRbaixartitulo);
            TFRbaixartitulo *b = FRbaixartitulo;
            placed = b->pos();
            // A receivable shows DBreceber with LBpagar1 and hides DBpagar and LBpagar; a payable
            // shows the other pair.
            const bool receivable = valueField == "ENTRADA";
            DBEdit *value = receivable ? b->DBreceber : b->DBpagar;
            rightPairShown = !value->isHidden() && (receivable ? b->DBpagar : b->DBreceber)->isHidden()
                && !(receivable ? b->LBpagar1 : b->LBpagar)->isHidden()
                && (receivable ? b->LBpagar : b->LBpagar1)->isHidden();
            QCOMPARE(b->DBtitulo->text(), QString("4"));
            QVERIFY(pick(b->DBconta, "BANCO DO BRASIL"));
            // 140 against a title of 150 makes the question the differing form, naming 140,00 and
            // 150,00.
            typeInto(value, "140"); // and the button pressed while still in the edit
            click(b->BTbaixar);
        });
        showWindow(w);
        QCOMPARE(w->DBid->text(), QString("4"));
        click(w->extraButton());
        QVERIFY(script.problems().isEmpty());
        QVERIFY(rightPairShown);
        // The dialog opens at this fixed position.
        QCOMPARE(placed, QPoint(260, 90));
        QCOMPARE(script.questions(), QStringList{askDiffering("140,00", "150,00")});
        QCOMPARE(script.messages(), QStringList{kDone});
        // Settling closes the dialog.
        QVERIFY(!FRbaixartitulo->isVisible());

        const QVariantMap r = dbRow(4);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("S"));
        // The date left untouched is today, which becomes DATACAIXA, while the earlier due date
        // moves to DATAVENCIMENTO.
        QCOMPARE(r["DATACAIXA"].toDate(), QDate::currentDate());
        QCOMPARE(r["DATAVENCIMENTO"].toDate(), dueDate());
        QCOMPARE(r["CONTA"].toString(), QString("BANCO DO BRASIL"));
        QCOMPARE(r["CONTACAIXA"].toInt(), 2);
        // The stored value is the one typed, not the title's 150.
        QCOMPARE(r[valueField].toDouble(), 140.0);
        QCOMPARE(r["NOME"].toString(), QString("CLIENTE UM"));
        QCOMPARE(r["HISTORICO"].toString(), QString("PARCELA 1"));
        QCOMPARE(r["TIPOLANCAMENTO"].toString(), QString("C"));
        // The older open row is untouched.
        QCOMPARE(dbRow(3)["PAGAMENTO"].toString(), QString("N"));

        // Still on screen, settled: a second attempt is refused.
        QCOMPARE(w->DBid->text(), QString("4"));
        // The shared dataset is back in Browse before the second attempt.
        QCOMPARE(DataModule1->caixa->state(), db::DatasetState::Browse);
        // Drops the texts recorded so far, so the refusal is checked on its own.
        script.clear();
        click(w->extraButton());
        QCOMPARE(script.messages(), QStringList{kAlready});
        // The refusal comes before any settlement dialog opens.
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), 0);
        w->close();

        PostingWindow *settled = postingWindow(settledKind);
        showWindow(settled);
        // The settled window lists row 4 alone, because row 3 is still open.
        QCOMPARE(heldIds(), QList<int>{4});
    }

    void refusedOrAbandonedSettlementWritesNothing()
    {
        addOpenItems("receber");
        PostingWindow *w = postingWindow("receber");
        ScopedDialogScript script;
        // Two questions come, one for each click on BTbaixar: no keeps the dialog open, and yes
        // without a chosen account gives kNoAccount and keeps it open too.
        script.answer(false); // "Não"
        script.answer(true);  // "Sim" without an account
        script.drive([&](QDialog *) {
            TFRbaixartitulo *b = FRbaixartitulo;
            // 10 against 150 makes both questions the differing form.
            typeInto(b->DBreceber, "10");
            click(b->BTbaixar);
            QVERIFY(b->isVisible());
            click(b->BTbaixar);
            QVERIFY(b->isVisible());
            // Leaving without a settlement drops what was typed here.
            click(b->BTfechar);
        });
        showWindow(w);
        click(w->extraButton());
        QVERIFY(script.problems().isEmpty());
        const QString ask = askDiffering("10,00", "150,00");
        QCOMPARE(script.questions(), (QStringList{ask, ask}));
        QCOMPARE(script.messages(), QStringList{kNoAccount});
        // The shared dataset is out of edit and holds the title's 150 again, the typed 10
        // discarded, and the window shows 150,00.
        QCOMPARE(DataModule1->caixa->state(), db::DatasetState::Browse);
        QCOMPARE(DataModule1->caixaENTRADA->asFloat(), 150.0);
        QCOMPARE(w->valueEdit()->text(), QString("150,00"));
        // The date the settlement window offered went with it: the item is due as before.
        QCOMPARE(w->DBdata->text(), dateText(dueDate()));

        // Whatever posts through the shared ledger next does not carry the abandoned change.
        click(w->btalterar);
        typeInto(w->DBhistorico, "outro");
        click(w->btsalvar);
        // Saving through the window stores the history upper-cased, with the value, flag and date
        // as they were before the abandoned settlement.
        const QVariantMap r = dbRow(4);
        QCOMPARE(r["ENTRADA"].toDouble(), 150.0);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("N"));
        QCOMPARE(r["DATACAIXA"].toDate(), dueDate());
        QVERIFY(r["DATAVENCIMENTO"].isNull());
        QCOMPARE(r["HISTORICO"].toString(), QString("OUTRO"));
    }

    // A settlement without a positive value would be stored settled with nothing in it, and
    // no window lists such a row again: it is refused before the question.
    void settlementWithoutPositiveValueIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown"); // what the edit keeps showing
        // An emptied edit gets none; zero or a negative value gets notPositive, for payables as
        // well.
        const QString none = QStringLiteral("Digite algum valor");
        const QString notPositive = QStringLiteral("Valor a Receber tem que ser maior que ZERO !!!");
        // shown is the edit's text after the refusal: typed numbers come back with two decimals,
        // so -5 shows -5,00, while an emptied edit stays empty.
        QTest::newRow("receivable, emptied") << "receber" << "" << none << "";
        QTest::newRow("receivable, zero") << "receber" << "0" << notPositive << "0,00";
        QTest::newRow("receivable, negative") << "receber" << "-5" << notPositive << "-5,00";
        QTest::newRow("payable, emptied") << "pagar" << "" << none << "";
        QTest::newRow("payable, zero") << "pagar" << "0,00" << notPositive << "0,00";
        QTest::newRow("payable, negative") << "pagar" << "-5" << notPositive << "-5,00";
    }
    void settlementWithoutPositiveValueIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        addOpenItems(kind);
        PostingWindow *w = postingWindow(kind);
        const QString field = kind == "receber" ? "ENTRADA" : "SAIDA";
        ScopedDialogScript script;
        bool stayed = false;
        QString kept;
        // No answer is queued because no question is expected: the refusal comes first.
        script.drive([&](QDialog *) {
            TFRbaixartitulo *b = FRbaixartitulo;
            DBEdit *value = kind == "receber" ? b->DBreceber : b->DBpagar;
            // An account is chosen, so the value alone decides the refusal.
            QVERIFY(pick(b->DBconta, "CAIXA"));
            typeInto(value, typed);
            click(b->BTbaixar);
            // Read before BTfechar closes the dialog.
            stayed = b->isVisible();
            kept = value->text();
            click(b->BTfechar);
        });
        showWindow(w);
        click(w->extraButton());
        QVERIFY(script.problems().isEmpty());
        // No question is asked, and the row keeps its open value with no account.
        QVERIFY(script.questions().isEmpty());
        QCOMPARE(script.messages(), QStringList{message});
        QVERIFY(stayed);
        QCOMPARE(kept, shown);
        const QVariantMap r = dbRow(4);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("N"));
        QCOMPARE(r[field].toDouble(), 150.0);
        QVERIFY(r["CONTA"].isNull());
    }

    // "Data da Baixa" offers today on every opening and the settlement is dated with what it
    // holds; the due date is kept aside, and the month totals follow the row. A text that is
    // no date stops the settlement before the question.
    void settlementDate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("typeDate");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("settled"); // invalid: refused
        QTest::addColumn<QString>("error");
        const QDate today = QDate::currentDate();
        const QDate yesterday = today.addDays(-1);
        const QDate monthsAgo = today.addMonths(-3);
        // Six rows for each kind, named like "receber, today, untouched".
        for (const char *kind : {"receber", "pagar"}) {
            // Starts a named row and feeds the kind as its first column.
            auto row = [kind](const char *name) -> QTestData & { return QTest::addRow("%s, %s", kind, name) << QString(kind); };
            row("today, untouched") << false << "" << today << "";
            row("yesterday, typed") << true << dateText(yesterday) << yesterday << "";
            row("months ago, typed") << true << dateText(monthsAgo) << monthsAgo << "";
            // February has no day 31, so the text is refused although its form is right.
            row("not a date") << true << "31/02/25" << QDate() << "'31/02/25' não é uma data válida";
            // The error quotes the edit's text, with a trailing slash, not what was typed.
            row("half a date") << true << "12/1" << QDate() << "'12/1/' não é uma data válida";
            row("emptied") << true << "" << QDate() << "'' não é uma data válida";
        }
    }
    void settlementDate()
    {
        QFETCH(QString, kind);
        QFETCH(bool, typeDate);
        QFETCH(QString, typed);
        QFETCH(QDate, settled);
        QFETCH(QString, error);
        addOpenItems(kind);
        const QString field = kind == "receber" ? "ENTRADA" : "SAIDA";
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        script.answer(true);
        QString offered;
        bool stayed = false;
        script.drive([&](QDialog *) {
            TFRbaixartitulo *b = FRbaixartitulo;
            // Read before anything is typed: the offered date must be today.
            offered = b->DBdata->text();
            QVERIFY(pick(b->DBconta, "CAIXA"));
            if (typeDate)
                typeInto(b->DBdata, typed); // and the button pressed while still in the edit
            click(b->BTbaixar);
            stayed = b->isVisible();
            // A refused date keeps the dialog open; closing it lets the click on the posting
            // window return.
            if (stayed)
                click(b->BTfechar);
        });
        showWindow(w);
        click(w->extraButton());
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(offered, dateText(QDate::currentDate()));
        const QVariantMap r = dbRow(4);
        // Refused path: one error, no question or message, and the row stays open on its due date
        // with its 150 still in that month's open total.
        if (!settled.isValid()) {
            QCOMPARE(script.errors(), QStringList{error});
            QVERIFY(script.questions().isEmpty());
            QVERIFY(script.messages().isEmpty());
            QVERIFY(stayed);
            QCOMPARE(r["PAGAMENTO"].toString(), QString("N"));
            QCOMPARE(r["DATACAIXA"].toDate(), dueDate());
            QVERIFY(r["DATAVENCIMENTO"].isNull());
            QCOMPARE(monthTotal("", "N", dueDate(), field), 150.0);
            return;
        }
        QVERIFY(script.errors().isEmpty());
        QCOMPARE(script.questions(), QStringList{kAsk});
        QCOMPARE(script.messages(), QStringList{kDone});
        QCOMPARE(r["PAGAMENTO"].toString(), QString("S"));
        QCOMPARE(r["DATACAIXA"].toDate(), settled);
        QCOMPARE(r["DATAVENCIMENTO"].toDate(), dueDate());
        QCOMPARE(r[field].toDouble(), 150.0);
        // The posting window now shows the settlement date where the due date was.
        QCOMPARE(w->DBdata->text(), dateText(settled));
        // The amount left the open items of the due month for the account's settlement month.
        QCOMPARE(monthTotal("", "N", dueDate(), field), 0.0);
        // The total moves into CAIXA for the settlement's month only; the month after holds
        // nothing.
        QCOMPARE(monthTotal("CAIXA", "S", settled, field), 150.0);
        QCOMPARE(monthTotal("CAIXA", "S", settled.addMonths(1), field), 0.0);
        // Row 3's 99 stays open two years back.
        QCOMPARE(monthTotal("", "N", QDate::currentDate().addYears(-2), field), 99.0);
    }

    // The value typed is the one stored; when it is not the title's, the question names both
    // amounts and says the difference will not stay open.
    void differentValueIsNamedInTheQuestion_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("titulo");
        QTest::addColumn<QString>("typed"); // empty: the value is left as it is
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<double>("stored"); // what the row holds afterwards
        // Keeping the value, or typing the same one, asks the plain kAsk; any other value, higher
        // or lower, names both amounts.
        QTest::newRow("receivable, value kept") << "receber" << 450.75 << "" << true << kAsk << 450.75;
        QTest::newRow("receivable, same value typed") << "receber" << 450.75 << "450,75" << true << kAsk << 450.75;
        QTest::newRow("receivable, less") << "receber" << 450.75 << "200" << true
                                          << askDiffering("200,00", "450,75") << 200.0;
        // Answered no, nothing is written and the row keeps the title's value.
        QTest::newRow("receivable, less, answered no") << "receber" << 450.75 << "200" << false
                                                       << askDiffering("200,00", "450,75") << 450.75;
        // Amounts of a thousand or more show a dot between thousands, so 1199,99 typed is named
        // 1.199,99.
        QTest::newRow("payable, a cent less") << "pagar" << 1200.0 << "1199,99" << true
                                              << askDiffering("1.199,99", "1.200,00") << 1199.99;
        QTest::newRow("payable, more") << "pagar" << 1200.0 << "1212,5" << true
                                       << askDiffering("1.212,50", "1.200,00") << 1212.5;
    }
    void differentValueIsNamedInTheQuestion()
    {
        QFETCH(QString, kind);
        QFETCH(double, titulo);
        QFETCH(QString, typed);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(double, stored);
        addAccount(1, "CAIXA");
        Ledger item = ledgerOf(kind, 4, titulo);
        item.data = dueDate();
        addLedger(item);
        const QString field = kind == "receber" ? "ENTRADA" : "SAIDA";
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        script.answer(yes);
        script.drive([&](QDialog *) {
            TFRbaixartitulo *b = FRbaixartitulo;
            QVERIFY(pick(b->DBconta, "CAIXA"));
            // An empty typed leaves the value the dialog offered, which is the title's.
            if (!typed.isEmpty())
                typeInto(kind == "receber" ? b->DBreceber : b->DBpagar, typed);
            click(b->BTbaixar);
            // Closes the dialog if it is still open after BTbaixar, so the click on the posting
            // window returns.
            if (b->isVisible())
                click(b->BTfechar);
        });
        showWindow(w);
        click(w->extraButton());
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(script.questions(), QStringList{question});
        const QVariantMap r = dbRow(4);
        QCOMPARE(r["PAGAMENTO"].toString(), QString(yes ? "S" : "N"));
        QCOMPARE(r[field].toDouble(), stored);
        // Nothing of the title stays open.
        QCOMPARE(monthTotal("", "N", dueDate(), field), yes ? 0.0 : titulo);
        // The date is untouched, so a yes puts the stored value into CAIXA for today's month.
        QCOMPARE(monthTotal("CAIXA", "S", QDate::currentDate(), field), yes ? stored : 0.0);
    }

    // Typing starts at "Data da Baixa" on every opening, wherever the focus was left the last
    // time: digits typed at once never reach the value.
    void everyOpeningFocusesTheDate()
    {
        addOpenItems("receber");
        PostingWindow *w = postingWindow("receber");
        ScopedDialogScript script;
        QStringList focused;
        QString value;
        script.drive([&](QDialog *) {
            // Records where the focus is as the dialog opens.
            focused << QApplication::focusWidget()->objectName();
            // Leaves the focus on the value edit before closing.
            typeInto(FRbaixartitulo->DBreceber, "1,00"); // the focus left on the value
            click(FRbaixartitulo->BTfechar);
        });
        script.drive([&](QDialog *) {
            focused << QApplication::focusWidget()->objectName();
            // Typed straight into the focus on the second opening; it lands in the date, so the
            // value still reads 150,00.
            typing::typeIntoFocus("121224");
            value = FRbaixartitulo->DBreceber->text();
            click(FRbaixartitulo->BTfechar);
        });
        showWindow(w);
        click(w->extraButton());
        click(w->extraButton());
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(focused, (QStringList{"DBdata", "DBdata"}));
        QCOMPARE(value, QString("150,00"));
        // Closing without settling wrote nothing.
        QCOMPARE(dbRow(4)["ENTRADA"].toDouble(), 150.0);
    }

    // A receivable posted and settled in one showing of its window: the settlement writes the
    // row the posting wrote, keeps its number and its order, and nothing else.
    void settleRowPostedInTheSameShowing()
    {
        addOpenItems("receber");
        PostingWindow *w = postingWindow("receber");
        ScopedDialogScript script;
        script.answer(true);
        script.drive([&](QDialog *) {
            TFRbaixartitulo *b = FRbaixartitulo;
            QVERIFY(pick(b->DBconta, "BANCO DO BRASIL"));
            click(b->BTbaixar);
        });
        showWindow(w);
        // A new receivable of 75,5 is saved in this showing; its id is above 4 because rows 3 and
        // 4 already exist.
        click(w->btnovo);
        typeInto(w->valueEdit(), "75,5");
        click(w->btsalvar);
        const int id = w->DBid->text().toInt();
        QVERIFY(id > 4);
        // Settles the row just saved into BANCO DO BRASIL, with the date untouched.
        click(w->extraButton());
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(script.messages(), QStringList{kDone});
        const QVariantMap r = dbRow(id);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("S"));
        QCOMPARE(r["ENTRADA"].toDouble(), 75.5);
        // The receivable's SAIDA stays at zero after the settlement.
        QCOMPARE(r["SAIDA"].toDouble(), 0.0);
        QCOMPARE(r["CONTACAIXA"].toInt(), 2);
        QCOMPARE(r["ID"].toInt(), id);
        // Only the new row is settled, and row 4 is left open.
        QCOMPARE(dbIds("PAGAMENTO = 'S'"), QList<int>{id});
    }

    void enterCyclesThroughTheSettlement()
    {
        addOpenItems("pagar");
        PostingWindow *w = postingWindow("pagar");
        ScopedDialogScript script;
        QStringList visited;
        script.drive([&](QDialog *) {
            // Starts from the date edit; flushDeferred is called after each focus change and each
            // Enter before the focus is read.
            FRbaixartitulo->DBdata->setFocus();
            forms::flushDeferred();
            // Four Enters walk from the date to the account, the value and the button, and then
            // back to the date.
            for (int i = 0; i < 4; ++i) {
                typing::pressEnter(QApplication::focusWidget());
                forms::flushDeferred();
                visited << QApplication::focusWidget()->objectName();
            }
            click(FRbaixartitulo->BTfechar);
        });
        showWindow(w);
        click(w->extraButton());
        QCOMPARE(visited, (QStringList{"DBconta", "DBpagar", "BTbaixar", "DBdata"}));
        QVERIFY(script.questions().isEmpty()); // Enter on the button only moves on
        // The row stays open.
        QCOMPARE(dbRow(4)["PAGAMENTO"].toString(), QString("N"));
    }
};

QTEST_MAIN(TestSettlement)
#include "tst_settlement.moc"
