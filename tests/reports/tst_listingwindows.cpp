// The four listing windows as a user meets them: opened from the main window with the
// current month and the ordering by date, the ordering buttons, Enter through the period,
// the report each ordering prints (title, amount heading, empty listing), and a period
// that is not a date stopping the print.
#include "listingfixtures.h"

#include "core/UNprincipal.h"
#include "app/startup.h"
#include "db/dataset.h"
#include "forms/focusflow.h"
#include "testdb.h"

#include <QToolButton>

using dialogs::ScopedDialogScript;

namespace {

// Holds what a test compares about an ordering button, its point size and font colour, so the
// state seen while the window was up can still be checked after it has closed.
struct Look {
    int size;
    QColor colour;
};

Look lookOf(LabelButton *b) { return {b->font().pointSize(), b->fontColor()}; }

// Shows the window, makes it active and waits until it is; on timeout QVERIFY fails the test and
// returns from here. Deferred work is then flushed so focus checks that follow see the settled
// focus.
void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    forms::flushDeferred();
}

} // namespace

// Each slot runs against its own TestProgram: init builds a fresh one before every test function,
// and cleanup destroys it before the next one starts.
class TestListingWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void openedFromMainWindowWithCurrentMonth_data();
    void openedFromMainWindowWithCurrentMonth();
    void orderingButtons_data();
    void orderingButtons();
    void enterMovesThroughThePeriod();
    void emptyListingOfEachReport_data();
    void emptyListingOfEachReport();
    void badPeriodStopsThePrint_data();
    void badPeriodStopsThePrint();
    void closedWindowGivesItsPrintBack_data();
    void closedWindowGivesItsPrintBack();
};

// Each row gives the window's name, the caption of the main-window button that opens it, and the
// title its Label2 must show.
void TestListingWindows::openedFromMainWindowWithCurrentMonth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("receitas") << "receitas" << "RELAT.RECEITAS" << "Relatório de Receitas";
    QTest::newRow("receber") << "receber" << "RELAT.CONTAS RECEBER" << "Relatório de Contas a Receber";
    QTest::newRow("pagar") << "pagar" << "RELAT.CONTAS PAGAR" << "Relatório de Contas a Pagar";
    QTest::newRow("despesas") << "despesas" << "RELAT.DESPESAS" << "Relatório de Despesas";
}

void TestListingWindows::openedFromMainWindowWithCurrentMonth()
{
    QFETCH(QString, name);
    QFETCH(QString, button);
    QFETCH(QString, title);
    ListingReportWindow *w = fx::window(name);
    // What a previous showing left behind must not survive the next one.
    w->medtini->setText("01/01/20");
    // An empty mask for the end field, and an ordering other than by date, are the leftovers that
    // opening must replace with the current month and the ordering by date.
    w->medtfim->setText("  /  /  ");
    w->BTplanoClick();

    QWidget *shown = nullptr;
    QString ini, fim, ordem, label;
    Look data{}, nome{}, plano{};
    QPoint pos;
    QSize size;
    QWidget *focus = nullptr;
    {
        // The script receives the dialog when it is shown and records dialog problems and errors.
        // Everything is read inside the callback, because the window is gone once the button click
        // returns.
        ScopedDialogScript script;
        script.drive([&](QDialog *d) {
            shown = d;
            ini = w->medtini->text();
            fim = w->medtfim->text();
            ordem = w->currentOrdem();
            label = w->Label2->text();
            data = lookOf(w->BTdata);
            nome = lookOf(w->BTnome);
            plano = lookOf(w->BTplano);
            pos = w->pos();
            size = w->size();
            focus = QApplication::focusWidget();
            // Closing from inside the callback ends the showing, so the window is checked as
            // hidden afterwards.
            w->BTfechar->click();
        });
        FRprincipal->pageButton(button)->click();
        QCOMPARE(script.problems(), QStringList());
        QCOMPARE(script.errors(), QStringList());
    }
    QCOMPARE(shown, static_cast<QWidget *>(w));
    QVERIFY(!w->isVisible());
    QCOMPARE(label, title);
    // The period is the whole current month: on 15/02/24 it would read 01/02/24 to 29/02/24, since
    // daysInMonth counts the leap day.
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    QCOMPARE(ini, first.toString("dd/MM/yy"));
    QCOMPARE(fim, QDate(today.year(), today.month(), today.daysInMonth()).toString("dd/MM/yy"));
    QCOMPARE(ordem, QString("data"));
    // The selected ordering button is drawn at 14 points and the other two at 10, all in white.
    QCOMPARE(data.size, 14);
    QCOMPARE(nome.size, 10);
    QCOMPARE(plano.size, 10);
    for (const Look &l : {data, nome, plano})
        QCOMPARE(l.colour, QColor(Qt::white));
    QCOMPARE(focus, static_cast<QWidget *>(w->medtini));
    // The window opens at a fixed position and size.
    QCOMPARE(pos, QPoint(295, 100));
    QCOMPARE(size, QSize(640, 530));
}

// Each row gives an ordering and the report name its print must use. Because the test first
// selects nome, the data row checks switching back to the default.
void TestListingWindows::orderingButtons_data()
{
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QString>("report");
    QTest::newRow("nome") << "nome" << "frpRelatorionome";
    QTest::newRow("plano") << "plano" << "frpRelatorioplano";
    QTest::newRow("data after nome") << "data" << "frpRelatoriodata";
}

void TestListingWindows::orderingButtons()
{
    QFETCH(QString, ordem);
    QFETCH(QString, report);
    ListingReportWindow *w = FRrelatpagar;
    showActive(w);
    // The ordering starts as nome, a period is typed and focus is put on the end field. This way
    // the test can see that a click moves focus to the start field and leaves both texts
    // unchanged.
    w->BTnomeClick();
    w->medtini->setText("05/02/24");
    w->medtfim->setText("20/02/24");
    w->medtfim->setFocus();

    LabelButton *chosen = fx::orderingButton(w, ordem);
    chosen->click();
    QCOMPARE(w->currentOrdem(), ordem);
    for (LabelButton *b : {w->BTdata, w->BTnome, w->BTplano}) {
        QCOMPARE(b->font().pointSize(), b == chosen ? 14 : 10);
        QCOMPARE(b->fontColor(), QColor(Qt::white));
    }
    // Choosing an ordering puts focus back on the start date.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->medtini));
    QCOMPARE(w->medtini->text(), QString("05/02/24"));
    QCOMPARE(w->medtfim->text(), QString("20/02/24"));

    // The next print uses the chosen ordering's report, with the period as typed.
    const fx::Printed p = fx::print(w, "05/02/24", "20/02/24", ordem);
    QCOMPARE(p.errors, QStringList());
    QVERIFY(p.report);
    QCOMPARE(p.report->name, report);
    w->close();
}

// Enter on the start field moves focus to the end field, and Enter on the end field returns it to
// the start field. A flush after each key lets any deferred focus change take effect before the
// check.
void TestListingWindows::enterMovesThroughThePeriod()
{
    ListingReportWindow *w = FRrelatreceber;
    showActive(w);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->medtini));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    forms::flushDeferred();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->medtfim));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    forms::flushDeferred();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->medtini));
    // The Enter was swallowed: the text is the default period still.
    QCOMPARE(w->medtini->text(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1)
                                     .toString("dd/MM/yy"));
    w->close();
}

// Twelve rows, four windows by three orderings. The title is the window's prefix plus the ordering
// suffix: "receber nome" expects "Relatório de Contas Receber - por Nome" with heading "$
// Receber".
void TestListingWindows::emptyListingOfEachReport_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ordem");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("heading");
    const struct {
        const char *name, *prefix, *heading;
    } windows[] = {{"receitas", "Relatório de Receitas", "$ Receita"},
                   {"receber", "Relatório de Contas Receber", "$ Receber"},
                   {"pagar", "Relatório de Contas Pagar", "$ Pagar"},
                   {"despesas", "Relatório de Despesas", "$ Despesa"}};
    const struct {
        const char *ordem, *suffix;
    } orderings[] = {{"data", " - por Data"}, {"nome", " - por Nome"}, {"plano", " - por Plano de Conta"}};
    for (const auto &w : windows)
        for (const auto &o : orderings)
            QTest::addRow("%s %s", w.name, o.ordem)
                << w.name << o.ordem << QString::fromUtf8(w.prefix) + o.suffix << QString::fromUtf8(w.heading);
}

void TestListingWindows::emptyListingOfEachReport()
{
    QFETCH(QString, name);
    QFETCH(QString, ordem);
    QFETCH(QString, title);
    QFETCH(QString, heading);
    // Postings of every kind exist, but none in the period.
    fx::insertRows({{1, QDate(2024, 2, 10), "C", "S", 10, 0}, {2, QDate(2024, 2, 10), "C", "N", 10, 0},
                    {3, QDate(2024, 2, 10), "C", "S", 0, 10}, {4, QDate(2024, 2, 10), "C", "N", 0, 10}});
    ListingReportWindow *w = fx::window(name);
    const fx::Printed p = fx::print(w, "01/03/24", "31/03/24", ordem);
    QCOMPARE(p.errors, QStringList());
    QCOMPARE(p.problems, QStringList());
    QVERIFY(p.report);
    const report::PreparedReport &r = *p.report;
    // An empty listing still prints one page, with the title, the period and a zero total.
    QCOMPARE(r.pageCount(), 1);
    QCOMPARE(fx::texts(r, "Titulo"), QStringList{title});
    QCOMPARE(fx::texts(r, "Inicial"), QStringList{"01/03/24"});
    QCOMPARE(fx::texts(r, "Final"), QStringList{"31/03/24"});
    QCOMPARE(fx::texts(r, "RotuloTotalGeral"), QStringList{"Total Geral"});
    QCOMPARE(fx::texts(r, "TotalGeral"), QStringList{"0,00"});
    // No group, no heading, no row.
    for (const auto &item : r.pages.front().items) {
        // Any item from another band, such as a group header or a detail row, fails with its band
        // name and text in the message.
        QVERIFY2(item.bandName() == "ReportTitle1" || item.bandName() == "ReportSummary1",
                 qPrintable(item.bandName() + ": " + item.text));
    }
    // The heading the window put into the template prints with the first row's group.
    fx::insertRows({{10, QDate(2024, 3, 5), "C", name == "receitas" || name == "despesas" ? "S" : "N",
                     name == "receitas" || name == "receber" ? 12.5 : 0,
                     name == "pagar" || name == "despesas" ? 12.5 : 0}});
    // The added row is S with an entrada for receitas, N with an entrada for receber, N with a
    // saida for pagar and S with a saida for despesas. Each window then lists exactly this row, so
    // Valor and TotalGeral both read 12,50.
    const fx::Printed one = fx::print(w, "01/03/24", "31/03/24", ordem);
    QVERIFY(one.report);
    QCOMPARE(fx::texts(*one.report, "CabecalhoValor"), QStringList{heading});
    QCOMPARE(fx::texts(*one.report, "Valor"), QStringList{"12,50"});
    QCOMPARE(fx::texts(*one.report, "TotalGeral"), QStringList{"12,50"});
}

// bad is the field text whose conversion error the print must show. It is the end text for "empty
// end", "month 13" and "incomplete", and the start text otherwise.
void TestListingWindows::badPeriodStopsThePrint_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("bad");
    QTest::newRow("empty start") << "  /  /  " << "31/03/24" << "  /  /  ";
    QTest::newRow("empty end") << "01/03/24" << "  /  /  " << "  /  /  ";
    QTest::newRow("day 32") << "32/03/24" << "31/03/24" << "32/03/24";
    QTest::newRow("month 13") << "01/03/24" << "01/13/24" << "01/13/24";
    QTest::newRow("incomplete") << "01/03/24" << "3 /  /24" << "3 /  /24";
}

void TestListingWindows::badPeriodStopsThePrint()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QString, bad);
    fx::insertRows({{1, QDate(2024, 3, 5), "C", "S", 10, 0}});
    ListingReportWindow *w = FRrelatreceitas;
    // A good print first leaves the listing open...
    const fx::Printed good = fx::print(w, "01/03/24", "31/03/24", "data");
    QVERIFY(good.report);
    // After a successful print by date, the window's query for that ordering stays active.
    QVERIFY(w->ibqRelatoriodata->active());

    QString expected;
    {
        // The expected message comes from converting the same text in a fresh MaskDateEdit. The
        // test therefore follows whatever wording ConversionError carries rather than fixing it
        // here.
        MaskDateEdit probe;
        probe.setText(bad);
        try {
            probe.date();
        } catch (const tavarel::ConversionError &e) {
            expected = e.message();
        }
    }
    // An empty message would mean the text converted without error, and the row would prove
    // nothing.
    QVERIFY(!expected.isEmpty());

    // ...and a bad period shows the conversion error, opens no preview, leaves it closed.
    const fx::Printed failed = fx::print(w, ini, fim, "data");
    QCOMPARE(failed.errors, QStringList{expected});
    // No modal dialog was opened, so no preview appeared.
    QCOMPARE(failed.modals, 0);
    QVERIFY(!failed.report);
    // The failed print also closes the query the good print had left open.
    QVERIFY(!w->ibqRelatoriodata->active());

    // The next print starts again from the beginning.
    const fx::Printed again = fx::print(w, "01/03/24", "31/03/24", "data");
    QCOMPARE(again.errors, QStringList());
    QVERIFY(again.report);
    // The single March posting of 10 gives a total of 10,00, so the failure left no state behind.
    QCOMPARE(fx::texts(*again.report, "TotalGeral"), QStringList{"10,00"});
}

void TestListingWindows::closedWindowGivesItsPrintBack_data()
{
    QTest::addColumn<QString>("ordem");
    // One row for each of the three orderings.
    for (const char *o : {"data", "nome", "plano"})
        QTest::newRow(o) << QString(o);
}

void TestListingWindows::closedWindowGivesItsPrintBack()
{
    QFETCH(QString, ordem);
    // Two postings of 10 and 20 in March give a total of 30,00 in every ordering.
    fx::insertRows({{1, QDate(2024, 3, 5), "C", "S", 10, 0}, {2, QDate(2024, 3, 6), "C", "S", 20, 0}});
    ListingReportWindow *w = FRrelatreceitas;
    w->show();
    // A weak_ptr watches the prepared pages without keeping them alive, so their release can be
    // seen later.
    std::weak_ptr<const report::PreparedReport> pages;
    // While the preview is open, the callback takes the prepared result from whichever of the
    // three reports holds one.
    const fx::Printed p = fx::print(w, "01/03/24", "31/03/24", ordem, [&](report::PreviewDialog &) {
        for (report::Report *r : {w->frpRelatoriodata.get(), w->frpRelatorionome.get(), w->frpRelatorioplano.get()})
            if (r->prepared())
                pages = r->prepared();
    });
    QVERIFY(p.report);
    QCOMPARE(fx::texts(*p.report, "TotalGeral"), QStringList{"30,00"});
    QVERIFY(!pages.expired()); // the window keeps its last print while open
    QVERIFY(w->ibqRelatoriodata->active() || w->ibqRelatorionome->active() || w->ibqRelatorioplano->active());

    // Closing through the window's own handler hides it, lets go of the prepared pages and closes
    // all three queries.
    w->BTfecharClick();
    QVERIFY(!w->isVisible());
    QVERIFY(pages.expired());
    for (db::ReadOnlyQuery *q : {w->ibqRelatoriodata, w->ibqRelatorionome, w->ibqRelatorioplano})
        QVERIFY(!q->active());

    // Shown again, it prints as before.
    w->show();
    // A second print after reopening must give the same total as before.
    const fx::Printed again = fx::print(w, "01/03/24", "31/03/24", ordem);
    QVERIFY(again.report);
    QCOMPARE(fx::texts(*again.report, "TotalGeral"), QStringList{"30,00"});
    w->close();
}

// QTEST_MAIN builds the application object that the windows and focus checks need, then runs every
// slot.
QTEST_MAIN(TestListingWindows)
#include "tst_listingwindows.moc"
