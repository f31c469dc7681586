/*
 * Builds the font data a PDF embeds for one face. The face's tables, taken one by one from Qt, are
 * put back together as a font file. HarfBuzz then reads its metrics, and a subset keeping only the
 * used glyphs, at their original ids, becomes the program's data. When HarfBuzz cannot read the
 * face or make the subset, the result carries no data. A separate check reads a CFF table's top
 * DICT and charset to tell whether its glyph ids and character ids coincide.
 */
#include "report/pdffontprogram.h"

#include <QtEndian>
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>
#include <memory>

namespace report {

namespace {

// Lets unique_ptr call a HarfBuzz destroy function, so each handle is released on every return
// path.
template <typename T, void (*Destroy)(T *)>
struct HbDeleter {
    void operator()(T *p) const { Destroy(p); }
};
template <typename T, void (*Destroy)(T *)>
using HbPtr = std::unique_ptr<T, HbDeleter<T, Destroy>>;
using Blob = HbPtr<hb_blob_t, hb_blob_destroy>;
using Face = HbPtr<hb_face_t, hb_face_destroy>;
using Font = HbPtr<hb_font_t, hb_font_destroy>;
using SubsetInput = HbPtr<hb_subset_input_t, hb_subset_input_destroy>;

// The tables a PDF reader needs of each kind of face, in the order of their tags. Layout tables
// and the character map are left behind: pages name glyphs by id.
constexpr const char *kTrueTypeTables[] = {"OS/2", "cvt ", "fpgm", "glyf", "head", "hhea",
                                           "hmtx", "loca", "maxp", "post", "prep"};
// "CFF " sorts before "OS/2" because bytes order upper-case letters by value, so this list is in
// tag order too.
constexpr const char *kCffTables[] = {"CFF ", "OS/2", "head", "hhea", "hmtx", "maxp", "post"};

quint32 checksum(const QByteArray &table)
{
    quint32 sum = 0;
    // Sums big-endian 32-bit words, padding a last partial word with zeros; for example a 6-byte
    // table adds its first 4 bytes, then its last 2 followed by two zero bytes.
    for (qsizetype i = 0; i < table.size(); i += 4) {
        char word[4] = {0, 0, 0, 0};
        std::memcpy(word, table.constData() + i, size_t(std::min<qsizetype>(4, table.size() - i)));
        sum += qFromBigEndian<quint32>(word);
    }
    return sum;
}

void appendU16(QByteArray &out, quint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

void appendU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// The face as a font file: Qt gives its tables one by one.
QByteArray fontFileOf(const QRawFont &font, bool *cff)
{
    std::vector<std::pair<quint32, QByteArray>> tables;
    // A face with a "CFF " table is written with CFF outlines, otherwise as TrueType; the CFF
    // table already read is reused in the loop.
    const QByteArray compact = font.fontTable("CFF ");
    *cff = !compact.isEmpty();
    if (*cff) {
        for (const char *tag : kCffTables)
            tables.emplace_back(qFromBigEndian<quint32>(tag), qstrcmp(tag, "CFF ") ? font.fontTable(tag) : compact);
    } else {
        for (const char *tag : kTrueTypeTables)
            tables.emplace_back(qFromBigEndian<quint32>(tag), font.fontTable(tag));
    }
    // Tables the face lacks come back empty and are left out, so the directory lists only tables
    // that exist.
    tables.erase(std::remove_if(tables.begin(), tables.end(), [](const auto &t) { return t.second.isEmpty(); }),
                 tables.end());
    const quint16 count = quint16(tables.size());
    quint16 power = 1, log = 0;
    // power ends as the largest power of two not above count. With 11 tables it is 8 and log is 3,
    // so the header holds 128, 3 and 11 × 16 − 128 = 48.
    while (power * 2 <= count)
        power *= 2, ++log;
    QByteArray file;
    appendU32(file, *cff ? 0x4F54544F /* OTTO */ : 0x00010000);
    appendU16(file, count);
    appendU16(file, quint16(power * 16));
    appendU16(file, log);
    appendU16(file, quint16(count * 16 - power * 16));
    // Table data starts after the 12-byte header and one 16-byte directory entry per table. Each
    // offset then advances by the table's size rounded up to four, so 13 bytes take 16.
    quint32 offset = 12 + 16 * quint32(count);
    for (const auto &[tag, data] : tables) {
        appendU32(file, tag);
        appendU32(file, checksum(data));
        appendU32(file, offset);
        appendU32(file, quint32(data.size()));
        offset += (quint32(data.size()) + 3) & ~3u;
    }
    for (const auto &table : tables) {
        file += table.second;
        // Pads each table with zeros to a four-byte boundary, matching the offsets in the
        // directory.
        file.append((4 - table.second.size() % 4) % 4, '\0');
    }
    return file;
}

int readS16(hb_blob_t *blob, unsigned offset)
{
    unsigned length = 0;
    const char *data = hb_blob_get_data(blob, &length);
    // Reads a signed big-endian 16-bit value, or 0 when the blob is too short, so a missing table
    // yields zero metrics.
    return offset + 2 <= length ? qint16(qFromBigEndian<quint16>(data + offset)) : 0;
}

// Reads a CFF table's structures, refusing to go past its end.
class CffReader {
public:
    explicit CffReader(const QByteArray &data) : m_data(data) {}

    bool card(qsizetype at, int bytes, quint32 *value) const
    {
        // Rejects reads outside the data and widths outside 1 to 4, which also stops a bad offSize
        // taken from an INDEX.
        if (at < 0 || bytes < 1 || bytes > 4 || at + bytes > m_data.size())
            return false;
        quint32 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | quint8(m_data[at + i]);
        *value = v;
        return true;
    }

    // The INDEX at `at`: its item count, where its first item starts and where it ends.
    bool index(qsizetype at, quint32 *count, qsizetype *firstItem, qsizetype *firstItemEnd, qsizetype *end) const
    {
        quint32 offSize = 0, first = 0, second = 0, last = 0;
        if (!card(at, 2, count))
            return false;
        // An empty INDEX is just its 2-byte count, with no offSize and no offsets.
        if (*count == 0) {
            *firstItem = *firstItemEnd = *end = at + 2;
            return true;
        }
        // Only the first, second and last offsets are needed: together they bound the first item
        // and the whole INDEX.
        if (!card(at + 2, 1, &offSize) || !card(at + 3, int(offSize), &first)
            || !card(at + 3 + offSize, int(offSize), &second)
            || !card(at + 3 + qsizetype(*count) * offSize, int(offSize), &last))
            return false;
        // For example, with at 4, count 1 and offSize 1, offSize is at byte 6 and the offsets are
        // at 7 and 8. data is then 8, so an offset of 1 points at byte 9, the first byte after the
        // offsets.
        const qsizetype data = at + 3 + (qsizetype(*count) + 1) * offSize - 1; // offsets count from 1
        *firstItem = data + first;
        *firstItemEnd = data + second;
        *end = data + last;
        // Checks that the first item is not reversed and that the INDEX ends within the data.
        return *firstItem <= *firstItemEnd && *end <= m_data.size();
    }

    // The operands of the DICT operators in [from, to) that this reader wants: the charset's
    // and the charstrings' offsets, and whether the font is keyed by character id.
    bool topDict(qsizetype from, qsizetype to, qint64 *charset, qint64 *charStrings, bool *cidKeyed) const
    {
        std::vector<qint64> operands;
        for (qsizetype at = from; at < to;) {
            // Operands pile up until an operator, which takes the last of them and clears the
            // list.
            const int b0 = quint8(m_data[at]);
            if (b0 <= 21) { // an operator
                int op = b0;
                // The escape byte 12 makes a two-byte operator, kept as 1200 plus its second byte.
                if (b0 == 12) {
                    if (at + 1 >= to)
                        return false;
                    op = 1200 + quint8(m_data[at + 1]);
                    ++at;
                }
                ++at;
                // Operator 15 gives the charset offset, 17 gives the charstrings offset, and 1230
                // marks the font as keyed by character id.
                if (op == 15 && !operands.empty())
                    *charset = operands.back();
                else if (op == 17 && !operands.empty())
                    *charStrings = operands.back();
                else if (op == 1230)
                    *cidKeyed = true;
                operands.clear();
            } else if (b0 == 28 || b0 == 29) {
                quint32 v = 0;
                if (!card(at + 1, b0 == 28 ? 2 : 4, &v))
                    return false;
                // Byte 28 carries a signed 16-bit operand and byte 29 a signed 32-bit one.
                operands.push_back(b0 == 28 ? qint16(v) : qint32(v));
                at += b0 == 28 ? 3 : 5;
            } else if (b0 == 30) { // a real: nibbles up to an end nibble
                ++at;
                while (at < to && (quint8(m_data[at]) & 0x0f) != 0x0f && (quint8(m_data[at]) >> 4) != 0x0f)
                    ++at;
                ++at;
                // Real numbers are skipped, with a zero pushed in their place, because none of the
                // wanted operands is taken from one.
                operands.push_back(0);
            } else if (b0 >= 32 && b0 <= 246) {
                // One-byte form: byte 139 is 0, byte 32 is −107 and byte 246 is 107.
                operands.push_back(b0 - 139);
                ++at;
            } else if (b0 >= 247 && b0 <= 254) {
                if (at + 1 >= to)
                    return false;
                const int b1 = quint8(m_data[at + 1]);
                // Two-byte form: 247, 0 gives 108 and 250, 255 gives 1131; first bytes 251 to 254
                // give the same magnitudes, negative.
                operands.push_back(b0 <= 250 ? (b0 - 247) * 256 + b1 + 108 : -(b0 - 251) * 256 - b1 - 108);
                at += 2;
            } else {
                // Any other leading byte is refused.
                return false;
            }
        }
        return true;
    }

private:
    const QByteArray &m_data;
};

} // namespace

bool cffGlyphIdsAreCharacterIds(const QByteArray &cff)
{
    const CffReader reader(cff);
    quint32 headerSize = 0, count = 0;
    qsizetype item = 0, itemEnd = 0, nameEnd = 0, topEnd = 0;
    // The header size is the header's third byte. The name INDEX follows the header and the top
    // DICT INDEX follows that; only its first DICT is read.
    if (!reader.card(2, 1, &headerSize) || !reader.index(headerSize, &count, &item, &itemEnd, &nameEnd)
        || !reader.index(nameEnd, &count, &item, &itemEnd, &topEnd) || count == 0)
        return false;
    qint64 charset = 0, charStrings = -1;
    bool cidKeyed = false;
    if (!reader.topDict(item, itemEnd, &charset, &charStrings, &cidKeyed))
        return false;
    // A font that is not keyed by character id answers true at once.
    if (!cidKeyed)
        return true;
    quint32 glyphs = 0, format = 0;
    qsizetype unused = 0;
    // The charstrings INDEX count gives the number of glyphs; a charset offset of zero or less is
    // refused.
    if (charStrings < 0 || !reader.index(charStrings, &glyphs, &unused, &unused, &unused)
        || charset <= 0 || !reader.card(charset, 1, &format))
        return false;
    // Glyph 0 is always character 0; the charset gives the rest, in glyph order.
    qsizetype at = charset + 1;
    for (quint32 glyph = 1; glyph < glyphs;) {
        quint32 first = 0, left = 0;
        // Format 0 lists one id per glyph; formats 1 and 2 give a first id and how many follow, in
        // one or two bytes.
        if (format == 0) {
            if (!reader.card(at, 2, &first))
                return false;
            at += 2;
        } else if (format == 1 || format == 2) {
            if (!reader.card(at, 2, &first) || !reader.card(at + 2, format == 1 ? 1 : 2, &left))
                return false;
            at += format == 1 ? 3 : 4;
        } else {
            return false;
        }
        // Each entry must start at its own glyph number. A range (1, 9 left) covers glyphs 1 to
        // 10, so the next entry must start at 11.
        if (first != glyph)
            return false;
        glyph += left + 1;
    }
    return true;
}

PdfFontProgram pdfFontProgram(const QRawFont &font, const std::vector<quint32> &glyphs)
{
    PdfFontProgram program;
    const QByteArray file = fontFileOf(font, &program.cff);
    // The blob reads the file's bytes in place, so `file` is declared first and outlives it.
    const Blob blob(hb_blob_create(file.constData(), unsigned(file.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    const Face face(hb_face_create(blob.get(), 0));
    const unsigned glyphCount = hb_face_get_glyph_count(face.get());
    program.unitsPerEm = int(hb_face_get_upem(face.get()));
    // A face that cannot be read, or has no em size, returns an empty program that still holds the
    // cff flag.
    if (glyphCount == 0 || program.unitsPerEm <= 0)
        return program;

    const Blob head(hb_face_reference_table(face.get(), HB_TAG('h', 'e', 'a', 'd')));
    // The glyph bounding box sits at offsets 36 to 42 of "head" and is read as signed values.
    program.xMin = readS16(head.get(), 36);
    program.yMin = readS16(head.get(), 38);
    program.xMax = readS16(head.get(), 40);
    program.yMax = readS16(head.get(), 42);
    const Font metrics(hb_font_create(face.get()));
    hb_font_extents_t extents{};
    hb_font_get_h_extents(metrics.get(), &extents);
    program.ascent = extents.ascender;
    program.descent = extents.descender;
    hb_position_t capHeight = 0;
    // Cap height falls back to the ascender when the face gives none, or gives zero or less.
    program.capHeight = hb_ot_metrics_get_position(metrics.get(), HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight)
                                && capHeight > 0
                            ? capHeight
                            : program.ascent;
    // HarfBuzz gives the post table's angle, counter-clockwise and negative for a face that
    // leans right: the PDF's own convention.
    program.italicAngle = double(hb_style_get_value(metrics.get(), HB_STYLE_TAG_SLANT_ANGLE));
    const Blob post(hb_face_reference_table(face.get(), HB_TAG('p', 'o', 's', 't')));
    // fixedPitch is set when either 16-bit half of the four bytes at offset 12 of "post" is
    // nonzero.
    program.fixedPitch = readS16(post.get(), 12) != 0 || readS16(post.get(), 14) != 0;

    const SubsetInput input(hb_subset_input_create_or_fail());
    if (!input)
        return program;
    hb_set_t *keep = hb_subset_input_glyph_set(input.get());
    // Glyph ids beyond the face's glyph count are skipped.
    for (const quint32 glyph : glyphs)
        if (glyph < glyphCount)
            hb_set_add(keep, glyph);
    // Pages name glyphs by id, so ids stay. Hinting stays too: a TrueType program in a PDF is
    // to carry its 'cvt ', 'fpgm' and 'prep' tables.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
    // If subsetting fails, the program's data stays empty while the metrics read above remain.
    const Face subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset)
        return program;
    const Blob out(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char *data = hb_blob_get_data(out.get(), &length);
    // Copied out before the blob is released at the end of the function.
    program.data = QByteArray(data, qsizetype(length));
    return program;
}

} // namespace report
