// Rows packed into one block: every kind of value comes back as it went in (its type too),
// a value can be changed in place of the others, and copies are independent.
#include "db/packedrow.h"

#include <QDate>
#include <QtTest>

using db::PackedRow;

// Each row of data puts its value among others, so the offsets of the neighbouring values are
// exercised as well.
class TestPackedRow : public QObject {
    Q_OBJECT
private slots:
    void valuesComeBackAsTheyWent_data();
    void valuesComeBackAsTheyWent();
    void setChangesOneValue();
    void copiesAreIndependent();
    void textComparedInPlace_data();
    void textComparedInPlace();
    void textTakesOneByteACharacterWhenItFits_data();
    void textTakesOneByteACharacterWhenItFits();
};

void TestPackedRow::valuesComeBackAsTheyWent_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("null") << QVariant();
    QTest::newRow("int") << QVariant(-123456);
    // 2 to the 40th is out of int range, so the value must come back as a long long and not be
    // narrowed.
    QTest::newRow("long long") << QVariant(qint64(1) << 40);
    QTest::newRow("double") << QVariant(1234.56);
    QTest::newRow("negative zero cents") << QVariant(-0.01);
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
    QTest::newRow("ascii text") << QVariant(QStringLiteral("VENDA DE MERCADORIAS"));
    QTest::newRow("accented text") << QVariant(QStringLiteral("AÇÃO D'ÁGUA ÿ"));
    QTest::newRow("text beyond Latin-1") << QVariant(QStringLiteral("Preço € 10 — ok ✓"));
    // An empty but non-null string, which must stay distinct from the null value of the first row.
    QTest::newRow("empty text") << QVariant(QString(""));
    // Nine bytes with the length given, so the embedded zero bytes belong to the value and do not
    // end it.
    QTest::newRow("bytes") << QVariant(QByteArray("\0\1\2binary", 9));
    // Beyond what two-byte offsets reach: the block switches to four-byte ones.
    QTest::newRow("long text") << QVariant(QString(70000, QLatin1Char('x')) + QStringLiteral("fim"));
    // 40000 characters at two bytes each make 80000 bytes, which is past two-byte offsets although
    // the character count fits in them.
    QTest::newRow("long text beyond Latin-1") << QVariant(QString(40000, QChar(0x20ac)));
}

void TestPackedRow::valuesComeBackAsTheyWent()
{
    QFETCH(QVariant, value);
    // The value between others, so that the offsets around it count.
    const QVector<QVariant> values{QVariant(7), value, QVariant(QStringLiteral("depois")), QVariant()};
    const PackedRow row(values);
    QCOMPARE(row.size(), 4);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant back = row[i];
        // Nullness is compared on its own, and type and value are compared only for non-null
        // values.
        QCOMPARE(back.isNull(), values[i].isNull());
        if (values[i].isNull())
            continue;
        // The type must match exactly, so for example an int is not handed back as another numeric
        // type.
        QCOMPARE(back.typeId(), values[i].typeId());
        QCOMPARE(back, values[i]);
    }
    QCOMPARE(row.values(), values);
    // Indexes past either end give a null value rather than failing.
    QVERIFY(row[4].isNull());
    QVERIFY(row[-1].isNull());
}

void TestPackedRow::textComparedInPlace_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same text") << QVariant(QStringLiteral("CAIXA")) << QStringLiteral("CAIXA") << true;
    QTest::newRow("other case") << QVariant(QStringLiteral("CAIXA")) << QStringLiteral("Caixa") << false;
    QTest::newRow("shorter") << QVariant(QStringLiteral("CAIXA")) << QStringLiteral("CAIX") << false;
    QTest::newRow("longer") << QVariant(QStringLiteral("CAIXA")) << QStringLiteral("CAIXA 2") << false;
    QTest::newRow("accented") << QVariant(QStringLiteral("AÇÃO")) << QStringLiteral("AÇÃO") << true;
    QTest::newRow("accent differs") << QVariant(QStringLiteral("AÇÃO")) << QStringLiteral("AÇAO") << false;
    QTest::newRow("beyond Latin-1") << QVariant(QStringLiteral("R€ 5")) << QStringLiteral("R€ 5") << true;
    QTest::newRow("beyond Latin-1 differs") << QVariant(QStringLiteral("R€ 5")) << QStringLiteral("R€ 6") << false;
    // A stored empty text equals a null QString, so the comparison goes by content.
    QTest::newRow("empty text") << QVariant(QString("")) << QString() << true;
    // Not texts: even when they would show as the text, they are not compared.
    QTest::newRow("number") << QVariant(5) << QStringLiteral("5") << false;
    QTest::newRow("null") << QVariant() << QString() << false;
    QTest::newRow("bytes") << QVariant(QByteArray("CAIXA")) << QStringLiteral("CAIXA") << false;
}

void TestPackedRow::textComparedInPlace()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(bool, equal);
    // The values on both sides make sure the comparison reads only the bounds of its own slot.
    const PackedRow row(QVector<QVariant>{QVariant(QStringLiteral("antes")), value, QVariant(QStringLiteral("CAIXA"))});
    QCOMPARE(row.textEquals(1, text), equal);
    // An index past the end, like a negative one, never compares equal.
    QVERIFY(!row.textEquals(3, text));
    QVERIFY(!row.textEquals(-1, text));
}

// A text is tested four characters at a time and then the rest one by one: a character past
// Latin-1 must be seen wherever it lies, and a text that fits must take one byte a character.
void TestPackedRow::textTakesOneByteACharacterWhenItFits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytesPerCharacter");
    QTest::newRow("ascii") << QStringLiteral("VENDA DE MERCADORIAS") << 1;
    QTest::newRow("the last Latin-1 character throughout") << QString(9, QChar(0xff)) << 1;
    QTest::newRow("one character") << QStringLiteral("Ç") << 1;
    QTest::newRow("past Latin-1, first of the text") << QStringLiteral("ĀBCDEFGH") << 2;
    QTest::newRow("past Latin-1, last of a group of four") << QStringLiteral("ABCĀEFGH") << 2;
    QTest::newRow("past Latin-1, after the groups of four") << QStringLiteral("ABCDEFGHĀ") << 2;
    QTest::newRow("past Latin-1, alone") << QStringLiteral("€") << 2;
    // Each character here has a zero low byte, so the test for past Latin-1 must look at the high
    // byte.
    QTest::newRow("high byte only") << QString(5, QChar(0x4100)) << 2;
}

void TestPackedRow::textTakesOneByteACharacterWhenItFits()
{
    QFETCH(QString, text);
    QFETCH(int, bytesPerCharacter);
    const PackedRow row(QVector<QVariant>{text});
    const PackedRow empty(QVector<QVariant>{QString("")});
    QCOMPARE(row[0], QVariant(text));
    // Subtracting the size of a row whose only value is empty text leaves only the text's own
    // bytes. For example "Ç" adds 1 byte and "€" adds 2.
    QCOMPARE(row.blockBytes() - empty.blockBytes(), int(text.size()) * bytesPerCharacter);
}

void TestPackedRow::setChangesOneValue()
{
    // Made with a count only, the row holds that many null values.
    PackedRow row(3);
    QCOMPARE(row.size(), 3);
    QVERIFY(row[0].isNull() && row[1].isNull() && row[2].isNull());
    row.set(1, QStringLiteral("NOME"));
    row.set(2, 10.5);
    // A longer text replaces a shorter one in the middle, and the values on both sides must
    // survive the shift.
    row.set(1, QStringLiteral("OUTRO NOME MAIS LONGO"));
    row.set(0, 42);
    QCOMPARE(row.values(), (QVector<QVariant>{42, QStringLiteral("OUTRO NOME MAIS LONGO"), 10.5}));
    // Setting a null clears that one value and leaves the value after it as it was.
    row.set(1, QVariant());
    QVERIFY(row[1].isNull());
    QCOMPARE(row[2], QVariant(10.5));
}

void TestPackedRow::copiesAreIndependent()
{
    PackedRow a(QVector<QVariant>{1, QStringLiteral("A")});
    // The copy is changed after copying, so both rows must hold separate data.
    PackedRow b = a;
    b.set(1, QStringLiteral("B"));
    QCOMPARE(a[1], QVariant(QStringLiteral("A")));
    QCOMPARE(b[1], QVariant(QStringLiteral("B")));
    // The moved-to row keeps the moved value, and copy-assignment then takes it over as well.
    PackedRow c = std::move(b);
    QCOMPARE(c[1], QVariant(QStringLiteral("B")));
    a = c;
    QCOMPARE(a[1], QVariant(QStringLiteral("B")));
    // After clear the row is empty, and any index reads as null.
    a.clear();
    QCOMPARE(a.size(), 0);
    QVERIFY(a[0].isNull());
}

QTEST_MAIN(TestPackedRow)
#include "tst_packedrow.moc"
