#include "report/pdffonts.h"

#include "report/pdfdocument.h"
#include "report/pdffontprogram.h"

#include <QGlyphRun>
#include <QtEndian>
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

QByteArray pdfNumber(double v)
{
    QByteArray out;
    appendPdfNumber(out, v, 2);
    return out;
}

int scaled(int designUnits, int unitsPerEm)
{
    return int(std::lround(designUnits * 1000.0 / unitsPerEm));
}

double thousandths(double advance, double pixelSize)
{
    return std::round(advance * 1000.0 / pixelSize * 1000.0) / 1000.0;
}

// What each glyph stands for, so that text can be searched and copied out of the document:
// one or more characters, in UTF-16 (a character outside the basic plane as its two units).
QByteArray toUnicodeCMap(const std::vector<quint32> &glyphs, const std::map<quint32, QString> &characters)
{
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<quint32, const QString *>> pairs;
    for (const quint32 glyph : glyphs) {
        const auto found = characters.find(glyph);
        if (found != characters.end())
            pairs.emplace_back(glyph, &found->second);
    }
    for (size_t from = 0; from < pairs.size(); from += 100) { // at most 100 to a block
        const size_t to = std::min(pairs.size(), from + 100);
        cmap += QByteArray::number(qint64(to - from)) + " beginbfchar\n";
        for (size_t i = from; i < to; ++i) {
            cmap += '<';
            appendHex4(cmap, pairs[i].first);
            cmap += "> <";
            for (const QChar c : *pairs[i].second)
                appendHex4(cmap, c.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

// Which style Qt's font engine fakes for `font`: one asked for that the face is not marked with
// (read as FreeType reads it: the OS/2 selection flags, else the style bits of 'head').
void fakedStyle(const QRawFont &font, bool *bold, bool *italic)
{
    bool faceBold = false, faceItalic = false;
    const QByteArray os2 = font.fontTable("OS/2");
    if (os2.size() >= 64) {
        const quint16 selection = qFromBigEndian<quint16>(os2.constData() + 62);
        faceBold = selection & 0x20;
        faceItalic = selection & 0x201; // italic or oblique
    } else {
        const QByteArray head = font.fontTable("head");
        if (head.size() >= 46) {
            const quint16 style = qFromBigEndian<quint16>(head.constData() + 44);
            faceBold = style & 1;
            faceItalic = style & 2;
        }
    }
    *bold = font.weight() >= QFont::Bold && !faceBold;
    *italic = font.style() != QFont::StyleNormal && !faceItalic;
}

// A face whose outlines a PDF can carry: TrueType ('loca' locates them) or CFF ('maxp' of
// version 0.5 goes with it) whose glyphs the pages can name by id.
bool hasOutlines(const QRawFont &font)
{
    const QByteArray maxp = font.fontTable("maxp");
    if (maxp.size() >= 4 && qFromBigEndian<quint32>(maxp.constData()) == 0x00005000)
        return cffGlyphIdsAreCharacterIds(font.fontTable("CFF "));
    return !font.fontTable("loca").isEmpty();
}

// Of two texts a glyph stood for, the one it keeps: the shorter (a letter rather than the letter
// and accent it was composed from), else the first in order, so that whichever pages come first
// the file is the same.
bool preferred(QStringView text, const QString &than)
{
    return text.size() != than.size() ? text.size() < than.size() : text < QStringView(than);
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
        bool bold = false, italic = false;
        fakedStyle(font, &bold, &italic);
        if (!face.checked) {
            face.checked = true;
            face.outlines = hasOutlines(font);
        }
        m_embeddable = m_embeddable && face.outlines;
        found = m_sizes.insert(font, Size{&face, px, resourceName(key, px), &face.widths[px], italic,
                                          bold ? 0.5 * font.lineThickness() : 0.0});
    }
    return *found;
}

void PdfFonts::noteCharacters(Face &face, quint32 glyph, QStringView text)
{
    if (text.isEmpty())
        return;
    const auto at = face.characters.find(glyph);
    if (at == face.characters.end())
        face.characters.emplace(glyph, text.toString());
    else if (preferred(text, at->second))
        at->second = text.toString();
}

PlacedGlyphs PdfFonts::place(const QGlyphRun &run, const TextPlacer::TextsOf &textsOf)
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
    if (unmapped) {
        const GlyphTexts &texts = textsOf();
        for (qsizetype i = 0; i < glyphs.size() && i < qsizetype(texts.ends.size()); ++i)
            noteCharacters(*size.face, glyphs[i], texts.of(i));
    }
    if (!newGlyphs.isEmpty()) {
        const QList<QPointF> advances = font.advancesForGlyphIndexes(newGlyphs);
        for (qsizetype i = 0; i < newGlyphs.size(); ++i)
            size.widths->emplace(newGlyphs[i], thousandths(i < advances.size() ? advances[i].x() : 0.0, px));
    }

    PlacedGlyphs placed;
    placed.font = size.name;
    placed.size = px;
    placed.slanted = size.slanted;
    placed.boldOffset = size.boldOffset;
    // A slanted face's text space leans: a move up is also a move right.
    const double slant = size.slanted ? kFakedSlant : 0.0;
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
            appendPdfNumber(shown, at.x() - lineStart.x() - slant * (lineStart.y() - at.y()), 6);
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
        face.checked = face.checked || theirs.checked;
        face.outlines = face.outlines || theirs.outlines;
        for (const auto &[glyph, text] : theirs.characters)
            noteCharacters(face, glyph, text);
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
                        const QByteArray &baseName, int *toUnicode, bool *cff)
{
    std::vector<quint32> glyphs{0};
    for (const auto &size : face.widths)
        for (const auto &w : size.second)
            glyphs.push_back(w.first);
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());

    const QRawFont raw = rawFontOf(key);
    const PdfFontProgram metrics = raw.isValid() ? pdfFontProgram(raw, glyphs) : PdfFontProgram();
    const QByteArray &program = metrics.data;
    if (program.isEmpty()) {
        m_embeddable = false;
        return 0;
    }
    *cff = metrics.cff;
    const int em = metrics.unitsPerEm;
    const int file = document.newObject();
    // CFF outlines go as the whole OpenType font, which readers take since PDF 1.6.
    document.writeStream(file, metrics.cff ? QByteArray("/Subtype /OpenType")
                                           : "/Length1 " + QByteArray::number(program.size()),
                         program);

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
            + pdfNumber(metrics.italicAngle) + " /Ascent "
            + QByteArray::number(scaled(metrics.ascent, em)) + " /Descent "
            + QByteArray::number(scaled(metrics.descent, em)) + " /CapHeight "
            + QByteArray::number(scaled(metrics.capHeight, em))
            + (metrics.cff ? " /StemV 80 /FontFile3 " : " /StemV 80 /FontFile2 ")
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
        bool cff = false;
        const int descriptor = writeFace(document, key, face, baseName, &toUnicode, &cff);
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
            // Codes are glyph ids: a TrueType font says so; a CFF face was only taken when its
            // character ids are its glyph ids.
            document.writeObject(cidFont, "<</Type /Font /Subtype /" + QByteArray(cff ? "CIDFontType0" : "CIDFontType2")
                                              + " /BaseFont /" + baseName
                                              + " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) "
                                                "/Supplement 0>> /FontDescriptor "
                                              + QByteArray::number(descriptor) + " 0 R"
                                              + (cff ? "" : " /CIDToGIDMap /Identity") + " /W " + widths + ">>");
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
