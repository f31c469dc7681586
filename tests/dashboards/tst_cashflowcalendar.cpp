// The cash-flow calendar: the cell controls and their names, the month layout for every
// weekday a month can begin on, the date routines, the day sums and totals over a real
// ledger, month navigation, and the drill-down into a day's open items with the recompute
// after it.
#include "core/UNprincipal.h"
#include "dashboards/calendardates.h"
#include "dashboards/undashlivro.h"
#include "dashboards/untitulos.h"
#include "dashfixtures.h"
#include "dialogs/dialogscript.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"
#include "postings/unbaixartitulo.h"
#include "testdb.h"

#include <QGroupBox>
#include <QToolButton>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using dialogs::ScopedDialogScript;
using namespace dashfixtures;

namespace {

QColor fontColour(QWidget *w) { return w->palette().color(QPalette::WindowText); }

} // namespace

class TestCashFlowCalendar : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    TFRdashfluxo *w = nullptr;

private slots:
    void init()
    {
        program = std::make_unique<TestProgram>();
        w = FRdashfluxo;
    }
    void cleanup() { program.reset(); }

    void cellControlsCarryTheirNames_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("receivable");
        QTest::addColumn<QString>("payable");
        QTest::addColumn<QString>("yellow");
        QTest::addColumn<QString>("column");
        QTest::newRow("1") << 1 << "D1" << "PB11" << "PB111" << "PB1" << "GroupBox5";
        QTest::newRow("4") << 4 << "D4" << "PB44" << "PB444" << "PB4" << "GroupBox8";
        QTest::newRow("7") << 7 << "D7" << "PB77" << "PB777" << "PB7" << "GroupBox11";
        QTest::newRow("9") << 9 << "d9" << "PB99" << "PB999" << "PB9" << "GroupBox6";
        QTest::newRow("10") << 10 << "d10" << "PB1002" << "PB1003" << "PB1001" << "GroupBox7";
        QTest::newRow("17") << 17 << "d17" << "PB1702" << "PB1703" << "PB1701" << "GroupBox7";
        QTest::newRow("36") << 36 << "d36" << "PB3602" << "PB3603" << "PB3601" << "GroupBox5";
        QTest::newRow("37") << 37 << "d37" << "PB3702" << "PB3703" << "PB3701" << "GroupBox6";
    }
    void cellControlsCarryTheirNames()
    {
        QFETCH(int, k);
        QFETCH(QString, day);
        QFETCH(QString, receivable);
        QFETCH(QString, payable);
        QFETCH(QString, yellow);
        QFETCH(QString, column);
        // Found by name in the window, in the weekday column of the cell, as the cell's own.
        auto *dayLabel = w->findChild<QLabel *>(day);
        auto *rec = w->findChild<PanelButton *>(receivable);
        auto *pay = w->findChild<PanelButton *>(payable);
        auto *yel = w->findChild<PanelButton *>(yellow);
        QVERIFY(dayLabel && rec && pay && yel);
        QCOMPARE(dayLabel, w->celula[k].dia);
        QCOMPARE(rec, w->celula[k].receber);
        QCOMPARE(pay, w->celula[k].pagar);
        QCOMPARE(yel, w->celula[k].amarelo);
        for (QWidget *c : std::initializer_list<QWidget *>{dayLabel, rec, pay, yel})
            QCOMPARE(c->parentWidget()->objectName(), column);
        QCOMPARE(rec->size(), QSize(84, 20));
        QCOMPARE(pay->size(), QSize(84, 20));
        QCOMPARE(yel->size(), QSize(34, 20));
        QCOMPARE(rec->color(), tcolor(8421440));
        QCOMPARE(pay->color(), tcolor(5855743));
        // Before any month is laid out: caption "0", shown only in cells 8 to 29; panels hidden.
        QCOMPARE(dayLabel->text(), QString("0"));
        QCOMPARE(dayLabel->isHidden(), k < 8 || k > 29);
        QVERIFY(rec->isHidden() && pay->isHidden() && yel->isHidden());
    }

    void windowHasOneControlPerCellPiece()
    {
        QCOMPARE(w->findChildren<PanelButton *>(QRegularExpression("^PB\\d+$")).size(), 111);
        QCOMPARE(w->findChildren<QGroupBox *>().size(), 7);
        QVERIFY(w->findChild<QPushButton *>("Button3")->isHidden());
        QVERIFY(w->findChild<QToolButton *>("BTprevisto")->isHidden());
        QVERIFY(!w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 1000);
        QCOMPARE(w->pos(), QPoint(220, 90));
        // Created on today's month.
        QCOMPARE(w->primeirodia, systext::dateToStr(primeirodiames(QDate::currentDate())));
        QCOMPARE(w->ultimodia, systext::dateToStr(ultimodiames(QDate::currentDate())));
    }

    void dateRoutines()
    {
        QCOMPARE(diasdomes(2024, 2), 29);
        QCOMPARE(diasdomes(2000, 2), 29);
        QCOMPARE(diasdomes(1900, 2), 28);
        QCOMPARE(diasdomes(2023, 2), 28);
        QCOMPARE(diasdomes(2100, 2), 28);
        QCOMPARE(diasdomes(2023, 4), 30);
        QCOMPARE(diasdomes(2023, 12), 31);
        QVERIFY(anobissexto(2000) && anobissexto(2024) && !anobissexto(1900) && !anobissexto(2023));
        QCOMPARE(ultimodiames(QDate(2024, 12, 15)), QDate(2024, 12, 31));
        QCOMPARE(ultimodiames(QDate(2024, 2, 10)), QDate(2024, 2, 29));
        QCOMPARE(ultimodiames(QDate(1900, 2, 1)), QDate(1900, 2, 28));
        QCOMPARE(primeirodiames(QDate(2024, 7, 31)), QDate(2024, 7, 1));
        const QStringList names{"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sabado", "Domingo"};
        for (int i = 0; i < 7; ++i) // 1 January 2024 is a Monday
            QCOMPARE(diadasemana(QDate(2024, 1, 1 + i)), names[i]);
    }

    // A month laid out after arriving on it from the month before.
    void monthLayout_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("blanks"); // cells before the first day
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("monthName");
        QTest::newRow("Monday, 31 days") << QDate(2024, 1, 1) << 0 << 31 << "janeiro";
        QTest::newRow("Tuesday") << QDate(2024, 10, 1) << 1 << 31 << "outubro";
        QTest::newRow("Wednesday, February 2023") << QDate(2023, 2, 1) << 2 << 28 << "fevereiro";
        QTest::newRow("Thursday, February 2024") << QDate(2024, 2, 1) << 3 << 29 << "fevereiro";
        QTest::newRow("Friday") << QDate(2024, 3, 1) << 4 << 31 << "março";
        QTest::newRow("Saturday, 30 days") << QDate(2024, 6, 1) << 5 << 30 << "junho";
        QTest::newRow("Sunday, 31 days: cell 37") << QDate(2024, 12, 1) << 6 << 31 << "dezembro";
        QTest::newRow("February of 28 from a Monday") << QDate(2021, 2, 1) << 0 << 28 << "fevereiro";
        QTest::newRow("February 2000") << QDate(2000, 2, 1) << 1 << 29 << "fevereiro";
        QTest::newRow("February 1900") << QDate(1900, 2, 1) << 3 << 28 << "fevereiro";
    }
    void monthLayout()
    {
        QFETCH(QDate, first);
        QFETCH(int, blanks);
        QFETCH(int, days);
        QFETCH(QString, monthName);
        // Leave every day label shown: a month from a Monday, then one that reaches cell 37
        // laid over it. Arriving by the arrow must hide whatever the new month does not use.
        w->primeirodia = "01/01/2024";
        w->ultimodia = "31/01/2024";
        w->calculardashboard();
        w->primeirodia = "01/12/2024";
        w->ultimodia = "31/12/2024";
        w->montarcalendario();
        for (int k = 1; k <= TFRdashfluxo::Celulas; ++k)
            QVERIFY(!w->celula[k].dia->isHidden());
        goToMonth(w, first);
        QCOMPARE(w->mes, first.month());
        QCOMPARE(w->ano, first.year());
        QCOMPARE(w->dias, days);
        QCOMPARE(w->ultimodia, systext::dateToStr(QDate(first.year(), first.month(), days)));
        QCOMPARE(w->LMes->text(), monthName);
        QCOMPARE(w->LAno->text(), QString::number(first.year()));

        for (int pass = 0; pass < 2; ++pass) { // a second layout of the same month changes nothing
            for (int k = 1; k <= TFRdashfluxo::Celulas; ++k) {
                const QLabel *day = w->celula[k].dia;
                const bool ofMonth = k > blanks && k <= blanks + days;
                QVERIFY2(day->isHidden() == !ofMonth, qPrintable(day->objectName()));
                if (ofMonth)
                    QCOMPARE(day->text(), QString::number(k - blanks));
                const QString expected = k <= blanks ? QString("01/01/01")
                                                     : systext::dateToStr(first.addDays(k - blanks - 1));
                QCOMPARE(w->datacelula[k], expected);
            }
            w->montarcalendario();
        }
    }

    void navigationAcrossYears_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("monthName");
        QTest::newRow("back from January") << "01/01/2024" << -1 << "01/12/2023" << "31/12/2023" << "dezembro";
        QTest::newRow("forward from December") << "01/12/2023" << 1 << "01/01/2024" << "31/01/2024" << "janeiro";
        QTest::newRow("into a leap February") << "01/01/2024" << 1 << "01/02/2024" << "29/02/2024" << "fevereiro";
        QTest::newRow("back into a February") << "01/03/2023" << -1 << "01/02/2023" << "28/02/2023" << "fevereiro";
    }
    void navigationAcrossYears()
    {
        QFETCH(QString, from);
        QFETCH(int, step);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, monthName);
        w->primeirodia = from;
        if (step < 0)
            w->BTanterior1->click();
        else
            w->BTproximo1->click();
        QCOMPARE(w->primeirodia, first);
        QCOMPARE(w->ultimodia, last);
        QCOMPARE(w->LMes->text(), monthName);
        QCOMPARE(w->LAno->text(), first.right(4));
        QCOMPARE(w->ano, first.right(4).toInt());
    }

    void daySumsAndTotals()
    {
        // June 2024: 1 June is a Saturday (cell 6), 30 June in cell 35.
        post(1, QDate(2024, 6, 5), 100, 0);
        post(2, QDate(2024, 6, 5), 50.5, 0);
        post(3, QDate(2024, 6, 5), 0, 30);
        post(4, QDate(2024, 6, 5), 999, 0, "S");    // settled: never shown
        post(5, QDate(2024, 6, 10), 0, 999, "S");   // a day with settled rows only
        post(6, QDate(2024, 6, 12), 0, 1234.56);    // payables only
        post(7, QDate(2024, 6, 20), 0, 0);          // both sums zero: nothing shows
        post(8, QDate(2024, 6, 28), 20, -10);       // negative payable sum, positive receivable
        post(9, QDate(2024, 6, 30), 5, 0);          // the month's last day
        post(10, QDate(2024, 6, 1), 7, 0);          // its first day
        post(11, QDate(2024, 7, 1), 500, 0);        // next month: not this one
        post(12, QDate(2024, 5, 31), 0, 500);       // last month: not this one
        goToMonth(w, QDate(2024, 6, 1));

        QCOMPARE(shownOn(w, 5), (DayShown{"150,50", "30,00"}));
        QCOMPARE(shownOn(w, 10), DayShown{});
        QCOMPARE(shownOn(w, 12), (DayShown{"", "1.234,56"}));
        QCOMPARE(shownOn(w, 20), DayShown{});
        QCOMPARE(shownOn(w, 28), (DayShown{"20,00", ""}));
        QCOMPARE(shownOn(w, 30), (DayShown{"5,00", ""}));
        QCOMPARE(shownOn(w, 1), (DayShown{"7,00", ""}));
        QCOMPARE(cellOfDay(w, 1), 6);
        QCOMPARE(cellOfDay(w, 30), 35);
        const QStringList picture = visiblePanels(w);
        QCOMPARE(picture, (QStringList{"PB66=7,00", "PB1002=150,50", "PB1003=30,00", "PB1703=1.234,56",
                                       "PB3302=20,00", "PB3502=5,00"}));

        // Totals over the month's open rows only, the negative payable included.
        QCOMPARE(w->Total->text(), QString("1.254,56"));
        QCOMPARE(w->Total2->text(), QString("182,50"));
        QCOMPARE(w->Resultado->text(), QString("-1.072,06"));
        QCOMPARE(fontColour(w->Resultado), tcolor(255));
        QCOMPARE(w->saldo, 182.5 - 1254.56);

        // Unchanged data, a second run: the same picture.
        w->calculardashboard();
        QCOMPARE(visiblePanels(w), picture);
        QCOMPARE(w->Resultado->text(), QString("-1.072,06"));

        // On to July, which needs five rows after June's six: June's panels all go.
        w->BTproximo1Click();
        QCOMPARE(visiblePanels(w), QStringList{"PB11=500,00"});
        QVERIFY(w->celula[36].dia->isHidden() && w->celula[37].dia->isHidden());
        QCOMPARE(w->Total->text(), QString("0,00"));
        QCOMPARE(w->Resultado->text(), QString("500,00"));
        QCOMPARE(fontColour(w->Resultado), tcolor(0));
    }

    void balanceColour_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<int>("colour");
        QTest::newRow("no open rows") << 0.0 << 0.0 << "0,00" << 0;
        QTest::newRow("exactly zero") << 80.0 << 80.0 << "0,00" << 0;
        QTest::newRow("negative") << 10.0 << 80.25 << "-70,25" << 255;
        QTest::newRow("positive") << 80.0 << 10.0 << "70,00" << 0;
    }
    void balanceColour()
    {
        QFETCH(double, in);
        QFETCH(double, out);
        QFETCH(QString, balance);
        QFETCH(int, colour);
        if (in > 0)
            post(1, QDate(2024, 6, 3), in, 0);
        if (out > 0)
            post(2, QDate(2024, 6, 4), 0, out);
        // Red left over from a month before must not stay on a balance that is not negative.
        post(3, QDate(2024, 5, 4), 0, 1000);
        goToMonth(w, QDate(2024, 5, 1));
        QCOMPARE(fontColour(w->Resultado), tcolor(255));
        w->BTproximo1Click();
        QCOMPARE(w->Resultado->text(), balance);
        QCOMPARE(fontColour(w->Resultado), tcolor(colour));
        if (in == 0 && out == 0)
            QVERIFY(visiblePanels(w).isEmpty());
    }

    // Either panel of a day opens the list of that day's open items, both kinds; the calendar
    // is computed again as soon as the list closes, and once more by its one-shot timer.
    void drillDownAndRecompute_data()
    {
        QTest::addColumn<bool>("payablePanel");
        QTest::newRow("receivable panel") << false;
        QTest::newRow("payable panel") << true;
    }
    void drillDownAndRecompute()
    {
        QFETCH(bool, payablePanel);
        fixtures::addAccount(1, "CAIXA");
        const QDate today = QDate::currentDate();
        const QDate due(today.year(), today.month(), 1);
        post(1, due, 150, 0);
        post(2, due, 0, 40);
        post(3, due, 60, 0, "S");
        const int cell = [&] {
            w->calculardashboard();
            return cellOfDay(w, 1);
        }();

        ScopedDialogScript script;
        QString listedDate;
        QList<int> listed;
        QString dayBalance;
        script.drive([&](QDialog *d) {
            QCOMPARE(d, FRtitulos);
            listedDate = FRtitulos->datavencimento;
            listed = fixtures::heldIds();
            dayBalance = FRtitulos->Label20->text();
            // Settle the receivable from the list, then close it.
            FRtitulos->RxDBGrid1->selectRow(0);
            fixtures::click(FRtitulos->Iconecompra);
            fixtures::click(FRtitulos->BTfechar);
        });
        script.drive([&](QDialog *d) {
            QCOMPARE(d, FRbaixartitulo);
            QVERIFY(fixtures::pick(FRbaixartitulo->DBconta, "CAIXA"));
            fixtures::click(FRbaixartitulo->BTbaixar);
        });
        script.answer(true);

        fixtures::showWindow(w);
        QCOMPARE(shownOn(w, 1), (DayShown{"150,00", "40,00"}));
        fixtures::click(payablePanel ? w->celula[cell].pagar : w->celula[cell].receber);
        QVERIFY2(script.problems().isEmpty(), qPrintable(script.problems().join("; ")));
        QCOMPARE(listedDate, systext::dateToStr(due));
        QCOMPARE(w->diaescolhido, listedDate);
        QCOMPARE(listed, (QList<int>{1, 2}));
        QCOMPARE(dayBalance, QString("110,00"));

        // Computed again at once: the settled receivable is no longer an open item.
        QCOMPARE(shownOn(w, 1), (DayShown{"", "40,00"}));
        QVERIFY(w->Timer1->isActive());
        QVERIFY(FRtitulos->isHidden());

        // A change made meanwhile shows when the timer fires; then the timer is off.
        post(4, due, 5, 0);
        QCOMPARE(shownOn(w, 1), (DayShown{"", "40,00"}));
        w->Timer1Timer();
        QCOMPARE(shownOn(w, 1), (DayShown{"5,00", "40,00"}));
        QVERIFY(!w->Timer1->isActive());
        w->close();
    }

    void openedFromTheMainWindow_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("window");
        QTest::newRow("calendar") << "FLUXO DE CAIXA" << "FRdashfluxo";
        QTest::newRow("account view") << "LIVRO CAIXA" << "FRdashlivro";
    }
    void openedFromTheMainWindow()
    {
        QFETCH(QString, caption);
        QFETCH(QString, window);
        ScopedDialogScript script;
        QString shown;
        script.drive([&](QDialog *d) {
            shown = d->objectName();
            d->close();
        });
        FRprincipal->pageButton(caption)->click();
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(shown, window);
    }

    void reopeningShowsTheMonthLastNavigatedTo()
    {
        const QDate month = primeirodiames(QDate::currentDate()).addMonths(-2);
        fixtures::showWindow(w);
        w->BTanterior1Click();
        w->BTanterior1Click();
        fixtures::click(w->Image2);
        QVERIFY(w->isHidden());
        post(1, month.addDays(2), 0, 12);
        fixtures::showWindow(w);
        QCOMPARE(w->primeirodia, systext::dateToStr(month));
        QCOMPARE(shownOn(w, 3), (DayShown{"", "12,00"}));
        w->close();
    }
};

QTEST_MAIN(TestCashFlowCalendar)
#include "tst_cashflowcalendar.moc"
