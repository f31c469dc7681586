// Name lists in the order a Brazilian reader looks for a name: an accented letter beside its
// plain one, not after "Z" as the bytes of the text would put it. Shown on the customers
// picker (a list) and the plan list of a posting window (a lookup combo).
#include "dialogs/dialogscript.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"
#include "postings/postingfixtures.h"
#include "registers/unconsultaforcli.h"
#include "testdb.h"

using namespace fixtures;

class TestNameOrder : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void namesSortAsTheReaderExpects_data()
    {
        QTest::addColumn<QStringList>("stored"); // in key order
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("accented beside plain")
            << QStringList{"ENERGIA ELÉTRICA", "ÁGUA", "ALUGUEL", "AGUA", "ZELADORIA", "ÉTICA"}
            << QStringList{"AGUA", "ÁGUA", "ALUGUEL", "ENERGIA ELÉTRICA", "ÉTICA", "ZELADORIA"};
        QTest::newRow("cedilla and circumflex")
            << QStringList{"CACAU", "CAÇA", "AZUL", "ÂNCORA", "ÔNIBUS", "OURO"}
            << QStringList{"ÂNCORA", "AZUL", "CAÇA", "CACAU", "ÔNIBUS", "OURO"};
        // Names typed before the edits forced capitals: small letters beside capitals.
        QTest::newRow("small letters beside capitals")
            << QStringList{"Água", "ÁGUA", "AGUAPÉ", "água", "AGUA", "Banco"}
            << QStringList{"AGUA", "água", "Água", "ÁGUA", "AGUAPÉ", "Banco"};
        QTest::newRow("equal names") << QStringList{"ÁGUA", "AGUA", "ÁGUA", "ÁGUA"}
                                     << QStringList{"AGUA", "ÁGUA", "ÁGUA", "ÁGUA"};
    }
    void namesSortAsTheReaderExpects()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shown);
        for (int key = 1; key <= stored.size(); ++key) {
            DataModule1->Datamodule1.execute(QStringLiteral("INSERT INTO CADASTRO (ID_CADASTRO, NOME, CPF) "
                                                            "VALUES (%1, %2, '%1')")
                                                 .arg(key)
                                                 .arg(sqlText(stored[key - 1])));
            addPlan(key, stored[key - 1], {});
        }

        // The customers picker, with each row's key in its CPF column.
        dialogs::ScopedDialogScript script;
        showWindow(FRconsultaforcli);
        const QAbstractItemModel *grid = FRconsultaforcli->DBGrid2->model();
        QStringList names;
        QList<int> keys;
        for (int r = 0; r < grid->rowCount(); ++r) {
            names << grid->index(r, 0).data().toString();
            keys << grid->index(r, 1).data().toInt();
        }
        FRconsultaforcli->close();
        QCOMPARE(names, shown);
        // Names equal to the letter stay in the order they were registered.
        for (int r = 1; r < names.size(); ++r)
            if (names[r] == names[r - 1])
                QVERIFY2(keys[r] > keys[r - 1], qPrintable(names[r]));

        // The plan list of the expense window.
        PostingWindow *w = postingWindow("despesa");
        showWindow(w);
        QStringList offered;
        for (int i = 0; i < w->DBplancon->count(); ++i)
            offered << w->DBplancon->itemText(i);
        w->close();
        QCOMPARE(offered, shown);
        QVERIFY(script.events().isEmpty());
    }
};

QTEST_MAIN(TestNameOrder)
#include "tst_nameorder.moc"
