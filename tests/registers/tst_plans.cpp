// The chart of accounts: plans and sub-plans under unique names, which sub-plans a plan
// shows, and the rules for deleting either.
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbgrid.h"
#include "forms/edits.h"
#include "registers/uncadastroplano.h"
#include "tst_registerfixtures.h"

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

// Takes the key from the GEN_PLANODECONTAS_ID generator, so each call gets the next key, and
// stores the name exactly as passed; tests therefore pass names in capitals, as the window stores
// them.
void addPlan(const QString &name)
{
    exec(QStringLiteral("INSERT INTO PLANODECONTAS (ID_PLANO1, PLANODECONTAS) "
                        "VALUES (GEN_ID(GEN_PLANODECONTAS_ID, 1), '%1')").arg(name));
}

// Copies the key and the name of the plan row named plan onto the sub-plan, so the sub-plan
// carries both. If no plan has that name, the SELECT returns no row and nothing is inserted.
void addSubPlan(const QString &plan, const QString &name)
{
    exec(QStringLiteral("INSERT INTO PLANODECONTAS2 (ID_PLANO2, ID_PLANO1, PLANODECONTAS, PLANODECONTAS2) "
                        "SELECT GEN_ID(GEN_PLANODECONTAS2_ID, 1), ID_PLANO1, PLANODECONTAS, '%2' "
                        "FROM PLANODECONTAS WHERE PLANODECONTAS = '%1'").arg(plan, name));
}

// Plans, and each plan's sub-plans after a colon: "A:S1,S2".
QStringList chart()
{
    // Builds the chart by plan name, not by key. For example, plans A and B with B's sub-plans
    // added as S2 then S1 give {"A", "B:S1,S2"}.
    QStringList out;
    // Quotes in a plan name are doubled before it goes into the inner query, so a plan such as
    // D'ÁGUA E LUZ still finds its sub-plans.
    for (const QVariantList &p : rows("SELECT PLANODECONTAS FROM PLANODECONTAS ORDER BY PLANODECONTAS")) {
        QStringList subs;
        for (const QVariantList &s :
             rows("SELECT PLANODECONTAS2 FROM PLANODECONTAS2 WHERE PLANODECONTAS = '"
                  + p[0].toString().replace("'", "''") + "' ORDER BY PLANODECONTAS2"))
            subs << s[0].toString();
        // A plan with no sub-plans gets no colon, for example "A". This lets the expected lists
        // tell an empty plan from a plan with sub-plans.
        out << p[0].toString() + (subs.isEmpty() ? QString() : ":" + subs.join(','));
    }
    // Sub-plans whose plan name is no plan's.
    for (const QVariantList &o : rows("SELECT PLANODECONTAS, PLANODECONTAS2 FROM PLANODECONTAS2 s WHERE NOT EXISTS "
                                      "(SELECT 1 FROM PLANODECONTAS p WHERE p.PLANODECONTAS = s.PLANODECONTAS)"))
        out << "orphan " + o[0].toString() + ":" + o[1].toString();
    // Orphans come after every plan. An expected list without "orphan" entries therefore also
    // proves that no sub-plan was left behind by a deleted plan.
    return out;
}

// The first-column texts of the grid's model, top to bottom. The list is empty when the grid has
// no rows.
QStringList column(DBGrid *grid)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, 0).data().toString();
    return out;
}

// Clicks the centre of the row's first cell on the viewport, as a user would. The grid's own click
// handling therefore runs: it moves the current record and refreshes the sub-plan list.
void clickRow(DBGrid *grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
}

} // namespace

// Each test gets a new program and works on the plans window of that program.
class TestPlans : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    // Valid only between init and cleanup, because it points at a window owned by program.
    TFRcadastroplano *w = nullptr;

private slots:
    void init()
    {
        program = std::make_unique<TestProgram>();
        // Must come after the new program is made, so that w is that program's window.
        w = FRcadastroplano;
    }
    void cleanup()
    {
        // Closed while its program still exists; resetting the program first would leave w
        // dangling.
        w->close();
        program.reset();
    }

    void addingAPlan_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("editAfter");
        // The chart that addingAPlan seeds. Rows that add nothing expect it unchanged.
        const QStringList before{"AÇÃO", "ZELO:S1"};
        QTest::newRow("new name") << "vendas" << "Plano de Conta cadastrado"
                                  << QStringList{"AÇÃO", "VENDAS", "ZELO:S1"} << "";
        // On a refusal the edit keeps the name in capitals. Only a successful add clears it.
        QTest::newRow("name taken") << "zelo" << "Este Plano já foi cadastrado" << before << "ZELO";
        // Plain "ACAO" differs from "AÇÃO", so both are stored. The database's ORDER BY puts ACAO
        // first.
        QTest::newRow("accents count") << "acao" << "Plano de Conta cadastrado"
                                       << QStringList{"ACAO", "AÇÃO", "ZELO:S1"} << "";
        QTest::newRow("quote and accents") << "d'água e luz" << "Plano de Conta cadastrado"
                                           << QStringList{"AÇÃO", "D'ÁGUA E LUZ", "ZELO:S1"} << "";
        QTest::newRow("empty") << "" << "Digite o Plano a ser cadastrado" << before << "";
        // Blanks alone count as empty and are left in the edit.
        QTest::newRow("blanks only") << "   " << "Digite o Plano a ser cadastrado" << before << "   ";
    }
    void addingAPlan()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, after);
        QFETCH(QString, editAfter);
        addPlan("ZELO");
        addSubPlan("ZELO", "S1");
        addPlan("AÇÃO");
        ScopedDialogScript script;
        open(w);
        typeInto(w->EDplano, typed);
        w->BTnovoplano->click();
        // Exactly one message for each click.
        QCOMPARE(script.messages(), QStringList{message});
        QCOMPARE(chart(), after);
        QCOMPARE(w->EDplano->text(), editAfter);
        // The success message identifies the cases where a plan was added.
        if (message == "Plano de Conta cadastrado") {
            // The new plan is current, with its (empty) sub-plan list.
            QCOMPARE(DataModule1->planodecontasPLANODECONTAS->asString(), typed.toUpper());
            // The new plan has no sub-plans yet, so the sub-plan grid shows no rows.
            QCOMPARE(column(w->DBGrid1), QStringList());
        }
    }

    void addingASubPlan_data()
    {
        QTest::addColumn<QString>("plan"); // clicked in the plan grid
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("after");
        // Sub-plan names are unique only within a plan: ALUGUEL may go under B although A already
        // has it.
        QTest::newRow("name of another plan's sub-plan")
            << "B" << "aluguel" << "Subplano cadastrado" << QStringList{"A:ALUGUEL", "B:ALUGUEL"};
        QTest::newRow("twice under one plan")
            << "A" << "aluguel" << "Este Subplano já foi cadastrado" << QStringList{"A:ALUGUEL", "B"};
        QTest::newRow("empty") << "B" << "" << "Digite o Subplano a ser cadastrado" << QStringList{"A:ALUGUEL", "B"};
        QTest::newRow("accents and quote")
            << "B" << "tv a cabo d'ouro ção" << "Subplano cadastrado"
            << QStringList{"A:ALUGUEL", "B:TV A CABO D'OURO ÇÃO"};
    }
    void addingASubPlan()
    {
        QFETCH(QString, plan);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, after);
        addPlan("A");
        addPlan("B");
        addSubPlan("A", "ALUGUEL");
        ScopedDialogScript script;
        open(w);
        // Plans A and B are the only rows and are sorted by name, so A is row 0 and B is row 1.
        clickRow(w->DBGrid2, plan == "A" ? 0 : 1);
        // Proves that the click made the plan current before the sub-plan is typed.
        QCOMPARE(DataModule1->planodecontasPLANODECONTAS->asString(), plan);
        typeInto(w->EDplano2, typed);
        w->BTnovoplano2->click();
        QCOMPARE(script.messages(), QStringList{message});
        QCOMPARE(chart(), after);
        // The sub-plan rows carry their plan's key beside its name.
        QCOMPARE(scalar("SELECT COUNT(*) FROM PLANODECONTAS2 s JOIN PLANODECONTAS p "
                        "ON p.ID_PLANO1 = s.ID_PLANO1 AND p.PLANODECONTAS = s.PLANODECONTAS").toInt(),
                 count("PLANODECONTAS2"));
        // The sub-plans expected under the clicked plan, taken from the expected chart. The list
        // stays empty when that plan's entry has no colon, as for B in the empty case.
        QStringList shown;
        for (const QString &entry : after)
            if (entry.startsWith(plan + ":"))
                shown = entry.mid(plan.size() + 1).split(',');
        QCOMPARE(column(w->DBGrid1), shown);
    }

    // With no plan at all there is no current plan, so the sub-plan is refused and nothing is
    // stored.
    void subPlanNeedsAPlan()
    {
        ScopedDialogScript script;
        open(w);
        typeInto(w->EDplano2, "SOLTO");
        w->BTnovoplano2->click();
        QCOMPARE(script.messages(), QStringList{"Cadastre um Plano de Conta antes do Subplano"});
        QCOMPARE(count("PLANODECONTAS2"), 0);
    }

    void cellClickShowsThePlansSubPlans()
    {
        addPlan("A");
        addPlan("B");
        addSubPlan("B", "S2");
        addSubPlan("B", "S1");
        open(w);
        // Plans are listed by name.
        QCOMPARE(column(w->DBGrid2), (QStringList{"A", "B"}));
        QCOMPARE(column(w->DBGrid1), QStringList());
        clickRow(w->DBGrid2, 1);
        // Sub-plans are listed by name, not in the order they were added.
        QCOMPARE(column(w->DBGrid1), (QStringList{"S1", "S2"}));
    }

    void deletingAPlan_data()
    {
        QTest::addColumn<int>("row");       // plan made current
        QTest::addColumn<bool>("byKeyboard"); // moved to with the arrow key, not clicked
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("after");
        // Rows are A=0, B=1 and C=2. Only B has a sub-plan, so only B's deletion is refused.
        const QStringList all{"A", "B:S", "C"};
        QTest::newRow("with sub-plans, Sim")
            << 1 << false << true << QStringList{"Apague os Subplanos para Excluir o Plano de Conta"} << all;
        QTest::newRow("with sub-plans, Não") << 1 << false << false << QStringList() << all;
        QTest::newRow("with sub-plans, reached by keyboard")
            << 1 << true << true << QStringList{"Apague os Subplanos para Excluir o Plano de Conta"} << all;
        QTest::newRow("without sub-plans")
            << 2 << false << true << QStringList{"Plano de Conta Excluído"} << QStringList{"A", "B:S"};
        QTest::newRow("without sub-plans, reached by keyboard")
            << 0 << true << true << QStringList{"Plano de Conta Excluído"} << QStringList{"B:S", "C"};
    }
    void deletingAPlan()
    {
        QFETCH(int, row);
        QFETCH(bool, byKeyboard);
        QFETCH(bool, yes);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, after);
        addPlan("A");
        addPlan("B");
        addPlan("C");
        addSubPlan("B", "S");
        ScopedDialogScript script;
        // The reply given to the confirmation question.
        script.answer(yes);
        open(w);
        if (byKeyboard) {
            // Leave the sub-plan list on another plan's rows first.
            clickRow(w->DBGrid2, row == 0 ? 1 : 0);
            w->DBGrid2->setFocus();
            // Only one arrow press follows, so the target must be next to the clicked row. Row 1
            // starts at 0 and presses Down; row 0 starts at 1 and presses Up.
            const int current = DataModule1->planodecontas->recNo();
            QTest::keyClick(w->DBGrid2, row > current ? Qt::Key_Down : Qt::Key_Up);
        } else {
            clickRow(w->DBGrid2, row);
        }
        // Delete acts on the current record, so this confirms the intended plan is current.
        QCOMPARE(DataModule1->planodecontas->recNo(), row);
        w->BTexcluirplano->click();
        // The question comes before the sub-plan check, so it is asked even when deletion is
        // refused.
        QCOMPARE(script.questions(), QStringList{"Deseja excluir o Plano de Conta? "});
        QCOMPARE(script.messages(), messages);
        QCOMPARE(chart(), after);
        // After a deletion another plan becomes current, and the sub-plan grid must follow it: S
        // for B, nothing for A or C.
        if (messages == QStringList{"Plano de Conta Excluído"}) {
            // The list now shows the sub-plans of the plan that became current.
            QCOMPARE(column(w->DBGrid1),
                     DataModule1->planodecontasPLANODECONTAS->asString() == "B" ? QStringList{"S"} : QStringList());
        }
    }

    // The posting refers to its plan by name. Deleting the plan must leave that name in CAIXA
    // untouched.
    void deletingAPlanLeavesPostingsAlone()
    {
        addPlan("A");
        exec("INSERT INTO CAIXA (ID_CAIXA, DATACAIXA, CODIGOEMPRESA, PAGAMENTO, PLANODECONTAS, ENTRADA) "
             "VALUES (1, '2024-01-01', 1, 'S', 'A', 10)");
        ScopedDialogScript script;
        script.answer(true);
        open(w);
        // A is the only plan, so it is current when the window opens and no click is needed.
        w->BTexcluirplano->click();
        QCOMPARE(chart(), QStringList());
        QCOMPARE(scalar("SELECT PLANODECONTAS FROM CAIXA").toString(), QStringLiteral("A"));
    }

    void deleteOnAnEmptyListAsksNothing_data()
    {
        QTest::addColumn<bool>("subPlan");
        QTest::newRow("plan EXCLUIR, no plan") << false;
        QTest::newRow("sub-plan EXCLUIR, no sub-plan") << true;
    }
    // On an empty list neither delete button asks or tells anything. For the sub-plan case a plan
    // without sub-plans exists and must survive.
    void deleteOnAnEmptyListAsksNothing()
    {
        QFETCH(bool, subPlan);
        if (subPlan)
            addPlan("A");
        ScopedDialogScript script;
        open(w);
        (subPlan ? w->BTexcluirplano2 : w->BTexcluirplano)->click();
        QVERIFY(script.events().isEmpty());
        QCOMPARE(chart(), subPlan ? QStringList{"A"} : QStringList());
    }

    void deletingASubPlan_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("Sim") << true << QStringList{"A:S1", "B:S2"};
        QTest::newRow("Não") << false << QStringList{"A:S1,S2", "B:S2"};
    }
    // A and B both have an S2. Deleting A's S2 must leave B's S2 alone, so deletion goes by plan
    // as well as by name.
    void deletingASubPlan()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, after);
        addPlan("A");
        addPlan("B");
        addSubPlan("A", "S1");
        addSubPlan("A", "S2");
        addSubPlan("B", "S2");
        ScopedDialogScript script;
        script.answer(yes);
        open(w);
        // A is current on open, so the sub-plan grid shows S1 and S2, and row 1 is A's S2.
        clickRow(w->DBGrid1, 1);
        w->BTexcluirplano2->click();
        QCOMPARE(script.questions(), QStringList{"Deseja excluir o Subplano?"});
        QCOMPARE(script.messages(), yes ? QStringList{"Subplano Excluído"} : QStringList());
        QCOMPARE(chart(), after);
        // The grid refreshes after a deletion and keeps both rows when the user answers Não.
        QCOMPARE(column(w->DBGrid1), yes ? QStringList{"S1"} : (QStringList{"S1", "S2"}));
    }
};

QTEST_MAIN(TestPlans)
#include "tst_plans.moc"
