// A report window that is closed gives back its last print: the prepared pages and the rows
// its queries read, however long the period was; shown again, it prints as before.
#include "listingfixtures.h"

#include "app/startup.h"
#include "db/dataset.h"
#include "reports/unrelatfluxo.h"
#include "reports/unrelattransfe.h"
#include "testdb.h"

namespace {

// The accessors are lambdas because the global windows exist only once init has built the program;
// each call reads the current program's window.
struct Window {
    const char *name;
    std::function<ReportWindow *()> window;
    std::function<report::Report *()> report;
    std::function<db::ReadOnlyQuery *()> listing;
};

const Window kWindows[] = {
    {"transfers", [] { return FRrelattransfe; }, [] { return FRrelattransfe->frpRelatorio.get(); },
     [] { return FRrelattransfe->ibqRelatorio; }},
    {"forecast", [] { return FRrelatfluxo; }, [] { return FRrelatfluxo->frpRelatoriofluxo.get(); },
     [] { return FRrelatfluxo->ibqRelatoriofluxo; }},
};

} // namespace

class TestClosedReportWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void printIsGivenBack_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kWindows)); ++i)
            QTest::newRow(kWindows[i].name) << i;
    }
    void printIsGivenBack()
    {
        QFETCH(int, index);
        const Window &k = kWindows[index];
        // Two transfer legs, plus an open and a settled posting in March, so both reports have
        // rows to print.
        fx::insertRows({{1, QDate(2024, 3, 5), "T", "S", 10, 0}, {2, QDate(2024, 3, 5), "T", "S", 0, 10},
                        {3, QDate(2024, 3, 6), "C", "N", 20, 0}, {4, QDate(2024, 3, 7), "C", "S", 30, 0}});
        ReportWindow *w = k.window();
        w->show();
        // A weak pointer watches the preview's pages without keeping them alive, so its expiry
        // after close shows the window let them go.
        std::weak_ptr<const report::PreparedReport> pages;
        const fx::Printed p = fx::printWindow(w, "01/03/24", "31/03/24",
                                              [&](report::PreviewDialog &) { pages = k.report()->prepared(); });
        QCOMPARE(p.errors, QStringList());
        QVERIFY(p.report);
        QVERIFY(!pages.expired());
        QVERIFY(k.listing()->active());
        // Kept to compare with the print made after the window is shown again.
        const int printedPages = p.report->pageCount();

        w->close();
        // Closing frees the prepared pages and closes the listing query.
        QVERIFY(pages.expired());
        QVERIFY(!k.report()->prepared());
        QVERIFY(!k.listing()->active()); // the rows listed, however many

        // Shown again, the same period must print as many pages as before, with the same amounts
        // and totals.
        w->show();
        const fx::Printed again = fx::printWindow(w, "01/03/24", "31/03/24");
        QVERIFY(again.report);
        QCOMPARE(again.report->pageCount(), printedPages);
        QCOMPARE(fx::trace(*again.report, {"Entrada", "Saida", "TotalEntrada", "TotalSaida"}),
                 fx::trace(*p.report, {"Entrada", "Saida", "TotalEntrada", "TotalSaida"}));
        w->close();
    }
};

QTEST_MAIN(TestClosedReportWindows)
#include "tst_closedreportwindows.moc"
