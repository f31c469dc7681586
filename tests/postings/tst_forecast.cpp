// Forecast instalments on the real window and database: generating the monthly forecast,
// posting it as open payables all or nothing, the refusals, deleting it, and a forecast
// kept across a restart of the program.
#include "app/startup.h"
#include "core/UNprincipal.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"
#include "postingfixtures.h"
#include "postings/unlancarparcela.h"
#include "registers/uncadastrorapido.h"
#include "testdb.h"

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

// The exact texts the scripted dialogs record; the comparisons below need them letter for letter.
const QString kFill = QStringLiteral("Preencha todos os dados para poder Gerar a Previsão");
const QString kExists = QStringLiteral("Exclua a previsão existente para poder gerar outra");
const QString kAskPost = QStringLiteral("Esta previsão será lançada como DESPESAS no FINANCEIRO. Deseja continuar?");
const QString kPosted = QStringLiteral("Previsões Lançadas para o Financeiro");

// Puts a register row in with its key, so the supplier combo can offer it by name.
void addSupplier(int id, const QString &name)
{
    DataModule1->Datamodule1.execute(
        QStringLiteral("INSERT INTO CADASTRO (ID_CADASTRO, NOME) VALUES (%1, %2)").arg(id).arg(sqlText(name)));
}

QList<QVariantList> select(const QString &sql) { return queryRows(sql); }

// The forecast as the database holds it.
QList<QVariantList> forecast()
{
    // Ordered by ID_PPA so the rows come back in the order they were generated, which the expected
    // lists follow.
    return select("SELECT PARCELA, DATAVENCIMENTO, VALOR, NOME, PLANODECONTAS, PLANODECONTAS2, HISTORICO "
                  "FROM PPA ORDER BY ID_PPA");
}

QVariantList inputRow()
{
    const QList<QVariantList> rows =
        select("SELECT ID_PPACAMPOS, CREDOR, PLANODECONTAS, PLANODECONTAS2, PARCELAS, VALOR, DATAVENCIMENTO, "
               "HISTORICO FROM PPACAMPOS");
    // When there is not exactly one input row, a marker with the count is returned instead, so a
    // failed comparison shows how many rows there were.
    return rows.size() == 1 ? rows.first() : QVariantList{"rows:", rows.size()};
}

// The defaults make three instalments of 150,00 from 10/01/26 with no plan; any field left empty
// is skipped by type().
struct Input {
    QString supplier = "LOJA DO ZE";
    QString plan;
    QString subPlan;
    QString value = "150,00";
    QString count = "3";
    QString firstDue = "100126"; // typed through the mask: 10/01/26
    QString history = "computador";
};

} // namespace

class TestForecast : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

    TFRlancarparcela *openWindow()
    {
        TFRlancarparcela *w = FRlancarparcela;
        showWindow(w);
        return w;
    }

    // The combos are chosen first, then the edits, with the history last, so the focus is still in
    // an edit when a button is clicked.
    void type(TFRlancarparcela *w, const Input &in)
    {
        if (!in.supplier.isEmpty())
            QVERIFY(pick(w->DBfornecedor, in.supplier));
        if (!in.plan.isEmpty())
            QVERIFY(pick(w->DBplano, in.plan));
        if (!in.subPlan.isEmpty())
            QVERIFY(pick(w->DBsubplano, in.subPlan));
        if (!in.value.isEmpty())
            typeInto(w->DBvalor, in.value);
        if (!in.count.isEmpty())
            typeInto(w->DBparcela, in.count);
        if (!in.firstDue.isEmpty())
            typeInto(w->DBvencimento, in.firstDue);
        if (!in.history.isEmpty())
            typeInto(w->DBhistorico, in.history); // the button is clicked while still in it
    }

    // Generates the forecast of the input; the messages shown are returned.
    QStringList generate(TFRlancarparcela *w, const Input &in)
    {
        type(w, in);
        // Created after typing, so only the dialogs from the click are recorded.
        ScopedDialogScript script;
        click(w->BTgerar);
        // QCOMPARE leaves its function with a bare return on failure, which a function returning
        // QStringList cannot do; the lambda gives it a void function to leave, and the failure is
        // still recorded.
        [&] { QCOMPARE(script.errors(), QStringList()); }();
        return script.messages();
    }

private slots:
    void init()
    {
        // Each test builds a new TestProgram, and cleanup destroys it.
        program = std::make_unique<TestProgram>();
        addSupplier(1, "LOJA DO ZE");
        addSupplier(2, "PAPELARIA");
        addPlan(1, "DESPESAS FIXAS", {"ALUGUEL", "EQUIPAMENTOS"});
        // Company 5 is what the posted rows must carry in CODIGOEMPRESA.
        loginAs(5);
    }
    void cleanup() { program.reset(); }

    void generateAndPostThreeInstalments()
    {
        TFRlancarparcela *w = openWindow();
        Input in;
        in.plan = "DESPESAS FIXAS";
        in.subPlan = "EQUIPAMENTOS";
        QCOMPARE(generate(w, in), QStringList());
        // The history typed in lowercase is expected in uppercase, with one due date per month on
        // the same day.
        const QList<QVariantList> expected = {
            {1, QDate(2026, 1, 10), 150.0, "LOJA DO ZE", "DESPESAS FIXAS", "EQUIPAMENTOS", "COMPUTADOR"},
            {2, QDate(2026, 2, 10), 150.0, "LOJA DO ZE", "DESPESAS FIXAS", "EQUIPAMENTOS", "COMPUTADOR"},
            {3, QDate(2026, 3, 10), 150.0, "LOJA DO ZE", "DESPESAS FIXAS", "EQUIPAMENTOS", "COMPUTADOR"},
        };
        QCOMPARE(forecast(), expected);
        QCOMPARE(w->DBGrid1->model()->rowCount(), 3);
        // Grid column 1 shows the due date as dd/MM/yyyy and column 3 shows the value as money.
        QCOMPARE(w->DBGrid1->model()->index(1, 1).data().toString(), QString("10/02/2026"));
        QCOMPARE(w->DBGrid1->model()->index(1, 3).data().toString(), QString("150,00"));
        // Generating writes only the forecast; the ledger stays empty until posting.
        QVERIFY(dbRows().isEmpty());

        ScopedDialogScript script;
        script.answer(true);
        click(w->BTlancar);
        QCOMPARE(script.errors(), QStringList());
        QCOMPARE(script.questions(), QStringList{kAskPost});
        QCOMPARE(script.messages(), QStringList{kPosted});

        QList<QVariantMap> rows = dbRows();
        // dbRows orders by ID_CAIXA descending, so it is reversed to line instalment i up with
        // rows[i].
        std::reverse(rows.begin(), rows.end());
        QCOMPARE(rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QVariantMap &r = rows[i];
            // Each posted row gets the history plus " n/3", where n is its instalment number.
            QCOMPARE(r["HISTORICO"].toString(), QString("COMPUTADOR %1/3").arg(i + 1));
            QCOMPARE(r["DATACAIXA"].toDate(), QDate(2026, i + 1, 10));
            QCOMPARE(r["SAIDA"].toDouble(), 150.0);
            QCOMPARE(r["ENTRADA"].toDouble(), 0.0);
            // Posted as open payables: PAGAMENTO "N" with the value in SAIDA, as ledgerOf builds
            // the "pagar" kind.
            QCOMPARE(r["PAGAMENTO"].toString(), QString("N"));
            QCOMPARE(r["TIPOLANCAMENTO"].toString(), QString("C"));
            QCOMPARE(r["CODIGOEMPRESA"].toInt(), 5);
            QCOMPARE(r["NOME"].toString(), QString("LOJA DO ZE"));
            QCOMPARE(r["PLANODECONTAS"].toString(), QString("DESPESAS FIXAS"));
            QCOMPARE(r["PLANODECONTAS2"].toString(), QString("EQUIPAMENTOS"));
            QVERIFY(r["CONTA"].isNull() && r["CONTACAIXA"].isNull() && r["NFDOC"].isNull());
        }
        // Forecast and input cleared, the supplier first again.
        QVERIFY(forecast().isEmpty());
        // After posting, the input row keeps its key 1 and every other column is null.
        QCOMPARE(inputRow(), (QVariantList{1, {}, {}, {}, {}, {}, {}, {}}));
        QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
        for (QLineEdit *e : {static_cast<QLineEdit *>(w->DBvalor), static_cast<QLineEdit *>(w->DBparcela),
                             static_cast<QLineEdit *>(w->DBhistorico)})
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        QCOMPARE(w->DBfornecedor->displayText(), QString());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->DBfornecedor));
    }

    void monthAdvanceKeepsTheDay_data()
    {
        QTest::addColumn<QString>("firstDue");
        QTest::addColumn<QList<QDate>>("dues");
        // Day 31 becomes 28 in February and is back to 31 in March, so each due date is reckoned
        // from the first one, not from the due date before it.
        QTest::newRow("31/01 in 2026") << "310126"
                                       << QList<QDate>{{2026, 1, 31}, {2026, 2, 28}, {2026, 3, 31}, {2026, 4, 30}};
        QTest::newRow("31/01 in a leap year") << "310128"
                                              << QList<QDate>{{2028, 1, 31}, {2028, 2, 29}, {2028, 3, 31}, {2028, 4, 30}};
        // A day-30 start crosses into 2027 and becomes 28 in February.
        QTest::newRow("over the year's end") << "301126"
                                             << QList<QDate>{{2026, 11, 30}, {2026, 12, 30}, {2027, 1, 30}, {2027, 2, 28}};
    }
    void monthAdvanceKeepsTheDay()
    {
        QFETCH(QString, firstDue);
        QFETCH(QList<QDate>, dues);
        TFRlancarparcela *w = openWindow();
        Input in;
        in.count = "4";
        in.firstDue = firstDue;
        generate(w, in);
        QList<QDate> got;
        for (const QVariantList &r : forecast())
            got << r[1].toDate();
        QCOMPARE(got, dues);
    }

    void incompleteInputIsRefused_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<bool>("refused");
        QTest::newRow("supplier") << "supplier" << true;
        QTest::newRow("count") << "count" << true;
        QTest::newRow("first due date") << "firstDue" << true;
        QTest::newRow("history") << "history" << true;
        QTest::newRow("value") << "value" << true;
        QTest::newRow("plan: not required") << "plan" << false;
    }
    void incompleteInputIsRefused()
    {
        QFETCH(QString, missing);
        QFETCH(bool, refused);
        Input in;
        in.plan = "DESPESAS FIXAS";
        // The pointers follow the same order as names, so the row's missing name blanks that one
        // field.
        QString *fields[] = {&in.supplier, &in.count, &in.firstDue, &in.history, &in.value, &in.plan};
        const QStringList names{"supplier", "count", "firstDue", "history", "value", "plan"};
        *fields[names.indexOf(missing)] = QString();
        TFRlancarparcela *w = openWindow();
        // With no plan the three instalments are still generated.
        QCOMPARE(generate(w, in), refused ? QStringList{kFill} : QStringList());
        const QList<QVariantList> rows = forecast();
        QCOMPARE(rows.size(), refused ? 0 : 3);
        if (!refused)
            QCOMPARE(rows[2][2].toDouble(), 150.0);
    }

    // An open payable of 0,00 is listed by no window: no instalment of it is generated,
    // whether typed, or kept in the input row below the cent from an earlier program.
    void instalmentsOfZeroAreRefused_data()
    {
        QTest::addColumn<QVariant>("kept"); // the input row's value when the window opens
        QTest::addColumn<QString>("typed");  // empty: the value edit is left as it is
        QTest::newRow("typed 0") << QVariant() << "0";
        QTest::newRow("typed 0,00") << QVariant() << "0,00";
        // 0.004 is under a cent; the value edit is not touched, so the value stored in the input
        // row itself must be refused.
        QTest::newRow("kept below a cent") << QVariant(0.004) << "";
        QTest::newRow("kept 0 typed over by 0,0") << QVariant(0.0) << "0,0";
    }
    void instalmentsOfZeroAreRefused()
    {
        QFETCH(QVariant, kept);
        QFETCH(QString, typed);
        // Only rows with a kept value overwrite VALOR of the input row, before the window opens
        // and reads it.
        if (!kept.isNull())
            DataModule1->Datamodule1.execute(QStringLiteral("UPDATE PPACAMPOS SET VALOR = %1").arg(kept.toDouble()));
        TFRlancarparcela *w = openWindow();
        Input in;
        in.value = typed;
        QCOMPARE(generate(w, in), QStringList{kFill});
        QVERIFY(forecast().isEmpty());
        QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
    }

    // A forecast kept from an earlier program posts whole cents, and none of 0,00.
    void keptForecastPostsWholeCentsOnly_data()
    {
        QTest::addColumn<double>("kept");
        QTest::addColumn<double>("posted"); // 0: refused
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("below a cent") << 0.004 << 0.0;
        // A kept value of 1.123456789 is expected to post as 1.12.
        QTest::newRow("nine decimals") << 1.123456789 << 1.12;
    }
    void keptForecastPostsWholeCentsOnly()
    {
        QFETCH(double, kept);
        QFETCH(double, posted);
        for (int i = 1; i <= 2; ++i)
            DataModule1->Datamodule1.execute(
                QStringLiteral("INSERT INTO PPA (ID_PPA, PARCELA, DATAVENCIMENTO, VALOR, NOME, HISTORICO) "
                               "VALUES (%1, %1, '2026-0%1-10', %2, 'LOJA DO ZE', 'MESA')")
                    .arg(i)
                    .arg(kept, 0, 'g', 17));
        TFRlancarparcela *w = openWindow();
        QCOMPARE(w->DBGrid1->model()->rowCount(), 2);
        ScopedDialogScript script;
        script.answer(true);
        click(w->BTlancar);
        QCOMPARE(script.errors(), QStringList());
        // A refused forecast shows one message, asks no question, posts nothing and keeps both
        // forecast rows.
        if (posted == 0) {
            QCOMPARE(script.messages(), QStringList{"A previsão tem parcela sem valor: exclua a previsão e gere outra"});
            QVERIFY(script.questions().isEmpty());
            QVERIFY(dbRows().isEmpty());
            QCOMPARE(forecast().size(), 2);
            return;
        }
        QCOMPARE(script.messages(), QStringList{kPosted});
        const QList<QVariantMap> rows = dbRows();
        QCOMPARE(rows.size(), 2);
        for (const QVariantMap &r : rows)
            QCOMPARE(r["SAIDA"].toDouble(), posted);
    }

    void instalmentCountHasALimit_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("refused");
        QTest::newRow("none") << "0" << true;
        // 600 monthly instalments from 10/01/2026 end 599 months later, on 10/12/2075.
        QTest::newRow("fifty years") << "600" << false;
        QTest::newRow("a month past fifty years") << "601" << true;
        QTest::newRow("99999") << "99999" << true;
    }
    void instalmentCountHasALimit()
    {
        QFETCH(QString, count);
        QFETCH(bool, refused);
        TFRlancarparcela *w = openWindow();
        Input in;
        in.count = count;
        const QStringList shown = generate(w, in);
        if (refused) {
            QCOMPARE(shown, QStringList{"O Nr. de Parcelas tem que ser de 1 a 600 (50 anos de parcelas mensais)"});
            QVERIFY(forecast().isEmpty());
            return;
        }
        QCOMPARE(shown, QStringList());
        const QList<QVariantList> rows = forecast();
        QCOMPARE(rows.size(), 600);
        QCOMPARE(rows.last()[0].toInt(), 600);
        QCOMPARE(rows.last()[1].toDate(), QDate(2075, 12, 10));
    }

    // A value the field refuses holds the focus; told once, however often the user then
    // tries to leave it, until the text is changed.
    void refusedValueIsToldOnce()
    {
        // %1 takes the typed text, so a message for a different text counts as new.
        const QString told = QStringLiteral("O valor '%1' tem mais de duas casas decimais: digite no máximo os centavos.");
        TFRlancarparcela *w = openWindow();
        Input in;
        in.plan = "DESPESAS FIXAS";
        in.subPlan = "ALUGUEL";
        in.value = "1,005";
        ScopedDialogScript script;
        // The value is typed before the count, the due date and the history. Leaving it by
        // clicking into the count is the first try and shows the error, and the focus stays in the
        // value edit.
        type(w, in); // count, due date and history are clicked into after the value
        click(w->BTgerar);
        typing::sendKey(w->DBvalor, Qt::Key_Return);
        typing::sendKey(w->DBvalor, Qt::Key_Tab);
        QCoreApplication::processEvents();
        forms::flushDeferred();
        QCOMPARE(script.errors(), QStringList{told.arg("1,005")});
        // The five tries after the first are the due date, the history, the generate button,
        // Return and Tab.
        QCOMPARE(script.beeps(), 5); // each later attempt
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->DBvalor));
        QVERIFY(forecast().isEmpty());

        // Another text is told again; a good one is taken.
        typeInto(w->DBvalor, "2,005");
        click(w->BTgerar);
        // The new text is told again, and the first message is not repeated.
        QCOMPARE(script.errors(), (QStringList{told.arg("1,005"), told.arg("2,005")}));
        typeInto(w->DBvalor, "2,05");
        click(w->BTgerar);
        // 2,05 is taken with no new error, and a forecast from the earlier plan choices is
        // generated.
        QCOMPARE(script.errors().size(), 2);
        const QList<QVariantList> rows = forecast();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0][2].toDouble(), 2.05);
        QCOMPARE(rows[0][4].toString(), QString("DESPESAS FIXAS"));
    }

    void keyFiltersOfValueAndCount_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("beeps");
        // The minus and the x are each refused with a beep, leaving "12,5".
        QTest::newRow("value takes a comma") << "DBvalor" << "12,5-x" << "12,5" << 2;
        // In the count the comma and the minus are refused, leaving "12".
        QTest::newRow("count takes digits only") << "DBparcela" << "1,2-" << "12" << 2;
    }
    void keyFiltersOfValueAndCount()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(int, beeps);
        TFRlancarparcela *w = openWindow();
        // The edit is found by object name, so the row's name must match the window's member.
        auto *target = w->findChild<DBEdit *>(edit);
        QVERIFY(target);
        ScopedDialogScript script;
        typeInto(target, typed);
        QCOMPARE(target->text(), kept);
        QCOMPARE(script.beeps(), beeps);
    }

    void secondForecastIsRefusedAndNoKeepsIt()
    {
        TFRlancarparcela *w = openWindow();
        generate(w, Input{});
        const QList<QVariantList> first = forecast();
        Input other;
        other.supplier = "PAPELARIA";
        other.count = "2";
        // A second forecast is refused, and the first one stays as it was.
        QCOMPARE(generate(w, other), QStringList{kExists});
        QCOMPARE(forecast(), first);

        ScopedDialogScript script;
        // Answering no shows no message and leaves the forecast, the grid and the ledger as they
        // were.
        script.answer(false);
        click(w->BTlancar);
        QCOMPARE(script.questions(), QStringList{kAskPost});
        QVERIFY(script.messages().isEmpty());
        QCOMPARE(forecast(), first);
        QVERIFY(dbRows().isEmpty());
        QCOMPARE(w->DBGrid1->model()->rowCount(), 3);
    }

    void refusedThirdInstalmentLeavesEverythingAsItWas()
    {
        // An earlier ledger row, so the check also covers rows that were already there.
        Ledger older{77};
        older.saida = 12;
        addLedger(older);
        // The trigger refuses only the third instalment, after the first two were sent; the test
        // expects none of them to stay.
        refuseLedgerRows("NEW.HISTORICO = 'COMPUTADOR 3/3'");
        TFRlancarparcela *w = openWindow();
        generate(w, Input{});
        const QList<QVariantMap> ledgerBefore = dbRows();
        const QList<QVariantList> forecastBefore = forecast();
        const QVariantList inputBefore = inputRow();

        ScopedDialogScript script;
        script.answer(true);
        click(w->BTlancar);
        QCOMPARE(script.errors().size(), 1);
        QVERIFY(script.errors().first().contains("gravação recusada pelo teste"));
        QVERIFY(script.messages().isEmpty());
        QCOMPARE(dbRows(), ledgerBefore);
        QCOMPARE(forecast(), forecastBefore);
        QCOMPARE(inputRow(), inputBefore);
        QCOMPARE(w->DBGrid1->model()->rowCount(), 3);
        // The shared ledger dataset is back in Browse, not left in the middle of an insert.
        QCOMPARE(DataModule1->caixa->state(), db::DatasetState::Browse);

        // Once the fault is gone the same forecast posts once, whole.
        DataModule1->Datamodule1.execute("DROP TRIGGER CAIXA_TESTE_RECUSA");
        script.answer(true);
        click(w->BTlancar);
        // Row 77 has PAGAMENTO "S", so this filter counts only the three posted instalments.
        QCOMPARE(dbRows(QStringLiteral("TIPOLANCAMENTO = 'C' AND PAGAMENTO = 'N'")).size(), 3);
        QVERIFY(forecast().isEmpty());
    }

    void longHistoryIsCutToTheLedgersLength()
    {
        TFRlancarparcela *w = openWindow();
        Input in;
        // 98 characters plus " n/12" is more than 100, so each history must be cut to make room
        // for its suffix.
        in.history = QString(98, QLatin1Char('A'));
        in.count = "12";
        generate(w, in);
        ScopedDialogScript script;
        script.answer(true);
        click(w->BTlancar);
        QCOMPARE(script.errors(), QStringList());
        const QList<QVariantMap> rows = dbRows();
        QCOMPARE(rows.size(), 12);
        // The typed history gives way; every instalment keeps its number.
        QStringList histories;
        for (const QVariantMap &r : rows)
            histories << r["HISTORICO"].toString();
        // Sorted only for a stable order, since just membership is checked.
        std::sort(histories.begin(), histories.end());
        for (int i = 1; i <= 12; ++i) {
            const QString suffix = QStringLiteral(" %1/12").arg(i);
            // " 1/12" is 5 characters, which leaves 95 A's; " 10/12" leaves 94.
            const QString expected = QString(100 - suffix.size(), 'A') + suffix;
            QVERIFY2(histories.contains(expected), qPrintable(suffix));
        }
    }

    void deletingTheForecast_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("sim") << true;
        QTest::newRow("não") << false;
    }
    void deletingTheForecast()
    {
        QFETCH(bool, yes);
        TFRlancarparcela *w = openWindow();
        generate(w, Input{});
        ScopedDialogScript script;
        script.answer(yes);
        click(w->BTexcluir);
        QCOMPARE(script.questions(), QStringList{"Deseja excluir as PREVISÕES?"});
        QCOMPARE(forecast().size(), yes ? 0 : 3);
        if (yes) {
            // After a confirmed delete, the input row is cleared and the focus goes back to the
            // supplier, as after posting.
            QCOMPARE(inputRow(), (QVariantList{1, {}, {}, {}, {}, {}, {}, {}}));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->DBfornecedor));
        }
        // Deleting, or refusing to delete, never writes to the ledger.
        QVERIFY(dbRows().isEmpty());
    }

    void forecastIsKeptAcrossARestart()
    {
        TFRlancarparcela *w = openWindow();
        generate(w, Input{});
        // Closing, destroying and recreating every window stands for a restart, with another
        // company logged in after it.
        w->close();
        startup::destroyAll();
        startup::createAll();
        loginAs(6);

        ScopedDialogScript script;
        int shownRows = -1;
        QString placed;
        // The callback receives the dialog that the menu click opens and checks the forecast
        // window while that dialog is open.
        script.drive([&](QDialog *d) {
            shownRows = FRlancarparcela->DBGrid1->model()->rowCount();
            placed = QStringLiteral("%1,%2").arg(d->x()).arg(d->y());
            click(FRlancarparcela->BTimprimir); // the quick register, without waiting for it
            QVERIFY(FRcadastrorapido->isVisible());
            FRcadastrorapido->close();
            d->close();
        });
        // Opens the forecast from the main window. The callback has to run during this call,
        // because it is the one that closes the dialog.
        FRprincipal->BTfinanceiro9Click();
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(shownRows, 3);
        // The dialog is expected at 260,90 on screen.
        QCOMPARE(placed, QString("260,90"));
        QCOMPARE(forecast().size(), 3);
    }
};

QTEST_MAIN(TestForecast)
#include "tst_forecast.moc"
