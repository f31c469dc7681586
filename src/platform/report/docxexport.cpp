// DOCX: every item becomes a paragraph in an exact-size frame placed on the page where the
// report has it. Word anchors a frame to the paragraph after it, so each page's frames are
// followed by one tiny paragraph that carries the page break to the next page.
#include "report/atomicfile.h"
#include "report/export.h"
#include "report/fonts.h"
#include "report/zipwriter.h"

#include <QXmlStreamWriter>
#include <cmath>

namespace report {

namespace {

const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

int twips(double mm)
{
    return int(std::lround(mm * 1440.0 / 25.4));
}

QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb).mid(1).toUpper();
}

void writeFont(QXmlStreamWriter &x, const Style &s)
{
    x.writeStartElement(QStringLiteral("w:rPr"));
    x.writeEmptyElement(QStringLiteral("w:rFonts"));
    x.writeAttribute(QStringLiteral("w:ascii"), s.fontName);
    x.writeAttribute(QStringLiteral("w:hAnsi"), s.fontName);
    x.writeAttribute(QStringLiteral("w:cs"), s.fontName);
    if (s.bold)
        x.writeEmptyElement(QStringLiteral("w:b"));
    if (s.italic)
        x.writeEmptyElement(QStringLiteral("w:i"));
    // Word insists on the schema's order: color, then sz, then u.
    x.writeEmptyElement(QStringLiteral("w:color"));
    x.writeAttribute(QStringLiteral("w:val"), hex(s.fontColor));
    x.writeEmptyElement(QStringLiteral("w:sz"));
    x.writeAttribute(QStringLiteral("w:val"), QString::number(std::lround(s.fontSize * 2)));
    if (s.underline) {
        x.writeEmptyElement(QStringLiteral("w:u"));
        x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
    }
    x.writeEndElement();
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

void writeItem(QXmlStreamWriter &x, const PreparedItem &item)
{
    const Style &s = item.style();
    x.writeStartElement(QStringLiteral("w:p"));
    x.writeStartElement(QStringLiteral("w:pPr"));
    x.writeEmptyElement(QStringLiteral("w:framePr"));
    x.writeAttribute(QStringLiteral("w:w"), QString::number(twips(item.rect.width())));
    x.writeAttribute(QStringLiteral("w:h"), QString::number(twips(item.rect.height())));
    x.writeAttribute(QStringLiteral("w:hRule"), QStringLiteral("exact"));
    x.writeAttribute(QStringLiteral("w:hSpace"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:vSpace"), QStringLiteral("0"));
    // Frames overlap by design (a text over its band's fill); frames that wrap "around"
    // push each other down, and word processors drop the ones pushed off the page.
    x.writeAttribute(QStringLiteral("w:wrap"), QStringLiteral("none"));
    x.writeAttribute(QStringLiteral("w:hAnchor"), QStringLiteral("page"));
    x.writeAttribute(QStringLiteral("w:vAnchor"), QStringLiteral("page"));
    x.writeAttribute(QStringLiteral("w:x"), QString::number(twips(item.rect.x())));
    x.writeAttribute(QStringLiteral("w:y"), QString::number(twips(item.rect.y())));
    writeBorders(x, s);
    if (s.fill.isValid()) {
        x.writeEmptyElement(QStringLiteral("w:shd"));
        x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("clear"));
        x.writeAttribute(QStringLiteral("w:color"), QStringLiteral("auto"));
        x.writeAttribute(QStringLiteral("w:fill"), hex(s.fill));
    }
    // Frames have no vertical alignment: a centred single line gets the space above it.
    int before = 0;
    const int lines = int(item.text.count(QLatin1Char('\n'))) + 1;
    const double textPt = lines * s.fontSize * 1.15;
    const double boxPt = item.rect.height() * 72.0 / 25.4;
    if (s.vAlign != VAlign::Top && boxPt > textPt)
        before = int((boxPt - textPt) * (s.vAlign == VAlign::Center ? 10 : 20));
    x.writeEmptyElement(QStringLiteral("w:spacing"));
    x.writeAttribute(QStringLiteral("w:before"), QString::number(before));
    x.writeAttribute(QStringLiteral("w:after"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:line"), QStringLiteral("240"));
    x.writeAttribute(QStringLiteral("w:lineRule"), QStringLiteral("auto"));
    x.writeEmptyElement(QStringLiteral("w:jc"));
    x.writeAttribute(QStringLiteral("w:val"), s.hAlign == HAlign::Center ? QStringLiteral("center")
                                              : s.hAlign == HAlign::Right ? QStringLiteral("right")
                                                                          : QStringLiteral("left"));
    x.writeEndElement(); // pPr
    if (!item.text.isEmpty()) {
        x.writeStartElement(QStringLiteral("w:r"));
        writeFont(x, s);
        QStringList lineTexts = item.text.split(QLatin1Char('\n'));
        // A word processor wraps every paragraph inside its frame, where the preview cuts a
        // text that does not wrap at the frame's edge: only the part it shows is written.
        if (!s.wordWrap)
            for (QString &line : lineTexts)
                line = visibleLine(s, line, item.rect.width());
        for (int i = 0; i < lineTexts.size(); ++i) {
            if (i > 0)
                x.writeEmptyElement(QStringLiteral("w:br"));
            x.writeStartElement(QStringLiteral("w:t"));
            x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(lineTexts.at(i));
            x.writeEndElement();
        }
        x.writeEndElement(); // r
    }
    x.writeEndElement(); // p
}

void writePageEnd(QXmlStreamWriter &x, bool breakAfter)
{
    x.writeStartElement(QStringLiteral("w:p"));
    x.writeStartElement(QStringLiteral("w:pPr"));
    x.writeEmptyElement(QStringLiteral("w:spacing"));
    x.writeAttribute(QStringLiteral("w:before"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:after"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:line"), QStringLiteral("20"));
    x.writeAttribute(QStringLiteral("w:lineRule"), QStringLiteral("exact"));
    x.writeEndElement();
    if (breakAfter) {
        x.writeStartElement(QStringLiteral("w:r"));
        x.writeEmptyElement(QStringLiteral("w:br"));
        x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
        x.writeEndElement();
    }
    x.writeEndElement();
}

QByteArray documentXml(const PreparedReport &report)
{
    QByteArray out;
    QXmlStreamWriter x(&out);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    x.writeNamespace(W, QStringLiteral("w"));
    x.writeStartElement(W, QStringLiteral("document"));
    x.writeStartElement(QStringLiteral("w:body"));
    for (int p = 0; p < report.pageCount(); ++p) {
        for (const PreparedItem &item : report.pages[size_t(p)].items)
            writeItem(x, item);
        writePageEnd(x, p + 1 < report.pageCount());
    }
    const PageSetup &page = report.page;
    x.writeStartElement(QStringLiteral("w:sectPr"));
    x.writeEmptyElement(QStringLiteral("w:pgSz"));
    x.writeAttribute(QStringLiteral("w:w"), QString::number(twips(page.width)));
    x.writeAttribute(QStringLiteral("w:h"), QString::number(twips(page.height)));
    x.writeAttribute(QStringLiteral("w:orient"),
                     page.landscape() ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    x.writeEmptyElement(QStringLiteral("w:pgMar"));
    x.writeAttribute(QStringLiteral("w:top"), QString::number(twips(page.marginTop)));
    x.writeAttribute(QStringLiteral("w:right"), QString::number(twips(page.marginRight)));
    x.writeAttribute(QStringLiteral("w:bottom"), QString::number(twips(page.marginBottom)));
    x.writeAttribute(QStringLiteral("w:left"), QString::number(twips(page.marginLeft)));
    x.writeAttribute(QStringLiteral("w:header"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:footer"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:gutter"), QStringLiteral("0"));
    x.writeEndElement(); // sectPr
    x.writeEndElement(); // body
    x.writeEndElement(); // document
    x.writeEndDocument();
    return out;
}

const char *kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "</Types>";

const char *kPackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
    "</Relationships>";

const char *kDocumentRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";

const char *kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults><w:rPrDefault><w:rPr>"
    "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\" w:eastAsia=\"Arial\"/>"
    "<w:sz w:val=\"20\"/><w:lang w:val=\"pt-BR\"/></w:rPr></w:rPrDefault>"
    "<w:pPrDefault><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
    "</w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "</w:styles>";

} // namespace

bool exportDocx(const PreparedReport &report, const QString &path, QString *error)
{
    AtomicFile out(path);
    if (!out.create(error))
        return false;
    const ZipEntries entries = {
        {QStringLiteral("[Content_Types].xml"), QByteArray(kContentTypes)},
        {QStringLiteral("_rels/.rels"), QByteArray(kPackageRels)},
        {QStringLiteral("word/document.xml"), documentXml(report)},
        {QStringLiteral("word/styles.xml"), QByteArray(kStyles)},
        {QStringLiteral("word/_rels/document.xml.rels"), QByteArray(kDocumentRels)},
    };
    if (!writeZip(out.tempPath(), entries, error))
        return false;
    return out.commit(error);
}

} // namespace report
