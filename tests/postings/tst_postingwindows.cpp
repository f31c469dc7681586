// The four posting windows, driven as a user would: one table of cases for what they share,
// checked against the rows the database file ends up holding.
#include "app/startup.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dblookupcombo.h"
#include "postingfixtures.h"
#include "registers/uncadastrorapido.h"
#include "testdb.h"

#include <QAbstractItemView>

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

// The message shown for a zero or negative value in each of the four windows.
const QString kZero = QStringLiteral("Valor a Receber tem que ser maior que ZERO !!!");

// The four columns every table in this file starts with.
void addKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("valueField");
    QTest::addColumn<QString>("otherField");
    QTest::addColumn<QString>("pagamento");
}

// The members of the family, as the user knows them.
const struct {
    // `value` is the column the window writes the amount to, and `other` the one it must leave at
    // 0. `pag` is the PAGAMENTO flag: "S" for receita and despesa, "N" for receber and pagar.
    const char *kind, *value, *other, *pag;
} kKinds[] = {{"receita", "ENTRADA", "SAIDA", "S"},
              {"despesa", "SAIDA", "ENTRADA", "S"},
              {"receber", "ENTRADA", "SAIDA", "N"},
              {"pagar", "SAIDA", "ENTRADA", "N"}};

// Adds one row per kind, named after the kind, or "kind suffix" when a suffix is given.
void kindRows(const char *suffix = nullptr)
{
    for (const auto &k : kKinds)
        QTest::newRow(suffix ? qPrintable(QStringLiteral("%1 %2").arg(k.kind, suffix)) : k.kind)
            << k.kind << k.value << k.other << k.pag;
}

// Edit mode: SALVAR and CANCELAR shown, NOVO hidden, value and date fields enabled.
bool inEditMode(PostingWindow *w)
{
    return !w->btsalvar->isHidden() && !w->btcancelar->isHidden() && w->btnovo->isHidden()
        && w->valueEdit()->isEnabled() && w->DBdata->isEnabled();
}

// Browse mode is the opposite, with ALTERAR and the window's extra button also shown.
bool inBrowseMode(PostingWindow *w)
{
    return w->btsalvar->isHidden() && w->btcancelar->isHidden() && !w->btnovo->isHidden()
        && !w->btalterar->isHidden() && !w->extraButton()->isHidden() && !w->valueEdit()->isEnabled()
        && !w->DBdata->isEnabled();
}

db::DatasetState caixaState() { return DataModule1->caixa->state(); }

} // namespace

class TestPostingWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void valueRulesAtSave_data()
    {
        addKinds();
        // A null string means nothing is typed, so "0,00" stays. An empty string clears the field,
        // which gives a different message.
        QTest::addColumn<QString>("typed"); // null: value left untouched
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("refused"); // the field refuses the text: an error, not a message
        QTest::addColumn<double>("saved"); // 0: nothing saved
        for (const auto &k : kKinds) {
            auto row = [&](const char *name, const QString &typed, const QString &message, bool refused,
                           double saved) {
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(k.kind, name)))
                    << k.kind << k.value << k.other << k.pag << typed << message << refused << saved;
            };
            // Zero, empty and negative values give a message and save nothing. Texts the field
            // refuses give an error instead, including "12x", amounts too large and a third
            // decimal place. "150,5" is saved while the focus is still on the field.
            row("untouched zero", QString(), kZero, false, 0);
            row("emptied", QStringLiteral(""), QStringLiteral("Digite algum valor"), false, 0);
            row("negative", QStringLiteral("-5"), kZero, false, 0);
            row("not a number", QStringLiteral("12x"), QString(), true, 0);
            row("typed, saved without leaving", QStringLiteral("150,5"), QString(), false, 150.5);
            row("largest amount", QStringLiteral("999999999999,99"), QString(), false, 999999999999.99);
            row("cents a double cannot hold", QStringLiteral("1000000000000000,01"), QString(), true, 0);
            row("beyond any integer", QStringLiteral("99999999999999999999"), QString(), true, 0);
            row("a tenth of a cent", QStringLiteral("0,001"), QString(), true, 0);
        }
    }
    void valueRulesAtSave()
    {
        QFETCH(QString, kind);
        QFETCH(QString, valueField);
        QFETCH(QString, otherField);
        QFETCH(QString, pagamento);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, refused);
        QFETCH(double, saved);
        // The logged-in user belongs to another company: postings here take company 1 all the same.
        DataModule1->Datamodule1.execute("UPDATE USUARIO SET CODIGOEMPRESA = 7");
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        showWindow(w);
        click(w->btnovo);
        QVERIFY(inEditMode(w));
        // NOVO puts the focus on the date, with the value at "0,00".
        QCOMPARE(QApplication::focusWidget(), w->DBdata);
        QCOMPARE(w->valueEdit()->text(), QString("0,00"));
        if (!typed.isNull())
            typeInto(w->valueEdit(), typed);
        click(w->btsalvar);

        QCOMPARE(script.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(script.errors().size(), refused ? 1 : 0);
        if (refused) // the focus stays on the text the field refused
            QCOMPARE(QApplication::focusWidget(), w->valueEdit());
        const QList<QVariantMap> rows = dbRows();
        // `saved` 0 means nothing reached the database. The dataset stays in Insert and the window
        // in edit mode, so the user can correct the value and save.
        if (saved == 0) {
            QVERIFY(rows.isEmpty());
            QCOMPARE(caixaState(), db::DatasetState::Insert);
            QVERIFY(inEditMode(w));
            return;
        }
        QCOMPARE(rows.size(), 1);
        const QVariantMap &r = rows.first();
        QCOMPARE(r[valueField].toDouble(), saved);
        QCOMPARE(r[otherField].toDouble(), 0.0);
        QCOMPARE(r["PAGAMENTO"].toString(), pagamento);
        QCOMPARE(r["TIPOLANCAMENTO"].toString(), QString("C"));
        QCOMPARE(r["CODIGOEMPRESA"].toInt(), 1);
        QCOMPARE(r["DATACAIXA"].toDate(), QDate::currentDate());
        // No account was picked, so CONTA stays null.
        QVERIFY(r["CONTA"].isNull());
        QVERIFY(r["ID_CAIXA"].toInt() > 0);
        // The window shows the ID the new row got in the database.
        QCOMPARE(w->DBid->text(), r["ID_CAIXA"].toString());
        QCOMPARE(caixaState(), db::DatasetState::Browse);
        QVERIFY(inBrowseMode(w));
    }

    void changeForcesOtherMoneyFieldToZero_data()
    {
        addKinds();
        kindRows();
    }
    void changeForcesOtherMoneyFieldToZero()
    {
        QFETCH(QString, kind);
        QFETCH(QString, valueField);
        QFETCH(QString, otherField);
        // The ternary gives a reference to the chosen member, so 30 lands in the column this kind
        // must keep at 0. Saving the change must put it back to 0.
        Ledger r = ledgerOf(kind, 40, 100);
        (otherField == "ENTRADA" ? r.entrada : r.saida) = 30; // an odd row from elsewhere
        addLedger(r);
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        showWindow(w);
        QCOMPARE(w->DBid->text(), QString("40"));
        click(w->btalterar);
        QVERIFY(inEditMode(w));
        typeInto(w->DBhistorico, QStringLiteral("ajuste ação"));
        typeInto(w->valueEdit(), QStringLiteral("120"));
        click(w->btsalvar);
        // The save shows no message, error or question.
        QVERIFY(script.events().isEmpty());
        const QVariantMap saved = dbRow(40);
        QCOMPARE(saved[valueField].toDouble(), 120.0);
        QCOMPARE(saved[otherField].toDouble(), 0.0);
        QCOMPARE(saved["HISTORICO"].toString(), QString("AJUSTE AÇÃO"));
        QCOMPARE(dbRows().size(), 1);
        QVERIFY(inBrowseMode(w));
    }

    // A posting saved and then changed in the same showing keeps its ID, by which the day's
    // open items are ordered.
    void changeAfterSaveInOneShowingKeepsId_data()
    {
        addKinds();
        kindRows();
    }
    void changeAfterSaveInOneShowingKeepsId()
    {
        QFETCH(QString, kind);
        QFETCH(QString, valueField);
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        showWindow(w);
        click(w->btnovo);
        typeInto(w->valueEdit(), "10");
        click(w->btsalvar);
        // The ID the window shows after the first save is the row's ID. The second save must leave
        // the ID column as it is.
        const int id = w->DBid->text().toInt();
        QCOMPARE(dbRow(id)["ID"].toInt(), id);
        click(w->btalterar);
        typeInto(w->valueEdit(), "12");
        click(w->btsalvar);
        QVERIFY(script.events().isEmpty());
        const QVariantMap r = dbRow(id);
        QCOMPARE(r[valueField].toDouble(), 12.0);
        QCOMPARE(r["ID"].toInt(), id);
    }

    void cancelShowsNewestPosting_data()
    {
        addKinds();
        kindRows();
    }
    void cancelShowsNewestPosting()
    {
        QFETCH(QString, kind);
        // Three postings whose values equal their IDs.
        for (int id : {10, 20, 30})
            addLedger(ledgerOf(kind, id, id));
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        showWindow(w);
        // The list runs newest first (30, 20, 10), so row 2 is ID 10. Cancelling an edit of it
        // returns to the newest, 30, not to the row that was being edited.
        DataModule1->caixa->moveTo(2); // the third posting of the list, as a query would leave it
        QCOMPARE(w->DBid->text(), QString("10"));
        click(w->btalterar);
        typeInto(w->DBhistorico, QStringLiteral("NAO GRAVAR"));
        typeInto(w->valueEdit(), QStringLiteral("999"));
        click(w->btcancelar);
        QCOMPARE(w->DBid->text(), QString("30"));
        QCOMPARE(caixaState(), db::DatasetState::Browse);
        QVERIFY(inBrowseMode(w));
        // The cancelled history and the value 999 were never stored.
        QVERIFY(dbRow(10)["HISTORICO"].isNull());
        QCOMPARE(dbRows("ENTRADA = 999 OR SAIDA = 999").size(), 0);
    }

    void deleteAsksFirst_data()
    {
        addKinds();
        QTest::addColumn<bool>("yes");
        for (const auto &k : kKinds) {
            QTest::newRow(qPrintable(QStringLiteral("%1 Sim").arg(k.kind))) << k.kind << k.value << k.other << k.pag << true;
            QTest::newRow(qPrintable(QStringLiteral("%1 Não").arg(k.kind))) << k.kind << k.value << k.other << k.pag << false;
        }
    }
    void deleteAsksFirst()
    {
        QFETCH(QString, kind);
        QFETCH(bool, yes);
        addLedger(ledgerOf(kind, 1, 5));
        addLedger(ledgerOf(kind, 2, 6));
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        // Sets the reply to the confirmation question before it is asked.
        script.answer(yes);
        showWindow(w);
        click(w->btexcluir);
        QCOMPARE(script.questions(), QStringList{"Deseja excluir o Lançamento?"});
        QVERIFY(script.messages().isEmpty());
        // The newest posting, 2, is current when the window opens. "Yes" deletes it and moves to
        // 1; "No" keeps both, newest first.
        QCOMPARE(dbIds(QString()), yes ? QList<int>({1}) : QList<int>({2, 1}));
        QCOMPARE(w->DBid->text(), yes ? QString("1") : QString("2"));
        QVERIFY(inBrowseMode(w));
    }

    void emptyListLeavesOnlyNew_data()
    {
        addKinds();
        kindRows();
    }
    void emptyListLeavesOnlyNew()
    {
        QFETCH(QString, kind);
        // Rows of the other kinds are not this window's list.
        for (const auto &k : kKinds)
            if (kind != k.kind)
                addLedger(ledgerOf(k.kind, 100 + int(&k - kKinds), 50));
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        showWindow(w);
        // With an empty list, ALTERAR, EXCLUIR and the extra button do nothing: no events, still
        // in browse mode.
        QCOMPARE(w->DBid->text(), QString());
        click(w->btalterar);
        click(w->btexcluir);
        click(w->extraButton());
        QVERIFY(script.events().isEmpty());
        QVERIFY(inBrowseMode(w));
        QCOMPARE(caixaState(), db::DatasetState::Browse);
        QCOMPARE(dbRows().size(), 3);
    }

    void subPlansFollowThePlan_data()
    {
        addKinds();
        kindRows();
    }
    void subPlansFollowThePlan()
    {
        QFETCH(QString, kind);
        addPlan(1, "RECEITAS", {"VENDAS", "SERVIÇOS"});
        addPlan(2, "DESPESAS", {"ALUGUEL", "ÁGUA", "LUZ"});
        Ledger r = ledgerOf(kind, 3, 10);
        r.plano = "RECEITAS";
        r.subplano = "VENDAS";
        addLedger(r);
        auto subPlans = [] {
            QStringList names;
            db::Dataset *ds = DataModule1->planodecontas2;
            for (int i = 0; i < ds->recordCount(); ++i)
                names << ds->valueAt(i, DataModule1->planodecontas2PLANODECONTAS2).toString();
            return names;
        };
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        showWindow(w);
        // The posting's plan, not the first one by name.
        QCOMPARE(subPlans(), (QStringList{"SERVIÇOS", "VENDAS"}));
        QCOMPARE(w->DBsubplan->displayText(), QString("VENDAS"));

        click(w->btnovo);
        // With no plan chosen yet, focusing the sub-plan field loads the sub-plans of the plan
        // first by name, DESPESAS. The sorting sets Á beside A, so ÁGUA comes before ALUGUEL.
        w->DBsubplan->setFocus(Qt::MouseFocusReason); // no plan yet: the first plan's sub-plans
        forms::flushDeferred();
        QCOMPARE(subPlans(), (QStringList{"ÁGUA", "ALUGUEL", "LUZ"})); // by name, Á beside A

        QVERIFY(pick(w->DBplancon, "RECEITAS"));
        QCOMPARE(subPlans(), (QStringList{"SERVIÇOS", "VENDAS"}));
        QVERIFY(pick(w->DBsubplan, "SERVIÇOS"));
        typeInto(w->valueEdit(), "10");
        click(w->btsalvar);
        QVERIFY(script.events().isEmpty());
        const QVariantMap saved = dbRows().first();
        QCOMPARE(saved["PLANODECONTAS"].toString(), QString("RECEITAS"));
        QCOMPARE(saved["PLANODECONTAS2"].toString(), QString("SERVIÇOS"));
    }

    // The sub-plan list opened by a click after the plan changed is laid out for the new
    // plan's rows: every one of them in view.
    void subPlanPopupOpensOnTheNewPlansRows()
    {
        addPlan(1, "RECEITAS DE VENDAS", {"BALCÃO"});
        addPlan(2, "OUTRAS RECEITAS", {"JUROS", "ALUGUÉIS"});
        PostingWindow *w = postingWindow("receita");
        ScopedDialogScript script;
        showWindow(w);
        click(w->btnovo);
        QVERIFY(pick(w->DBplancon, "RECEITAS DE VENDAS"));
        QVERIFY(pick(w->DBsubplan, "BALCÃO"));
        QVERIFY(pick(w->DBplancon, "OUTRAS RECEITAS"));
        // Clicks the sub-plan field right after the plan changes, then records which items lie
        // wholly inside the popup's viewport.
        QTest::mouseClick(w->DBsubplan, Qt::LeftButton);
        QAbstractItemView *view = w->DBsubplan->view();
        QVERIFY(view->isVisible());
        QStringList inView;
        for (int i = 0; i < w->DBsubplan->count(); ++i) {
            const QRect r = view->visualRect(view->model()->index(i, 0));
            if (r.top() >= 0 && r.bottom() <= view->viewport()->rect().bottom())
                inView << w->DBsubplan->itemText(i);
        }
        w->DBsubplan->hidePopup();
        forms::flushDeferred();
        // Both items of the new plan are fully in view, sorted by name.
        QCOMPARE(inView, (QStringList{"ALUGUÉIS", "JUROS"}));
        QVERIFY(script.problems().isEmpty());
    }

    // A sub-plan chosen under one plan is dropped when the plan changes to one without it, so
    // what is saved is what the window shows; one the new plan also has is kept.
    void changingThePlanDropsASubPlanItDoesNotHave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("changing"); // ALTERAR of a stored posting instead of NOVO
        QTest::addColumn<QString>("newPlan");
        QTest::addColumn<QString>("kept");
        QTest::newRow("new posting, plan without it") << "receita" << false << "PLANO C" << "";
        QTest::newRow("new posting, plan that has it too") << "pagar" << false << "PLANO B" << "B2";
        QTest::newRow("changed posting, plan without it") << "despesa" << true << "PLANO C" << "";
    }
    void changingThePlanDropsASubPlanItDoesNotHave()
    {
        QFETCH(QString, kind);
        QFETCH(bool, changing);
        QFETCH(QString, newPlan);
        QFETCH(QString, kept);
        addPlan(1, "PLANO A", {"A1", "B2"});
        addPlan(2, "PLANO B", {"B1", "B2"});
        addPlan(3, "PLANO C", {"C1"});
        Ledger r = ledgerOf(kind, 7, 10);
        r.plano = "PLANO A";
        r.subplano = "B2";
        addLedger(r);
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        showWindow(w);
        // Browsing past postings changes nothing, whatever their plans.
        QCOMPARE(w->DBsubplan->displayText(), QString("B2"));
        QCOMPARE(DataModule1->caixa->state(), db::DatasetState::Browse);
        if (changing) {
            click(w->btalterar);
        } else {
            click(w->btnovo);
            QVERIFY(pick(w->DBplancon, "PLANO A"));
            QVERIFY(pick(w->DBsubplan, "B2"));
            typeInto(w->valueEdit(), "10");
        }
        // PLANO B also has B2, so B2 stays. PLANO C lacks it, so the field empties.
        QVERIFY(pick(w->DBplancon, newPlan));
        QCOMPARE(w->DBsubplan->displayText(), kept);
        click(w->btsalvar);
        QVERIFY(script.events().isEmpty());
        const QVariantMap saved = changing ? dbRow(7) : dbRows().first();
        QCOMPARE(saved["PLANODECONTAS"].toString(), newPlan);
        QCOMPARE(saved["PLANODECONTAS2"].toString(), kept);
        // A dropped sub-plan is stored as NULL, not as an empty string.
        QCOMPARE(saved["PLANODECONTAS2"].isNull(), kept.isEmpty());
    }

    void quickRegisterNameCanBeChosen_data()
    {
        addKinds();
        kindRows();
    }
    void quickRegisterNameCanBeChosen()
    {
        QFETCH(QString, kind);
        // A name already in CADASTRO, so the list is not empty before the new name is added.
        DataModule1->Datamodule1.execute("INSERT INTO CADASTRO (ID_CADASTRO, NOME) VALUES (900, 'ANA')");
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        showWindow(w);
        click(w->btnovo);
        typeInto(w->valueEdit(), "42");
        // This button opens the quick register without a modal run, and the posting stays in
        // Insert meanwhile.
        click(w->BTimprimir);
        QVERIFY(FRcadastrorapido->isVisible());
        QVERIFY(script.texts(ScopedDialogScript::Kind::Modal).isEmpty()); // not waited for
        QCOMPARE(caixaState(), db::DatasetState::Insert);
        // The name is typed in lower case; the list then offers it in upper case.
        typeInto(FRcadastrorapido->DBnome, "zulmira");
        click(FRcadastrorapido->BTbaixar);
        QCOMPARE(script.messages(), QStringList{"Cadastro realizado com Sucesso"});
        QVERIFY(!FRcadastrorapido->isVisible());

        // Makes the posting window active again before picking in it.
        QApplication::setActiveWindow(w);
        QVERIFY(pick(w->DBnome, "ZULMIRA"));
        click(w->btsalvar);
        // The save adds no message to the quick register's one.
        QCOMPARE(script.messages().size(), 1);
        const QList<QVariantMap> rows = dbRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()["NOME"].toString(), QString("ZULMIRA"));
        QCOMPARE(rows.first()[kind == "receita" || kind == "receber" ? "ENTRADA" : "SAIDA"].toDouble(), 42.0);
    }

    void enterOrderAndPlacement_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("order");
        // Receber and pagar have no account field. Each order ends on the kind's value field, then
        // the date.
        const QStringList withAccount{"DBconta", "DBtitulo", "DBnome", "DBplancon", "DBsubplan", "DBhistorico"};
        QStringList noAccount = withAccount;
        noAccount.removeFirst();
        QTest::newRow("receita") << "receita" << (withAccount + QStringList{"DBentrada", "DBdata"});
        QTest::newRow("despesa") << "despesa" << (withAccount + QStringList{"DBsaida", "DBdata"});
        QTest::newRow("receber") << "receber" << (noAccount + QStringList{"DBentrada", "DBdata"});
        QTest::newRow("pagar") << "pagar" << (noAccount + QStringList{"DBsaida", "DBdata"});
    }
    void enterOrderAndPlacement()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, order);
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        showWindow(w);
        // Every posting window opens at the same fixed position.
        QCOMPARE(w->pos(), QPoint(260, 90));
        click(w->btnovo);
        QStringList visited;
        // Presses Enter once per expected field and records where the focus lands each time.
        // flushDeferred lets the queued focus move happen first.
        for (int i = 0; i < order.size(); ++i) {
            typing::pressEnter(QApplication::focusWidget());
            forms::flushDeferred();
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order);
        QVERIFY(script.events().isEmpty());
        // Enter never saves, even on the last field.
        QCOMPARE(caixaState(), db::DatasetState::Insert); // Enter never pressed "SALVAR"
    }

    void refusedWriteKeepsEditMode_data()
    {
        addKinds();
        kindRows();
    }
    void refusedWriteKeepsEditMode()
    {
        QFETCH(QString, kind);
        QFETCH(QString, valueField);
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        showWindow(w);
        click(w->btnovo);
        // Clearing the required date makes the database refuse the write with a single error.
        typeInto(w->DBdata, QString()); // the date, which the database requires, cleared
        typeInto(w->DBhistorico, "conta de luz");
        typeInto(w->valueEdit(), "75,25");
        click(w->btsalvar);
        QCOMPARE(script.errors(), QStringList{"O campo DATACAIXA (tabela CAIXA) é obrigatório e está vazio: "
                                              "preencha-o antes de salvar."});
        QVERIFY(script.messages().isEmpty());
        QVERIFY(dbRows().isEmpty());
        QCOMPARE(caixaState(), db::DatasetState::Insert);
        QVERIFY(inEditMode(w));
        // The refused write keeps what was typed in the dataset and the fields, so the user only
        // has to fix the date.
        QCOMPARE(DataModule1->caixa->fieldByName(valueField)->asFloat(), 75.25);
        QCOMPARE(w->DBhistorico->text(), QString("CONTA DE LUZ"));

        // A date in the current year, typed as six digits with no separators.
        const QDate due(QDate::currentDate().year(), 3, 15);
        typeInto(w->DBdata, due.toString("ddMMyy"));
        click(w->btsalvar);
        // The second save adds no further error.
        QCOMPARE(script.errors().size(), 1);
        const QList<QVariantMap> rows = dbRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()["DATACAIXA"].toDate(), due);
        QCOMPARE(rows.first()[valueField].toDouble(), 75.25);
        QCOMPARE(rows.first()["HISTORICO"].toString(), QString("CONTA DE LUZ"));
        QVERIFY(inBrowseMode(w));
    }

    void closingDropsPendingPosting_data()
    {
        addKinds();
        QTest::addColumn<bool>("change"); // ALTERAR instead of NOVO
        for (const auto &k : kKinds) {
            QTest::newRow(qPrintable(QStringLiteral("%1 NOVO").arg(k.kind))) << k.kind << k.value << k.other << k.pag << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 ALTERAR").arg(k.kind))) << k.kind << k.value << k.other << k.pag << true;
        }
    }
    void closingDropsPendingPosting()
    {
        QFETCH(QString, kind);
        QFETCH(QString, valueField);
        QFETCH(bool, change);
        addLedger(ledgerOf(kind, 5, 60));
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        showWindow(w);
        // Opens an edit with NOVO or ALTERAR and leaves it unsaved when closing. Closing drops it
        // and returns the dataset to Browse.
        click(change ? w->btalterar : w->btnovo);
        typeInto(w->DBhistorico, "PENDENTE");
        typeInto(w->valueEdit(), "33"); // still being typed
        click(w->BTfechar);
        QVERIFY(!w->isVisible());
        QCOMPARE(caixaState(), db::DatasetState::Browse);

        // Another window writing through the shared ledger dataset next writes only its own row.
        db::Dataset *ds = DataModule1->caixa;
        // Another window posts a type 'T' row through the same dataset. None of the dropped edit
        // must go with it: no "PENDENTE", no 33, row 5 still at 60, and only rows 5 and the new
        // one in the table.
        ds->insert();
        DataModule1->caixaDATACAIXA->setAsDate(QDate::currentDate());
        DataModule1->caixaCODIGOEMPRESA->setAsInteger(1);
        DataModule1->caixaPAGAMENTO->setAsString("S");
        DataModule1->caixaTIPOLANCAMENTO->setAsString("T");
        ds->post();
        QCOMPARE(dbRows("HISTORICO = 'PENDENTE'").size(), 0);
        QCOMPARE(dbRows(valueField + " = 33").size(), 0);
        QCOMPARE(dbRow(5)[valueField].toDouble(), 60.0);
        QCOMPARE(dbRows().size(), 2);

        // Showing the window again opens it in browse mode on its own row 5, not on the 'T' row.
        showWindow(w); // back in browse mode, on its own list
        QVERIFY(inBrowseMode(w));
        QCOMPARE(w->DBid->text(), QString("5"));
        QVERIFY(script.events().isEmpty());
    }
};

QTEST_MAIN(TestPostingWindows)
#include "tst_postingwindows.moc"
