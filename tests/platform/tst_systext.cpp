#include "error.h"
#include "text/systext.h"

#include <QtTest>

class TestSysText : public QObject {
    Q_OBJECT
private slots:
    void money_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0,00";
        QTest::newRow("grouping") << 1234.5 << "1.234,50";
        QTest::newRow("millions") << 1234567.891 << "1.234.567,89";
        QTest::newRow("negative") << -1234.5 << "-1.234,50";
        // 999.999 rounds to 1000,00, so the grouping point must come from the rounded value, not
        // from the integer part before rounding.
        QTest::newRow("below a thousand") << 999.999 << "1.000,00";
        // -0.001 rounds to zero cents, and the row expects no minus sign on a zero result.
        QTest::newRow("tiny negative is zero") << -0.001 << "0,00";
        // 0.125 is exact in binary, so this row pins the tie rule: the half cent goes up to 0,13.
        QTest::newRow("half cent rounds away") << 0.125 << "0,13";
    }
    void money()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(systext::formatMoney(value), text);
    }

    void patterns()
    {
        QCOMPARE(systext::formatFloat("###0.00", 1234.5), QString("1234,50"));
        QCOMPARE(systext::formatFloat("#,##0", 1234567.4), QString("1.234.567"));
        // -2.25 is also exact; the expected "-2,3" takes the tie away from zero on a negative
        // value.
        QCOMPARE(systext::formatFloat("0.0", -2.25), QString("-2,3"));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "12,50" << true << 12.5;
        QTest::newRow("integer") << "7" << true << 7.0;
        QTest::newRow("blanks around") << " 3,5 " << true << 3.5;
        QTest::newRow("negative") << "-0,75" << true << -0.75;
        QTest::newRow("leading comma") << ",5" << true << 0.5;
        // The value column is read only when valid is true; a point here must be refused, not
        // taken as a decimal.
        QTest::newRow("point is not the separator") << "12.50" << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        // Text as formatMoney shows it does not parse back, because grouping points are refused.
        QTest::newRow("display text with grouping") << "1.234,50" << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        if (valid) {
            QCOMPARE(systext::strToFloat(text), value);
        } else {
            // Reaching QFAIL means the call returned instead of throwing.
            try {
                systext::strToFloat(text);
                QFAIL("no conversion error");
            } catch (const tavarel::ConversionError &e) {
                QVERIFY(e.message().contains(text));
            }
        }
    }

    // Amounts are taken only when they read back exactly as typed, to the cent.
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // the money display of the value taken
        QTest::addColumn<QString>("refusal"); // empty when taken
        QTest::newRow("largest") << "999999999999,99" << "999.999.999.999,99" << "";
        QTest::newRow("largest negative") << "-999999999999,99" << "-999.999.999.999,99" << "";
        // The row expects leading zeros to be dropped before the digit limit applies, so sixteen
        // typed digits still give the largest amount.
        QTest::newRow("leading zeros do not count") << "0000999999999999,99" << "999.999.999.999,99" << "";
        QTest::newRow("first refused") << "1000000000000" << "" << "passa do maior valor aceito, 999.999.999.999,99";
        QTest::newRow("refused negative") << "-1000000000000,00" << "" << "passa do maior valor aceito";
        // Seventeen significant digits are past what a double holds exactly, yet the expected
        // refusal is the range one.
        QTest::newRow("cents above a double's reach") << "1000000000000000,01" << "" << "passa do maior valor aceito";
        QTest::newRow("beyond 64-bit integers") << "92233720368547758,07" << "" << "passa do maior valor aceito";
        QTest::newRow("twenty digits") << "99999999999999999999" << "" << "passa do maior valor aceito";
        QTest::newRow("one cent") << "0,01" << "0,01" << "";
        QTest::newRow("one decimal") << "12,5" << "12,50" << "";
        QTest::newRow("comma at the end") << "12," << "12,00" << "";
        QTest::newRow("a tenth of a cent") << "0,001" << "" << "tem mais de duas casas decimais";
        // A third decimal is refused even when it is zero, so the rule counts typed digits, not
        // the value.
        QTest::newRow("zero third decimal") << "1,000" << "" << "tem mais de duas casas decimais";
        QTest::newRow("not a number") << "1,2,3" << "" << "não é um valor numérico válido";
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        try {
            const double value = systext::strToAmount(text);
            // Getting past strToAmount means the text was taken, which is right only for rows with
            // no refusal.
            QVERIFY2(refusal.isEmpty(), "taken");
            QCOMPARE(systext::formatMoney(value), shown);
        } catch (const tavarel::ConversionError &e) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
            QVERIFY(e.message().contains(text));
        }
    }

    // Every cent near the top of the range reads back as typed.
    void amountsNearTheLargestReadBackExactly()
    {
        QRandomGenerator random(11);
        for (int i = 0; i < 20000; ++i) {
            const qint64 cents = 99999999999999LL - random.bounded(1000000000);
            // The cents are padded to two digits: 99999999999905 becomes "999999999999,05".
            const QString typed = QString("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QChar('0'));
            // "###0.00" has no grouping, so a value read back exactly gives the typed text itself.
            QCOMPARE(systext::formatFloat("###0.00", systext::strToAmount(typed)), typed);
        }
    }

    void centuryWindow_data()
    {
        QTest::addColumn<int>("yy");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("year");
        QTest::newRow("this year") << 26 << 2026 << 2026;
        QTest::newRow("start of decade") << 20 << 2026 << 2020;
        QTest::newRow("end of decade") << 29 << 2026 << 2029;
        QTest::newRow("near future") << 70 << 2026 << 2070;
        // With 2026 as the current year, 70 lands in 2070 but 80 in 1980; with 2098, 3 lands in
        // 2103.
        QTest::newRow("far becomes past") << 80 << 2026 << 1980;
        QTest::newRow("decade across 2100") << 3 << 2098 << 2103;
        QTest::newRow("late century") << 99 << 2098 << 2099;
    }
    void centuryWindow()
    {
        QFETCH(int, yy);
        QFETCH(int, current);
        QFETCH(int, year);
        QCOMPARE(systext::expandTwoDigitYear(yy, current), year);
    }

    void dates()
    {
        // Built from today, so the check holds only while the window maps the current two-digit
        // year to the current year.
        const QDate today = QDate::currentDate();
        // What a masked edit holds: today written, cut to a two-digit year, read back.
        const QString typed = today.toString("dd/MM/yy");
        QCOMPARE(systext::strToDate(typed), today);
        QCOMPARE(systext::dateToStr(QDate(2026, 3, 5)), QString("05/03/2026"));
        QCOMPARE(systext::strToDate("05/03/2026"), QDate(2026, 3, 5));
        QCOMPARE(systext::strToDate("5/3/2026"), QDate(2026, 3, 5));
        QCOMPARE(systext::strToDate(" 29/02/2024 "), QDate(2024, 2, 29));
        // Each bad text must fail both ways: tryStrToDate gives an invalid QDate and strToDate
        // throws. The cases are an empty mask, a day February lacks, ISO order, month 13, nothing,
        // and letters.
        for (const char *bad : {"  /  /  ", "31/02/26", "2026-03-05", "05/13/26", "", "ab/cd/ef"}) {
            QVERIFY2(!systext::tryStrToDate(bad).isValid(), bad);
            QVERIFY_THROWS_EXCEPTION(tavarel::ConversionError, systext::strToDate(bad));
        }
    }
};

QTEST_GUILESS_MAIN(TestSysText)
#include "tst_systext.moc"
