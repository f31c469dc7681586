// A prepared item keeps the number or date its text shows in a compact form: what comes back
// must be the very value that went in, type included, since the spreadsheet export writes a
// number or a date cell from it.
#include "report/prepared.h"

#include <QtTest>
#include <limits>

using namespace report;

class TestItemValue : public QObject {
    Q_OBJECT
private slots:
    void keepsValueAndType_data();
    void keepsValueAndType();
    void otherKindsAreNotKept();
};

void TestItemValue::keepsValueAndType_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("int") << QVariant(-42);
    QTest::newRow("uint") << QVariant(4000000000u);
    QTest::newRow("long long") << QVariant(qlonglong(-9000000000000LL));
    QTest::newRow("unsigned long long") << QVariant(std::numeric_limits<qulonglong>::max());
    QTest::newRow("money") << QVariant(1234567.89);
    QTest::newRow("negative money") << QVariant(-0.01);
    QTest::newRow("float") << QVariant(2.5f);
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
    QTest::newRow("early date") << QVariant(QDate(1901, 1, 1));
    QTest::newRow("date and time at midnight") << QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    QTest::newRow("none") << QVariant();
}

void TestItemValue::keepsValueAndType()
{
    QFETCH(QVariant, value);
    PreparedItem item;
    item.setValue(value);
    const QVariant back = item.value();
    QCOMPARE(back.typeId(), value.typeId());
    QCOMPARE(back, value);
}

void TestItemValue::otherKindsAreNotKept()
{
    PreparedItem item;
    item.setValue(QVariant(QStringLiteral("1.234,56")));
    QVERIFY(!item.value().isValid());
    item.setValue(QVariant(12.5));
    item.setValue(QVariant::fromValue(nullptr));
    QVERIFY(!item.value().isValid()); // a null replaces what was there
}

QTEST_MAIN(TestItemValue)
#include "tst_itemvalue.moc"
