// Times the revenue listing over N settled revenues in one month (default 10000), for each
// ordering: the print (query, fetch, layout, preview built), the layout alone, and the
// export of the prepared report to PDF. bench_listing_report [N] [folder to keep the PDFs in].
// Not a test: prints figures.
#include "data/undatamodule1.h"
#include "ledgerseed.h"
#include "db/connection.h"
#include "dialogs/dialogs.h"
#include "forms/edits.h"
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
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    ledgerseed::prepareWindowProcess();
    QApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    AppPaths::setRoot(dir.path());

    DataModule1 = new TDataModule1;
    QElapsedTimer t;
    t.start();
    revenuefill::fill(DataModule1->Datamodule1, n);
    printf("filled %d revenues in %.1f s\n", n, t.elapsed() / 1000.0);

    FRrelatreceitas = new TFRrelatreceitas;
    FRrelatreceitas->create();
    // The preview is built but not shown: the figure is the program's work, not a user's.
    int previews = 0;
    dialogs::hooks().modal = [&](QDialog *) {
        ++previews;
        return int(QDialog::Accepted);
    };

    struct Ordering {
        const char *name;
        void (ListingReportWindow::*choose)();
        report::Report *report;
    };
    TFRrelatreceitas *w = FRrelatreceitas;
    const Ordering orderings[] = {
        {"data", &ListingReportWindow::BTdataClick, w->frpRelatoriodata.get()},
        {"nome", &ListingReportWindow::BTnomeClick, w->frpRelatorionome.get()},
        {"plano", &ListingReportWindow::BTplanoClick, w->frpRelatorioplano.get()},
    };
    w->medtini->setText("01/03/24");
    w->medtfim->setText("31/03/24");
    for (const Ordering &o : orderings) {
        (w->*o.choose)();
        t.start();
        w->BTimprimirClick();
        const qint64 print = t.elapsed();
        t.start();
        o.report->prepare();
        const qint64 layout = t.elapsed();
        const auto prepared = o.report->prepared();
        const QString pdf = QDir(argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.path())
                                .filePath(QString("listing_%1.pdf").arg(o.name));
        QString error;
        t.start();
        if (!report::exportPdf(*prepared, pdf, &error))
            qFatal("export failed: %s", qPrintable(error));
        const qint64 exported = t.elapsed();
        printf("%-5s: %d pages; print (query + layout + preview) %lld ms, layout alone %lld ms, "
               "PDF export %lld ms (%lld KB)\n",
               o.name, prepared->pageCount(), print, layout, exported, QFileInfo(pdf).size() / 1024);
    }
    printf("previews opened: %d\n", previews);

    delete FRrelatreceitas;
    FRrelatreceitas = nullptr;
    delete DataModule1;
    DataModule1 = nullptr;
    return 0;
}
