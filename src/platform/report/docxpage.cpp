#include "report/docxpage.h"

#include "report/export.h"
#include "report/fonts.h"

#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace report::docx {

int twips(double mm)
{
    return int(std::lround(mm * 1440.0 / 25.4));
}

namespace {

// Frames placed on the page let the page's text run through them, as the preview overlaps a
// text with its band's fill; frames that push text aside would move the lines below them.
const QString kFrameWrap = QStringLiteral("through");

// The height of an empty paragraph that only holds a page's start or its frames.
constexpr int kAnchorTwips = 20;

QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb).mid(1).toUpper();
}

QString number(int n)
{
    return QString::number(n);
}

// What a run needs beyond the document's defaults (Arial, 10 points, black).
void writeRunProperties(QXmlStreamWriter &x, const Style &s)
{
    const bool font = s.fontName != QLatin1String("Arial");
    const bool color = s.fontColor != QColor(Qt::black);
    const bool size = s.fontSize != 10;
    if (!font && !color && !size && !s.bold && !s.italic && !s.underline)
        return;
    x.writeStartElement(QStringLiteral("w:rPr"));
    if (font) {
        x.writeEmptyElement(QStringLiteral("w:rFonts"));
        x.writeAttribute(QStringLiteral("w:ascii"), s.fontName);
        x.writeAttribute(QStringLiteral("w:hAnsi"), s.fontName);
        x.writeAttribute(QStringLiteral("w:cs"), s.fontName);
    }
    if (s.bold)
        x.writeEmptyElement(QStringLiteral("w:b"));
    if (s.italic)
        x.writeEmptyElement(QStringLiteral("w:i"));
    // Word insists on the schema's order: color, then sz, then u.
    if (color) {
        x.writeEmptyElement(QStringLiteral("w:color"));
        x.writeAttribute(QStringLiteral("w:val"), hex(s.fontColor));
    }
    if (size) {
        x.writeEmptyElement(QStringLiteral("w:sz"));
        x.writeAttribute(QStringLiteral("w:val"), QString::number(std::lround(s.fontSize * 2)));
    }
    if (s.underline) {
        x.writeEmptyElement(QStringLiteral("w:u"));
        x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
    }
    x.writeEndElement();
}

void writeShading(QXmlStreamWriter &x, const QColor &fill)
{
    x.writeEmptyElement(QStringLiteral("w:shd"));
    x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("clear"));
    x.writeAttribute(QStringLiteral("w:color"), QStringLiteral("auto"));
    x.writeAttribute(QStringLiteral("w:fill"), hex(fill));
}

void writeBorders(QXmlStreamWriter &x, const Style &s)
{
    if (s.frame == FrameNone)
        return;
    x.writeStartElement(QStringLiteral("w:pBdr"));
    const struct {
        int side;
        const char *name;
    } sides[] = {{FrameTop, "w:top"}, {FrameLeft, "w:left"}, {FrameBottom, "w:bottom"},
                 {FrameRight, "w:right"}};
    for (const auto &side : sides) {
        if (!(s.frame & side.side))
            continue;
        x.writeEmptyElement(QLatin1String(side.name));
        x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
        x.writeAttribute(QStringLiteral("w:sz"), s.thickFrame ? QStringLiteral("12") : QStringLiteral("4"));
        x.writeAttribute(QStringLiteral("w:space"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("w:color"), QStringLiteral("000000"));
    }
    x.writeEndElement();
}

void writeSpacing(QXmlStreamWriter &x, int before, int line)
{
    x.writeEmptyElement(QStringLiteral("w:spacing"));
    x.writeAttribute(QStringLiteral("w:before"), number(before));
    x.writeAttribute(QStringLiteral("w:after"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:line"), number(line));
    x.writeAttribute(QStringLiteral("w:lineRule"), QStringLiteral("exact"));
}

// The text as the preview shows it: a text that does not wrap is cut at its frame (a word
// processor would wrap it instead, over the line below).
QStringList shownLines(const PreparedItem &item)
{
    QStringList lines = item.text.split(QLatin1Char('\n'));
    if (!item.style().wordWrap)
        for (QString &line : lines)
            line = visibleLine(item.style(), line, item.rect.width());
    return lines;
}

void writeTextRun(QXmlStreamWriter &x, const Style &s, const QStringList &lines, bool tabFirst)
{
    x.writeStartElement(QStringLiteral("w:r"));
    writeRunProperties(x, s);
    if (tabFirst)
        x.writeEmptyElement(QStringLiteral("w:tab"));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            x.writeEmptyElement(QStringLiteral("w:br"));
        x.writeStartElement(QStringLiteral("w:t"));
        x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        x.writeCharacters(lines.at(i));
        x.writeEndElement();
    }
    x.writeEndElement();
}

// An item in its own frame at its place on the page, as the preview draws it.
void writeFrame(QXmlStreamWriter &x, const PreparedItem &item)
{
    const Style &s = item.style();
    x.writeStartElement(QStringLiteral("w:p"));
    x.writeStartElement(QStringLiteral("w:pPr"));
    x.writeEmptyElement(QStringLiteral("w:framePr"));
    x.writeAttribute(QStringLiteral("w:w"), number(twips(item.rect.width())));
    x.writeAttribute(QStringLiteral("w:h"), number(twips(item.rect.height())));
    x.writeAttribute(QStringLiteral("w:hRule"), QStringLiteral("exact"));
    x.writeAttribute(QStringLiteral("w:hSpace"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:vSpace"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:wrap"), kFrameWrap);
    x.writeAttribute(QStringLiteral("w:hAnchor"), QStringLiteral("page"));
    x.writeAttribute(QStringLiteral("w:vAnchor"), QStringLiteral("page"));
    x.writeAttribute(QStringLiteral("w:x"), number(twips(item.rect.x())));
    x.writeAttribute(QStringLiteral("w:y"), number(twips(item.rect.y())));
    writeBorders(x, s);
    if (s.fill.isValid())
        writeShading(x, s.fill);
    // Frames have no vertical alignment: a centred single line gets the space above it.
    int before = 0;
    const int lines = int(item.text.count(QLatin1Char('\n'))) + 1;
    const double textPt = lines * s.fontSize * 1.15;
    const double boxPt = item.rect.height() * 72.0 / 25.4;
    if (s.vAlign != VAlign::Top && boxPt > textPt)
        before = int((boxPt - textPt) * (s.vAlign == VAlign::Center ? 10 : 20));
    x.writeEmptyElement(QStringLiteral("w:spacing"));
    x.writeAttribute(QStringLiteral("w:before"), number(before));
    x.writeAttribute(QStringLiteral("w:after"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:line"), QStringLiteral("240"));
    x.writeAttribute(QStringLiteral("w:lineRule"), QStringLiteral("auto"));
    x.writeEmptyElement(QStringLiteral("w:jc"));
    x.writeAttribute(QStringLiteral("w:val"), s.hAlign == HAlign::Center ? QStringLiteral("center")
                                              : s.hAlign == HAlign::Right ? QStringLiteral("right")
                                                                          : QStringLiteral("left"));
    x.writeEndElement(); // pPr
    if (!item.text.isEmpty())
        writeTextRun(x, s, shownLines(item), false);
    x.writeEndElement(); // p
}

} // namespace

// A text of a flowing line: reached by a tab to its stop.
struct Piece {
    const PreparedItem *item;
    const char *kind; // the tab stop's kind: "left", "center", "right"
    int stop;         // twips from the text area's left edge
    QString text;
};

struct FlowLine {
    double top = 0;    // mm from the page's top edge
    double height = 0; // mm
    QColor shade;      // the fill of the whole line, when its texts share one
    double shadeLeft = 0, shadeRight = 0; // mm from the page's left edge
    std::vector<Piece> pieces;
    std::vector<const PreparedItem *> items; // the texts and fills it shows
};

namespace {

// Whether the item can be a text of a flowing line: one line of text, no borders.
bool flows(const PreparedItem &item, QString *text)
{
    const Style &s = item.style();
    if (s.frame != FrameNone || item.text.contains(QLatin1Char('\n')))
        return false;
    if (s.wordWrap) {
        // A wrapping text flows only when it fits its line, as the preview shows it.
        if (item.rect.height() > s.fontSize * 25.4 / 72 * 1.6 + 2 * kPaddingY)
            return false;
        if (!item.text.isEmpty() && visibleLine(s, item.text, item.rect.width()) != item.text)
            return false;
        *text = item.text;
    } else {
        *text = item.text.isEmpty() ? QString() : visibleLine(s, item.text, item.rect.width());
    }
    return true;
}

// Lays out the items that start at one top edge; those that cannot flow go to `frames`.
std::optional<FlowLine> flowLine(std::vector<const PreparedItem *> items, const PageSetup &page,
                                 std::vector<const PreparedItem *> &frames)
{
    std::stable_sort(items.begin(), items.end(),
                     [](auto a, auto b) { return a->rect.left() < b->rect.left(); });
    std::vector<std::pair<const PreparedItem *, QString>> flowing;
    for (const PreparedItem *item : items) {
        QString text;
        if (flows(*item, &text))
            flowing.emplace_back(item, text);
        else
            frames.push_back(item);
    }
    // A fill shared by every text of the line, edge to edge, is the paragraph's shading;
    // other fills keep their own frames.
    FlowLine line;
    bool oneFill = !flowing.empty();
    for (size_t i = 0; i < flowing.size() && oneFill; ++i) {
        const PreparedItem &item = *flowing[i].first;
        oneFill = item.style().fill.isValid() && item.style().fill == flowing[0].first->style().fill
                  && (i == 0 || positionKey(item.rect.left()) == positionKey(flowing[i - 1].first->rect.right()));
    }
    if (oneFill) {
        line.shade = flowing[0].first->style().fill;
        line.shadeLeft = flowing.front().first->rect.left();
        line.shadeRight = flowing.back().first->rect.right();
    }
    const double textLeft = page.marginLeft;
    int lastStop = -1;
    for (const auto &[item, text] : flowing) {
        const Style &s = item->style();
        if (!oneFill && s.fill.isValid()) {
            frames.push_back(item);
            continue;
        }
        if (text.isEmpty()) {
            line.items.push_back(item); // a fill alone, already the line's shading
            continue;
        }
        Piece piece{item, "left", 0, text};
        const QRectF &r = item->rect;
        if (s.hAlign == HAlign::Right) {
            piece.kind = "right";
            piece.stop = twips(r.right() - kPaddingX - textLeft);
        } else if (s.hAlign == HAlign::Center) {
            piece.kind = "center";
            piece.stop = twips(r.center().x() - textLeft);
        } else {
            piece.stop = twips(r.left() + kPaddingX - textLeft);
        }
        // Tabs reach stops from left to right: a text whose stop is not past the previous
        // one (texts that overlap) keeps its place in a frame.
        if (piece.stop <= lastStop || piece.stop < 0) {
            frames.push_back(item);
            continue;
        }
        lastStop = piece.stop;
        line.height = std::max(line.height, r.height());
        line.top = r.top();
        line.pieces.push_back(piece);
        line.items.push_back(item);
    }
    if (line.pieces.empty() && !line.shade.isValid())
        return std::nullopt;
    if (line.pieces.empty()) { // a band's fill without text
        line.top = flowing.front().first->rect.top();
        for (const auto &f : flowing)
            line.height = std::max(line.height, f.first->rect.height());
    }
    return line;
}

} // namespace

void PageWriter::write(const PreparedPage &page, bool newPage)
{
    std::map<int, std::vector<const PreparedItem *>> byTop;
    for (const PreparedItem &item : page.items)
        if (!item.text.isEmpty() || item.style().fill.isValid() || item.style().frame != FrameNone)
            byTop[positionKey(item.rect.top())].push_back(&item);
    std::vector<const PreparedItem *> frames;
    std::vector<FlowLine> lines;
    for (const auto &entry : byTop) {
        if (auto line = flowLine(entry.second, m_page, frames))
            lines.push_back(std::move(*line));
    }
    // A line is as tall as its tallest text, up to where the next line starts; a line that
    // would leave the page's text area is placed as frames.
    const double areaTop = m_page.marginTop;
    const double areaBottom = m_page.height - m_page.marginBottom;
    std::vector<FlowLine> flowing;
    for (size_t i = 0; i < lines.size(); ++i) {
        FlowLine &line = lines[i];
        if (i + 1 < lines.size())
            line.height = std::min(line.height, lines[i + 1].top - line.top);
        // A text taller than the room its line leaves before the next one (a title over two
        // lines of smaller print) would be cut by the line's exact height: it takes a frame.
        const auto cut = std::stable_partition(line.pieces.begin(), line.pieces.end(), [&](const Piece &p) {
            return p.item->style().fontSize * 1.15 * 25.4 / 72 <= line.height + 0.05;
        });
        for (auto it = cut; it != line.pieces.end(); ++it) {
            frames.push_back(it->item);
            line.items.erase(std::find(line.items.begin(), line.items.end(), it->item));
        }
        line.pieces.erase(cut, line.pieces.end());
        if (line.pieces.empty() && !line.shade.isValid())
            continue;
        if (line.top < areaTop - 0.05 || line.top + line.height > areaBottom + 0.05 || line.height <= 0) {
            frames.insert(frames.end(), line.items.begin(), line.items.end());
            continue;
        }
        flowing.push_back(std::move(line));
    }

    // The page's first paragraph carries the page break; the frames come after it, anchored
    // to the paragraph that follows them, on the same page.
    int cursor = twips(areaTop); // twips from the page's top edge, where the flow has reached
    bool breakBefore = newPage;
    size_t next = 0;
    if (flowing.empty() || twips(flowing.front().top) > cursor) {
        // Space at the top of a page after a break is not kept alike by every word
        // processor: an empty line of that height holds it.
        writeSpacer(flowing.empty() ? kAnchorTwips : twips(flowing.front().top) - cursor, breakBefore, cursor);
    } else {
        writeLine(flowing[next++], breakBefore, cursor);
    }
    if (!frames.empty()) {
        for (const PreparedItem *item : frames)
            writeFrame(m_x, *item);
        if (next == flowing.size())
            writeSpacer(kAnchorTwips, breakBefore, cursor);
    }
    for (; next < flowing.size(); ++next)
        writeLine(flowing[next], breakBefore, cursor);
}

void PageWriter::beginParagraph(bool &breakBefore)
{
    m_x.writeStartElement(QStringLiteral("w:p"));
    m_x.writeStartElement(QStringLiteral("w:pPr"));
    if (breakBefore)
        m_x.writeEmptyElement(QStringLiteral("w:pageBreakBefore"));
    breakBefore = false;
}

void PageWriter::writeSpacer(int height, bool &breakBefore, int &cursor)
{
    beginParagraph(breakBefore);
    writeSpacing(m_x, 0, std::max(height, 1));
    m_x.writeEndElement(); // pPr
    m_x.writeEndElement(); // p
    cursor += std::max(height, 1);
}

void PageWriter::writeLine(const FlowLine &line, bool &breakBefore, int &cursor)
{
    const int top = twips(line.top);
    const int bottom = twips(line.top + line.height);
    beginParagraph(breakBefore);
    if (line.shade.isValid())
        writeShading(m_x, line.shade);
    if (!line.pieces.empty()) {
        m_x.writeStartElement(QStringLiteral("w:tabs"));
        for (const Piece &p : line.pieces) {
            m_x.writeEmptyElement(QStringLiteral("w:tab"));
            m_x.writeAttribute(QStringLiteral("w:val"), QLatin1String(p.kind));
            m_x.writeAttribute(QStringLiteral("w:pos"), number(p.stop));
        }
        m_x.writeEndElement();
    }
    writeSpacing(m_x, std::max(0, top - cursor), bottom - top);
    if (line.shade.isValid()) {
        m_x.writeEmptyElement(QStringLiteral("w:ind"));
        m_x.writeAttribute(QStringLiteral("w:left"), number(twips(line.shadeLeft - m_page.marginLeft)));
        m_x.writeAttribute(QStringLiteral("w:right"),
                           number(twips(m_page.width - m_page.marginRight - line.shadeRight)));
    }
    m_x.writeEndElement(); // pPr
    for (const Piece &p : line.pieces)
        writeTextRun(m_x, p.item->style(), {p.text}, true);
    m_x.writeEndElement(); // p
    cursor = bottom;
}

} // namespace report::docx
