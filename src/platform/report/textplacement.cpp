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
        for (const QGlyphRun &run : line.glyphRuns())
            if (!run.glyphIndexes().isEmpty())
                laid.glyphs.push_back(m_registry(run, text));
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
