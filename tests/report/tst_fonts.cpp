// A stretching memo grows to the height its text needs in its own font and width. Fonts are
// kept from one measure to the next, so a measure must still answer for the very style it
// is given (size, weight, slant, family) and for the text's own line breaks, in whatever
// order styles come: each case is checked against a font and metrics built afresh.
#include "report/fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QtTest>

using namespace report;

namespace {

// The height a memo needs, measured with nothing kept between calls.
double freshHeightMm(const Style &style, const QString &text, double widthMm)
{
    const double pxPerMm = kMeasureDpi / 25.4;
    const QFontMetricsF fm(reportFont(style, pxPerMm, &measureDevice()), &measureDevice());
    const double innerWidth = std::max(1.0, (widthMm - 2 * kPaddingX) * pxPerMm);
    const QRectF box = fm.boundingRect(QRectF(0, 0, innerWidth, 1e7), style.wordWrap ? Qt::TextWordWrap : 0,
                                       text.isEmpty() ? QStringLiteral(" ") : text);
    return box.height() / pxPerMm + 2 * kPaddingY;
}

Style styleOf(const QString &family, double size, bool bold, bool italic, bool wordWrap)
{
    Style s;
    s.fontName = family;
    s.fontSize = size;
    s.bold = bold;
    s.italic = italic;
    s.wordWrap = wordWrap;
    return s;
}

} // namespace

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void stretchHeights_data();
    void stretchHeights();
};

void TestFonts::stretchHeights_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<QString>("text");

    const QString name = QStringLiteral("Uma conta de nome comprido que não cabe numa linha só");
    // The same text in styles that differ in one thing each, one after the other.
    QTest::newRow("name, regular") << "Arial" << 10.0 << false << false << true << 24.0 << name;
    QTest::newRow("name, bold") << "Arial" << 10.0 << true << false << true << 24.0 << name;
    QTest::newRow("name, italic") << "Arial" << 10.0 << false << true << true << 24.0 << name;
    QTest::newRow("name, larger") << "Arial" << 14.0 << false << false << true << 24.0 << name;
    QTest::newRow("name, smaller") << "Arial" << 8.0 << false << false << true << 24.0 << name;
    QTest::newRow("name, serif") << "Times New Roman" << 10.0 << false << false << true << 24.0 << name;
    QTest::newRow("name, wide") << "Arial" << 10.0 << false << false << true << 150.0 << name;
    QTest::newRow("name, not wrapped") << "Arial" << 10.0 << false << false << false << 24.0 << name;
    QTest::newRow("two words, one line") << "Arial" << 10.0 << false << false << true << 25.0 << "CAIXA BANCO";
    QTest::newRow("two words, two lines in bold") << "Arial" << 10.0 << true << false << true << 25.0 << "CAIXA BANCO";
    QTest::newRow("two words, two lines in italic") << "Arial" << 10.0 << false << true << true << 25.0 << "CAIXA BANCO";
    QTest::newRow("lines of its own") << "Arial" << 10.0 << false << false << true << 60.0 << "linha 1\nlinha 2\nlinha 3";
    QTest::newRow("empty") << "Arial" << 12.0 << false << false << true << 25.0 << "";
    // Numbers: the account report's number column, and numbers far wider than their memo.
    QTest::newRow("number") << "Arial" << 10.0 << false << false << true << 18.0 << "1234567";
    QTest::newRow("number, larger") << "Arial" << 14.0 << false << false << true << 18.0 << "1234567";
    QTest::newRow("number, bold serif") << "Times New Roman" << 9.0 << true << false << true << 18.0 << "42";
    QTest::newRow("number wider than its memo") << "Arial" << 10.0 << false << false << true << 2.0 << "123456789012345678901234567890";
    QTest::newRow("number with a space") << "Arial" << 10.0 << false << false << true << 6.0 << "123 456";
    QTest::newRow("amount") << "Arial" << 10.0 << false << false << true << 8.0 << "1.234.567,89";
}

void TestFonts::stretchHeights()
{
    QFETCH(QString, family);
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, wordWrap);
    QFETCH(double, widthMm);
    QFETCH(QString, text);
    const Style style = styleOf(family, size, bold, italic, wordWrap);
    const double expected = freshHeightMm(style, text, widthMm);
    QCOMPARE(textHeightMm(style, text, widthMm), expected);
    // Asked again after another style, the answer stays.
    textHeightMm(styleOf(family, size + 3, !bold, italic, wordWrap), text, widthMm / 2);
    QCOMPARE(textHeightMm(style, text, widthMm), expected);
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
