// Transfers between accounts and the transfer list, on the real windows and database: the
// two legs as written, the refusals, a refused leg that must leave nothing behind, the
// period list and the deletion of a transfer as a pair.
#include "core/UNprincipal.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbgrid.h"
#include "forms/dbedit.h"
#include "forms/dblookupcombo.h"
#include "forms/edits.h"
#include "postingfixtures.h"
#include "postings/unconsultatransfe.h"
#include "postings/unlancartransfe.h"
#include "registers/uncadastroconta.h"
#include "testdb.h"
#include "text/systext.h"

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

const QString kAsk = QStringLiteral("Deseja efetuar a TRANSFERÊNCIA?");
const QString kDone = QStringLiteral("Transferência Efetuada");
const QStringList kRefused = {QStringLiteral("Coloque a Conta para Transferência"),
                              QStringLiteral("É preciso ter 2 contas cadastradas para efetuar a Transferência")};
const QString kPlano = QStringLiteral("TRANSFERÊNCIA ENTRE CONTAS");

// Collects the combo's item texts in list order, so a test can compare exactly which accounts the
// target combo offers and in what order.
QStringList offered(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Every row of the ledger, every column, in key order: "the ledger as it was".
QList<QVariantMap> ledger()
{
    QList<QVariantMap> rows = dbRows();
    // Reversing dbRows' order puts the lowest ID_CAIXA first, so the leg written first comes
    // first; transferWritesBothLegs relies on this when it takes rows[0] as the outgoing leg.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// A transfer leg put straight into the ledger.
void addLeg(int id, const QString &conta, double entrada, double saida, const QDate &date, QVariant outgoing = {})
{
    // Builds a transfer-type row (tipo "T") with either an entry or an exit; the other fields are
    // left as Ledger gives them.
    Ledger r{id};
    r.tipo = "T";
    r.conta = conta;
    r.entrada = entrada;
    r.saida = saida;
    r.data = date;
    addLedger(r);
    // A non-null outgoing links this row to the outgoing leg through ID_CAIXA2, the same link the
    // window writes on its incoming leg; the default empty QVariant leaves ID_CAIXA2 unset, which
    // marks an outgoing leg.
    if (!outgoing.isNull())
        DataModule1->Datamodule1.execute(
            QStringLiteral("UPDATE CAIXA SET ID_CAIXA2 = %1 WHERE ID_CAIXA = %2").arg(outgoing.toInt()).arg(id));
}

} // namespace

// Each test function, and each data row, gets a TestProgram made in init and dropped in cleanup;
// the windows are reached through their global instances such as FRlancartransfe.
class TestTransfers : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

    // Shows the transfer window as the main window's "TRANSFERENCIA VALORES" does.
    TFRlancartransfe *openTransfer()
    {
        TFRlancartransfe *w = FRlancartransfe;
        showWindow(w);
        return w;
    }

    // An empty target skips the pick, so the target combo keeps whatever it already shows. The
    // value goes through typeInto, so the field's key filter applies; the date is set as text
    // directly.
    void fill(TFRlancartransfe *w, const QString &target, const QString &value, const QString &date)
    {
        if (!target.isEmpty())
            QVERIFY(pick(w->DBcontaentrada, target));
        typeInto(w->EDvalor, value);
        w->EDdata->setText(date);
    }

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    // The main-window button opens the transfer window modally; the drive callback runs while it
    // is open, records its name, position, source and target choices, then closes it so the click
    // can return.
    void mainWindowOpensTheTransferWindow()
    {
        addAccount(1, "CARTEIRA");
        addAccount(2, "BANCO");
        ScopedDialogScript script;
        QStringList shown;
        QPoint placed;
        QStringList source, target;
        script.drive([&](QDialog *d) {
            shown << d->objectName();
            placed = d->pos();
            source << FRlancartransfe->DBcontasaida->displayText();
            target = offered(FRlancartransfe->DBcontaentrada);
            d->close();
        });
        FRprincipal->BTfinanceiro8Click();
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(shown, QStringList{"FRlancartransfe"});
        QCOMPARE(placed, QPoint(260, 90));
        QCOMPARE(source, QStringList{"CARTEIRA"});
        // The target list leaves out the source: with two accounts, CARTEIRA as source leaves only
        // BANCO.
        QCOMPARE(target, QStringList{"BANCO"});
    }

    void transferWritesBothLegs()
    {
        addAccount(1, "CARTEIRA");
        addAccount(2, "BANCO");
        loginAs(7);
        TFRlancartransfe *w = openTransfer();
        QCOMPARE(w->DBcontasaida->displayText(), QString("CARTEIRA"));
        QCOMPARE(offered(w->DBcontaentrada), QStringList{"BANCO"});
        QCOMPARE(w->EDdata->date(), QDate::currentDate());

        ScopedDialogScript script;
        // The field refuses both '-' and 'x', each with a beep, so two beeps are recorded and only
        // "1" is kept.
        typeInto(w->EDvalor, "-1x"); // no sign, no letters
        QCOMPARE(w->EDvalor->text(), QString("1"));
        QCOMPARE(script.beeps(), 2);

        // 5 March of the current year, written as dd/MM/yy into the date field.
        const QDate day(QDate::currentDate().year(), 3, 5);
        fill(w, "BANCO", "100,00", day.toString("dd/MM/yy"));
        // Answers yes ahead of time to the kAsk confirmation that btnovo raises.
        script.answer(true);
        click(w->btnovo);
        QCOMPARE(script.errors(), QStringList());
        QCOMPARE(script.questions(), QStringList{kAsk});
        QCOMPARE(script.messages(), QStringList{kDone});

        const QList<QVariantMap> rows = ledger();
        QCOMPARE(rows.size(), 2);
        const QVariantMap out = rows[0], in = rows[1];
        // The outgoing leg is written first, so its key is lower; only the incoming leg points
        // back to it.
        QVERIFY(out["ID_CAIXA"].toInt() < in["ID_CAIXA"].toInt());
        // Pairs each leg with its expected values: the outgoing leg has no ID_CAIXA2, while the
        // incoming leg's ID_CAIXA2 is the outgoing leg's ID_CAIXA.
        struct Expect {
            const QVariantMap &row;
            QString conta;
            double entrada, saida;
            QString historico;
            QVariant idCaixa2;
        };
        for (const Expect &e : {Expect{out, "CARTEIRA", 0, 100, "TRANSFERÊNCIA para conta BANCO", QVariant()},
                                Expect{in, "BANCO", 100, 0, "TRANSFERÊNCIA da conta CARTEIRA", out["ID_CAIXA"]}}) {
            QCOMPARE(e.row["CONTA"].toString(), e.conta);
            QCOMPARE(e.row["ENTRADA"].toDouble(), e.entrada);
            QCOMPARE(e.row["SAIDA"].toDouble(), e.saida);
            QCOMPARE(e.row["HISTORICO"].toString(), e.historico);
            QCOMPARE(e.row["ID_CAIXA2"], e.idCaixa2);
            QCOMPARE(e.row["DATACAIXA"].toDate(), day);
            QCOMPARE(e.row["TIPOLANCAMENTO"].toString(), QString("T"));
            QCOMPARE(e.row["PAGAMENTO"].toString(), QString("S"));
            QCOMPARE(e.row["PLANODECONTAS"].toString(), kPlano);
            QCOMPARE(e.row["PLANODECONTAS2"].toString(), kPlano);
            // 7 is the code given to loginAs above, stamped on both legs.
            QCOMPARE(e.row["CODIGOEMPRESA"].toInt(), 7);
            QVERIFY(e.row["CONTACAIXA"].isNull());
            QVERIFY(e.row["NOME"].isNull());
        }

        // After the transfer: value emptied, target list closed, source kept.
        QCOMPARE(w->EDvalor->text(), QString());
        // With contas2 closed, the target combo has nothing to show, which is why its text is
        // empty on the next line.
        QVERIFY(!DataModule1->contas2->active());
        QCOMPARE(w->DBcontaentrada->displayText(), QString());
        QCOMPARE(w->DBcontasaida->displayText(), QString("CARTEIRA"));
        QCOMPARE(DataModule1->contasCONTA->asString(), QString("CARTEIRA"));

        // At once again: the empty value stops at its conversion, nothing is written.
        script.clear();
        click(w->btnovo);
        // The conversion error comes before the confirmation, so no question is asked and the
        // ledger keeps its two rows.
        QCOMPARE(script.errors().size(), 1);
        QVERIFY(script.questions().isEmpty());
        QCOMPARE(ledger().size(), 2);

        // The next transfer starts from the same source: leaving it offers the other account.
        w->DBcontasaida->setFocus();
        // Deferred focus work is flushed first so that moving focus on really leaves the source
        // combo; leaving it reopens the target list without the source.
        forms::flushDeferred();
        w->moveFocusNext();
        QCOMPARE(DataModule1->contasCONTA->asString(), QString("CARTEIRA"));
        QCOMPARE(offered(w->DBcontaentrada), QStringList{"BANCO"});

        // Shown again, the target list is offered again.
        w->close();
        showWindow(w);
        QCOMPARE(offered(w->DBcontaentrada), QStringList{"BANCO"});
    }

    void refusedTransfers_data()
    {
        const QStringList noValue{QStringLiteral("O valor da Transferência deve ser maior que zero")};
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QString>("source"); // chosen after the target when not empty
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("messages");
        // With a single account the refusal shows both kRefused messages in order, even when the
        // value is zero, so the account check comes before the value check.
        QTest::newRow("single account") << QStringList{"CARTEIRA"} << "" << "" << "50,00" << kRefused;
        QTest::newRow("single account, value zero") << QStringList{"CARTEIRA"} << "" << "" << "0,00" << kRefused;
        QTest::newRow("value zero") << QStringList{"CARTEIRA", "BANCO"} << "" << "BANCO" << "0,00" << noValue;
        QTest::newRow("value 0 without cents") << QStringList{"CARTEIRA", "BANCO"} << "" << "BANCO" << "0" << noValue;
        QTest::newRow("no target chosen") << QStringList{"CARTEIRA", "BANCO"} << "" << "" << "50,00" << kRefused;
        // Picking BANCO as the source after it was the target takes it out of the target list,
        // leaving no target chosen.
        QTest::newRow("target became the source")
            << QStringList{"CARTEIRA", "BANCO"} << "BANCO" << "BANCO" << "50,00" << kRefused;
    }
    void refusedTransfers()
    {
        QFETCH(QStringList, accounts);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, value);
        QFETCH(QStringList, messages);
        for (int i = 0; i < accounts.size(); ++i)
            addAccount(i + 1, accounts[i]);
        TFRlancartransfe *w = openTransfer();
        fill(w, target, value, "05/03/26");
        if (!source.isEmpty()) {
            QVERIFY(pick(w->DBcontasaida, source));
            QVERIFY(!offered(w->DBcontaentrada).contains(source));
        }
        // With one account, the target list excludes the only account and is empty.
        if (accounts.size() == 1)
            QCOMPARE(w->DBcontaentrada->count(), 0);
        const QString target0 = w->DBcontaentrada->displayText();
        ScopedDialogScript script;
        script.answer(true);
        click(w->btnovo);
        QCOMPARE(script.messages(), messages);
        QVERIFY(script.questions().isEmpty());
        // The prepared yes answer stays unused because every refusal comes before the confirmation
        // question.
        QCOMPARE(script.unusedScript(), 1);
        QVERIFY(ledger().isEmpty());
        // The choices stay, for the value to be typed again.
        QCOMPARE(w->DBcontaentrada->displayText(), target0);
        QCOMPARE(w->EDvalor->text(), value);
    }

    // The rows come from the shared amountRows fixture: what is typed, the expected refusal text
    // (empty when accepted) and the amount expected in the ledger.
    void amountsAreReadAsTheAmountFieldsReadThem_data() { amountRows(); }
    void amountsAreReadAsTheAmountFieldsReadThem()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(double, amount);
        addAccount(1, "CARTEIRA");
        addAccount(2, "BANCO");
        TFRlancartransfe *w = openTransfer();
        fill(w, "BANCO", typed, "05/03/26");
        QCOMPARE(w->EDvalor->text(), typed);
        ScopedDialogScript script;
        script.answer(true);
        click(w->btnovo);
        // A refused amount must produce exactly one error that contains the expected text, ask
        // nothing and write nothing.
        if (!refusal.isEmpty()) {
            QCOMPARE(script.errors().size(), 1);
            QVERIFY2(script.errors().first().contains(refusal), qPrintable(script.errors().first()));
            QVERIFY(script.questions().isEmpty());
            QVERIFY(ledger().isEmpty());
            QCOMPARE(w->EDvalor->text(), typed); // left to be corrected
            return;
        }
        QCOMPARE(script.errors(), QStringList());
        QCOMPARE(script.messages(), QStringList{kDone});
        const QList<QVariantMap> rows = ledger();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]["SAIDA"].toDouble(), amount);
        QCOMPARE(rows[1]["ENTRADA"].toDouble(), amount);
        // The month totals add exactly what the legs hold.
        QCOMPARE(monthTotal("CARTEIRA", "SAIDA").toDouble(), amount);
        QCOMPARE(monthTotal("BANCO", "ENTRADA").toDouble(), amount);
    }

    void answeringNoOrABadDateWritesNothing_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("errors");
        QTest::newRow("no") << false << "05/03/26" << 0;
        // A blank masked date passes the confirmation and then fails with one error, so the date
        // is checked only after the question is answered.
        QTest::newRow("bad date") << true << "  /  /  " << 1;
    }
    void answeringNoOrABadDateWritesNothing()
    {
        QFETCH(bool, yes);
        QFETCH(QString, date);
        QFETCH(int, errors);
        addAccount(1, "CARTEIRA");
        addAccount(2, "BANCO");
        TFRlancartransfe *w = openTransfer();
        fill(w, "BANCO", "10", date);
        ScopedDialogScript script;
        script.answer(yes);
        click(w->btnovo);
        QCOMPARE(script.questions(), QStringList{kAsk});
        QCOMPARE(script.errors().size(), errors);
        QVERIFY(script.messages().isEmpty());
        QVERIFY(ledger().isEmpty());
        // The ledger dataset must be back in Browse, with no insert left pending.
        QCOMPARE(DataModule1->caixa->state(), db::DatasetState::Browse);
    }

    void refusedIncomingLegLeavesTheLedgerAsItWas()
    {
        addAccount(1, "CARTEIRA");
        addAccount(2, "BANCO");
        // Legs 10 and 11 are an earlier transfer already in the ledger; they must survive the
        // refused one untouched.
        addLeg(10, "CARTEIRA", 0, 40, QDate::currentDate(), {});
        addLeg(11, "BANCO", 40, 0, QDate::currentDate(), 10);
        // The trigger refuses only rows whose history starts like an incoming leg, so the outgoing
        // leg is accepted and the incoming one fails; the ledger must still end as it was before.
        refuseLedgerRows("NEW.HISTORICO STARTING WITH 'TRANSFERÊNCIA da conta'");
        const QList<QVariantMap> before = ledger();
        TFRlancartransfe *w = openTransfer();
        // Fixes the dataset cursor before recording which rows it holds, so the comparison after
        // the refusal starts from a known position.
        DataModule1->caixa->first();
        const QList<int> heldBefore = heldIds();

        fill(w, "BANCO", "100,00", "05/03/26");
        ScopedDialogScript script;
        script.answer(true);
        click(w->btnovo);
        QCOMPARE(script.errors().size(), 1);
        QVERIFY(script.errors().first().contains("gravação recusada pelo teste"));
        QVERIFY(script.messages().isEmpty());
        QCOMPARE(ledger(), before);
        QCOMPARE(DataModule1->caixa->state(), db::DatasetState::Browse);
        QCOMPARE(heldIds(), heldBefore);
        // The window stays as it was: the same transfer can be tried again.
        QCOMPARE(w->EDvalor->text(), QString("100,00"));
    }

    void listShowsTheMonthAndDeletesPairs_data()
    {
        QTest::addColumn<bool>("fromIncomingLeg");
        QTest::newRow("incoming leg selected") << true;
        QTest::newRow("outgoing leg selected") << false;
    }
    void listShowsTheMonthAndDeletesPairs()
    {
        QFETCH(bool, fromIncomingLeg);
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        // The month's last day is first plus daysInMonth minus one; for April that is 1 + 29,
        // which gives 30 April.
        const QDate last = first.addDays(today.daysInMonth() - 1);
        addLeg(20, "CARTEIRA", 0, 100, last);
        addLeg(21, "BANCO", 100, 0, last, 20);
        addLeg(22, "BANCO", 0, 30, first);
        addLeg(23, "CARTEIRA", 30, 0, first, 22);
        addLeg(24, "CARTEIRA", 0, 5, first.addDays(-1)); // last month
        addLeg(25, "BANCO", 5, 0, first.addDays(-1), 24);
        addLeg(26, "CARTEIRA", 0, 6, last.addDays(1)); // next month
        addLeg(27, "BANCO", 6, 0, last.addDays(1), 26);
        // A non-transfer revenue on the first day must stay out of the list and survive the pair
        // deletion.
        Ledger revenue{28};
        revenue.entrada = 70;
        revenue.data = first;
        addLedger(revenue);

        TFRconsultatransfe *list = FRconsultatransfe;
        showWindow(list);
        QCOMPARE(list->medtini->date(), first);
        QCOMPARE(list->medtfim->date(), last);
        // The list opens on the current month: only pairs 20/21 and 22/23 fall inside it, while
        // 24/25 and 26/27 are one day outside either end.
        QCOMPARE(heldIds(), (QList<int>{20, 21, 22, 23}));
        QCOMPARE(list->DBGrid1->model()->rowCount(), 4);
        QCOMPARE(list->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString("Nr.Lanç."));

        // Either leg may be selected; deleting from it must remove both 20 and 21.
        QVERIFY(DataModule1->caixa->locate("ID_CAIXA", fromIncomingLeg ? 21 : 20));
        ScopedDialogScript script;
        script.answer(true);
        click(list->Panel3);
        QCOMPARE(script.questions(), QStringList{"Deseja excluir a Transferência?"});
        QCOMPARE(script.messages(), QStringList{"Transferência Excluída"});
        // What is left of the transfers, listed in descending key order: every pair except 20/21.
        // Revenue 28 stays, as the next line checks.
        QCOMPARE(dbIds("TIPOLANCAMENTO = 'T'"), (QList<int>{27, 26, 25, 24, 23, 22}));
        QCOMPARE(dbIds("ID_CAIXA = 28"), QList<int>{28});
        QCOMPARE(heldIds(), (QList<int>{22, 23}));

        // "Não" keeps the pair.
        script.clear();
        // Answering no to the delete question must leave all six transfer rows in place.
        script.answer(false);
        click(list->Panel3);
        QCOMPARE(dbIds("TIPOLANCAMENTO = 'T'").size(), 6);

        // Another period, chosen by hand.
        list->medtini->setText(systext::dateToStr(first.addDays(-1)));
        list->medtfim->setText(systext::dateToStr(first.addDays(-1)));
        click(list->BTselecionar);
        QCOMPARE(heldIds(), (QList<int>{24, 25}));
    }

    // The transfer window's btcancelar opens the list modally. The current month holds no
    // transfers, so Panel3 asks nothing and no message is shown.
    void listOpensFromTheTransferWindowAndOnEmptyDeletesNothing()
    {
        addAccount(1, "CARTEIRA");
        TFRlancartransfe *w = openTransfer();
        ScopedDialogScript script;
        script.drive([&](QDialog *d) {
            QCOMPARE(d, static_cast<QDialog *>(FRconsultatransfe));
            click(FRconsultatransfe->Panel3); // empty month: nothing asked
            d->close();
        });
        click(w->btcancelar);
        QVERIFY(script.problems().isEmpty());
        QVERIFY(script.questions().isEmpty());
        QVERIFY(script.messages().isEmpty());
    }

    // The account list is shared by every window that lists accounts. After a transfer into
    // the second account, the windows that are not showing (the posting windows, whose
    // combos follow the ledger row just written) leave it alone: the accounts register
    // opens on the lowest code.
    void accountsRegisterOpensOnTheLowestCodeAfterATransfer()
    {
        addAccount(1, "BANCO");
        addAccount(2, "CAIXA");
        ScopedDialogScript script;
        script.answer(true);
        // The transfer is done inside the modal window opened from the main window, then the
        // window is closed so the main-window click returns.
        script.drive([&](QDialog *d) {
            TFRlancartransfe *w = FRlancartransfe;
            QCOMPARE(w->DBcontasaida->displayText(), QString("BANCO"));
            fill(w, "CAIXA", "50,00", QDate::currentDate().toString("dd/MM/yy"));
            click(w->btnovo);
            d->close();
        });
        FRprincipal->BTfinanceiro8Click();
        QCOMPARE(script.messages(), QStringList{kDone});
        QCOMPARE(ledger().size(), 2);

        QStringList shown;
        script.drive([&](QDialog *d) {
            shown << FRcadastroconta->DBcodigoconta->text() + " " + FRcadastroconta->DBnomeconta->text();
            d->close();
        });
        // The accounts register is opened the same way; the callback records the code and name it
        // shows first, which must be account 1 even though the last transfer went into account 2.
        FRprincipal->BTcadastro3Click();
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(shown, QStringList{"1 BANCO"});
    }
};

QTEST_MAIN(TestTransfers)
#include "tst_transfers.moc"
