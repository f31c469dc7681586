#pragma once
// The font programs an exported PDF embeds: a face cut down by HarfBuzz's subsetter to the
// glyphs the document shows, each kept at its own glyph id (the pages name glyphs by id), and
// the metrics the PDF's font descriptor gives.
#include <QByteArray>
#include <QRawFont>
#include <vector>

namespace report {

struct PdfFontProgram {
    QByteArray data; // an OpenType font; empty when the face could not be read or cut down
    bool cff = false; // outlines in a 'CFF ' table rather than TrueType 'glyf'
    // In the face's design units.
    int unitsPerEm = 0;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int ascent = 0, descent = 0; // descent negative
    int capHeight = 0;
    double italicAngle = 0; // degrees, counter-clockwise from upright
    bool fixedPitch = false;
};

// Whether a PDF can show a 'CFF ' table's glyphs by their ids. Character ids pick a CFF
// font's glyphs: in a font keyed by name they are the glyph ids; one keyed by character id maps
// them through its charset, and qualifies only when that maps each glyph to its own id (Noto
// Sans CJK's does). False as well for a table it cannot read.
bool cffGlyphIdsAreCharacterIds(const QByteArray &cff);

// The program of `font`'s face with `glyphs` (and glyph 0, and what composite glyphs among them
// are built from); glyph ids past the face's are left out.
PdfFontProgram pdfFontProgram(const QRawFont &font, const std::vector<quint32> &glyphs);

} // namespace report
