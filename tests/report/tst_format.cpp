// The texts a report prints for dates and money. A date cell shows its day whatever the
// machine's time zone, even on a day whose local midnight does not exist; money shows the
// same digits and rounding as everywhere else in the program.
#include "report/format.h"
#include "text/systext.h"

#include <QtTest>
#include <ctime>

using namespace report;

class TestFormat : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void datesUnderAnyTimeZone_data();
    void datesUnderAnyTimeZone();
    void datesOneAfterAnother();
    void money_data();
    void money();

private:
    QByteArray m_tz;
    bool m_hadTz = false;
};

void TestFormat::init()
{
    m_hadTz = qEnvironmentVariableIsSet("TZ");
    m_tz = qgetenv("TZ");
}

void TestFormat::cleanup()
{
    if (m_hadTz)
        qputenv("TZ", m_tz);
    else
        qunsetenv("TZ");
    tzset();
}

void TestFormat::datesUnderAnyTimeZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // Clocks went from 00:00 to 01:00: that day has no local midnight.
    const QDate spring(2018, 11, 4);
    QTest::newRow("Sao Paulo, no midnight, listing") << QByteArray("America/Sao_Paulo") << QVariant(spring) << "dd.mm.yyyy" << "04.11.2018";
    QTest::newRow("Sao Paulo, no midnight, plain") << QByteArray("America/Sao_Paulo") << QVariant(spring) << "" << "04/11/2018";
    QTest::newRow("Sao Paulo, no midnight, with hours") << QByteArray("America/Sao_Paulo") << QVariant(spring) << "dd/mm/yy hh:nn" << "04/11/18 00:00";
    QTest::newRow("Sao Paulo, no midnight, weekday") << QByteArray("America/Sao_Paulo") << QVariant(spring) << "dddd, d 'de' mmmm" << "domingo, 4 de novembro";
    // Clocks went back from 00:00 to 23:00 the day before: that evening happens twice.
    QTest::newRow("Sao Paulo, evening twice") << QByteArray("America/Sao_Paulo") << QVariant(QDate(2018, 2, 17)) << "dd.mm.yyyy" << "17.02.2018";
    QTest::newRow("Sao Paulo, after the evening twice") << QByteArray("America/Sao_Paulo") << QVariant(QDate(2018, 2, 18)) << "" << "18/02/2018";
    // Samoa skipped the whole of 30 December 2011.
    QTest::newRow("Apia, a day skipped") << QByteArray("Pacific/Apia") << QVariant(QDate(2011, 12, 30)) << "dd.mm.yyyy" << "30.12.2011";
    QTest::newRow("London, summer time starts") << QByteArray("Europe/London") << QVariant(QDate(2024, 3, 31)) << "dd.mm.yyyy" << "31.03.2024";
    QTest::newRow("Tokyo, far east of the date line") << QByteArray("Asia/Tokyo") << QVariant(QDate(2024, 1, 1)) << "" << "01/01/2024";
    QTest::newRow("Honolulu, far west") << QByteArray("Pacific/Honolulu") << QVariant(QDate(2024, 12, 31)) << "dd.mm.yyyy" << "31.12.2024";
    QTest::newRow("date-time keeps its clock time") << QByteArray("Europe/London")
        << QVariant(QDateTime(QDate(2024, 3, 31), QTime(10, 15, 30))) << "dd/mm/yyyy hh:nn:ss" << "31/03/2024 10:15:30";
    QTest::newRow("date-time without format") << QByteArray("America/Sao_Paulo")
        << QVariant(QDateTime(QDate(2018, 11, 4), QTime(13, 5, 9))) << "" << "04/11/2018 13:05:09";
}

void TestFormat::datesUnderAnyTimeZone()
{
    QFETCH(QByteArray, zone);
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    qputenv("TZ", zone);
    tzset();
    QCOMPARE(formatValue(value, format), expected);
    if (format.isEmpty())
        QCOMPARE(plainText(value), expected);
}

void TestFormat::datesOneAfterAnother()
{
    // Column after column of dates, repeated and changing by a day, a month or a year only:
    // each prints its own text, however like the one before it is.
    const QList<std::pair<QVariant, QString>> cells = {
        {QDate(2024, 5, 1), "01/05/2024"},
        {QDate(2024, 5, 1), "01/05/2024"},
        {QDate(2024, 5, 2), "02/05/2024"},
        {QDate(2023, 5, 2), "02/05/2023"},
        {QDate(2023, 6, 2), "02/06/2023"},
        {QDateTime(QDate(2023, 6, 3), QTime(0, 0)), "03/06/2023"},
        {QDate(2023, 6, 2), "02/06/2023"},
        {QVariant(QMetaType::fromType<QDate>()), ""},
        {QDate(2023, 6, 2), "02/06/2023"},
    };
    for (const auto &[value, expected] : cells) {
        QCOMPARE(plainText(value), expected);
        QCOMPARE(formatValue(value, QString()), expected);
    }
}

void TestFormat::money_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("grouped millions") << 1234567.891 << "%2.2n" << "1.234.567,89";
    QTest::newRow("just under a thousand") << 999.999 << "%2.2n" << "1.000,00";
    QTest::newRow("half a cent rounds up") << 0.125 << "%2.2n" << "0,13";
    QTest::newRow("half a cent, as stored") << 2.675 << "%2.2n" << "2,68";
    QTest::newRow("negative") << -1234.5 << "%2.2n" << "-1.234,50";
    QTest::newRow("negative that rounds to zero") << -0.004 << "%2.2n" << "0,00";
    QTest::newRow("negative half cent") << -0.005 << "%2.2n" << "-0,01";
    QTest::newRow("a trillion") << 1e15 << "%2.2n" << "1.000.000.000.000.000,00";
    QTest::newRow("past the exact integers") << 1e20 << "%2.2n" << "100.000.000.000.000.000.000,00";
    QTest::newRow("no decimals, two wide") << 2.5 << "%2.0n" << " 3";
    QTest::newRow("three decimals, no grouping") << 1234.5 << "%2.3f" << "1234,500";
    QTest::newRow("currency") << -1234.5 << "%2.2m" << "-R$ 1.234,50";
    QTest::newRow("width and text around") << 5.0 << "Total: %8.2n!" << "Total:     5,00!";
}

void TestFormat::money()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(formatValue(value, format), expected);
    // A report's money reads as the windows write it.
    if (format == QLatin1String("%2.2n"))
        QCOMPARE(formatValue(value, format), systext::formatMoney(value));
}

QTEST_MAIN(TestFormat)
#include "tst_format.moc"
