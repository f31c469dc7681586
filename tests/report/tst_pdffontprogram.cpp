// The font programs the exported PDF embeds: cut down by HarfBuzz to the glyphs a document
// shows, read back as a font of its own.
#include "report/pdffontprogram.h"

#include <QFontDatabase>
#include <QPainterPath>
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

} // namespace

class TestPdfFontProgram : public QObject {
    Q_OBJECT

private slots:
    void keepsTheGlyphsShownAtTheirIds_data();
    void keepsTheGlyphsShownAtTheirIds();
};

void TestPdfFontProgram::keepsTheGlyphsShownAtTheirIds_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("notShown");
    QTest::addColumn<bool>("cff");
    QTest::newRow("TrueType") << "Liberation Sans" << QStringLiteral("Relatório Ação 12,50") << "XYZ" << false;
    // DejaVu builds accented capitals from the letter and the accent.
    QTest::newRow("TrueType, composite glyphs") << "DejaVu Sans" << QStringLiteral("ÇÃÕÉ") << "xyz" << false;
    QTest::newRow("CFF") << "Noto Sans CJK SC" << QStringLiteral("中文报表") << "粗体" << true;
}

void TestPdfFontProgram::keepsTheGlyphsShownAtTheirIds()
{
    QFETCH(QString, family);
    QFETCH(QString, shown);
    QFETCH(QString, notShown);
    QFETCH(bool, cff);
    QFont font(family);
    font.setPixelSize(200);
    font.setStyleStrategy(QFont::NoFontMerging);
    if (QFontInfo(font).family() != family)
        QSKIP(qPrintable(family + " is not installed (scripts/deps installs it)"));
    const QRawFont original = QRawFont::fromFont(font);
    QVERIFY(original.isValid());
    const QList<quint32> wanted = original.glyphIndexesForString(shown);
    const QList<quint32> unwanted = original.glyphIndexesForString(notShown);
    std::vector<quint32> glyphs(wanted.begin(), wanted.end());
    glyphs.push_back(0x7fffffff); // no such glyph: left out

    const PdfFontProgram program = pdfFontProgram(original, glyphs);
    QVERIFY(!program.data.isEmpty());
    QCOMPARE(program.cff, cff);
    QCOMPARE(program.unitsPerEm, qRound(original.unitsPerEm()));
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

QTEST_MAIN(TestPdfFontProgram)
#include "tst_pdffontprogram.moc"
