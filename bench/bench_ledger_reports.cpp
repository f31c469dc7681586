// Times the revenue listing (ordered by date) over the seeded book of N postings
// (bench_ledger_reports [N] [runs], default 10000 and 3): a month and the whole ten years,
// each printed through the report window (query, fetch, layout, preview built but not
// shown) beside the same SQL read bare through the engine; then the whole-period report
// exported to PDF (per page), and the peak memory. "Cold" reopens the connection first,
// so the engine's page cache starts empty (the system's file cache stays warm).
// Not a test: prints figures.
#include "data/undatamodule1.h"
#include "db/connection.h"
#include "dialogs/dialogs.h"
#include "forms/edits.h"
#include "ledgerseed.h"
#include "report/export.h"
#include "report/model.h"
#include "report/prepared.h"
#include "reports/unrelatreceitas.h"
#include "text/systext.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>

namespace {

long peakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// The whole process's processor time, every thread's: the PDF export works on several.
double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long currentMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 / 1024 : -1;
}

const QString kListingSql = QStringLiteral(
    "SELECT * from caixa where (datacaixa>=? and datacaixa<=?) and TIPOLANCAMENTO=? and entrada>0 "
    "and pagamento=? order by datacaixa");

struct Period {
    const char *name;
    QDate from;
    QDate to;
};

void reopen()
{
    delete FRrelatreceitas;
    delete DataModule1;
    DataModule1 = new TDataModule1;
    FRrelatreceitas = new TFRrelatreceitas;
    FRrelatreceitas->create();
    FRrelatreceitas->show(); // as the user has it, so that closing it is a close
}

double printOnce(const Period &p)
{
    TFRrelatreceitas *w = FRrelatreceitas;
    w->BTdataClick();
    w->medtini->setText(systext::dateToStr(p.from));
    w->medtfim->setText(systext::dateToStr(p.to));
    QElapsedTimer t;
    t.start();
    w->BTimprimirClick();
    return t.nsecsElapsed() / 1e6;
}

double bareOnce(const Period &p, int *rows)
{
    QElapsedTimer t;
    t.start();
    *rows = ledgerseed::runBare(DataModule1->Datamodule1.database(), kListingSql,
                                {p.from, p.to, QStringLiteral("C"), QStringLiteral("S")});
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    ledgerseed::prepareWindowProcess();
    QApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? atoi(argv[2]) : 3;
    const ledgerseed::Book book = ledgerseed::prepare(n);

    DataModule1 = new TDataModule1;
    FRrelatreceitas = new TFRrelatreceitas;
    FRrelatreceitas->create();
    FRrelatreceitas->show();
    int previews = 0;
    dialogs::hooks().modal = [&](QDialog *) {
        ++previews;
        return int(QDialog::Accepted);
    };

    const QDate mid = book.first.addDays(book.first.daysTo(book.last) / 2);
    const QDate monthStart(mid.year(), mid.month(), 1);
    const Period periods[] = {
        {"month", monthStart, monthStart.addMonths(1).addDays(-1)},
        {"whole", book.first, book.last},
    };
    for (const Period &p : periods) {
        int rows = 0;
        reopen();
        const double coldBare = bareOnce(p, &rows);
        reopen();
        const double cold = printOnce(p);
        const double warm = ledgerseed::medianMs(runs, [&] { printOnce(p); });
        const double warmBare = ledgerseed::medianMs(runs, [&] { bareOnce(p, &rows); });
        const auto prepared = FRrelatreceitas->frpRelatoriodata->prepared();
        std::printf("%-5s: %d rows, %d pages; print cold %.1f ms, warm %.1f ms; bare SQL cold %.1f ms, "
                    "warm %.1f ms; now %ld MiB, peak %ld MiB\n",
                    p.name, rows, prepared ? prepared->pageCount() : 0, cold, warm, coldBare, warmBare,
                    currentMiB(), peakMiB());
    }

    auto whole = FRrelatreceitas->frpRelatoriodata->prepared();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("whole.pdf"));
    QString error;
    QElapsedTimer t;
    t.start();
    const double cpu0 = processCpuMs();
    if (!report::exportPdf(*whole, pdf, &error))
        qFatal("export failed: %s", qPrintable(error));
    const double ms = t.nsecsElapsed() / 1e6;
    const double cpu = processCpuMs() - cpu0;
    std::printf("PDF: %d pages in %.0f ms, %.3f ms a page (processor time, all threads, %.3f ms a page) (%lld KB); "
                "peak %ld MiB\n",
                whole->pageCount(), ms, ms / whole->pageCount(), cpu / whole->pageCount(),
                QFileInfo(pdf).size() / 1024, peakMiB());

    const bool heldByWindow = whole.use_count() > 1;
    FRrelatreceitas->close();
    std::printf("window closed: report held by the window before %s, after %s\n", heldByWindow ? "yes" : "no",
                whole.use_count() > 1 ? "yes" : "no");
    whole.reset();
    malloc_trim(0); // hand freed memory back to the system, so that the figure shows it
    std::printf("window closed and the bench's copy dropped: now %ld MiB\n", currentMiB());
    std::printf("previews opened: %d\n", previews);
    delete FRrelatreceitas;
    FRrelatreceitas = nullptr;
    delete DataModule1;
    DataModule1 = nullptr;
    return 0;
}
