#include "report/pdffonts.h"

#include "report/pdfdocument.h"
#include "report/truetypesubset.h"

#include <QGlyphRun>
#include <cmath>

namespace report {

namespace {

// How far, in device pixels, a glyph may sit from where the font's widths put it before the
// array says where it goes: far below what any printer or screen shows.
constexpr double kTolerance = 0.005;

void appendHex4(QByteArray &out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15],
                         digits[v & 15]};
    out.append(hex, 4);
}

// A face's name as part of a PDF name: its letters and digits.
QByteArray nameOf(const QString &text)
{
    QByteArray name;
    for (const QChar c : text)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            name.append(char(c.unicode()));
    return name.isEmpty() ? QByteArray("Font") : name;
}

int scaled(int designUnits, int unitsPerEm)
{
    return int(std::lround(designUnits * 1000.0 / unitsPerEm));
}

double thousandths(double advance, double pixelSize)
{
    return std::round(advance * 1000.0 / pixelSize * 1000.0) / 1000.0;
}

// What each glyph stands for, so that text can be searched and copied out of the document.
QByteArray toUnicodeCMap(const std::vector<quint32> &glyphs, const std::map<quint32, char16_t> &characters)
{
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<quint32, char16_t>> pairs;
    for (const quint32 glyph : glyphs) {
        const auto found = characters.find(glyph);
        if (found != characters.end())
            pairs.emplace_back(glyph, found->second);
    }
    for (size_t from = 0; from < pairs.size(); from += 100) { // at most 100 to a block
        const size_t to = std::min(pairs.size(), from + 100);
        cmap += QByteArray::number(qint64(to - from)) + " beginbfchar\n";
        for (size_t i = from; i < to; ++i) {
            cmap += '<';
            appendHex4(cmap, pairs[i].first);
            cmap += "> <";
            appendHex4(cmap, pairs[i].second);
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

} // namespace

QByteArray PdfFonts::resourceName(const FaceKey &key, double size)
{
    QByteArray name = "F" + nameOf(key.family) + '-' + nameOf(key.style) + '-'
                      + QByteArray::number(key.weight) + (key.italic ? "i-" : "-");
    appendPdfNumber(name, size, 4);
    return name;
}

PdfFonts::Size &PdfFonts::sizeOf(const QRawFont &font)
{
    auto found = m_sizes.find(font);
    if (found == m_sizes.end()) {
        const FaceKey key{font.familyName(), font.styleName(), font.weight(), int(font.style())};
        Face &face = m_faces[key];
        const double px = font.pixelSize();
        found = m_sizes.insert(font, Size{&face, px, resourceName(key, px), &face.widths[px]});
    }
    return *found;
}

void PdfFonts::noteCharacter(Face &face, quint32 glyph, char16_t c)
{
    const auto [at, added] = face.characters.emplace(glyph, c);
    if (!added && c < at->second)
        at->second = c; // the same whichever thread's pages came first
}

PlacedGlyphs PdfFonts::place(const QGlyphRun &run, const QString &text)
{
    const QRawFont font = run.rawFont();
    Size &size = sizeOf(font);
    const double px = size.pixelSize;
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();

    // Widths and characters of glyphs met for the first time.
    QList<quint32> newGlyphs;
    bool unmapped = false;
    for (const quint32 glyph : glyphs) {
        if (!size.widths->count(glyph))
            newGlyphs.append(glyph);
        unmapped = unmapped || !size.face->characters.count(glyph);
    }
    if (!newGlyphs.isEmpty()) {
        const QList<QPointF> advances = font.advancesForGlyphIndexes(newGlyphs);
        for (qsizetype i = 0; i < newGlyphs.size(); ++i)
            size.widths->emplace(newGlyphs[i], thousandths(i < advances.size() ? advances[i].x() : 0.0, px));
    }
    if (unmapped) {
        const QList<quint32> mapped = font.glyphIndexesForString(text);
        if (mapped.size() == text.size())
            for (qsizetype i = 0; i < text.size(); ++i)
                if (mapped[i] != 0)
                    noteCharacter(*size.face, mapped[i], text[i].unicode());
    }

    PlacedGlyphs placed;
    placed.font = size.name;
    placed.size = px;
    placed.start = positions.first();
    QByteArray &shown = placed.shown;
    shown.reserve(glyphs.size() * 5 + 16);
    shown.append("[<");
    QPointF lineStart = positions.first();
    double pen = lineStart.x();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const quint32 glyph = glyphs[i];
        m_embeddable = m_embeddable && glyph <= 0xffff;
        const QPointF at = positions[i];
        if (i > 0 && at.y() != lineStart.y()) {
            // Off the baseline: a new text line, moved from the last one's start.
            shown.append(">] TJ ");
            appendPdfNumber(shown, at.x() - lineStart.x(), 6);
            shown.append(' ');
            appendPdfNumber(shown, lineStart.y() - at.y(), 6);
            shown.append(" Td [<");
            lineStart = at;
            pen = at.x();
        } else if (std::abs(pen - at.x()) > kTolerance) {
            const double adjust = std::round((pen - at.x()) * 1000.0 / px * 1000.0) / 1000.0;
            shown.append('>');
            appendPdfNumber(shown, adjust, 3);
            shown.append('<');
            pen -= adjust * px / 1000.0;
        }
        appendHex4(shown, glyph);
        pen += size.widths->at(glyph) * px / 1000.0;
    }
    shown.append(">] TJ");
    return placed;
}

void PdfFonts::merge(const PdfFonts &other)
{
    m_embeddable = m_embeddable && other.m_embeddable;
    for (const auto &[key, theirs] : other.m_faces) {
        Face &face = m_faces[key];
        for (const auto &[glyph, c] : theirs.characters)
            noteCharacter(face, glyph, c);
        for (const auto &[px, widths] : theirs.widths)
            face.widths[px].insert(widths.begin(), widths.end());
    }
}

// The face again, on this thread: the runs' fonts belonged to the threads that laid them out.
QRawFont PdfFonts::rawFontOf(const FaceKey &key)
{
    QFont font(key.family);
    font.setStyleName(key.style);
    font.setWeight(QFont::Weight(key.weight));
    font.setStyle(QFont::Style(key.italic));
    font.setPixelSize(100);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || raw.familyName() != key.family || raw.styleName() != key.style)
        return QRawFont();
    return raw;
}

int PdfFonts::writeFace(PdfDocument &document, const FaceKey &key, const Face &face,
                        const QByteArray &baseName, int *toUnicode)
{
    std::vector<quint32> glyphs{0};
    for (const auto &size : face.widths)
        for (const auto &w : size.second)
            glyphs.push_back(w.first);
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());

    const QRawFont raw = rawFontOf(key);
    TrueTypeMetrics metrics;
    const QByteArray program = raw.isValid() ? subsetTrueType(raw, glyphs) : QByteArray();
    if (program.isEmpty() || !readTrueTypeMetrics(raw, &metrics) || metrics.unitsPerEm <= 0) {
        m_embeddable = false;
        return 0;
    }
    const int em = metrics.unitsPerEm;
    const int file = document.newObject();
    document.writeStream(file, "/Length1 " + QByteArray::number(program.size()), program);

    int flags = 4; // symbolic: glyphs are addressed by number, not by a standard encoding
    if (metrics.fixedPitch)
        flags |= 1;
    if (metrics.italicAngle != 0)
        flags |= 64;
    const int descriptor = document.newObject();
    document.writeObject(
        descriptor,
        "<</Type /FontDescriptor /FontName /" + baseName + " /Flags "
            + QByteArray::number(flags) + " /FontBBox [" + QByteArray::number(scaled(metrics.xMin, em))
            + ' ' + QByteArray::number(scaled(metrics.yMin, em)) + ' '
            + QByteArray::number(scaled(metrics.xMax, em)) + ' '
            + QByteArray::number(scaled(metrics.yMax, em)) + "] /ItalicAngle "
            + QByteArray::number(metrics.italicAngle) + " /Ascent "
            + QByteArray::number(scaled(metrics.ascent, em)) + " /Descent "
            + QByteArray::number(scaled(metrics.descent, em)) + " /CapHeight "
            + QByteArray::number(scaled(metrics.capHeight, em)) + " /StemV 80 /FontFile2 "
            + QByteArray::number(file) + " 0 R>>");

    *toUnicode = document.newObject();
    document.writeStream(*toUnicode, QByteArray(), toUnicodeCMap(glyphs, face.characters));
    return descriptor;
}

QByteArray PdfFonts::write(PdfDocument &document)
{
    QByteArray resources;
    int index = 0;
    for (const auto &[key, face] : m_faces) {
        // The six capitals mark the font as a subset.
        QByteArray tag(6, 'A');
        for (int i = 5, n = index++; i >= 0 && n > 0; --i, n /= 26)
            tag[i] = char('A' + n % 26);
        const QByteArray baseName = tag + '+' + nameOf(key.family) + '-' + nameOf(key.style);
        int toUnicode = 0;
        const int descriptor = writeFace(document, key, face, baseName, &toUnicode);
        if (!m_embeddable)
            return QByteArray();
        for (const auto &[size, glyphWidths] : face.widths) {
            QByteArray widths = "[";
            for (const auto &[glyph, width] : glyphWidths) {
                widths += QByteArray::number(glyph) + " [";
                appendPdfNumber(widths, width, 3);
                widths += "] ";
            }
            widths += ']';
            const int cidFont = document.newObject();
            document.writeObject(cidFont, "<</Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseName
                                              + " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) "
                                                "/Supplement 0>> /FontDescriptor "
                                              + QByteArray::number(descriptor)
                                              + " 0 R /CIDToGIDMap /Identity /W " + widths + ">>");
            const int type0 = document.newObject();
            document.writeObject(type0, "<</Type /Font /Subtype /Type0 /BaseFont /" + baseName
                                            + " /Encoding /Identity-H /DescendantFonts ["
                                            + QByteArray::number(cidFont) + " 0 R] /ToUnicode "
                                            + QByteArray::number(toUnicode) + " 0 R>>");
            resources += '/' + resourceName(key, size) + ' ' + QByteArray::number(type0) + " 0 R ";
        }
    }
    return resources;
}

} // namespace report
