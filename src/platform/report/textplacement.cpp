#include "report/textplacement.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace report {

namespace {

// Layouts kept in two generations of this many: those used again in the last stretch of
// pages (dates, accounts, names) stay; amounts, mostly new, drop out.
constexpr int kGeneration = 500;

// What drawText does to a line's origin before placing glyphs on it: Qt's 26.6 fixed point,
// cut toward zero.
double toFixedPoint(double v)
{
    return double(int(v * 64)) / 64;
}

// drawText's clean-up of a text: returns become blanks, line feeds line separators, tabs
// blanks (reports do not expand tabs). U+009C separates variants of a text, longest first.
QStringList variantsOf(const QString &text)
{
    QString clean = text;
    for (QChar &c : clean) {
        if (c == u'\r' || c == u'\t')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    return clean.split(QChar(0x9c));
}

// Where alignment puts something in a box with `room` to spare: drawText's arithmetic.
double horizontalOffset(int flags, double room)
{
    if (flags & Qt::AlignRight)
        return room;
    if (flags & Qt::AlignHCenter)
        return room / 2;
    return 0;
}

double verticalOffset(int flags, double room)
{
    if (flags & Qt::AlignBottom)
        return room;
    if (flags & Qt::AlignVCenter)
        return room / 2;
    return 0;
}

// True for what ends a line without a glyph of its own.
bool drawsNothing(QChar c)
{
    return c.isSpace() || c == QChar::LineSeparator;
}

// A right-to-left glyph's characters as readers want them: they read a glyph's characters in
// the order the glyphs are drawn, and turn a right-to-left stretch round as a whole, so a
// ligature's characters (lam and alef, say) are given last first. Surrogate pairs stay whole.
QString reversed(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = text.size(); i > 0;) {
        const qsizetype n = i >= 2 && text[i - 1].isLowSurrogate() && text[i - 2].isHighSurrogate() ? 2 : 1;
        i -= n;
        out += QStringView(text).mid(i, n);
    }
    return out;
}

// What the glyphs of one laid-out line stand for, run by run.
std::vector<GlyphTexts> glyphTextsOf(const QTextLayout &layout, const QTextLine &line,
                                     const QList<QGlyphRun> &runs)
{
    const QString &text = layout.text();
    const int start = line.textStart();
    const int end = start + line.textLength();
    std::vector<GlyphTexts> out(size_t(runs.size()));

    // Mostly one face and one glyph to a character, each the face's own glyph for it.
    if (runs.size() == 1) {
        const QList<quint32> glyphs = runs[0].glyphIndexes();
        const int count = int(glyphs.size());
        bool plain = count <= end - start;
        for (int i = start + count; plain && i < end; ++i)
            plain = drawsNothing(text[i]);
        if (plain) {
            const QString chars = text.mid(start, count);
            if (runs[0].rawFont().glyphIndexesForString(chars) == glyphs) {
                GlyphTexts &texts = out[0];
                texts.text = chars;
                texts.ends.resize(size_t(count));
                for (int i = 0; i < count; ++i)
                    texts.ends[size_t(i)] = i + 1;
                return out;
            }
        }
    }

    // Otherwise cluster by cluster: the glyphs drawn for a cluster (a character with its
    // accents) are found among the line's by face, glyph and position. A ligature is met by
    // each of its characters' clusters.
    const size_t runCount = size_t(runs.size());
    std::vector<std::vector<QString>> pieces(runCount);
    std::vector<QRawFont> fonts(runCount);
    std::vector<QList<quint32>> glyphs(runCount);
    std::vector<QList<QPointF>> positions(runCount);
    for (size_t r = 0; r < runCount; ++r) {
        fonts[r] = runs[qsizetype(r)].rawFont();
        glyphs[r] = runs[qsizetype(r)].glyphIndexes();
        positions[r] = runs[qsizetype(r)].positions();
        pieces[r].resize(size_t(glyphs[r].size()));
    }
    struct Hit {
        size_t run;
        qsizetype glyph;
    };
    std::vector<Hit> hits;
    for (int from = start; from < end;) {
        const int to = std::clamp(layout.nextCursorPosition(from), from + 1, end);
        hits.clear();
        for (const QGlyphRun &part : line.glyphRuns(from, to - from)) {
            const QRawFont font = part.rawFont();
            const QList<quint32> partGlyphs = part.glyphIndexes();
            const QList<QPointF> partPositions = part.positions();
            for (size_t r = 0; r < runCount; ++r) {
                if (!(fonts[r] == font))
                    continue;
                for (qsizetype g = 0; g < partGlyphs.size(); ++g)
                    for (qsizetype i = 0; i < glyphs[r].size(); ++i)
                        if (glyphs[r][i] == partGlyphs[g] && positions[r][i] == partPositions[g]) {
                            hits.push_back(Hit{r, i});
                            break;
                        }
            }
        }
        if (hits.size() == 1) {
            pieces[hits[0].run][size_t(hits[0].glyph)] += QStringView(text).mid(from, to - from);
        } else if (!hits.empty()) {
            // Several glyphs for one cluster: each character goes to the glyph that is the
            // face's own for it; what is left (a letter and accent drawn as one, say) to the first.
            std::vector<bool> taken(hits.size());
            QString rest;
            for (int i = from; i < to;) {
                const int n = text[i].isHighSurrogate() && i + 1 < to ? 2 : 1;
                const QStringView c = QStringView(text).mid(i, n);
                i += n;
                bool placed = false;
                for (size_t h = 0; h < hits.size() && !placed; ++h) {
                    quint32 own = 0;
                    int ownCount = 1;
                    if (!taken[h] && fonts[hits[h].run].glyphIndexesForChars(c.data(), int(c.size()), &own, &ownCount)
                        && ownCount == 1 && own == glyphs[hits[h].run][hits[h].glyph]) {
                        taken[h] = placed = true;
                        pieces[hits[h].run][size_t(hits[h].glyph)] += c;
                    }
                }
                if (!placed)
                    rest += c;
            }
            pieces[hits[0].run][size_t(hits[0].glyph)] += rest;
        }
        from = to;
    }
    for (size_t r = 0; r < runCount; ++r) {
        GlyphTexts &texts = out[r];
        const bool rightToLeft = runs[qsizetype(r)].isRightToLeft();
        for (QString &piece : pieces[r]) {
            if (rightToLeft && piece.size() > 1)
                piece = reversed(piece);
            texts.text += piece;
            texts.ends.push_back(int(texts.text.size()));
        }
    }
    return out;
}

} // namespace

TextPlacer::TextPlacer(const QFont &font, FontRegistry registry)
    : m_font(font), m_registry(std::move(registry)), m_leading(QFontMetricsF(font).leading())
{
}

TextPlacer::Layout TextPlacer::layOutVariant(const QString &text, int flags, double boxWidth,
                                             double boxHeight)
{
    Layout out;
    if (text.isEmpty())
        return out; // drawText prints nothing
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft); // alignment is applied below, line by line
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    const bool wrap = flags & Qt::TextWordWrap;
    const double lineWidth = wrap ? std::max(0.0, boxWidth) : double(0x01000000);
    double height = -m_leading;
    double width = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height += m_leading;
        height = std::ceil(height); // lines start on whole pixels
        line.setPosition(QPointF(0., height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        if (height >= boxHeight)
            break; // the lines below would be clipped away
    }
    layout.endLayout();

    out.width = width;
    out.height = height;
    out.yoff = verticalOffset(flags, boxHeight - height);
    out.boundsXoff = horizontalOffset(flags, boxWidth - width);

    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        Layout::LaidLine laid;
        laid.xoff = horizontalOffset(flags, boxWidth - line.horizontalAdvance());
        const QList<QGlyphRun> runs = line.glyphRuns();
        std::vector<GlyphTexts> texts;
        for (qsizetype r = 0; r < runs.size(); ++r)
            if (!runs[r].glyphIndexes().isEmpty())
                laid.glyphs.push_back(m_registry(runs[r], [&]() -> const GlyphTexts & {
                    if (texts.empty())
                        texts = glyphTextsOf(layout, line, runs);
                    return texts[size_t(r)];
                }));
        out.lines.push_back(std::move(laid));
    }
    return out;
}

TextPlacer::Layout TextPlacer::layOut(const QString &text, int flags, double boxWidth, double boxHeight)
{
    const QStringList variants = variantsOf(text);
    // A shorter variant is taken when the longer one does not fit the box.
    for (int i = 0;; ++i) {
        Layout layout = layOutVariant(variants[i], flags, boxWidth, boxHeight);
        const bool fits = layout.boundsXoff >= 0 && layout.yoff >= 0
                          && layout.boundsXoff + layout.width <= boxWidth
                          && layout.yoff + layout.height <= boxHeight;
        if (fits || i + 1 == variants.size())
            return layout;
    }
}

const TextPlacer::Placement &TextPlacer::place(const QRectF &r, int flags, const QString &text)
{
    Key key{text, flags, r.width(), r.height()};
    auto found = m_layouts.constFind(key);
    if (found == m_layouts.cend()) {
        if (m_layouts.size() >= kGeneration) {
            m_olderLayouts = std::move(m_layouts);
            m_layouts.clear();
        }
        const auto older = m_olderLayouts.find(key);
        if (older != m_olderLayouts.end()) {
            found = m_layouts.insert(key, std::move(*older));
            m_olderLayouts.erase(older);
        } else {
            found = m_layouts.insert(key, layOut(text, flags, r.width(), r.height()));
        }
    }
    const Layout &layout = *found;
    m_placement.lines.clear();
    const QRectF bounds(r.x() + layout.boundsXoff, r.y() + layout.yoff, layout.width, layout.height);
    m_placement.clip = !r.contains(bounds);
    for (const Layout::LaidLine &line : layout.lines)
        m_placement.lines.push_back(
            Line{QPointF(toFixedPoint(r.x() + line.xoff), toFixedPoint(r.y() + layout.yoff)),
                 &line.glyphs});
    return m_placement;
}

} // namespace report
