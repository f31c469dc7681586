#pragma once
// TrueType fonts for the PDF export. A PDF embeds only the glyphs that the document uses, so a
// report of a few pages carries a few kilobytes of font rather than the whole face.
#include <QByteArray>
#include <QRawFont>
#include <vector>

namespace report {

// The metrics a PDF font descriptor needs, in the font's design units.
struct TrueTypeMetrics {
    int unitsPerEm = 0;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0; // from 'head'
    int ascent = 0, descent = 0;                  // from 'hhea' (descent negative)
    int capHeight = 0;                            // from 'OS/2' when present, else ascent
    int italicAngle = 0;                          // whole degrees, from 'post' when present
    bool fixedPitch = false;                      // from 'post'
    std::vector<int> advances;                    // advance width of every glyph id, from 'hmtx'
};

// Reads the metrics of a TrueType-outlined font; false when it has no 'glyf'/'loca' tables
// (a CFF font, say) or a table is malformed.
bool readTrueTypeMetrics(const QRawFont &font, TrueTypeMetrics *metrics);

// A complete TrueType font program holding the outlines of `glyphs` (and of every glyph a
// composite among them is built from, recursively, and glyph 0), each at its own glyph id; every
// other glyph id is kept but left empty (zero-length in 'loca'), so the document's glyph ids
// stay valid. Hinting programs, 'OS/2', 'post', 'name' and 'cmap' come along when the font has
// them. Glyph ids out of range are ignored. Empty when the font has no TrueType outlines or its
// tables are malformed.
QByteArray subsetTrueType(const QRawFont &font, const std::vector<quint32> &glyphs);

} // namespace report
