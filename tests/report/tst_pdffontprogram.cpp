// The font programs the exported PDF embeds: cut down by HarfBuzz to the glyphs a document
// shows, read back as a font of its own.
#include "report/pdffontprogram.h"

#include <QFontDatabase>
#include <QPainterPath>
#include <QtEndian>
#include <QtTest>

using namespace report;

namespace {

// The same points in the same order, to a fraction of a pixel (CFF numbers come back rounded a
// little differently once the subsetter has rewritten them).
bool sameOutline(const QPainterPath &a, const QPainterPath &b)
{
    if (a.elementCount() != b.elementCount())
        return false;
    for (int i = 0; i < a.elementCount(); ++i) {
        const QPainterPath::Element p = a.elementAt(i), q = b.elementAt(i);
        if (p.type != q.type || std::abs(p.x - q.x) > 0.25 || std::abs(p.y - q.y) > 0.25)
            return false;
    }
    return true;
}

// A CFF table of four glyphs, keyed by name or by character id, with `charset` (its format
// byte first). Offsets in the top DICT are written as three-byte integers, so its size is fixed.
QByteArray cffTable(bool cidKeyed, const QByteArray &charset)
{
    const auto integer = [](int v) { return QByteArray("\x1c", 1) + char(v >> 8) + char(v & 0xff); };
    const QByteArray header("\x01\x00\x04\x01", 4);
    const QByteArray names("\x00\x01\x01\x01\x02" "A", 6);
    const int dictSize = (cidKeyed ? 11 : 0) + 4 + 4;
    const int topIndexSize = 5 + dictSize;
    const int charsetAt = int(header.size() + names.size()) + topIndexSize;
    const int charStringsAt = charsetAt + int(charset.size());
    QByteArray dict;
    if (cidKeyed)
        dict += integer(0) + integer(0) + integer(0) + QByteArray("\x0c\x1e", 2); // ROS
    dict += integer(charsetAt) + '\x0f' + integer(charStringsAt) + '\x11';
    const QByteArray topIndex = QByteArray("\x00\x01\x01\x01", 4) + char(1 + dict.size()) + dict;
    const QByteArray charStrings("\x00\x04\x01\x01\x02\x03\x04\x05\x0e\x0e\x0e\x0e", 12);
    return header + names + topIndex + charset + charStrings;
}

// The italic angle of the face's 'post' table, read from its bytes: a 16.16 fixed-point number
// four bytes in, counter-clockwise from upright.
double postItalicAngle(const QRawFont &font)
{
    const QByteArray post = font.fontTable("post");
    if (post.size() < 8)
        return qQNaN();
    return qFromBigEndian<qint32>(post.constData() + 4) / 65536.0;
}

} // namespace

class TestPdfFontProgram : public QObject {
    Q_OBJECT

private slots:
    void keepsTheGlyphsShownAtTheirIds_data();
    void keepsTheGlyphsShownAtTheirIds();
    void cffGlyphsByTheirIds_data();
    void cffGlyphsByTheirIds();
};

void TestPdfFontProgram::keepsTheGlyphsShownAtTheirIds_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("notShown");
    QTest::addColumn<bool>("cff");
    QTest::addColumn<bool>("italic");
    QTest::newRow("TrueType") << "Liberation Sans" << QStringLiteral("Relatório Ação 12,50") << "XYZ" << false << false;
    // A face that leans right: its angle is negative in the post table and in the PDF alike.
    QTest::newRow("TrueType, italic") << "Liberation Sans" << QStringLiteral("Relatório Ação 12,50") << "XYZ" << false
                                      << true;
    // DejaVu builds accented capitals from the letter and the accent.
    QTest::newRow("TrueType, composite glyphs") << "DejaVu Sans" << QStringLiteral("ÇÃÕÉ") << "xyz" << false << false;
    QTest::newRow("CFF") << "Noto Sans CJK SC" << QStringLiteral("中文报表") << "粗体" << true << false;
}

void TestPdfFontProgram::keepsTheGlyphsShownAtTheirIds()
{
    QFETCH(QString, family);
    QFETCH(QString, shown);
    QFETCH(QString, notShown);
    QFETCH(bool, cff);
    QFETCH(bool, italic);
    QFont font(family);
    font.setPixelSize(200);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::NoFontMerging);
    if (QFontInfo(font).family() != family)
        QSKIP(qPrintable(family + " is not installed (scripts/deps installs it)"));
    const QRawFont original = QRawFont::fromFont(font);
    QVERIFY(original.isValid());
    if (italic && original.style() != QFont::StyleItalic)
        QSKIP(qPrintable(family + " has no italic face here (scripts/deps installs it)"));
    const QList<quint32> wanted = original.glyphIndexesForString(shown);
    const QList<quint32> unwanted = original.glyphIndexesForString(notShown);
    std::vector<quint32> glyphs(wanted.begin(), wanted.end());
    glyphs.push_back(0x7fffffff); // no such glyph: left out

    const PdfFontProgram program = pdfFontProgram(original, glyphs);
    QVERIFY(!program.data.isEmpty());
    QCOMPARE(program.cff, cff);
    QCOMPARE(program.unitsPerEm, qRound(original.unitsPerEm()));
    const double postAngle = postItalicAngle(original);
    QCOMPARE(postAngle < 0, italic);
    QCOMPARE(program.italicAngle, postAngle);
    const QRawFont subset(program.data, 200);
    QVERIFY(subset.isValid());
    for (const quint32 glyph : wanted) {
        const QPainterPath path = original.pathForGlyph(glyph);
        if (path.isEmpty())
            continue; // a blank
        QVERIFY2(sameOutline(subset.pathForGlyph(glyph), path), qPrintable(QStringLiteral("glyph %1 changed").arg(glyph)));
    }
    for (const quint32 glyph : unwanted) {
        QVERIFY(!original.pathForGlyph(glyph).isEmpty());
        QVERIFY2(subset.pathForGlyph(glyph).isEmpty(), qPrintable(QStringLiteral("glyph %1 kept").arg(glyph)));
    }
}

void TestPdfFontProgram::cffGlyphsByTheirIds_data()
{
    QTest::addColumn<QByteArray>("cff");
    QTest::addColumn<bool>("byId");
    const QByteArray same0("\x00\x00\x01\x00\x02\x00\x03", 7);
    QTest::newRow("keyed by name") << cffTable(false, QByteArray("\x00\x00\x05\x00\x06\x00\x07", 7)) << true;
    QTest::newRow("character ids in a list, the glyph ids") << cffTable(true, same0) << true;
    QTest::newRow("character ids in a list, others")
        << cffTable(true, QByteArray("\x00\x00\x05\x00\x06\x00\x07", 7)) << false;
    QTest::newRow("character ids in a list, one out of place")
        << cffTable(true, QByteArray("\x00\x00\x01\x00\x03\x00\x02", 7)) << false;
    QTest::newRow("a short range, the glyph ids") << cffTable(true, QByteArray("\x01\x00\x01\x02", 4)) << true;
    QTest::newRow("short ranges, a gap") << cffTable(true, QByteArray("\x01\x00\x01\x00\x00\x05\x00", 7)) << false;
    QTest::newRow("a long range, the glyph ids") << cffTable(true, QByteArray("\x02\x00\x01\x00\x02", 5)) << true;
    QTest::newRow("a long range, others") << cffTable(true, QByteArray("\x02\x00\x64\x00\x02", 5)) << false;
    QTest::newRow("cut short") << cffTable(true, same0).left(20) << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestPdfFontProgram::cffGlyphsByTheirIds()
{
    QFETCH(QByteArray, cff);
    QFETCH(bool, byId);
    QCOMPARE(cffGlyphIdsAreCharacterIds(cff), byId);
}

QTEST_MAIN(TestPdfFontProgram)
#include "tst_pdffontprogram.moc"
