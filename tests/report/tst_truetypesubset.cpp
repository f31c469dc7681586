// The font program that PDF export embeds: only the glyphs a document uses (with the glyphs
// accented letters are built from), at their own ids, in a file that font readers accept and
// whose checksums hold; the metrics the PDF font descriptor is written from; damaged fonts
// give no font rather than a crash.
#include "report/truetypesubset.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPainterPath>
#include <QtEndian>
#include <QtTest>
#include <set>

using namespace report;

namespace {

// The fixed Debian/Ubuntu location. initTestCase skips the whole run when the regular face is
// missing, and the other faces skip per row.
const QString kFontDir = QStringLiteral("/usr/share/fonts/truetype/liberation2/");
const QString kSans = QStringLiteral("LiberationSans-Regular.ttf");
constexpr qreal kPixelSize = 40;
// Letters that none of the texts below uses, nor any of their accented letters is built from.
const QString kUnusedLetters = QStringLiteral("ZWQKY");

QString fontPath(const QString &file)
{
    return kFontDir + file;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The font file's bytes; empty when it is not installed.
QByteArray liberation(const char *file)
{
    return fileBytes(fontPath(QLatin1String(file)));
}

std::vector<quint32> glyphsOf(const QRawFont &font, const QString &text)
{
    const QList<quint32> ids = font.glyphIndexesForString(text);
    return std::vector<quint32>(ids.begin(), ids.end());
}

// Out-of-range reads give 0 instead of touching memory past the end, so these readers can be used
// on truncated or damaged fonts.
quint16 be16(const QByteArray &data, qsizetype offset)
{
    return offset >= 0 && offset + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + offset) : 0;
}

quint32 be32(const QByteArray &data, qsizetype offset)
{
    return offset >= 0 && offset + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + offset) : 0;
}

// No bounds check: callers must pass offsets that lie within data.
void putBe16(QByteArray &data, qsizetype offset, quint16 value)
{
    qToBigEndian(value, data.data() + offset);
}

void putBe32(QByteArray &data, qsizetype offset, quint32 value)
{
    qToBigEndian(value, data.data() + offset);
}

int glyphCount(const QRawFont &font)
{
    // numGlyphs, read from offset 4 of 'maxp'; it is 0 when the font has no 'maxp'.
    return be16(font.fontTable("maxp"), 4);
}

// Sum of big-endian 32-bit words, the last one zero-padded.
quint32 wordSum(QByteArray data)
{
    // A 5-byte table is padded to 8 bytes, so its second word is the fifth byte followed by three
    // zeros.
    while (data.size() % 4)
        data.append('\0');
    quint32 sum = 0;
    for (qsizetype i = 0; i < data.size(); i += 4)
        sum += be32(data, i);
    return sum;
}

// One 16-byte record of the table directory: tag, checksum, offset and length.
struct DirectoryEntry {
    QByteArray tag;
    quint32 checksum = 0;
    quint32 offset = 0;
    quint32 length = 0;
};

// The directory follows the 12-byte header, and its record count is read from offset 4. Reading
// stops early if the file is too short to hold the next record, e.g. with three tables the records
// sit at 12, 28 and 44.
std::vector<DirectoryEntry> tableDirectory(const QByteArray &font)
{
    std::vector<DirectoryEntry> entries;
    const int count = be16(font, 4);
    for (int i = 0; i < count && 12 + 16 * (i + 1) <= font.size(); ++i) {
        const qsizetype at = 12 + 16 * i;
        entries.push_back({font.mid(at, 4), be32(font, at + 4), be32(font, at + 8), be32(font, at + 12)});
    }
    return entries;
}

// The pointer refers into entries and is only valid while that vector lives unchanged.
const DirectoryEntry *findTable(const std::vector<DirectoryEntry> &entries, const char *tag)
{
    for (const DirectoryEntry &entry : entries) {
        if (entry.tag == tag)
            return &entry;
    }
    return nullptr;
}

// A font file made of these tables, laid out plainly (checksums left at zero: the font
// readers used here do not look at them).
QByteArray fontFile(const QMap<QByteArray, QByteArray> &tables)
{
    // The header and directory start zeroed, so searchRange, entrySelector, rangeShift and the
    // checksums stay 0. QMap iterates tags in byte order, so the directory comes out sorted by
    // tag. Each table starts on a four-byte boundary.
    QByteArray font(12 + 16 * tables.size(), '\0');
    putBe32(font, 0, 0x00010000);
    putBe16(font, 4, quint16(tables.size()));
    qsizetype entry = 12;
    for (auto it = tables.begin(); it != tables.end(); ++it, entry += 16) {
        font.replace(entry, 4, it.key());
        putBe32(font, entry + 8, quint32(font.size()));
        putBe32(font, entry + 12, quint32(it.value().size()));
        font.append(it.value());
        while (font.size() % 4)
            font.append('\0');
    }
    return font;
}

QMap<QByteArray, QByteArray> tablesOf(const QByteArray &font)
{
    QMap<QByteArray, QByteArray> tables;
    for (const DirectoryEntry &entry : tableDirectory(font))
        tables.insert(entry.tag, font.mid(entry.offset, entry.length));
    return tables;
}

// The same font with 'loca' in its short form, which can address only a small 'glyf' (so
// this is done to a subset).
QByteArray withShortLoca(const QByteArray &font)
{
    QMap<QByteArray, QByteArray> tables = tablesOf(font);
    const QByteArray longLoca = tables.value("loca");
    QByteArray shortLoca;
    // The short form stores each offset halved in 16 bits. This only holds offsets that are even
    // and below 0x20000, hence its use on a subset. Offset 50 of 'head' is indexToLocFormat, and 0
    // marks the short form.
    for (qsizetype i = 0; i < longLoca.size(); i += 4) {
        char half[2];
        qToBigEndian(quint16(be32(longLoca, i) / 2), half);
        shortLoca.append(half, 2);
    }
    tables["loca"] = shortLoca;
    putBe16(tables["head"], 50, 0);
    return fontFile(tables);
}

// Empty when the two outlines are the same, else where they first differ.
QString outlineDifference(const QPainterPath &expected, const QPainterPath &actual)
{
    if (expected.elementCount() != actual.elementCount())
        return QStringLiteral("%1 path elements instead of %2")
            .arg(actual.elementCount())
            .arg(expected.elementCount());
    for (int i = 0; i < expected.elementCount(); ++i) {
        const QPainterPath::Element a = expected.elementAt(i);
        const QPainterPath::Element b = actual.elementAt(i);
        if (a.type != b.type || QPointF(a) != QPointF(b))
            return QStringLiteral("element %1 is (%2, %3) instead of (%4, %5)")
                .arg(i).arg(b.x).arg(b.y).arg(a.x).arg(a.y);
    }
    return QString();
}

// The font with only the first `count` glyphs' advances in 'hmtx': the glyphs after them take
// the last one's advance.
QByteArray withFewHorizontalMetrics(const QByteArray &font, int count)
{
    QMap<QByteArray, QByteArray> tables = tablesOf(font);
    const QByteArray full = tables.value("hmtx");
    // The first count glyphs keep their full advance and side-bearing pairs, and the rest keep
    // only their side bearings. numberOfHMetrics at offset 34 of 'hhea' is set to match.
    QByteArray hmtx = full.left(4 * count);
    for (qsizetype at = 4 * count; at + 4 <= full.size(); at += 4)
        hmtx.append(full.mid(at + 2, 2)); // the left side bearing alone
    tables["hmtx"] = hmtx;
    putBe16(tables["hhea"], 34, quint16(count));
    return fontFile(tables);
}

// Each glyph's bytes, by glyph id, as 'loca' (long or short) marks them out in 'glyf'.
std::vector<QByteArray> glyphsInFile(const QByteArray &font)
{
    const QMap<QByteArray, QByteArray> tables = tablesOf(font);
    const QByteArray glyf = tables.value("glyf");
    const QByteArray loca = tables.value("loca");
    const bool longOffsets = be16(tables.value("head"), 50) == 1;
    const auto offset = [&](int id) {
        // Short entries are stored halved, so they are doubled back into byte offsets.
        return longOffsets ? qsizetype(be32(loca, 4 * id)) : 2 * qsizetype(be16(loca, 2 * id));
    };
    std::vector<QByteArray> glyphs;
    const int count = be16(tables.value("maxp"), 4);
    for (int id = 0; id < count; ++id)
        glyphs.push_back(glyf.mid(offset(id), offset(id + 1) - offset(id)));
    return glyphs;
}

// The font with 'glyf' and a long 'loca' made of these glyphs, packed with no padding.
QByteArray withGlyphs(const QByteArray &font, const std::vector<QByteArray> &glyphs)
{
    QMap<QByteArray, QByteArray> tables = tablesOf(font);
    QByteArray glyf, loca;
    // Offsets are written in the long form with no padding, so a glyph of odd length leaves the
    // next glyph at an odd offset.
    for (const QByteArray &glyph : glyphs) {
        char offset[4];
        qToBigEndian(quint32(glyf.size()), offset);
        loca.append(offset, 4);
        glyf.append(glyph);
    }
    char end[4];
    qToBigEndian(quint32(glyf.size()), end);
    loca.append(end, 4);
    tables["glyf"] = glyf;
    tables["loca"] = loca;
    putBe16(tables["head"], 50, 1);
    return fontFile(tables);
}

// The font with a byte of slack after every glyph, as some font tools leave them: no glyph
// length is then a multiple of four.
QByteArray withOddLengthGlyphs(const QByteArray &font)
{
    std::vector<QByteArray> glyphs = glyphsInFile(font);
    for (QByteArray &glyph : glyphs) {
        // Glyphs without an outline stay empty, so they still read as having no outline.
        if (!glyph.isEmpty())
            glyph.append('\0');
    }
    return withGlyphs(font, glyphs);
}

QByteArray without(const QByteArray &font, const std::vector<QByteArray> &tags)
{
    // Tags the font does not have are skipped by QMap::remove.
    QMap<QByteArray, QByteArray> tables = tablesOf(font);
    for (const QByteArray &tag : tags)
        tables.remove(tag);
    return fontFile(tables);
}

// On failure the returned font is left invalid, and callers check isValid().
QRawFont fontFrom(const QByteArray &data, qreal pixelSize = kPixelSize,
                  QFont::HintingPreference hinting = QFont::PreferDefaultHinting)
{
    QRawFont font;
    font.loadFromData(data, pixelSize, hinting);
    return font;
}

// Empty when the glyph is drawn the same by both fonts, else how it differs.
QString glyphDifference(const QRawFont &expected, const QRawFont &actual, quint32 id)
{
    const QString difference = outlineDifference(expected.pathForGlyph(id), actual.pathForGlyph(id));
    return difference.isEmpty() ? difference : QStringLiteral("glyph %1: %2").arg(id).arg(difference);
}

QRawFont reloaded(const QByteArray &subset)
{
    return fontFrom(subset);
}

// Whether the tables holding the outlines and metrics lie whole within the first `size` bytes.
bool outlineTablesWithin(const QByteArray &font, qsizetype size)
{
    // Used to predict whether a truncated copy of the font still holds every table needed for
    // metrics and outlines.
    const std::vector<DirectoryEntry> entries = tableDirectory(font);
    for (const char *tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf"}) {
        const DirectoryEntry *entry = findTable(entries, tag);
        if (!entry || qsizetype(entry->offset) + qsizetype(entry->length) > size)
            return false;
    }
    return true;
}

} // namespace

class TestTrueTypeSubset : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void usedGlyphsKeepTheirOutlines_data();
    void usedGlyphsKeepTheirOutlines();
    void composedGlyphsBringTheirComponents_data();
    void composedGlyphsBringTheirComponents();
    void shortLocaFontIsRead();
    void outOfRangeGlyphIdsAreIgnored();
    void fileLayoutAndChecksums_data();
    void fileLayoutAndChecksums();
    void metricsMatchTheFont_data();
    void metricsMatchTheFont();
    void metricsWithoutOptionalTables();
    void damagedFontGivesNoCrash_data();
    void damagedFontGivesNoCrash();
};

void TestTrueTypeSubset::initTestCase()
{
    if (!QFile::exists(fontPath(kSans)))
        QSKIP("Liberation Sans is not installed (package fonts-liberation2)");
}

void TestTrueTypeSubset::usedGlyphsKeepTheirOutlines_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Relatório") << QStringLiteral("Relatório");
    QTest::newRow("Ação") << QStringLiteral("Ação");
    QTest::newRow("São João") << QStringLiteral("São João");
    QTest::newRow("capitals with accents") << QStringLiteral("ÇÃÕÉ");
    QTest::newRow("lower case with accents") << QStringLiteral("áéíóúâêôãõàüç");
    QTest::newRow("digits") << QStringLiteral("0123456789");
    QTest::newRow("punctuation") << QStringLiteral(".,;:!?()-/%R$ \"'*+=");
    QTest::newRow("a report line")
        << QStringLiteral("Balanço patrimonial — exercício de 2024: R$ 1.234,56");
}

void TestTrueTypeSubset::usedGlyphsKeepTheirOutlines()
{
    QFETCH(QString, text);
    const QString path = fontPath(kSans);
    const QRawFont original(path, kPixelSize);
    QVERIFY(original.isValid());
    std::vector<quint32> used = glyphsOf(original, text);

    const QByteArray subset = subsetTrueType(original, used);
    QVERIFY(!subset.isEmpty());
    // Keeping only the used glyphs must bring the file below a quarter of the full font's size.
    QVERIFY2(subset.size() < QFileInfo(path).size() / 4,
             qPrintable(QStringLiteral("%1 bytes").arg(subset.size())));
    const QRawFont copy = reloaded(subset);
    QVERIFY(copy.isValid());

    // Glyph 0 is added after subsetting, so the check covers .notdef without it having been
    // requested.
    used.push_back(0); // .notdef always comes along
    for (quint32 id : used) {
        const QString difference = glyphDifference(original, copy, id);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    const QList<quint32> ids(used.begin(), used.end());
    QCOMPARE(copy.advancesForGlyphIndexes(ids), original.advancesForGlyphIndexes(ids));

    // Each unused letter has an outline in the original but none in the copy. Its id slot remains
    // but is emptied, which is how the used glyphs keep their ids.
    for (const QChar letter : kUnusedLetters) {
        QVERIFY(!text.contains(letter));
        const quint32 id = original.glyphIndexesForString(letter).value(0);
        QVERIFY(!original.pathForGlyph(id).isEmpty());
        QVERIFY2(copy.pathForGlyph(id).isEmpty(), qPrintable(QStringLiteral("%1 was kept").arg(letter)));
    }
}

void TestTrueTypeSubset::composedGlyphsBringTheirComponents_data()
{
    // How each component of the composite is placed: its flags (besides "more components
    // follow"), and the offsets and transform that come after its glyph id.
    QTest::addColumn<quint16>("flags");
    QTest::addColumn<QByteArray>("placement");
    const quint16 xyValues = 0x0002;
    // The flag 0x0002 makes the two arguments x and y offsets, stored as bytes (2 bytes). Adding
    // 0x0001 stores them as words (4 bytes). 0x0008 adds one scale, 0x0040 separate x and y
    // scales, and 0x0080 a two-by-two transform, each value taking 2 bytes.
    QTest::newRow("offsets as bytes") << xyValues << QByteArray("\x10\x00", 2);
    QTest::newRow("offsets as words") << quint16(xyValues | 0x0001) << QByteArray("\x01\x00\x00\x00", 4);
    QTest::newRow("scale") << quint16(xyValues | 0x0008) << QByteArray("\x10\x00\x30\x00", 4);
    QTest::newRow("x and y scale") << quint16(xyValues | 0x0040)
                                   << QByteArray("\x10\x00\x40\x00\x30\x00", 6);
    QTest::newRow("two by two, offsets as words")
        << quint16(xyValues | 0x0001 | 0x0080)
        << QByteArray("\x01\x00\x00\x00\x40\x00\x08\x00\x00\x00\x40\x00", 12);
}

void TestTrueTypeSubset::composedGlyphsBringTheirComponents()
{
    QFETCH(quint16, flags);
    QFETCH(QByteArray, placement);
    const QByteArray sans = fileBytes(fontPath(kSans));
    const QRawFont plain = fontFrom(sans);
    const QList<quint32> ids = plain.glyphIndexesForString(QStringLiteral("ÇHIO"));
    const quint32 composed = ids[0];
    const std::vector<quint32> components{ids[1], ids[2], ids[3]};

    // 'Ç' rebuilt from three whole letters, each placed the same way.
    std::vector<QByteArray> glyphs = glyphsInFile(sans);
    // The glyph's first 10 bytes are its contour count and bounding box. A count of -1 (0xFFFF)
    // marks it as a composite, and the component records are appended after.
    QByteArray glyph = glyphs[composed].left(10);
    putBe16(glyph, 0, 0xFFFF);
    for (size_t i = 0; i < components.size(); ++i) {
        QByteArray record(4, '\0');
        // Flag 0x0020 (more components follow) is set on every record except the last.
        putBe16(record, 0, quint16(flags | (i + 1 < components.size() ? 0x0020 : 0)));
        putBe16(record, 2, quint16(components[i]));
        glyph += record + placement;
    }
    glyphs[composed] = glyph;
    const QRawFont original = fontFrom(withGlyphs(sans, glyphs));
    QVERIFY(original.isValid());
    QVERIFY(!original.pathForGlyph(composed).isEmpty());

    // Only the composite is requested, so the three letters must be pulled in because it is made
    // of them.
    const QByteArray subset = subsetTrueType(original, {composed});
    QVERIFY(!subset.isEmpty());
    const QRawFont copy = reloaded(subset);
    QVERIFY(copy.isValid());
    for (quint32 id : std::vector<quint32>{composed, components[0], components[1], components[2]}) {
        const QString difference = glyphDifference(original, copy, id);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void TestTrueTypeSubset::shortLocaFontIsRead()
{
    const QRawFont original(fontPath(kSans), kPixelSize);
    const QString text = QStringLiteral("Ação São João 2024");
    const std::vector<quint32> used = glyphsOf(original, text);
    // A subset is rewritten with a short 'loca' and then subset again, so the second pass must
    // read the short form.
    const QRawFont shortForm = reloaded(withShortLoca(subsetTrueType(original, used)));
    QVERIFY(shortForm.isValid());
    QCOMPARE(be16(shortForm.fontTable("head"), 50), quint16(0));

    const QRawFont copy = reloaded(subsetTrueType(shortForm, used));
    QVERIFY(copy.isValid());
    for (quint32 id : used) {
        const QString difference = glyphDifference(original, copy, id);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void TestTrueTypeSubset::outOfRangeGlyphIdsAreIgnored()
{
    const QRawFont original(fontPath(kSans), kPixelSize);
    std::vector<quint32> used = glyphsOf(original, QStringLiteral("Relatório"));
    const QByteArray expected = subsetTrueType(original, used);
    QVERIFY(!expected.isEmpty());
    const quint32 count = quint32(glyphCount(original));
    QVERIFY(count > 0);
    // Ids from numGlyphs upward, up to the largest 32-bit value, must leave the output byte for
    // byte as it was without them.
    used.insert(used.begin(), {count, count + 1, 0xFFFFu, 0xFFFFFFFFu});
    QCOMPARE(subsetTrueType(original, used), expected);
}

void TestTrueTypeSubset::fileLayoutAndChecksums_data()
{
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QString>("text");
    const QByteArray sans = fileBytes(fontPath(kSans));
    QTest::newRow("sans") << sans << QStringLiteral("Relatório");
    QTest::newRow("sans bold") << liberation("LiberationSans-Bold.ttf") << QStringLiteral("Ação");
    QTest::newRow("sans italic") << liberation("LiberationSans-Italic.ttf") << QStringLiteral("São João");
    QTest::newRow("mono") << liberation("LiberationMono-Regular.ttf") << QStringLiteral("ÇÃÕÉ 0123");
    // An empty text requests no glyph, so the subset holds .notdef only.
    QTest::newRow("serif, notdef only") << liberation("LiberationSerif-Regular.ttf") << QString();
    QTest::newRow("glyphs of odd length") << withOddLengthGlyphs(sans) << QStringLiteral("São João");
    QTest::newRow("without hinting, 'OS/2' and 'post'")
        << without(sans, {"cvt ", "fpgm", "prep", "OS/2", "post"}) << QStringLiteral("Ação");
}

void TestTrueTypeSubset::fileLayoutAndChecksums()
{
    QFETCH(QByteArray, font);
    QFETCH(QString, text);
    if (font.isEmpty())
        QSKIP("font file not installed");
    const QRawFont original = fontFrom(font);
    QVERIFY(original.isValid());
    const QByteArray subset = subsetTrueType(original, glyphsOf(original, text));
    QVERIFY(subset.size() >= 12);
    QCOMPARE(subset.size() % 4, 0);
    QCOMPARE(be32(subset, 0), quint32(0x00010000));

    const std::vector<DirectoryEntry> entries = tableDirectory(subset);
    const int count = be16(subset, 4);
    QCOMPARE(int(entries.size()), count);
    // entrySelector is floor(log2(count)). For 11 tables: 2, 4 and 8 are at most 11 and 16 is not,
    // so the selector is 3, searchRange is 16 << 3 = 128 and rangeShift is 11 * 16 - 128 = 48.
    int entrySelector = 0;
    while ((2 << entrySelector) <= count)
        ++entrySelector;
    QCOMPARE(int(be16(subset, 6)), 16 << entrySelector);
    QCOMPARE(int(be16(subset, 8)), entrySelector);
    QCOMPARE(int(be16(subset, 10)), count * 16 - (16 << entrySelector));

    quint32 end = 12 + 16 * quint32(count);
    for (size_t i = 0; i < entries.size(); ++i) {
        const DirectoryEntry &entry = entries[i];
        // Tags must ascend in byte order.
        if (i > 0)
            QVERIFY2(entries[i - 1].tag < entry.tag, entry.tag.constData());
        QCOMPARE(entry.offset % 4, 0u);
        // end holds the previous table's end, so each table must start at or after it.
        QVERIFY2(entry.offset >= end, entry.tag.constData()); // tables do not overlap
        end = entry.offset + entry.length;
        QVERIFY2(end <= quint32(subset.size()), entry.tag.constData());
        QByteArray table = subset.mid(entry.offset, entry.length);
        if (entry.tag == "head")
            putBe32(table, 8, 0); // its checksum is taken with the adjustment at zero
        QVERIFY2(wordSum(table) == entry.checksum, entry.tag.constData());
    }
    // checkSumAdjustment is set so that the word sum of the whole file is the constant the
    // TrueType format fixes.
    QCOMPARE(wordSum(subset), 0xB1B0AFBAu);

    // Which tables: the outlines and metrics always, the others when the font has them, and
    // all but the glyph tables (and 'head', whose loca format changes) as they were.
    std::set<QByteArray> expectedTags{"head", "hhea", "maxp", "hmtx", "loca", "glyf"};
    for (const char *tag : {"cvt ", "fpgm", "prep", "OS/2", "post", "name", "cmap"}) {
        if (!original.fontTable(tag).isEmpty())
            expectedTags.insert(tag);
    }
    std::set<QByteArray> tags;
    for (const DirectoryEntry &entry : entries)
        tags.insert(entry.tag);
    QVERIFY(tags == expectedTags);
    for (const QByteArray &tag : expectedTags) {
        if (tag == "head" || tag == "loca" || tag == "glyf")
            continue;
        const DirectoryEntry *entry = findTable(entries, tag.constData());
        QVERIFY2(subset.mid(entry->offset, entry->length) == original.fontTable(tag.constData()),
                 tag.constData());
    }

    const DirectoryEntry *head = findTable(entries, "head");
    const DirectoryEntry *loca = findTable(entries, "loca");
    // The long form is used, and 'loca' keeps one entry per glyph of the original font plus an end
    // entry, because ids are not renumbered.
    QCOMPARE(be16(subset, head->offset + 50), quint16(1));
    QCOMPARE(qsizetype(loca->length), (qsizetype(glyphCount(original)) + 1) * 4);
    // Every glyph starts on a four-byte boundary and the last one ends where 'glyf' does.
    const QByteArray locaTable = subset.mid(loca->offset, loca->length);
    for (qsizetype i = 0; i < locaTable.size(); i += 4)
        QCOMPARE(be32(locaTable, i) % 4, 0u);
    // Together with the previous loop, this means no glyph runs past 'glyf' and the last offset
    // equals its length.
    QCOMPARE(be32(locaTable, locaTable.size() - 4), findTable(entries, "glyf")->length);
}

void TestTrueTypeSubset::metricsMatchTheFont_data()
{
    QTest::addColumn<QByteArray>("font");
    const QByteArray sans = fileBytes(fontPath(kSans));
    QTest::newRow("sans") << sans;
    QTest::newRow("sans bold") << liberation("LiberationSans-Bold.ttf");
    QTest::newRow("sans italic") << liberation("LiberationSans-Italic.ttf");
    QTest::newRow("mono") << liberation("LiberationMono-Regular.ttf");
    QTest::newRow("serif bold italic") << liberation("LiberationSerif-BoldItalic.ttf");
    // Only the first 100 glyphs have their own advance, so every later glyph must be given the
    // 100th advance.
    QTest::newRow("few horizontal metrics") << withFewHorizontalMetrics(sans, 100);
}

void TestTrueTypeSubset::metricsMatchTheFont()
{
    QFETCH(QByteArray, font);
    if (font.isEmpty())
        QSKIP("font file not installed");
    TrueTypeMetrics metrics;
    QVERIFY(readTrueTypeMetrics(fontFrom(font), &metrics));
    // Every Liberation face used here has 2048 units per em.
    QCOMPARE(metrics.unitsPerEm, 2048);

    // At one pixel per design unit and without hinting, Qt's own numbers are design units.
    const QRawFont design = fontFrom(font, metrics.unitsPerEm, QFont::PreferNoHinting);
    QVERIFY(design.isValid());
    QCOMPARE(metrics.ascent, qRound(design.ascent()));
    // Qt reports descent as a positive distance, while the metrics store it below the baseline as
    // a negative number.
    QCOMPARE(metrics.descent, -qRound(design.descent()));
    QCOMPARE(metrics.capHeight, qRound(design.capHeight()));
    // The angle must be negative for an italic face and zero for an upright one.
    QCOMPARE(metrics.italicAngle < 0, design.style() == QFont::StyleItalic);
    QCOMPARE(metrics.italicAngle == 0, design.style() == QFont::StyleNormal);

    const int count = glyphCount(design);
    QVERIFY(count > 0);
    QCOMPARE(int(metrics.advances.size()), count);
    QList<quint32> ids;
    for (int id = 0; id < count; ++id)
        ids.append(quint32(id));
    const QList<QPointF> advances = design.advancesForGlyphIndexes(ids, QRawFont::UseDesignMetrics);
    std::set<int> widths;
    QRectF outlines;
    for (int id = 0; id < count; ++id) {
        // Each advance must equal Qt's design advance, rounded. This includes glyphs past
        // numberOfHMetrics, which take the last listed advance.
        QVERIFY2(metrics.advances[size_t(id)] == qRound(advances[id].x()), qPrintable(QString::number(id)));
        if (metrics.advances[size_t(id)] > 0)
            widths.insert(metrics.advances[size_t(id)]);
        outlines |= design.pathForGlyph(quint32(id)).boundingRect();
    }
    // The font counts as fixed pitch only when every non-zero advance is the same width.
    // Zero-width glyphs are left out of the set.
    QCOMPARE(metrics.fixedPitch, widths.size() == 1);
    // The bounding box is that of all outlines (Qt's y grows downwards).
    QCOMPARE(metrics.xMin, qRound(outlines.left()));
    QCOMPARE(metrics.xMax, qRound(outlines.right()));
    QCOMPARE(metrics.yMin, -qRound(outlines.bottom()));
    QCOMPARE(metrics.yMax, -qRound(outlines.top()));
}

void TestTrueTypeSubset::metricsWithoutOptionalTables()
{
    const QString italicPath = fontPath(QStringLiteral("LiberationMono-Italic.ttf"));
    if (!QFile::exists(italicPath))
        QSKIP("font file not installed");
    const QByteArray whole = fileBytes(italicPath);
    TrueTypeMetrics full, bare;
    QVERIFY(readTrueTypeMetrics(fontFrom(whole), &full));
    QVERIFY(readTrueTypeMetrics(fontFrom(without(whole, {"OS/2", "post"})), &bare));
    // What the missing tables would have said is known, and differs from the fallbacks.
    QVERIFY(full.capHeight != full.ascent);
    QVERIFY(full.italicAngle != 0);
    QVERIFY(full.fixedPitch);
    // Without 'OS/2' and 'post', the cap height falls back to the ascent, the italic angle to 0
    // and the fixed-pitch flag to false. Ascent and advances still come from the tables that
    // remain.
    QCOMPARE(bare.capHeight, bare.ascent);
    QCOMPARE(bare.italicAngle, 0);
    QCOMPARE(bare.fixedPitch, false);
    QCOMPARE(bare.ascent, full.ascent);
    QCOMPARE(bare.advances, full.advances);
}

void TestTrueTypeSubset::damagedFontGivesNoCrash_data()
{
    QTest::addColumn<QByteArray>("data");
    // The outline and metric tables are whole and agree with each other (so metrics are read).
    QTest::addColumn<bool>("tablesSound");
    // And the glyphs used can be read too (so a subset is made).
    QTest::addColumn<bool>("glyphsSound");

    const QByteArray whole = fileBytes(fontPath(kSans));
    QVERIFY(!whole.isEmpty());
    const std::vector<DirectoryEntry> entries = tableDirectory(whole);
    const DirectoryEntry *glyf = findTable(entries, "glyf");
    const DirectoryEntry *loca = findTable(entries, "loca");
    const DirectoryEntry *maxp = findTable(entries, "maxp");
    const DirectoryEntry *hhea = findTable(entries, "hhea");
    QVERIFY(glyf && loca && maxp && hhea);

    // The file is cut to just its header and directory, to half its size, and to all but its last
    // 3 bytes. Whether the outline tables survive each cut decides both expectations.
    for (const qsizetype size : {12 + 16 * qsizetype(entries.size()), whole.size() / 2, whole.size() - 3}) {
        const bool kept = outlineTablesWithin(whole, size);
        QTest::addRow("cut to %lld bytes", qlonglong(size)) << whole.left(size) << kept << kept;
    }

    QByteArray pastGlyf = whole;
    // The end entry of 'loca' is moved 4 bytes past the end of 'glyf'.
    putBe32(pastGlyf, loca->offset + loca->length - 4, glyf->length + 4);
    QTest::newRow("'loca' points past 'glyf'") << pastGlyf << false << false;

    QByteArray backwards = whole;
    // Entry i is set to the 'glyf' length minus i, so the offsets decrease from one glyph to the
    // next.
    for (quint32 i = 4; i < loca->length; i += 4)
        putBe32(backwards, loca->offset + i, glyf->length - i);
    QTest::newRow("'loca' runs backwards") << backwards << false << false;

    QByteArray tooManyGlyphs = whole;
    // numGlyphs becomes 0xFFFF, more than 'loca' has entries for.
    putBe16(tooManyGlyphs, maxp->offset + 4, 0xFFFF);
    QTest::newRow("more glyphs than 'loca' holds") << tooManyGlyphs << false << false;

    QByteArray noMetrics = whole;
    // numberOfHMetrics is set to 0, so 'hmtx' lists no advance at all.
    putBe16(noMetrics, hhea->offset + 34, 0);
    QTest::newRow("no horizontal metrics") << noMetrics << false << false;

    QMap<QByteArray, QByteArray> tables = tablesOf(whole);
    tables["hmtx"].truncate(tables["hmtx"].size() / 2);
    QTest::newRow("'hmtx' shorter than 'hhea' says") << fontFile(tables) << false << false;

    // Every glyph reads as a composite whose records run on past its end.
    QByteArray garbage = whole;
    // Every contour count becomes -1, and every flag word has "more components follow" set. The
    // tables still agree, so metrics are read, but no subset can be made.
    garbage.replace(glyf->offset, glyf->length, QByteArray(glyf->length, '\xff'));
    QTest::newRow("'glyf' is garbage") << garbage << true << false;

    // 'Ã' made of itself, and of a glyph id the font does not have.
    const QRawFont font(fontPath(kSans), kPixelSize);
    const quint32 accented = font.glyphIndexesForString(QStringLiteral("Ã")).value(0);
    // Where the glyph for Ã starts in the file. The assertion confirms it is a composite (negative
    // contour count).
    const quint32 start = glyf->offset + be32(whole, loca->offset + 4 * accented);
    QVERIFY(qint16(be16(whole, start)) < 0);
    QByteArray ownComponent = whole;
    // Offset 12 is the first component's glyph id, after the 10-byte header and the 2-byte flags.
    // Pointing it at the glyph itself must not loop forever, and a subset is still made.
    putBe16(ownComponent, start + 12, quint16(accented));
    QTest::newRow("composite made of itself") << ownComponent << true << true;
    QByteArray missingComponent = whole;
    // Id 0xFFFF is past the font's glyph count, so the composite cannot be resolved and no subset
    // is made.
    putBe16(missingComponent, start + 12, 0xFFFF);
    QTest::newRow("component out of range") << missingComponent << true << false;
}

void TestTrueTypeSubset::damagedFontGivesNoCrash()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, tablesSound);
    QFETCH(bool, glyphsSound);
    const QRawFont font = fontFrom(data);
    TrueTypeMetrics metrics;
    const bool metricsRead = readTrueTypeMetrics(font, &metrics);
    const QByteArray subset = subsetTrueType(font, glyphsOf(font, QStringLiteral("Relatório Ação ÃÇ")));
    // If Qt cannot load the data at all, both reading the metrics and subsetting must fail.
    if (!font.isValid()) {
        QVERIFY(!metricsRead);
        QVERIFY(subset.isEmpty());
        return;
    }
    QCOMPARE(metricsRead, tablesSound);
    QCOMPARE(!subset.isEmpty(), glyphsSound);
    if (!subset.isEmpty())
        QVERIFY(reloaded(subset).isValid());
}

QTEST_MAIN(TestTrueTypeSubset)
#include "tst_truetypesubset.moc"
