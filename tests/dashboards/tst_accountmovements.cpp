// The account-movements view: one account's month day by day over a real ledger, with the
// balance before the month, the month's totals, the running balance, and the choice of
// account, month and year.
#include "dashboards/undashlivro.h"
#include "dashfixtures.h"
#include "forms/dblookupcombo.h"
#include "testdb.h"

#include <QLineEdit>

using namespace dashfixtures;

namespace {

QStringList gridRow(TFRdashlivro *w, int row)
{
    QStringList cells;
    for (int c = 0; c < 4; ++c)
        cells << w->Cells(c, row);
    return cells;
}

// The month labels with the highlighted colour.
QStringList highlighted(TFRdashlivro *w)
{
    QStringList out;
    for (LabelButton *l : w->LBmes)
        if (l->color() == tcolor(3355443))
            out << l->caption();
        else if (l->color() != tcolor(8421504))
            out << QStringLiteral("?") + l->caption();
    return out;
}

const QStringList kMonths{"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                          "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};

LabelButton *monthLabel(TFRdashlivro *w, const QString &caption) { return w->LBmes[kMonths.indexOf(caption)]; }

// The year field set as the arrows would leave it, then a month label.
void showMonth(TFRdashlivro *w, int year, const QString &month)
{
    while (w->EDano->text().toInt() > year)
        fixtures::click(w->BTanterior);
    while (w->EDano->text().toInt() < year)
        fixtures::click(w->BTproximo);
    fixtures::click(monthLabel(w, month));
}

} // namespace

class TestAccountMovements : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    TFRdashlivro *w = nullptr;

private slots:
    void init()
    {
        program = std::make_unique<TestProgram>();
        w = FRdashlivro;
    }
    void cleanup()
    {
        w->close();
        program.reset();
    }

    void monthOfTheAccountDayByDay()
    {
        fixtures::addAccount(2, "BANCO");
        fixtures::addAccount(1, "CAIXA");
        // Before February 2024: an opening balance, a settled exit, an open entry, and the
        // other account's money, which does not count.
        post(1, QDate(2020, 12, 31), 1000, 0, "S", "CAIXA", "I");
        post(2, QDate(2024, 1, 15), 0, 200, "S", "CAIXA");
        post(3, QDate(2024, 1, 20), 50, 0, "N", "CAIXA");
        post(4, QDate(2024, 1, 10), 9999, 0, "S", "BANCO");
        // February 2024.
        post(5, QDate(2024, 2, 1), 100, 0, "S", "CAIXA");
        post(6, QDate(2024, 2, 3), 0, 30, "N", "CAIXA");
        post(7, QDate(2024, 2, 3), 0, 20, "S", "CAIXA", "T");
        post(8, QDate(2024, 2, 29), 10.25, 0, "S", "CAIXA");
        post(9, QDate(2024, 2, 29), 0, 5000, "S", "BANCO");
        post(10, QDate(2024, 3, 1), 70, 0, "S", "CAIXA");

        fixtures::showWindow(w);
        QCOMPARE(w->pos(), QPoint(220, 90));
        QCOMPARE(w->DBconta->displayText(), QString("CAIXA")); // the first account by code
        QCOMPARE(DataModule1->contasCONTA->asString(), QString("CAIXA"));
        QCOMPARE(gridRow(w, 0), (QStringList{"DATA", "ENTRADA", "SAÍDA", "SALDO"}));
        QCOMPARE(highlighted(w), QStringList{kMonths[QDate::currentDate().month() - 1]});
        QCOMPARE(w->EDano->text(), QString::number(QDate::currentDate().year()));

        showMonth(w, 2024, "Fevereiro");
        QCOMPARE(highlighted(w), QStringList{"Fevereiro"});
        QCOMPARE(w->LBsaldoanterior->text(), QString("850,00"));
        QCOMPARE(w->Label4->text(), QString("110,25"));
        QCOMPARE(w->Label3->text(), QString("50,00"));
        QCOMPARE(gridRow(w, 1), (QStringList{"01/02/2024", "100,00", "0,00", "950,00"}));
        QCOMPARE(gridRow(w, 2), (QStringList{"02/02/2024", "0,00", "0,00", "950,00"}));
        QCOMPARE(gridRow(w, 3), (QStringList{"03/02/2024", "0,00", "50,00", "900,00"}));
        QCOMPARE(gridRow(w, 28), (QStringList{"28/02/2024", "0,00", "0,00", "900,00"}));
        QCOMPARE(gridRow(w, 29), (QStringList{"29/02/2024", "10,25", "0,00", "910,25"}));
        QCOMPARE(gridRow(w, 30), (QStringList{"", "", "", ""}));
        QCOMPARE(gridRow(w, 31), (QStringList{"", "", "", ""}));

        // The previous-year arrow keeps the month: February 2023, 28 days, from the opening
        // balance alone.
        fixtures::click(w->BTanterior);
        QCOMPARE(w->EDano->text(), QString("2023"));
        QCOMPARE(highlighted(w), QStringList{"Fevereiro"});
        QCOMPARE(w->LBsaldoanterior->text(), QString("1.000,00"));
        QCOMPARE(gridRow(w, 28), (QStringList{"28/02/2023", "0,00", "0,00", "1.000,00"}));
        QCOMPARE(gridRow(w, 29), (QStringList{"", "", "", ""}));

        // A running balance that goes below zero keeps its sign.
        post(11, QDate(2023, 3, 2), 0, 1500.5, "S", "CAIXA");
        fixtures::click(monthLabel(w, "Março"));
        QCOMPARE(gridRow(w, 1), (QStringList{"01/03/2023", "0,00", "0,00", "1.000,00"}));
        QCOMPARE(gridRow(w, 2), (QStringList{"02/03/2023", "0,00", "1.500,50", "-500,50"}));
        QCOMPARE(gridRow(w, 31), (QStringList{"31/03/2023", "0,00", "0,00", "-500,50"}));
        // From a 31-day month to a 30-day one, row 31 is emptied.
        fixtures::click(monthLabel(w, "Abril"));
        QCOMPARE(gridRow(w, 30).first(), QString("30/04/2023"));
        QCOMPARE(gridRow(w, 31), (QStringList{"", "", "", ""}));

        // Another account: back to today's month and year.
        QVERIFY(fixtures::pick(w->DBconta, "BANCO"));
        QCOMPARE(w->EDano->text(), QString::number(QDate::currentDate().year()));
        QCOMPARE(highlighted(w), QStringList{kMonths[QDate::currentDate().month() - 1]});
        QCOMPARE(w->LBsaldoanterior->text(), QString("4.999,00"));
        QCOMPARE(gridRow(w, 1).first(), systext::dateToStr(QDate::currentDate().addDays(1 - QDate::currentDate().day())));
        QCOMPARE(DataModule1->contasCONTA->asString(), QString("BANCO"));

        // Shown again: today's month with the first account, whatever was left.
        showMonth(w, 2024, "Fevereiro");
        w->close();
        fixtures::showWindow(w);
        QCOMPARE(w->DBconta->displayText(), QString("CAIXA"));
        QCOMPARE(w->EDano->text(), QString::number(QDate::currentDate().year()));
        QCOMPARE(highlighted(w), QStringList{kMonths[QDate::currentDate().month() - 1]});
    }

    void rowsFilledPerMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("days");
        QTest::newRow("February 2024") << 2024 << "Fevereiro" << 29;
        QTest::newRow("February 2023") << 2023 << "Fevereiro" << 28;
        QTest::newRow("February 2000") << 2000 << "Fevereiro" << 29;
        QTest::newRow("February 2100") << 2100 << "Fevereiro" << 28;
        QTest::newRow("April") << 2024 << "Abril" << 30;
        QTest::newRow("December") << 2024 << "Dezembro" << 31;
    }
    void rowsFilledPerMonth()
    {
        QFETCH(int, year);
        QFETCH(QString, month);
        QFETCH(int, days);
        fixtures::addAccount(1, "CAIXA");
        fixtures::showWindow(w);
        // Fill every row first, so that blanking is seen.
        fixtures::click(monthLabel(w, "Janeiro"));
        w->EDano->setText(QString::number(year)); // where the year arrows would have left it
        fixtures::click(monthLabel(w, month));
        QCOMPARE(w->totaldias, days);
        const int m = kMonths.indexOf(month) + 1;
        QCOMPARE(w->Cells(0, days), systext::dateToStr(QDate(year, m, days)));
        for (int row = days + 1; row <= 31; ++row)
            QCOMPARE(gridRow(w, row), (QStringList{"", "", "", ""}));
        QCOMPARE(w->ultimodia, systext::dateToStr(QDate(year, m, days)));
    }

    // Without any account the view still computes the month, for an empty account name.
    void noAccountRegistered()
    {
        post(1, QDate::currentDate().addYears(-1), 500, 0, "S"); // a posting naming no account
        fixtures::showWindow(w);
        QCOMPARE(w->DBconta->displayText(), QString());
        QCOMPARE(w->LBsaldoanterior->text(), QString("0,00"));
        QCOMPARE(w->Label4->text(), QString("0,00"));
        const int days = QDate::currentDate().daysInMonth();
        QCOMPARE(w->totaldias, days);
        QCOMPARE(gridRow(w, days).mid(1), (QStringList{"0,00", "0,00", "0,00"}));
    }
};

QTEST_MAIN(TestAccountMovements)
#include "tst_accountmovements.moc"
