// The query windows of the four posting kinds: the filters, typed key by key, and the
// posting handed back to the posting window.
#include "app/startup.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dbgrid.h"
#include "forms/edits.h"
#include "postingfixtures.h"
#include "postings/postingquerywindow.h"
#include "testdb.h"

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

const char *const kKinds[] = {"receita", "despesa", "receber", "pagar"};

// Postings of the kind numbered 12, 112, 120 (which contain 12), 21 and 13 (which do not),
// and for every other kind one whose number contains 12 too.
void addNumberedRows(const QString &kind)
{
    for (int id : {12, 13, 21, 112, 120})
        addLedger(ledgerOf(kind, id, id));
    int other = 1200;
    for (const char *k : kKinds)
        if (kind != k)
            addLedger(ledgerOf(k, ++other, 5));
    Ledger transfer = ledgerOf(kind, 1212, 7); // a transfer leg is not an ordinary posting
    transfer.tipo = "T";
    addLedger(transfer);
}

PostingQueryWindow *queryOf(PostingWindow *w)
{
    return static_cast<PostingQueryWindow *>(w->member().queryWindow());
}

// What a pause in typing does: the filter typed runs, and its list is waited for.
void pause(Edit *edit)
{
    auto *window = qobject_cast<PostingQueryWindow *>(edit->window());
    QVERIFY(window);
    window->runPendingFilter();
    DataModule1->caixa->waitForPendingOpen();
    QVERIFY(!window->isFilterPending());
}

// Types one key at a time with a pause after each, returning the list after each key.
QList<QList<int>> typeKeys(Edit *edit, const QString &text)
{
    edit->setFocus(Qt::MouseFocusReason);
    forms::flushDeferred();
    QList<QList<int>> lists;
    for (QChar c : text) {
        typing::typeText(edit, QString(c));
        pause(edit);
        lists << heldIds();
    }
    return lists;
}

QList<int> backspaces(Edit *edit, int count)
{
    for (int i = 0; i < count; ++i)
        typing::pressBackspace(edit);
    pause(edit);
    return heldIds();
}

// Closes the query window the way the row names: its button, a double click on the cell, or
// the close icon.
void closeBy(PostingQueryWindow *q, const QString &closing, const QRect &cell)
{
    if (closing == "Acessar Registro")
        click(q->BTacessar);
    else if (closing == "double click")
        QTest::mouseDClick(q->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    else
        click(q->BTfechar);
}

void addKindColumn()
{
    QTest::addColumn<QString>("kind");
    for (const char *k : kKinds)
        QTest::newRow(k) << QString(k);
}

} // namespace

class TestQueryWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void numberFilterAndItsClearing_data() { addKindColumn(); }
    void numberFilterAndItsClearing()
    {
        QFETCH(QString, kind);
        addNumberedRows(kind);
        PostingWindow *w = postingWindow(kind);
        PostingQueryWindow *q = queryOf(w);
        ScopedDialogScript script;
        QList<QList<int>> typed;
        QList<int> onOpen, cleared, reopened;
        int selectedOnOpen = -1, selectedAfterClear = -1;
        QString reopenedText;
        script.drive([&](QDialog *d) {
            QCOMPARE(d, q);
            onOpen = heldIds();
            selectedOnOpen = q->DBGrid1->selectedRow();
            typed = typeKeys(q->EDlocalizar1, "12");
            cleared = backspaces(q->EDlocalizar1, 2);
            selectedAfterClear = q->DBGrid1->selectedRow();
            typeKeys(q->EDlocalizar1, "12");
            click(q->BTfechar);
        });
        script.drive([&](QDialog *) {
            reopenedText = q->EDlocalizar1->text();
            reopened = heldIds();
            click(q->BTfechar);
        });
        showWindow(w);
        DataModule1->caixa->moveTo(1); // the posting on screen is not the newest
        click(w->btconsultar);
        QVERIFY(script.problems().isEmpty());
        const QList<int> full{120, 112, 21, 13, 12};
        QCOMPARE(onOpen, full); // the posting window's list, untouched
        QCOMPARE(selectedOnOpen, 1);
        QCOMPARE(typed.value(0), full);                           // after "1": all contain it
        QCOMPARE(typed.value(1), (QList<int>{120, 112, 12}));     // after "12"
        QCOMPARE(cleared, full);
        QCOMPARE(selectedAfterClear, 0);
        // The posting window keeps browsing what the query window loaded last.
        QCOMPARE(heldIds(), (QList<int>{120, 112, 12}));
        click(w->btconsultar);
        QCOMPARE(reopenedText, QString());
        QCOMPARE(reopened, full);
    }

    void textFiltersMatchAsTyped_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ids");
        for (const char *k : kKinds) {
            const QString kind(k);
            QTest::newRow(qPrintable(kind + " quote in history")) << kind << 5 << "D'ÁGUA" << QList<int>{2};
            QTest::newRow(qPrintable(kind + " name, upper case forced")) << kind << 4 << "silva" << QList<int>{3, 1};
            QTest::newRow(qPrintable(kind + " document")) << kind << 2 << "NF-7" << QList<int>{2};
            QTest::newRow(qPrintable(kind + " value as shown")) << kind << 3 << "1234,5" << QList<int>{3};
            QTest::newRow(qPrintable(kind + " longer than the column")) << kind << 2 << "ABCDEFGHIJKLMNOPQRSTU"
                                                                        << QList<int>{};
            QTest::newRow(qPrintable(kind + " nothing matches")) << kind << 4 << "ZZZ" << QList<int>{};
        }
    }
    void textFiltersMatchAsTyped()
    {
        QFETCH(QString, kind);
        QFETCH(int, edit);
        QFETCH(QString, text);
        QFETCH(QList<int>, ids);
        Ledger a = ledgerOf(kind, 1, 80);
        a.nome = "JOSÉ DA SILVA";
        a.historico = "CONTA DE LUZ";
        a.nfdoc = "NF-12";
        Ledger b = ledgerOf(kind, 2, 55.1);
        b.nome = "MARIA";
        b.historico = "CONTA D'ÁGUA";
        b.nfdoc = "NF-7";
        Ledger c = ledgerOf(kind, 3, 1234.5);
        c.nome = "SILVANA";
        c.historico = "ALUGUEL";
        addLedger(a);
        addLedger(b);
        addLedger(c);
        PostingWindow *w = postingWindow(kind);
        PostingQueryWindow *q = queryOf(w);
        ScopedDialogScript script;
        QList<int> found;
        script.drive([&](QDialog *) {
            Edit *e = q->findChild<Edit *>(QStringLiteral("EDlocalizar%1").arg(edit));
            found = typeKeys(e, text).value(text.size() - 1);
            click(q->BTacessar);
        });
        showWindow(w);
        click(w->btconsultar);
        QVERIFY(script.problems().isEmpty());
        QVERIFY2(script.errors().isEmpty(), qPrintable(script.errors().join('\n')));
        QCOMPARE(found, ids);
        if (ids.isEmpty()) {
            // An empty hand-over: nothing to change, delete, reverse or settle.
            QCOMPARE(w->DBid->text(), QString());
            click(w->btalterar);
            click(w->btexcluir);
            click(w->extraButton());
            QCOMPARE(script.events().size(), 1); // the query window's show only
            QVERIFY(!w->btnovo->isHidden());
        }
    }

    void enteringAnotherFilterClearsTheFirst()
    {
        for (int id : {1, 2, 3})
            addLedger(ledgerOf("receita", id, 10));
        Ledger named = ledgerOf("receita", 4, 10);
        named.nome = "ANA";
        addLedger(named);
        PostingWindow *w = postingWindow("receita");
        PostingQueryWindow *q = queryOf(w);
        ScopedDialogScript script;
        QList<int> filtered, afterEnter, afterReenter;
        QString nameText, historyText;
        script.drive([&](QDialog *) {
            filtered = typeKeys(q->EDlocalizar4, "ANA").last();
            q->EDlocalizar5->setFocus(Qt::MouseFocusReason); // a click into the history filter
            forms::flushDeferred();
            nameText = q->EDlocalizar4->text();
            historyText = q->EDlocalizar5->text();
            afterEnter = heldIds();
            typeKeys(q->EDlocalizar4, "ANA");
            q->EDlocalizar5->setFocus(Qt::MouseFocusReason);
            forms::flushDeferred();
            q->EDlocalizar4->setFocus(Qt::MouseFocusReason); // back into the filter that acted
            forms::flushDeferred();
            afterReenter = heldIds();
            click(q->BTfechar);
        });
        showWindow(w);
        click(w->btconsultar);
        QCOMPARE(filtered, QList<int>{4});
        QCOMPARE(nameText, QString());
        QCOMPARE(historyText, QString());
        QCOMPARE(afterEnter, (QList<int>{4, 3, 2, 1}));
        QCOMPARE(afterReenter, (QList<int>{4, 3, 2, 1}));
    }

    void chosenRowIsHandedBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("closing");
        for (const char *k : kKinds)
            for (const char *how : {"Acessar Registro", "double click", "close icon"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(k, how))) << QString(k) << QString(how);
    }
    void chosenRowIsHandedBack()
    {
        QFETCH(QString, kind);
        QFETCH(QString, closing);
        const QStringList names{"ANA", "BRUNO", "ANA PAULA", "CARLOS", "MARIANA"};
        for (int id = 1; id <= names.size(); ++id) {
            Ledger r = ledgerOf(kind, id, id * 10);
            r.nome = names[id - 1];
            r.historico = QStringLiteral("H%1").arg(id);
            addLedger(r);
        }
        PostingWindow *w = postingWindow(kind);
        PostingQueryWindow *q = queryOf(w);
        ScopedDialogScript script;
        QList<int> listed;
        script.drive([&](QDialog *) {
            listed = typeKeys(q->EDlocalizar4, "ANA").last();
            // A click on the third row of the grid picks it.
            const QRect cell = q->DBGrid1->visualRect(q->DBGrid1->model()->index(2, 2));
            QTest::mouseClick(q->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            closeBy(q, closing, cell);
        });
        showWindow(w);
        click(w->btconsultar);
        QVERIFY(script.problems().isEmpty());
        QVERIFY(!q->isVisible());
        QCOMPARE(listed, (QList<int>{5, 3, 1}));
        QCOMPARE(w->DBid->text(), QString("1"));
        QCOMPARE(w->DBhistorico->text(), QString("H1"));
        QCOMPARE(heldIds(), (QList<int>{5, 3, 1}));

        // Posting still works on the handed-back list.
        click(w->btnovo);
        typeInto(w->valueEdit(), "9");
        click(w->btsalvar);
        QCOMPARE(script.messages(), QStringList());
        QCOMPARE(dbRows().size(), 6);
        QCOMPARE(w->DBid->text(), dbRows().first()["ID_CAIXA"].toString());
    }

    // Keys come faster than the searches: whatever is still waiting or being read when the
    // typing ends, the list that stays is the one for the text in the edit.
    void fastTypingEndsOnTheFinalText_data()
    {
        QTest::addColumn<QString>("script"); // letters typed; '|' a pause; '<' a backspace
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("no pause") << "SILVA" << QList<int>{3, 1};
        QTest::newRow("searches superseded mid-word") << "S|IL|VA" << QList<int>{3, 1};
        QTest::newRow("narrowed then widened") << "SILVAN|<" << QList<int>{3, 1};
        QTest::newRow("cleared while searching") << "SIL|<<<" << QList<int>{4, 3, 2, 1};
        QTest::newRow("nothing matches") << "SILVA|ZZ" << QList<int>{};
    }
    void fastTypingEndsOnTheFinalText()
    {
        QFETCH(QString, script);
        QFETCH(QList<int>, ids);
        const QStringList names{"JOSÉ DA SILVA", "MARIA", "SILVANA", "ANA"};
        for (int id = 1; id <= names.size(); ++id) {
            Ledger r = ledgerOf("receita", id, 10);
            r.nome = names[id - 1];
            addLedger(r);
        }
        PostingWindow *w = postingWindow("receita");
        PostingQueryWindow *q = queryOf(w);
        ScopedDialogScript script_;
        QList<int> listed, afterLateNotices;
        bool pendingAfterTyping = false;
        script_.drive([&](QDialog *) {
            Edit *e = q->EDlocalizar4;
            e->setFocus(Qt::MouseFocusReason);
            forms::flushDeferred();
            for (QChar c : script) {
                if (c == '|')
                    q->runPendingFilter(); // its search starts, and nobody waits for it
                else if (c == '<')
                    typing::pressBackspace(e);
                else
                    typing::typeText(e, QString(c));
            }
            pendingAfterTyping = q->isFilterPending();
            q->runPendingFilter();
            DataModule1->caixa->waitForPendingOpen();
            listed = heldIds();
            QCoreApplication::processEvents(); // notices of superseded searches
            afterLateNotices = heldIds();
            click(q->BTfechar);
        });
        showWindow(w);
        click(w->btconsultar);
        QVERIFY(script_.problems().isEmpty());
        QVERIFY2(script_.errors().isEmpty(), qPrintable(script_.errors().join('\n')));
        QCOMPARE(pendingAfterTyping, !script.endsWith("<<<"));
        QCOMPARE(listed, ids);
        QCOMPARE(afterLateNotices, ids);
    }

    // A user types and clicks at once: whatever is still waiting for the pause or being read,
    // the window hands back what a list filtered at every key would, its first row, and
    // never a row of the list before it.
    void closingListsTheFilterTypedFirst_data()
    {
        QTest::addColumn<QString>("typed"); // letters typed; '|' a pause; '>' the search starts, unawaited
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QList<int>>("ids");
        const QList<int> ana{4, 3, 1};
        QTest::newRow("Acessar Registro") << "ANA" << "Acessar Registro" << ana;
        QTest::newRow("double click") << "ANA" << "double click" << ana;
        QTest::newRow("close icon") << "ANA" << "close icon" << ana;
        QTest::newRow("search under way") << "ANA>" << "Acessar Registro" << ana;
        QTest::newRow("narrowed after a listed search") << "AN|A P" << "double click" << QList<int>{3};
        QTest::newRow("search under way superseded by more keys") << "AN>A P" << "Acessar Registro" << QList<int>{3};
        QTest::newRow("nothing matches") << "AN|ZZ" << "Acessar Registro" << QList<int>{};
    }
    void closingListsTheFilterTypedFirst()
    {
        QFETCH(QString, typed);
        QFETCH(QString, closing);
        QFETCH(QList<int>, ids);
        // The newest posting matches no filter, so a list's first row tells which list it is.
        const QStringList names{"ANA", "BRUNO", "ANA PAULA", "MARIANA", "CARLOS"};
        for (int id = 1; id <= names.size(); ++id) {
            Ledger r = ledgerOf("receita", id, id * 10);
            r.nome = names[id - 1];
            r.historico = QStringLiteral("H%1").arg(id);
            addLedger(r);
        }
        PostingWindow *w = postingWindow("receita");
        PostingQueryWindow *q = queryOf(w);
        ScopedDialogScript script;
        bool pendingAtClick = false;
        script.drive([&](QDialog *) {
            // Posting 3 picked in the list shown first.
            const QRect cell = q->DBGrid1->visualRect(q->DBGrid1->model()->index(2, 2));
            QTest::mouseClick(q->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            Edit *e = q->EDlocalizar4;
            e->setFocus(Qt::MouseFocusReason);
            forms::flushDeferred();
            for (QChar c : typed) {
                if (c == '|')
                    pause(e);
                else if (c == '>')
                    q->runPendingFilter();
                else
                    typing::typeText(e, QString(c));
            }
            pendingAtClick = q->isFilterPending();
            closeBy(q, closing, cell);
        });
        showWindow(w);
        click(w->btconsultar);
        QVERIFY(script.problems().isEmpty());
        QVERIFY2(script.errors().isEmpty(), qPrintable(script.errors().join('\n')));
        QVERIFY(pendingAtClick);
        QVERIFY(!q->isVisible());
        QVERIFY(!q->isFilterPending());
        const QString handed = ids.isEmpty() ? QString() : QString::number(ids.first());
        QCOMPARE(heldIds(), ids);
        QCOMPARE(DataModule1->caixaID_CAIXA->asString(), handed);
        QCOMPARE(w->DBid->text(), handed);
        QCoreApplication::processEvents(); // the notice of the search already applied
        QCOMPARE(heldIds(), ids);
        QCOMPARE(w->DBid->text(), handed);
    }

    // The search waited for on closing fails: its message is shown and the window stays open,
    // since the row asked for cannot be handed back; closing again leaves.
    void failedSearchOnClosingKeepsTheWindow()
    {
        addLedger(ledgerOf("receita", 1, 10));
        addLedger(ledgerOf("receita", 2, 1e20)); // overflows the value filter's conversion
        PostingWindow *w = postingWindow("receita");
        PostingQueryWindow *q = queryOf(w);
        ScopedDialogScript script;
        bool openAfterFailure = false;
        int errorsAtFailure = 0;
        script.drive([&](QDialog *) {
            q->EDlocalizar3->setFocus(Qt::MouseFocusReason);
            forms::flushDeferred();
            typing::typeText(q->EDlocalizar3, "0");
            click(q->BTacessar);
            openAfterFailure = q->isVisible();
            errorsAtFailure = script.errors().size();
            click(q->BTacessar);
        });
        showWindow(w);
        click(w->btconsultar);
        QVERIFY(script.problems().isEmpty());
        QVERIFY(openAfterFailure);
        QCOMPARE(errorsAtFailure, 1);
        QCOMPARE(script.errors().size(), 1);
        QVERIFY2(script.errors().first().contains("um valor gravado não cabe no cálculo desta consulta"),
                 qPrintable(script.errors().first()));
        QVERIFY(!q->isVisible());
        QCOMPARE(heldIds(), QList<int>{}); // the list was closed, not left with a part of it
    }

    void closedQueryWindowReadsNoRows()
    {
        for (int id = 1; id <= 300; ++id)
            addLedger(ledgerOf("receber", id, id));
        PostingWindow *w = postingWindow("receber");
        PostingQueryWindow *q = queryOf(w);
        ScopedDialogScript script;
        int listedWhileOpen = 0;
        script.drive([&](QDialog *) {
            QCoreApplication::processEvents();
            listedWhileOpen = DataModule1->caixa->fetchedCount();
            click(q->BTfechar);
        });
        showWindow(w);
        click(w->btconsultar);
        QVERIFY(listedWhileOpen > 1); // on screen, the grid reads what it shows

        // Another window re-queries the shared ledger to show one posting.
        db::Dataset *caixa = DataModule1->caixa;
        caixa->close();
        caixa->sqlClear();
        caixa->sqlAdd(QStringLiteral("SELECT * FROM CAIXA ORDER BY ID_CAIXA DESC"));
        caixa->open();
        QCoreApplication::processEvents();
        QCOMPARE(caixa->fetchedCount(), 1);
    }

    // The value filter casts every amount to a fixed-point number, which overflows on a huge
    // one in the middle of the list: the failure is shown, and the list is not left standing
    // with the rows read before it, as though they were all.
    void rowThatFailsWhileReadIsShownNotSkipped()
    {
        addLedger(ledgerOf("receita", 1, 10));
        addLedger(ledgerOf("receita", 2, 1e20));
        addLedger(ledgerOf("receita", 3, 20));
        PostingWindow *w = postingWindow("receita");
        PostingQueryWindow *q = queryOf(w);
        ScopedDialogScript script;
        int gridRows = -1;
        bool listOpen = true;
        script.drive([&](QDialog *) {
            typeKeys(q->EDlocalizar3, "0");
            q->DBGrid1->scrollToBottom(); // the grid asks for the rest of the list
            QCoreApplication::processEvents();
            gridRows = q->DBGrid1->model()->rowCount();
            listOpen = DataModule1->caixa->active();
            click(q->BTfechar);
        });
        showWindow(w);
        click(w->btconsultar);
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(script.errors().size(), 1);
        QVERIFY2(script.errors().first().contains("a leitura dos registros falhou"), qPrintable(script.errors().first()));
        // Said in words, not in the engine's.
        QVERIFY2(script.errors().first().contains("um valor gravado não cabe no cálculo desta consulta"),
                 qPrintable(script.errors().first()));
        QVERIFY2(!script.errors().first().contains("overflow"), qPrintable(script.errors().first()));
        QCOMPARE(gridRows, 0);
        QVERIFY(!listOpen);
    }
};

QTEST_MAIN(TestQueryWindows)
#include "tst_querywindows.moc"
