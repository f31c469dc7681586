#include "report/truetypesubset.h"

#include <QByteArrayView>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace report {

namespace {

// Component record flags of a composite glyph.
constexpr quint16 kArgsAreWords = 0x0001;
constexpr quint16 kHaveScale = 0x0008;
constexpr quint16 kMoreComponents = 0x0020;
constexpr quint16 kHaveXYScale = 0x0040;
constexpr quint16 kHaveTwoByTwo = 0x0080;

constexpr quint32 kHeadMagic = 0x5F0F3CF5;
constexpr quint32 kFontChecksum = 0xB1B0AFBA;
constexpr qsizetype kHeadSize = 54;
constexpr qsizetype kHheaSize = 36;
constexpr qsizetype kGlyphHeaderSize = 10;

// Big-endian reads that refuse to go past the end of the data.

bool readU16(QByteArrayView data, qint64 offset, quint16 *value)
{
    if (offset < 0 || offset + 2 > data.size())
        return false;
    *value = qFromBigEndian<quint16>(data.data() + offset);
    return true;
}

bool readS16(QByteArrayView data, qint64 offset, int *value)
{
    quint16 raw = 0;
    if (!readU16(data, offset, &raw))
        return false;
    *value = qint16(raw);
    return true;
}

bool readU32(QByteArrayView data, qint64 offset, quint32 *value)
{
    if (offset < 0 || offset + 4 > data.size())
        return false;
    *value = qFromBigEndian<quint32>(data.data() + offset);
    return true;
}

void appendU16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void appendU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void writeU16At(QByteArray &out, qsizetype offset, quint16 value)
{
    qToBigEndian(value, out.data() + offset);
}

void writeU32At(QByteArray &out, qsizetype offset, quint32 value)
{
    qToBigEndian(value, out.data() + offset);
}

void padTo4(QByteArray &out)
{
    while (out.size() % 4)
        out.append('\0');
}

quint32 tagOf(const char *name)
{
    return qFromBigEndian<quint32>(name);
}

// The sum of the data read as big-endian 32-bit words, the last one padded with zeros.
quint32 checksum(QByteArrayView data)
{
    quint32 sum = 0;
    const qsizetype whole = data.size() & ~qsizetype(3);
    for (qsizetype i = 0; i < whole; i += 4)
        sum += qFromBigEndian<quint32>(data.data() + i);
    if (whole < data.size()) {
        char last[4] = {};
        std::memcpy(last, data.data() + whole, size_t(data.size() - whole));
        sum += qFromBigEndian<quint32>(last);
    }
    return sum;
}

// The tables that hold a TrueType font's outlines and the numbers that tie them together,
// checked so that every glyph's bytes lie inside 'glyf'.
struct Outlines {
    QByteArray head, hhea, maxp, hmtx, glyf;
    int glyphCount = 0;
    int hMetricCount = 0;
    std::vector<quint32> offsets; // where each glyph starts in 'glyf', plus where the last ends
};

bool readLoca(QByteArrayView loca, bool longOffsets, Outlines *font)
{
    font->offsets.resize(size_t(font->glyphCount) + 1);
    for (int i = 0; i <= font->glyphCount; ++i) {
        quint32 offset = 0;
        if (longOffsets) {
            if (!readU32(loca, qint64(i) * 4, &offset))
                return false;
        } else {
            quint16 half = 0;
            if (!readU16(loca, qint64(i) * 2, &half))
                return false;
            offset = quint32(half) * 2;
        }
        if (offset > quint64(font->glyf.size()) || (i > 0 && offset < font->offsets[size_t(i) - 1]))
            return false;
        font->offsets[size_t(i)] = offset;
    }
    return true;
}

bool readOutlines(const QRawFont &raw, Outlines *font)
{
    if (!raw.isValid())
        return false;
    font->glyf = raw.fontTable("glyf");
    const QByteArray loca = raw.fontTable("loca");
    if (font->glyf.isEmpty() || loca.isEmpty())
        return false;
    font->head = raw.fontTable("head");
    font->hhea = raw.fontTable("hhea");
    font->maxp = raw.fontTable("maxp");
    font->hmtx = raw.fontTable("hmtx");
    quint32 magic = 0;
    quint16 locaFormat = 0, glyphCount = 0, hMetricCount = 0;
    if (font->head.size() < kHeadSize || font->hhea.size() < kHheaSize
        || !readU32(font->head, 12, &magic) || magic != kHeadMagic
        || !readU16(font->head, 50, &locaFormat) || locaFormat > 1
        || !readU16(font->maxp, 4, &glyphCount) || glyphCount == 0
        || !readU16(font->hhea, 34, &hMetricCount) || hMetricCount == 0 || hMetricCount > glyphCount
        || font->hmtx.size() < qsizetype(hMetricCount) * 4)
        return false;
    font->glyphCount = glyphCount;
    font->hMetricCount = hMetricCount;
    return readLoca(loca, locaFormat == 1, font);
}

QByteArrayView glyphBytes(const Outlines &font, quint32 id)
{
    const quint32 start = font.offsets[id];
    return QByteArrayView(font.glyf).sliced(start, font.offsets[id + 1] - start);
}

// Appends the glyph ids a composite glyph is built from (nothing for a simple or empty
// glyph); false when the glyph is too short for what its records say.
bool readComponents(QByteArrayView glyph, std::vector<quint32> *components)
{
    if (glyph.isEmpty())
        return true;
    int contours = 0;
    if (glyph.size() < kGlyphHeaderSize || !readS16(glyph, 0, &contours))
        return false;
    if (contours >= 0)
        return true;
    qint64 pos = kGlyphHeaderSize;
    quint16 flags = 0;
    do {
        quint16 component = 0;
        if (!readU16(glyph, pos, &flags) || !readU16(glyph, pos + 2, &component))
            return false;
        components->push_back(component);
        pos += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            pos += 2;
        else if (flags & kHaveXYScale)
            pos += 4;
        else if (flags & kHaveTwoByTwo)
            pos += 8;
        if (pos > glyph.size())
            return false;
    } while (flags & kMoreComponents);
    return true;
}

// Which glyph ids keep their outlines: glyph 0, the ones asked for and, through any depth of
// composites, every glyph they are built from. False on a broken composite.
bool keptGlyphs(const Outlines &font, const std::vector<quint32> &glyphs, std::vector<bool> *kept)
{
    kept->assign(size_t(font.glyphCount), false);
    std::vector<quint32> pending{0};
    for (quint32 id : glyphs) {
        if (id < quint32(font.glyphCount))
            pending.push_back(id);
    }
    std::vector<quint32> components;
    while (!pending.empty()) {
        const quint32 id = pending.back();
        pending.pop_back();
        if ((*kept)[id])
            continue;
        (*kept)[id] = true;
        components.clear();
        if (!readComponents(glyphBytes(font, id), &components))
            return false;
        for (quint32 component : components) {
            if (component >= quint32(font.glyphCount))
                return false;
            if (!(*kept)[component])
                pending.push_back(component);
        }
    }
    return true;
}

// New 'glyf' and long-format 'loca' tables: the kept glyphs at their own ids, each padded to
// four bytes, and every other id empty.
void buildGlyphTables(const Outlines &font, const std::vector<bool> &kept, QByteArray *glyf,
                      QByteArray *loca)
{
    loca->reserve((qsizetype(font.glyphCount) + 1) * 4);
    for (int id = 0; id < font.glyphCount; ++id) {
        appendU32(*loca, quint32(glyf->size()));
        if (kept[size_t(id)]) {
            const QByteArrayView bytes = glyphBytes(font, quint32(id));
            glyf->append(bytes.data(), bytes.size());
            padTo4(*glyf);
        }
    }
    appendU32(*loca, quint32(glyf->size()));
}

struct Table {
    quint32 tag;
    QByteArray data;
};

// Lays out the font file: offset table, table directory sorted by tag, then every table
// padded to four bytes; finally the whole-file checksum goes into 'head'.
QByteArray assembleFont(std::vector<Table> tables)
{
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) { return a.tag < b.tag; });
    const quint16 count = quint16(tables.size());
    quint16 entrySelector = 0;
    while ((2u << entrySelector) <= count)
        ++entrySelector;
    const quint16 searchRange = quint16(16u << entrySelector);

    QByteArray font;
    qsizetype total = 12 + 16 * qsizetype(count);
    for (const Table &table : tables)
        total += (table.data.size() + 3) & ~qsizetype(3);
    font.reserve(total);

    appendU32(font, 0x00010000);
    appendU16(font, count);
    appendU16(font, searchRange);
    appendU16(font, entrySelector);
    appendU16(font, quint16(count * 16 - searchRange));
    quint32 offset = 12 + 16 * quint32(count);
    for (const Table &table : tables) {
        appendU32(font, table.tag);
        appendU32(font, checksum(table.data));
        appendU32(font, offset);
        appendU32(font, quint32(table.data.size()));
        offset += quint32((table.data.size() + 3) & ~qsizetype(3));
    }
    qsizetype headOffset = -1;
    for (const Table &table : tables) {
        if (table.tag == tagOf("head"))
            headOffset = font.size();
        font.append(table.data);
        padTo4(font);
    }
    if (headOffset >= 0)
        writeU32At(font, headOffset + 8, kFontChecksum - checksum(font));
    return font;
}

} // namespace

bool readTrueTypeMetrics(const QRawFont &font, TrueTypeMetrics *metrics)
{
    Outlines outlines;
    if (!metrics || !readOutlines(font, &outlines))
        return false;
    TrueTypeMetrics m;
    quint16 unitsPerEm = 0;
    if (!readU16(outlines.head, 18, &unitsPerEm) || unitsPerEm == 0
        || !readS16(outlines.head, 36, &m.xMin) || !readS16(outlines.head, 38, &m.yMin)
        || !readS16(outlines.head, 40, &m.xMax) || !readS16(outlines.head, 42, &m.yMax)
        || !readS16(outlines.hhea, 4, &m.ascent) || !readS16(outlines.hhea, 6, &m.descent))
        return false;
    m.unitsPerEm = unitsPerEm;

    // The cap height came into 'OS/2' with its second version.
    const QByteArray os2 = font.fontTable("OS/2");
    quint16 os2Version = 0;
    if (!readU16(os2, 0, &os2Version) || os2Version < 2 || !readS16(os2, 88, &m.capHeight))
        m.capHeight = m.ascent;

    const QByteArray post = font.fontTable("post");
    quint32 italicAngle = 0, fixedPitch = 0;
    if (readU32(post, 4, &italicAngle) && readU32(post, 12, &fixedPitch)) {
        m.italicAngle = qRound(qint32(italicAngle) / 65536.0); // a 16.16 fixed-point number
        m.fixedPitch = fixedPitch != 0;
    }

    // Glyphs past the last full metric share its advance.
    m.advances.resize(size_t(outlines.glyphCount));
    quint16 advance = 0;
    for (int id = 0; id < outlines.glyphCount; ++id) {
        if (id < outlines.hMetricCount && !readU16(outlines.hmtx, qint64(id) * 4, &advance))
            return false;
        m.advances[size_t(id)] = advance;
    }
    *metrics = std::move(m);
    return true;
}

QByteArray subsetTrueType(const QRawFont &font, const std::vector<quint32> &glyphs)
{
    Outlines outlines;
    std::vector<bool> kept;
    if (!readOutlines(font, &outlines) || !keptGlyphs(outlines, glyphs, &kept))
        return QByteArray();

    QByteArray glyf, loca;
    buildGlyphTables(outlines, kept, &glyf, &loca);
    // The new 'loca' is always long; the file checksum is summed with the adjustment at zero.
    QByteArray head = outlines.head;
    writeU32At(head, 8, 0);
    writeU16At(head, 50, 1);

    std::vector<Table> tables{
        {tagOf("head"), head},
        {tagOf("hhea"), outlines.hhea},
        {tagOf("maxp"), outlines.maxp},
        {tagOf("hmtx"), outlines.hmtx},
        {tagOf("loca"), loca},
        {tagOf("glyf"), glyf},
    };
    for (const char *name : {"cvt ", "fpgm", "prep", "OS/2", "post", "name", "cmap"}) {
        QByteArray data = font.fontTable(name);
        if (!data.isEmpty())
            tables.push_back({tagOf(name), std::move(data)});
    }
    return assembleFont(std::move(tables));
}

} // namespace report
