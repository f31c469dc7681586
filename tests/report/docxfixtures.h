#pragma once
// Reading an exported DOCX back as a word processor lays it out: each text with the page it
// lands on and its place there (a text reached by a tab at its tab stop, a framed one in its
// frame), and a check that every text of a prepared report is where the preview has it.
#include "report/fonts.h"
#include "report/model.h"
#include "report/prepared.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>
#include <cmath>

namespace fixtures {

struct DocxText {
    QString text;
    int page = 0;        // from 0: page breaks before it
    double anchorMm = 0; // from the page's left edge: where the text starts, is centred or ends
    QString align;       // "left", "center" or "right"
    double topMm = 0;    // from the page's top edge: its line's or frame's top
    bool framed = false;
};

inline double twipsToMm(double twips)
{
    return twips * 25.4 / 1440.0;
}

inline QList<DocxText> docxTexts(const QByteArray &documentXml)
{
    // The margins come last, in the section's properties.
    double marginLeft = 0, marginTop = 0;
    {
        static const QRegularExpression margins(QStringLiteral("<w:pgMar w:top=\"(\\d+)\"[^>]* w:left=\"(\\d+)\""));
        const auto m = margins.match(QString::fromUtf8(documentXml.right(2000)));
        marginTop = twipsToMm(m.captured(1).toDouble());
        marginLeft = twipsToMm(m.captured(2).toDouble());
    }
    QList<DocxText> out;
    QXmlStreamReader x(documentXml);
    int page = 0;
    double flowMm = marginTop; // where the page's flowing lines have reached
    // The paragraph being read.
    bool framed = false;
    double frameX = 0, frameY = 0, frameW = 0, before = 0, line = 0;
    QString jc = QStringLiteral("left");
    QList<QPair<QString, double>> stops;
    int tabsUsed = 0;
    bool inRun = false;
    QList<DocxText> pieces;
    auto attr = [&](const char *name) { return x.attributes().value(QLatin1String(name)).toString(); };
    auto newPiece = [&](const QString &align, double anchor) {
        DocxText t;
        t.page = page;
        t.align = align;
        t.anchorMm = anchor;
        t.framed = framed;
        pieces << t;
    };
    while (!x.atEnd()) {
        x.readNext();
        const QStringView name = x.qualifiedName();
        if (x.isStartElement()) {
            if (name == QLatin1String("w:p")) {
                framed = false;
                before = line = 0;
                jc = QStringLiteral("left");
                stops.clear();
                tabsUsed = 0;
                pieces.clear();
            } else if (name == QLatin1String("w:pageBreakBefore")) {
                ++page;
                flowMm = marginTop;
            } else if (name == QLatin1String("w:br") && attr("w:type") == QLatin1String("page")) {
                ++page;
                flowMm = marginTop;
            } else if (name == QLatin1String("w:framePr")) {
                framed = true;
                frameX = twipsToMm(attr("w:x").toDouble());
                frameY = twipsToMm(attr("w:y").toDouble());
                frameW = twipsToMm(attr("w:w").toDouble());
            } else if (name == QLatin1String("w:spacing")) {
                before = twipsToMm(attr("w:before").toDouble());
                line = attr("w:lineRule") == QLatin1String("exact") ? twipsToMm(attr("w:line").toDouble()) : 0;
            } else if (name == QLatin1String("w:jc")) {
                jc = attr("w:val");
            } else if (name == QLatin1String("w:tab") && !inRun) {
                stops << qMakePair(attr("w:val"), marginLeft + twipsToMm(attr("w:pos").toDouble()));
            } else if (name == QLatin1String("w:r")) {
                inRun = true;
            } else if (name == QLatin1String("w:tab") && inRun) {
                const auto stop = stops.value(tabsUsed++, qMakePair(QStringLiteral("?"), -1.0));
                newPiece(stop.first, stop.second);
            } else if (name == QLatin1String("w:t")) {
                if (pieces.isEmpty()) {
                    const double anchor = jc == QLatin1String("center") ? frameX + frameW / 2
                                          : jc == QLatin1String("right") ? frameX + frameW : frameX;
                    newPiece(jc, framed ? anchor : marginLeft);
                }
                pieces.last().text += x.readElementText();
            } else if (name == QLatin1String("w:br") && inRun && !pieces.isEmpty()) {
                pieces.last().text += QLatin1Char('\n');
            }
        } else if (x.isEndElement()) {
            if (name == QLatin1String("w:r")) {
                inRun = false;
            } else if (name == QLatin1String("w:p")) {
                const double top = framed ? frameY : flowMm + before;
                if (!framed)
                    flowMm = top + line;
                for (DocxText &t : pieces) {
                    t.topMm = top;
                    if (!t.text.isEmpty())
                        out << t;
                }
            }
        }
    }
    return out;
}

// The texts alone, in document order.
inline QStringList docxTextsOnly(const QByteArray &documentXml)
{
    QStringList out;
    for (const DocxText &t : docxTexts(documentXml))
        out << t.text;
    return out;
}

// Every text the report prints, found once on its page with its alignment, anchored within
// a millimetre of where the preview puts it (the left edge of a left-aligned text, the
// right edge of a right-aligned one, the middle of a centred one) and at its top; nothing
// else in the document. Empty when all is right, else what is wrong.
inline QString docxMismatch(const report::PreparedReport &report, const QByteArray &documentXml)
{
    QList<DocxText> texts = docxTexts(documentXml);
    QStringList problems;
    const int pages = texts.isEmpty() ? 0 : texts.last().page + 1;
    if (pages > report.pageCount())
        problems << QStringLiteral("%1 pages for %2").arg(pages).arg(report.pageCount());
    for (int p = 0; p < report.pageCount(); ++p)
        for (const report::PreparedItem &item : report.pages[size_t(p)].items) {
            if (item.text.isEmpty())
                continue;
            const report::Style &s = item.style();
            QString expected = item.text;
            if (!s.wordWrap) {
                QStringList lines = item.text.split(QLatin1Char('\n'));
                for (QString &l : lines)
                    l = report::visibleLine(s, l, item.rect.width());
                expected = lines.join(QLatin1Char('\n'));
            }
            const QString align = s.hAlign == report::HAlign::Right    ? QStringLiteral("right")
                                  : s.hAlign == report::HAlign::Center ? QStringLiteral("center")
                                                                       : QStringLiteral("left");
            const double anchor = s.hAlign == report::HAlign::Right    ? item.rect.right()
                                  : s.hAlign == report::HAlign::Center ? item.rect.center().x()
                                                                       : item.rect.left();
            bool found = false;
            for (int i = 0; i < texts.size() && !found; ++i) {
                const DocxText &t = texts[i];
                if (t.page == p && t.text == expected && t.align == align && std::abs(t.anchorMm - anchor) <= 1.0
                    && std::abs(t.topMm - item.rect.top()) <= 1.0) {
                    texts.removeAt(i);
                    found = true;
                }
            }
            if (!found)
                problems << QStringLiteral("\"%1\" (%2 at %3 mm, top %4 mm) not on page %5")
                                .arg(expected, align)
                                .arg(anchor, 0, 'f', 1)
                                .arg(item.rect.top(), 0, 'f', 1)
                                .arg(p + 1);
        }
    for (const DocxText &t : texts)
        problems << QStringLiteral("\"%1\" (%2 at %3 mm, top %4 mm, page %5) is not in the report")
                        .arg(t.text, t.align)
                        .arg(t.anchorMm, 0, 'f', 1)
                        .arg(t.topMm, 0, 'f', 1)
                        .arg(t.page + 1);
    return problems.mid(0, 10).join(QLatin1Char('\n'));
}

} // namespace fixtures
