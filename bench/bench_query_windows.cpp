// Times the posting query windows over the seeded book of N postings
// (bench_query_windows [N] [runs], default 10000 and 5), with every window of the program
// created as at start-up:
//  - the first row of each kind's full list, cold (connection reopened, so the engine's page
//    cache starts empty; the system's file cache stays warm) and warm, beside the same SQL
//    read bare through the engine;
//  - a filter typed key by key, with a pause after every other key, ending in a text that
//    matches nothing: how long typing is held up by a key, and how long until the list for
//    the typed text is on screen;
//  - another window re-querying the shared ledger after the query window has closed: the
//    rows fetched and the time, to show one posting.
// Not a test: prints figures.
#include "app/startup.h"
#include "data/undatamodule1.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "dialogs/dialogs.h"
#include "forms/edits.h"
#include "ledgerseed.h"
#include "postings/postingquerywindow.h"
#include "postings/unconsultacontaspag.h"
#include "postings/unconsultacontasrec.h"
#include "postings/unconsultadespesas.h"
#include "postings/unconsultareceitas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

namespace {

struct Kind {
    const char *name;
    std::function<PostingQueryWindow *()> window;
    const char *condition; // the kind's full-list condition, as the window runs it
    const char *pagamento;
};

double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

double openFullList(const Kind &k)
{
    db::Dataset *caixa = DataModule1->caixa;
    QElapsedTimer t;
    t.start();
    caixa->close();
    caixa->sqlClear();
    caixa->sqlAdd(QStringLiteral("SELECT * FROM CAIXA"));
    caixa->sqlAdd(QString::fromLatin1(k.condition));
    caixa->sqlAdd(QStringLiteral("ORDER BY ID_CAIXA desc"));
    caixa->paramByName(QStringLiteral("pag")).setAsString(QString::fromLatin1(k.pagamento));
    caixa->paramByName(QStringLiteral("tip")).setAsString(QStringLiteral("C"));
    caixa->open();
    caixa->first();
    return ms(t);
}

double bareFirstRow(const Kind &k)
{
    QElapsedTimer t;
    t.start();
    QString sql = QStringLiteral("SELECT * FROM CAIXA %1 ORDER BY ID_CAIXA desc").arg(QString::fromLatin1(k.condition));
    sql.replace(QStringLiteral(":pag"), QStringLiteral("?")).replace(QStringLiteral(":tip"), QStringLiteral("?"));
    ledgerseed::runBare(DataModule1->Datamodule1.database(), sql,
                        {QString::fromLatin1(k.pagamento), QStringLiteral("C")}, 1);
    return ms(t);
}

void reopen()
{
    startup::destroyAll();
    startup::createAll();
}

} // namespace

int main(int argc, char **argv)
{
    ledgerseed::prepareWindowProcess();
    QApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? atoi(argv[2]) : 5;
    ledgerseed::prepare(n);
    startup::createAll();

    const Kind kinds[] = {
        {"receitas", [] { return static_cast<PostingQueryWindow *>(FRconsultareceitas); },
         "WHERE ENTRADA>0 and PAGAMENTO=:pag and TIPOLANCAMENTO=:tip", "S"},
        {"despesas", [] { return static_cast<PostingQueryWindow *>(FRconsultadespesas); },
         "WHERE SAIDA>0 and PAGAMENTO=:pag and TIPOLANCAMENTO=:tip", "S"},
        {"receber", [] { return static_cast<PostingQueryWindow *>(FRconsultacontasrec); },
         "WHERE ENTRADA>0 and PAGAMENTO=:pag and TIPOLANCAMENTO=:tip", "N"},
        {"pagar", [] { return static_cast<PostingQueryWindow *>(FRconsultacontaspag); },
         "WHERE SAIDA>0 and PAGAMENTO=:pag and TIPOLANCAMENTO=:tip", "N"},
    };

    for (const Kind &k : kinds) {
        reopen();
        const double coldBare = bareFirstRow(k);
        reopen();
        const double cold = openFullList(k);
        const double warm = ledgerseed::medianMs(runs, [&] { openFullList(k); });
        const double warmBare = ledgerseed::medianMs(runs, [&] { bareFirstRow(k); });
        std::printf("%-8s first row: cold %.1f ms, warm %.1f ms; bare SQL cold %.1f ms, warm %.1f ms\n", k.name,
                    cold, warm, coldBare, warmBare);
    }

    // The query window on screen: a filter typed key by key in the history edit, ending in
    // a text that matches nothing.
    for (const Kind &k : kinds) {
        PostingQueryWindow *w = k.window();
        double worstKey = 0, settled = 0;
        int listed = -1;
        dialogs::hooks().modal = [&](QDialog *) {
            w->show(); // as a modal window is, without a nested event loop
            QCoreApplication::processEvents();
            const QString text = QStringLiteral("LANÇAMENTO 99999ZZ");
            QElapsedTimer t;
            t.start();
            for (int i = 1; i <= text.size(); ++i) {
                QElapsedTimer key;
                key.start();
                w->EDlocalizar5->setText(text.left(i));
                // Every other key after a pause: its search starts while typing goes on,
                // and the next key's search supersedes it.
                if (i % 2 == 0)
                    w->runPendingFilter();
                QCoreApplication::processEvents();
                worstKey = std::max(worstKey, ms(key));
            }
            // Typing has stopped: wait for the list of the final text.
            while (w->isFilterPending())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            settled = ms(t);
            listed = DataModule1->caixa->recordCount();
            w->close();
            return int(QDialog::Accepted);
        };
        w->showModal();
        std::printf("%-8s filter typed (18 keys, 9 pauses): longest hold-up by a key %.1f ms, list settled %.1f ms after the "
                    "first key, %d rows\n",
                    k.name, worstKey, settled, listed);

        // The query window is closed; another window shows one posting.
        QElapsedTimer t;
        t.start();
        openFullList(k);
        QCoreApplication::processEvents();
        std::printf("%-8s re-query with the query window closed: %.1f ms, %d rows fetched\n", k.name, ms(t),
                    DataModule1->caixa->fetchedCount());
    }
    startup::destroyAll();
    return 0;
}
