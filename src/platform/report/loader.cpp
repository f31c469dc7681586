/*
 * Reads a report template from XML into a Report, throwing TemplateError on the first problem,
 * with the template's origin and the reader's line number. One QXmlStreamReader is walked
 * top-down: run expects a <report> root whose children are <page> and <band> in any order, and
 * each band holds only <memo> elements. Each element's attributes are checked against an allowed
 * list before any is read, so an unknown attribute fails the load. The attribute helpers turn text
 * into numbers, flags and colours, using a fallback when the attribute is absent or empty. Once
 * the walk ends, band names and memo names are checked for repeats, ignoring case.
 */
#include "report/loader.h"

#include "report/expression.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

namespace report {

namespace {

// Each read method is entered with the reader on its element's start tag and leaves it on that
// element's end tag, so the caller's readNextStartElement loop moves on to the next sibling.
class Loader {
public:
    Loader(const QString &xml, const QString &origin) : m_xml(xml), m_origin(origin) {}
    std::unique_ptr<Report> run();

private:
    // Always throws. flag and colour rely on this to end without a return after their last branch.
    [[noreturn]] void fail(const QString &what) const;
    void checkAttributes(const QStringList &allowed);
    QString attr(const QString &name, const QString &fallback = QString()) const;
    double number(const QString &name, double fallback) const;
    bool flag(const QString &name, bool fallback) const;
    QColor colour(const QString &name, const QColor &fallback) const;

    void readPage(PageSetup &page);
    void readBand(Band &band);
    void readMemo(Memo &memo);

    QXmlStreamReader m_xml;
    QString m_origin;
};

// The line is wherever the reader stands when the problem is found. With no origin, the message
// names no file.
void Loader::fail(const QString &what) const
{
    const QString where = m_origin.isEmpty() ? QStringLiteral("Modelo de relatório")
                                             : QStringLiteral("Modelo de relatório %1").arg(m_origin);
    throw TemplateError(QStringLiteral("%1, linha %2: %3").arg(where).arg(m_xml.lineNumber()).arg(what));
}

// Names are compared case-sensitively: "Width" on a memo fails where "width" is accepted.
void Loader::checkAttributes(const QStringList &allowed)
{
    for (const QXmlStreamAttribute &a : m_xml.attributes())
        if (!allowed.contains(a.name().toString()))
            fail(QStringLiteral("atributo desconhecido \"%1\" em <%2>")
                     .arg(a.name().toString(), m_xml.name().toString()));
}

// An attribute that is present but empty gives the empty string, not the fallback. number, flag
// and colour then treat empty as absent.
QString Loader::attr(const QString &name, const QString &fallback) const
{
    const QXmlStreamAttributes attrs = m_xml.attributes();
    return attrs.hasAttribute(name) ? attrs.value(name).toString() : fallback;
}

double Loader::number(const QString &name, double fallback) const
{
    const QString text = attr(name);
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        fail(QStringLiteral("\"%1\" não é um número em %2").arg(text, name));
    return v;
}

// Lower-cased first, so "TRUE" and "1" both give true. Any other non-empty text, such as "yes",
// fails.
bool Loader::flag(const QString &name, bool fallback) const
{
    const QString text = attr(name).toLower();
    if (text.isEmpty())
        return fallback;
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    fail(QStringLiteral("\"%1\" não é true nem false em %2").arg(text, name));
}

// The colour is an integer in text. Errors from colorFromNumber are thrown again through fail so
// they carry the location.
QColor Loader::colour(const QString &name, const QColor &fallback) const
{
    const QString text = attr(name);
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        fail(QStringLiteral("\"%1\" não é uma cor em %2").arg(text, name));
    try {
        return colorFromNumber(v);
    } catch (const TemplateError &e) {
        fail(e.message());
    }
}

// Only the letter size is accepted. Width and height default to its constants but can be
// overridden.
void Loader::readPage(PageSetup &page)
{
    checkAttributes({QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("width"),
                     QStringLiteral("height"), QStringLiteral("marginLeft"), QStringLiteral("marginTop"),
                     QStringLiteral("marginRight"), QStringLiteral("marginBottom")});
    const QString size = attr(QStringLiteral("size"), QStringLiteral("letter")).toLower();
    if (size != QLatin1String("letter"))
        fail(QStringLiteral("tamanho de página desconhecido \"%1\"").arg(size));
    double w = number(QStringLiteral("width"), PageSetup::kLetterWidth);
    double h = number(QStringLiteral("height"), PageSetup::kLetterHeight);
    const QString orientation = attr(QStringLiteral("orientation"), QStringLiteral("portrait")).toLower();
    // Landscape swaps the sides only when width is the smaller one: 215.9 × 279.4 becomes 279.4 ×
    // 215.9. Portrait keeps the given sides even if width is the larger.
    if (orientation == QLatin1String("landscape")) {
        if (w < h)
            std::swap(w, h);
    } else if (orientation != QLatin1String("portrait")) {
        fail(QStringLiteral("orientação desconhecida \"%1\"").arg(orientation));
    }
    page.width = w;
    page.height = h;
    page.marginLeft = number(QStringLiteral("marginLeft"), 10);
    page.marginTop = number(QStringLiteral("marginTop"), 10);
    page.marginRight = number(QStringLiteral("marginRight"), 10);
    page.marginBottom = number(QStringLiteral("marginBottom"), 10);
    // Rejects margins that leave no room across the page or down it.
    if (page.contentWidth() <= 0 || page.height - page.marginTop - page.marginBottom <= 0)
        fail(QStringLiteral("margens maiores que a página"));
    // Any content inside <page> is skipped, and the reader is left on its end tag.
    m_xml.skipCurrentElement();
}

void Loader::readMemo(Memo &memo)
{
    checkAttributes({QStringLiteral("name"), QStringLiteral("left"), QStringLiteral("top"),
                     QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("font"),
                     QStringLiteral("size"), QStringLiteral("bold"), QStringLiteral("italic"),
                     QStringLiteral("underline"), QStringLiteral("align"), QStringLiteral("valign"),
                     QStringLiteral("color"), QStringLiteral("fill"), QStringLiteral("frame"),
                     QStringLiteral("thickFrame"), QStringLiteral("wordWrap"),
                     QStringLiteral("stretch"), QStringLiteral("format"), QStringLiteral("dataSet"),
                     QStringLiteral("dataField")});
    // left and top default to 0, but width and height must come out positive.
    memo.name = attr(QStringLiteral("name"));
    memo.rect = QRectF(number(QStringLiteral("left"), 0), number(QStringLiteral("top"), 0),
                       number(QStringLiteral("width"), 0), number(QStringLiteral("height"), 0));
    if (memo.rect.width() <= 0 || memo.rect.height() <= 0)
        fail(QStringLiteral("o texto \"%1\" não tem largura e altura").arg(memo.name));
    Style &s = memo.style;
    // Font name, size and colour fall back to the values already in memo.style. bold, italic and
    // underline default to false whatever the style held.
    s.fontName = attr(QStringLiteral("font"), s.fontName);
    s.fontSize = number(QStringLiteral("size"), s.fontSize);
    s.bold = flag(QStringLiteral("bold"), false);
    s.italic = flag(QStringLiteral("italic"), false);
    s.underline = flag(QStringLiteral("underline"), false);
    s.fontColor = colour(QStringLiteral("color"), s.fontColor);
    // A missing fill gives an invalid QColor.
    s.fill = colour(QStringLiteral("fill"), QColor());
    const QString align = attr(QStringLiteral("align"), QStringLiteral("left")).toLower();
    if (align == QLatin1String("left")) s.hAlign = HAlign::Left;
    else if (align == QLatin1String("center")) s.hAlign = HAlign::Center;
    else if (align == QLatin1String("right")) s.hAlign = HAlign::Right;
    else fail(QStringLiteral("alinhamento desconhecido \"%1\"").arg(align));
    const QString valign = attr(QStringLiteral("valign"), QStringLiteral("top")).toLower();
    if (valign == QLatin1String("top")) s.vAlign = VAlign::Top;
    else if (valign == QLatin1String("center")) s.vAlign = VAlign::Center;
    else if (valign == QLatin1String("bottom")) s.vAlign = VAlign::Bottom;
    else fail(QStringLiteral("alinhamento vertical desconhecido \"%1\"").arg(valign));
    // The frame is a comma list of sides, joined with OR: "left, bottom" gives FrameLeft |
    // FrameBottom. "none" and empty pieces add nothing.
    s.frame = FrameNone;
    const QString frame = attr(QStringLiteral("frame"), QStringLiteral("none")).toLower();
    for (const QString &side : frame.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString t = side.trimmed();
        if (t == QLatin1String("all")) s.frame |= FrameAll;
        else if (t == QLatin1String("left")) s.frame |= FrameLeft;
        else if (t == QLatin1String("top")) s.frame |= FrameTop;
        else if (t == QLatin1String("right")) s.frame |= FrameRight;
        else if (t == QLatin1String("bottom")) s.frame |= FrameBottom;
        else if (t != QLatin1String("none")) fail(QStringLiteral("moldura desconhecida \"%1\"").arg(t));
    }
    s.thickFrame = flag(QStringLiteral("thickFrame"), false);
    s.wordWrap = flag(QStringLiteral("wordWrap"), true);
    memo.stretch = flag(QStringLiteral("stretch"), false);
    memo.displayFormat = attr(QStringLiteral("format"));
    memo.dataSet = attr(QStringLiteral("dataSet"));
    memo.dataField = attr(QStringLiteral("dataField"));
    // A child element inside <memo> puts the reader in error, which is reported below. On success
    // the reader stands on the memo's end tag.
    memo.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (m_xml.hasError())
        fail(m_xml.errorString());
    // The parsed result is dropped; the call is here only to raise errors.
    try {
        parseMemoText(memo.text); // a malformed expression is reported at load
    } catch (const TemplateError &e) {
        fail(e.message());
    }
}

void Loader::readBand(Band &band)
{
    checkAttributes({QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("height"),
                     QStringLiteral("condition"), QStringLiteral("dataSet")});
    // Band types match case-insensitively: "masterdata" is read as MasterData.
    static const struct {
        const char *name;
        BandType type;
    } types[] = {
        {"ReportTitle", BandType::ReportTitle}, {"GroupHeader", BandType::GroupHeader},
        {"MasterData", BandType::MasterData},   {"GroupFooter", BandType::GroupFooter},
        {"ReportSummary", BandType::ReportSummary},
    };
    const QString type = attr(QStringLiteral("type"));
    bool known = false;
    for (const auto &t : types)
        if (type.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            band.type = t.type;
            known = true;
        }
    if (!known)
        fail(QStringLiteral("tipo de banda desconhecido \"%1\"").arg(type));
    band.name = attr(QStringLiteral("name"));
    if (band.name.isEmpty())
        fail(QStringLiteral("banda sem nome"));
    band.height = number(QStringLiteral("height"), 0);
    band.condition = attr(QStringLiteral("condition"));
    band.dataSet = attr(QStringLiteral("dataSet"));
    // A GroupHeader needs a non-blank condition, and a MasterData band needs a data set.
    if (band.type == BandType::GroupHeader && band.condition.trimmed().isEmpty())
        fail(QStringLiteral("a banda %1 não tem condição").arg(band.name));
    if (band.type == BandType::MasterData && band.dataSet.isEmpty())
        fail(QStringLiteral("a banda %1 não tem conjunto de dados").arg(band.name));
    // Returns false at the band's end tag, which ends the memos.
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("memo"))
            fail(QStringLiteral("elemento desconhecido <%1>").arg(m_xml.name().toString()));
        band.memos.emplace_back();
        readMemo(band.memos.back());
    }
}

std::unique_ptr<Report> Loader::run()
{
    auto report = std::make_unique<Report>();
    // The first element must be <report>. A parse error there is reported in place of the
    // missing-element message.
    if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("report"))
        fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("falta o elemento <report>"));
    checkAttributes({QStringLiteral("name"), QStringLiteral("documentName")});
    report->name = attr(QStringLiteral("name"));
    report->documentName = attr(QStringLiteral("documentName"));
    bool hasPage = false;
    // A second <page> overwrites the first. Bands keep document order.
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() == QLatin1String("page")) {
            readPage(report->page);
            hasPage = true;
        } else if (m_xml.name() == QLatin1String("band")) {
            report->bands.emplace_back();
            readBand(report->bands.back());
        } else {
            fail(QStringLiteral("elemento desconhecido <%1>").arg(m_xml.name().toString()));
        }
    }
    // readNextStartElement also returns false on a parse error, so the loop's end alone does not
    // mean success.
    if (m_xml.hasError())
        fail(m_xml.errorString());
    if (!hasPage)
        fail(QStringLiteral("falta o elemento <page>"));

    // Checked after the whole document is read, so these errors carry no line. Memo names must be
    // unique across all bands, and memos with no name are not checked.
    QSet<QString> bandNames, memoNames;
    for (const Band &band : report->bands) {
        if (bandNames.contains(band.name.toLower()))
            throw TemplateError(QStringLiteral("Modelo de relatório %1: banda %2 repetida").arg(m_origin, band.name));
        bandNames.insert(band.name.toLower());
        for (const Memo &memo : band.memos) {
            if (memo.name.isEmpty())
                continue;
            if (memoNames.contains(memo.name.toLower()))
                throw TemplateError(QStringLiteral("Modelo de relatório %1: texto %2 repetido").arg(m_origin, memo.name));
            memoNames.insert(memo.name.toLower());
        }
    }
    return report;
}

} // namespace

std::unique_ptr<Report> loadReportXml(const QString &xml, const QString &origin)
{
    return Loader(xml, origin).run();
}

// The file is decoded as UTF-8 before parsing, and its path is the origin used in error messages.
std::unique_ptr<Report> loadReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError(QStringLiteral("Não foi possível abrir o modelo de relatório %1: %2")
                                .arg(path, file.errorString()));
    return loadReportXml(QString::fromUtf8(file.readAll()), path);
}

} // namespace report
