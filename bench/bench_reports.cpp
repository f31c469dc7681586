// Times the cash-flow forecast, account-movements and transfers reports over the seeded
// book (default 1,000,000 postings): for the last month and the last year of the book, the
// print as the user runs it (sum queries, listing, layout, preview built), the layout
// alone, the same SQL run bare through the engine (and the sums before the period beside the
// same sums over every posting), and the year exported to PDF.
// bench_reports [N] [folder to keep the PDFs in]. Not a test: prints figures.
#include "data/ledgertotals.h"
#include "data/undatamodule1.h"
#include "db/connection.h"
#include "dialogs/dialogs.h"
#include "forms/dblookupcombo.h"
#include "forms/edits.h"
#include "ledgerseed.h"
#include "report/export.h"
#include "report/model.h"
#include "report/prepared.h"
#include "reports/unrelatcaixa.h"
#include "reports/unrelatfluxo.h"
#include "reports/unrelattransfe.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Every timed figure is the median of three runs, for the print and layout as for each set of bare
// queries.
constexpr int kRuns = 3;

struct Period {
    const char *name;
    QDate from;
    QDate to;
};

// The SQL a print runs, in positional form, to time the engine without the program.
struct BareQuery {
    QString sql;
    QVariantList binds;
};

// SQL as a window writes it, with named parameters.
BareQuery named(const QStringList &lines, const QVariantMap &params)
{
    const ledgerseed::Positional p = ledgerseed::positional(lines.join(QLatin1Char('\n')), params);
    return {p.sql, p.binds};
}

// The bare function lists the print's SQL with the sums before the period first. This order
// matters, because the comparison at the end of the loop takes that leading slice.
// overEveryPosting is left empty for a report with no such sums, and this skips the comparison.
struct Subject {
    const char *name;
    ReportWindow *window;
    report::Report *report;
    std::function<QList<BareQuery>(const Period &)> bare;
    // The sums before the period written over every posting, as before the ledger totals.
    std::function<QList<BareQuery>(const Period &)> overEveryPosting;
};

// All of the queries run inside one timed run, and the median of kRuns is returned. The queries
// run on the data module's connection, so DataModule1 must already exist.
double bareMs(const QList<BareQuery> &queries)
{
    QSqlDatabase &db = DataModule1->Datamodule1.database();
    return ledgerseed::medianMs(kRuns, [&] {
        for (const BareQuery &q : queries)
            ledgerseed::runBare(db, q.sql, q.binds);
    });
}

} // namespace

int main(int argc, char **argv)
{
    ledgerseed::prepareWindowProcess();
    QApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 1000000;
    // Seeds the book and returns its rows, its first and last dates and the name of its biggest
    // account.
    const ledgerseed::Book book = ledgerseed::prepare(n);
    QTemporaryDir scratch;
    // PDFs go to the folder given in argv[2], or else to a scratch folder that is removed when
    // scratch goes out of scope.
    const QDir out(argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path());

    DataModule1 = new TDataModule1;
    FRrelatfluxo = new TFRrelatfluxo;
    FRrelatcaixa = new TFRrelatcaixa;
    FRrelattransfe = new TFRrelattransfe;
    for (ReportWindow *w : std::initializer_list<ReportWindow *>{FRrelatfluxo, FRrelatcaixa, FRrelattransfe})
        w->create();
    // The preview is built but not shown: the figure is the program's work, not a user's.
    dialogs::hooks().modal = [](QDialog *) { return int(QDialog::Accepted); };

    // The account list is opened before the combo is given the biggest account's name, so that the
    // caixa report runs on that account.
    DataModule1->contas->open();
    FRrelatcaixa->DBcontas->setValue(book.biggestAccountName);
    const QString conta = book.biggestAccountName;

    // The first day of the book's last month: if book.last is 2024-06-17, the month runs from
    // 2024-06-01 to 2024-06-30 and the year from 2024-01-01 to 2024-12-31. Either period may run
    // past book.last.
    const QDate lastMonth(book.last.year(), book.last.month(), 1);
    const Period periods[] = {
        {"month", lastMonth, lastMonth.addMonths(1).addDays(-1)},
        {"year", QDate(book.last.year(), 1, 1), QDate(book.last.year(), 12, 31)},
    };

    const Subject subjects[] = {
        {"fluxo", FRrelatfluxo, FRrelatfluxo->frpRelatoriofluxo.get(),
         [](const Period &p) {
             // The fluxo report takes the balance of every settled (S) posting, the open (N) sums
             // before the period, the open sums inside it, and then the listing of the open
             // postings.
             return QList<BareQuery>{
                 named(ledgertotals::sumsOfAll("(sum(entrada)-sum(saida))saldoanterior", "pagamento=:pag"),
                       {{"pag", "S"}}),
                 named(ledgertotals::sumsBefore("sum(entrada)receberanterior,sum(saida)pagaranterior",
                                                "pagamento=:pag"),
                       {{"dtvence1", p.from}, {"pag", "N"}}),
                 {"select sum(entrada)receber,sum(saida)pagar from CAIXA "
                  "where (datacaixa>=?) and (datacaixa<=?) and pagamento=?", {p.from, p.to, "N"}},
                 {"select * from caixa where (datacaixa>=? and datacaixa<=?) and pagamento=? Order by  datacaixa",
                  {p.from, p.to, "N"}}};
         },
         [](const Period &p) {
             return QList<BareQuery>{
                 {"select (sum(entrada)-sum(saida))saldoanterior FROM CAIXA where pagamento=?", {"S"}},
                 {"select sum(entrada)receberanterior,sum(saida)pagaranterior from CAIXA "
                  "where (datacaixa<?) and pagamento=?", {p.from, "N"}}};
         }},
        {"caixa", FRrelatcaixa, FRrelatcaixa->frpRelatorio.get(),
         [conta](const Period &p) {
             // The totals and the listing share one where clause, bound as from, to, "S", conta.
             const QString where = "where (datacaixa>=?) and (datacaixa<=?) and pagamento=? and conta=?";
             return QList<BareQuery>{
                 named(ledgertotals::sumsBefore("(sum(entrada)-sum(saida))saldoanterior",
                                                "pagamento=:pag and conta=:con"),
                       {{"dtvence1", p.from}, {"pag", "S"}, {"con", conta}}),
                 {"select sum(saida)total,sum(entrada)total2 from caixa " + where, {p.from, p.to, "S", conta}},
                 {"select * from caixa " + where + " order by datacaixa, id_caixa", {p.from, p.to, "S", conta}}};
         },
         [conta](const Period &p) {
             return QList<BareQuery>{{"select (sum(entrada)-sum(saida))saldoanterior from caixa "
                                      "where (datacaixa<?) and pagamento=? and conta=?",
                                      {p.from, "S", conta}}};
         }},
        {"transfe", FRrelattransfe, FRrelattransfe->frpRelatorio.get(),
         [](const Period &p) {
             // Transfers run only a listing, with no sums, so they get no over-every-posting
             // comparison.
             return QList<BareQuery>{{"select * from caixa where (Datacaixa>=? and Datacaixa<=?)  and tipolancamento=? "
                                      "Order by datacaixa, id_caixa",
                                      {p.from, p.to, "T"}}};
         },
         {}},
    };

    std::printf("book: %d postings, %s to %s; account report on \"%s\"; medians of %d runs\n", book.rows,
                qPrintable(book.first.toString(Qt::ISODate)), qPrintable(book.last.toString(Qt::ISODate)),
                qPrintable(conta), kRuns);
    for (const Subject &s : subjects) {
        for (const Period &p : periods) {
            // Dates are written as dd/MM/yy, the form the date edits take: 2024-06-01 becomes
            // 01/06/24.
            s.window->medtini->setText(p.from.toString("dd/MM/yy"));
            s.window->medtfim->setText(p.to.toString("dd/MM/yy"));
            // The print figure covers the queries, the layout and the building of the preview. The
            // layout that follows re-runs prepare on data that has already been fetched, so the
            // difference between the two is mostly query and preview time.
            const double print = ledgerseed::medianMs(kRuns, [&] { s.window->BTimprimirClick(); });
            const double layout = ledgerseed::medianMs(kRuns, [&] { s.report->prepare(); });
            const double bare = bareMs(s.bare(p));
            // This takes the prepared report from the last prepare call of the layout runs.
            const auto prepared = s.report->prepared();
            std::printf("%-7s %-5s: %5d pages; print (queries + layout + preview) %7.1f ms, layout alone %7.1f ms, "
                        "same SQL bare %6.1f ms",
                        s.name, p.name, prepared->pageCount(), print, layout, bare);
            // mid takes the leading sums from the bare list. fluxo takes 2 of its 4 queries
            // (sumsOfAll and sumsBefore) against the 2 written over every posting. caixa takes 1
            // of its 3 against 1.
            if (s.overEveryPosting)
                std::printf(" (sums before the period bare %6.1f ms, over every posting %6.1f ms)",
                            bareMs(s.bare(p).mid(0, s.overEveryPosting(p).size())), bareMs(s.overEveryPosting(p)));
            // Only the year period is exported, with the file named after the subject and the
            // period, such as fluxo_year.pdf.
            if (QLatin1String(p.name) == QLatin1String("year")) {
                const QString pdf = out.filePath(QString("%1_%2.pdf").arg(s.name, p.name));
                QString error;
                QElapsedTimer t;
                t.start();
                if (!report::exportPdf(*prepared, pdf, &error))
                    qFatal("export failed: %s", qPrintable(error));
                std::printf(", PDF export %lld ms (%lld KB)", t.elapsed(), QFileInfo(pdf).size() / 1024);
            }
            std::printf("\n");
        }
    }

    // The windows are deleted before the data module they read from, and each global is set back
    // to null.
    delete FRrelattransfe;
    delete FRrelatcaixa;
    delete FRrelatfluxo;
    FRrelattransfe = nullptr;
    FRrelatcaixa = nullptr;
    FRrelatfluxo = nullptr;
    delete DataModule1;
    DataModule1 = nullptr;
    return 0;
}
