// Times the two dashboards a user opens every morning over a seeded book of N postings
// (default 1,000,000; ten years, a dozen accounts, one holding half the rows, a tenth open):
// the calendar's recompute of one month, the list of one day's open items, and the
// account view's month for the biggest account. Beside each, the same SQL run bare through
// the engine, so that the program's own cost shows as a ratio. Not a test: prints figures.
//   bench_dashboards [N] [runs]
#include "dashboards/calendardates.h"
#include "dashboards/undashfluxo.h"
#include "dashboards/undashlivro.h"
#include "dashboards/untitulos.h"
#include "data/ledgertotals.h"
#include "data/undatamodule1.h"
#include "db/connection.h"
#include "forms/dblookupcombo.h"
#include "ledgerseed.h"
#include "text/systext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>

namespace {

void printFigure(const char *what, double program, double bare, double target)
{
    std::printf("%-44s %8.2f ms   bare %8.2f ms   ratio %5.2f", what, program, bare, bare > 0 ? program / bare : 0.0);
    if (target > 0)
        std::printf("   target %4.0f ms", target);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    db::Connection::prepareEngineEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    const ledgerseed::Book book = ledgerseed::prepare(n);

    QElapsedTimer opening;
    opening.start();
    DataModule1 = new TDataModule1; // a book cached before the ledger totals gets them filled here
    const qint64 openMs = opening.elapsed();
    FRtitulos = new TFRtitulos;
    FRtitulos->create();
    FRdashfluxo = new TFRdashfluxo;
    FRdashfluxo->create();
    FRdashlivro = new TFRdashlivro;
    FRdashlivro->create();
    QSqlDatabase &bare = DataModule1->Datamodule1.database();

    // The book's last whole month: the account's previous balance then spans nearly ten years.
    const QDate first = primeirodiames(book.last).addMonths(-1);
    const QDate last = ultimodiames(first);
    const QDate day = first.addDays(14);
    std::printf("data module opened in %lld ms\n", openMs);
    std::printf("%d postings, month %s to %s, day %s, account %s, median of %d runs\n", book.rows,
                qPrintable(systext::dateToStr(first)), qPrintable(systext::dateToStr(last)),
                qPrintable(systext::dateToStr(day)), qPrintable(book.biggestAccountName), runs);

    // Calendar: layout, the two queries and the fill.
    TFRdashfluxo *fluxo = FRdashfluxo;
    fluxo->primeirodia = systext::dateToStr(first);
    fluxo->ultimodia = systext::dateToStr(last);
    const double calendar = ledgerseed::medianMs(runs, [&] { fluxo->calculardashboard(); });
    const double calendarBare = ledgerseed::medianMs(runs, [&] {
        ledgerseed::runBare(bare,
                            "select datacaixa, sum(SAIDA)total, sum(ENTRADA)total2 from caixa "
                            "where (datacaixa>=? and datacaixa<=?) and (PAGAMENTO=?) group by datacaixa "
                            "order by datacaixa",
                            {first, last, QStringLiteral("N")});
        ledgerseed::runBare(bare,
                            "select sum(SAIDA)totgeral,sum(ENTRADA)totrec from caixa "
                            "where (datacaixa>=? and datacaixa<=?) and (PAGAMENTO=?)",
                            {first, last, QStringLiteral("N")});
    });
    std::printf("  calendar: payables %s, receivables %s\n", qPrintable(fluxo->Total->text()),
                qPrintable(fluxo->Total2->text()));

    // The day's open items: the list read whole (a day fits on one screen) and the totals.
    FRtitulos->datavencimento = systext::dateToStr(day);
    int listed = 0;
    const double items = ledgerseed::medianMs(runs, [&] {
        FRtitulos->calcular();
        listed = DataModule1->caixa->recordCount();
    });
    const double itemsBare = ledgerseed::medianMs(runs, [&] {
        ledgerseed::runBare(bare, "SELECT * from caixa WHERE (datacaixa=?) and (pagamento=?) order by id",
                            {day, QStringLiteral("N")});
        ledgerseed::runBare(bare,
                            "select sum(SAIDA)total,sum(ENTRADA)total2 from caixa "
                            "WHERE (datacaixa=?) and (pagamento=?)",
                            {day, QStringLiteral("N")});
    });
    std::printf("  day's open items: %d rows\n", listed);

    // Account view: previous balance, month totals and one query per day, for the account
    // that holds half the book, reached as the user does: year field, then the month label.
    TFRdashlivro *livro = FRdashlivro;
    livro->show(); // lists the accounts by code and chooses the first, the biggest one
    livro->EDano->setText(QString::number(first.year()));
    const double account = ledgerseed::medianMs(runs, [&] { livro->mesClick(first.month()); });
    const QString name = book.biggestAccountName;
    // The previous balance as the view runs it: whole months from the ledger totals.
    const QString balanceSql =
        ledgertotals::sumsBefore("(sum(entrada)-sum(saida))saldoant", "CONTA=:con").join(QLatin1Char('\n'));
    const QVariantMap balanceParams{{"dtvence1", first}, {"con", name}};
    const double accountBare = ledgerseed::medianMs(runs, [&] {
        ledgerseed::runBareNamed(bare, balanceSql, balanceParams);
        ledgerseed::runBare(bare,
                            "select sum(saida)total,sum(entrada)total2 FROM CAIXA "
                            "where (datacaixa>=?) and (datacaixa<=?) and CONTA=?",
                            {first, last, name});
        for (QDate d = first; d <= last; d = d.addDays(1))
            ledgerseed::runBare(bare,
                                "select datacaixa, sum(saida)total,sum(entrada)total2 FROM CAIXA "
                                "where (datacaixa=?) and conta=? group by datacaixa",
                                {d, name});
    });
    const double balanceBare =
        ledgerseed::medianMs(runs, [&] { ledgerseed::runBareNamed(bare, balanceSql, balanceParams); });
    // The same sum over every posting before the month, as it was written before the totals.
    const double balanceLedgerBare = ledgerseed::medianMs(runs, [&] {
        ledgerseed::runBare(bare,
                            "select (sum(entrada)-sum(saida))saldoant FROM CAIXA where (datacaixa<?) and CONTA=?",
                            {first, name});
    });
    std::printf("  account view: of which the previous balance alone, bare: %.2f ms (over every posting: %.2f ms)\n",
                balanceBare, balanceLedgerBare);
    std::printf("  account view: %s, previous balance %s, entries %s, exits %s\n",
                qPrintable(livro->DBconta->displayText()), qPrintable(livro->LBsaldoanterior->text()),
                qPrintable(livro->Label4->text()), qPrintable(livro->Label3->text()));
    livro->hide();

    printFigure("calendar month (layout, 2 queries, fill)", calendar, calendarBare, 50);
    printFigure("day's open items (list and totals)", items, itemsBare, 0);
    printFigure("account month (balance, totals, days)", account, accountBare, 150);

    delete FRdashlivro;
    delete FRdashfluxo;
    delete FRtitulos;
    delete DataModule1;
    return 0;
}
