// From the login to a revenue in the database: the road of one posting through the program.
#include "core/UNprincipal.h"
#include "app/startup.h"
#include "core/unusuario.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dblookupcombo.h"
#include "postingfixtures.h"
#include "testdb.h"

#include <QToolButton>

using dialogs::ScopedDialogScript;
using namespace fixtures;

// Runs one revenue posting through the whole program: the login, the main window, the revenue
// window, and the row in the database.
class TestPostingEndToEnd : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void loginThenPostARevenue()
    {
        addAccount(1, "CAIXA GERAL");
        ScopedDialogScript script;
        QString title;
        // The scripts run in the order the modal windows open: first the main window, then the
        // revenue window. The page button opens the revenue window while the main window's run is
        // still active, and the main window closes only after that.
        script.drive([&](QDialog *main) {
            QCOMPARE(main, FRprincipal);
            FRprincipal->pageButton("LANÇAR RECEITAS")->click();
            FRprincipal->close();
        });
        script.drive([&](QDialog *window) {
            QCOMPARE(window, FRlancarreceitas);
            TFRlancarreceitas *w = FRlancarreceitas;
            title = w->title();
            click(w->btnovo);
            QVERIFY(pick(w->DBconta, "CAIXA GERAL"));
            typeInto(w->DBhistorico, "venda à vista");
            typeInto(w->DBentrada, "1250,75");
            click(w->btsalvar);
            click(w->BTfechar);
        });
        showWindow(FRusuario);
        // flushDeferred runs the work the Enter keys queue, so focus moves and the login takes
        // place before the next step.
        typing::pressEnter(QApplication::focusWidget()); // user name -> password
        forms::flushDeferred();
        typing::pressEnter(QApplication::focusWidget()); // password: the login
        forms::flushDeferred();

        QVERIFY2(script.problems().isEmpty(), qPrintable(script.problems().join('\n')));
        // Exactly two modal windows ran, in this order.
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal),
                 (QStringList{"TFRprincipal", "TFRlancarreceitas"}));
        QVERIFY(script.messages().isEmpty());
        QVERIFY(script.errors().isEmpty());
        QCOMPARE(title, QString("LANÇAMENTO DE RECEITAS"));
        const QList<QVariantMap> rows = dbRows();
        QCOMPARE(rows.size(), 1);
        const QVariantMap &r = rows.first();
        QCOMPARE(r["ENTRADA"].toDouble(), 1250.75);
        QCOMPARE(r["SAIDA"].toDouble(), 0.0);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("S"));
        QCOMPARE(r["TIPOLANCAMENTO"].toString(), QString("C"));
        QCOMPARE(r["CONTA"].toString(), QString("CAIXA GERAL"));
        // The history is stored in upper case, accents included: "venda à vista" becomes "VENDA À
        // VISTA".
        QCOMPARE(r["HISTORICO"].toString(), QString("VENDA À VISTA"));
        QCOMPARE(r["DATACAIXA"].toDate(), QDate::currentDate());
        // The posting takes company 1.
        QCOMPARE(r["CODIGOEMPRESA"].toInt(), 1);
    }
};

QTEST_MAIN(TestPostingEndToEnd)
#include "tst_postingendtoend.moc"
