#pragma once
// Where QPainter::drawText puts the glyphs of a text in a rectangle. The PDF export writes its
// glyphs itself; to look exactly like the preview and the printout it places them as drawText
// does: the same line breaks, leading and alignment, the same clipping, the same fixed-point
// rounding. A long report repeats its dates, accounts and names on thousands of pages, in
// memos of one size, so placements are kept by text and box size and used again.
#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

class QGlyphRun;

namespace report {

// Glyphs of one face at one size as the caller will write them, from the line's origin.
struct PlacedGlyphs {
    QByteArray font;  // the caller's name for the face and size
    double size = 0;  // in device pixels
    QPointF start;    // the first glyph's baseline point
    QByteArray shown; // the caller's rendering of the glyphs from there on
    // Qt fakes a style the face lacks: a slant, and for bold the glyphs drawn a second time
    // this far to the left (device pixels; 0 when the face has its own bold).
    bool slanted = false;
    double boldOffset = 0;
};

// What each glyph of a run stands for in the text it was shaped from: a ligature stands for
// several characters, a character drawn in two glyphs is given to one of them (the other
// stands for nothing), a character outside the basic plane is two UTF-16 units.
struct GlyphTexts {
    QString text;          // the glyphs' characters, glyph after glyph
    std::vector<int> ends; // where each glyph's characters end in `text`
    QStringView of(qsizetype glyph) const
    {
        const int from = glyph > 0 ? ends[size_t(glyph - 1)] : 0;
        return QStringView(text).mid(from, ends[size_t(glyph)] - from);
    }
};

class TextPlacer {
public:
    // What the glyphs of a run stand for, worked out when asked (it takes a while).
    using TextsOf = std::function<const GlyphTexts &()>;
    // Called for the glyphs of every new layout (positions from the line's origin), with what
    // each glyph stands for: the caller notes what it needs and says how to write them.
    using FontRegistry = std::function<PlacedGlyphs(const QGlyphRun &run, const TextsOf &texts)>;

    // `font` as drawText would use it: resolved for the device.
    TextPlacer(const QFont &font, FontRegistry registry);

    struct Line {
        QPointF origin; // where the line's glyph positions start, on the device
        const std::vector<PlacedGlyphs> *glyphs;
    };
    struct Placement {
        bool clip = false; // the text overflows: drawText clips it to the rectangle
        std::vector<Line> lines;
    };
    // The placement of `text` drawn in `rect` with drawText's `flags` (alignment and word wrap
    // only). Valid until the next call.
    const Placement &place(const QRectF &rect, int flags, const QString &text);

private:
    struct Key {
        QString text;
        int flags;
        double width, height;
        bool operator==(const Key &o) const
        {
            return flags == o.flags && width == o.width && height == o.height && text == o.text;
        }
        friend size_t qHash(const Key &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.flags, k.width, k.height);
        }
    };
    // A layout in a box of a given size; where the box is decides only the final rounding.
    struct Layout {
        double width = 0, height = 0; // of the text, as drawText measures it
        double yoff = 0, boundsXoff = 0;
        struct LaidLine {
            double xoff;
            std::vector<PlacedGlyphs> glyphs;
        };
        std::vector<LaidLine> lines;
    };
    Layout layOut(const QString &text, int flags, double boxWidth, double boxHeight);
    Layout layOutVariant(const QString &text, int flags, double boxWidth, double boxHeight);

    QFont m_font;
    FontRegistry m_registry;
    double m_leading;
    QHash<Key, Layout> m_layouts;      // used lately
    QHash<Key, Layout> m_olderLayouts; // used before that
    Placement m_placement;
};

} // namespace report
