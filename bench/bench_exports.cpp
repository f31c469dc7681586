// Times the revenue listing by date over N settled revenues (default 100000) printed through
// its window, beside the same SQL read bare, and then each export of the prepared report:
// PDF, XLSX and DOCX, with the memory each one adds at its peak over what the print holds.
// bench_exports [N] [folder to keep the files in]. Not a test: prints figures.
#include "data/undatamodule1.h"
#include "dialogs/dialogs.h"
#include "forms/edits.h"
#include "ledgerseed.h"
#include "paths.h"
#include "report/export.h"
#include "report/model.h"
#include "report/prepared.h"
#include "reports/unrelatreceitas.h"
#include "revenuefill.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>

namespace {

// A line of /proc/self/status, in MiB ("VmRSS", "VmHWM").
double statusMiB(const char *name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Starts the peak over again from the present size, so that each export's peak is its own.
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace

int main(int argc, char **argv)
{
    ledgerseed::prepareWindowProcess();
    QApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    AppPaths::setRoot(dir.path());
    const QDir out(argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.path());

    DataModule1 = new TDataModule1;
    QElapsedTimer t;
    t.start();
    revenuefill::fill(DataModule1->Datamodule1, n);
    std::printf("filled %d revenues in %.1f s\n", n, t.elapsed() / 1000.0);

    FRrelatreceitas = new TFRrelatreceitas;
    FRrelatreceitas->create();
    dialogs::hooks().modal = [](QDialog *) { return int(QDialog::Accepted); };
    TFRrelatreceitas *w = FRrelatreceitas;
    w->BTdataClick();
    w->medtini->setText("01/03/24");
    w->medtfim->setText("31/03/24");

    t.start();
    const int rows = ledgerseed::runBare(
        DataModule1->Datamodule1.database(),
        QStringLiteral("SELECT * from caixa where (datacaixa>=? and datacaixa<=?) and TIPOLANCAMENTO=? "
                       "and entrada>0 and pagamento=? order by datacaixa"),
        {QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("C"), QStringLiteral("S")});
    const double bare = t.nsecsElapsed() / 1e6;
    t.start();
    w->BTimprimirClick();
    const double print = t.nsecsElapsed() / 1e6;
    const auto prepared = w->frpRelatoriodata->prepared();
    if (!prepared)
        qFatal("the listing was not prepared");
    std::printf("print: %d rows, %d pages in %.0f ms (bare SQL %.0f ms); now %.0f MiB, peak %.0f MiB\n", rows,
                prepared->pageCount(), print, bare, statusMiB("VmRSS"), statusMiB("VmHWM"));

    const struct {
        const char *name;
        report::ExportFormat format;
    } formats[] = {{"pdf", report::ExportFormat::Pdf},
                   {"xlsx", report::ExportFormat::Xlsx},
                   {"docx", report::ExportFormat::Docx}};
    for (const auto &f : formats) {
        const QString path = out.filePath(QStringLiteral("listing.%1").arg(QLatin1String(f.name)));
        malloc_trim(0); // what an earlier export freed goes back, so that it is not counted as reused
        const bool peakOwn = resetPeak();
        const double before = statusMiB("VmRSS");
        QString error;
        t.start();
        if (!report::exportReport(*prepared, f.format, path, &error))
            qFatal("%s export failed: %s", f.name, qPrintable(error));
        const double ms = t.nsecsElapsed() / 1e6;
        const double peak = statusMiB("VmHWM");
        std::printf("%-4s: %.0f ms (%.3f ms a page), %lld KB; peak %.0f MiB, %.0f MiB over the print%s\n", f.name, ms,
                    ms / prepared->pageCount(), QFileInfo(path).size() / 1024, peak, peak - before,
                    peakOwn ? "" : " (peak not reset: figure includes the print)");
    }

    delete FRrelatreceitas;
    FRrelatreceitas = nullptr;
    delete DataModule1;
    DataModule1 = nullptr;
    return 0;
}
