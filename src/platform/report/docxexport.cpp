// DOCX: the report's pages as flowing paragraphs (docxpage.h), one page of the document per
// page of the report. The document part is streamed into the zip as it is written, so that
// a long report is never held twice in memory.
#include "report/atomicfile.h"
#include "report/docxpage.h"
#include "report/export.h"
#include "report/zipwriter.h"

#include <QXmlStreamWriter>

namespace report {

namespace {

// The namespace URI bound to the prefix "w" in writeDocument. Elements written by a "w:"-prefixed
// name rely on that binding.
const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Written after every page, as the last child of the body. There WordprocessingML takes it as the
// properties of the document's last section: page size, orientation and margins, converted to
// twips.
void writeSection(QXmlStreamWriter &x, const PageSetup &page)
{
    using docx::twips;
    x.writeStartElement(QStringLiteral("w:sectPr"));
    x.writeEmptyElement(QStringLiteral("w:pgSz"));
    x.writeAttribute(QStringLiteral("w:w"), QString::number(twips(page.width)));
    x.writeAttribute(QStringLiteral("w:h"), QString::number(twips(page.height)));
    // Width and height are written as the page setup gives them. Only the orient attribute comes
    // from landscape().
    x.writeAttribute(QStringLiteral("w:orient"),
                     page.landscape() ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    x.writeEmptyElement(QStringLiteral("w:pgMar"));
    x.writeAttribute(QStringLiteral("w:top"), QString::number(twips(page.marginTop)));
    x.writeAttribute(QStringLiteral("w:right"), QString::number(twips(page.marginRight)));
    x.writeAttribute(QStringLiteral("w:bottom"), QString::number(twips(page.marginBottom)));
    x.writeAttribute(QStringLiteral("w:left"), QString::number(twips(page.marginLeft)));
    // The header, footer and gutter distances are zero, so the four margins alone place the text.
    x.writeAttribute(QStringLiteral("w:header"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:footer"), QStringLiteral("0"));
    x.writeAttribute(QStringLiteral("w:gutter"), QStringLiteral("0"));
    x.writeEndElement(); // sectPr
}

bool writeDocument(ZipWriter &zip, const PreparedReport &report)
{
    // The entry is opened first. ZipEntryDevice then passes everything the XML writer produces
    // into it.
    if (!zip.beginEntry(QStringLiteral("word/document.xml")))
        return false;
    ZipEntryDevice device(zip);
    QXmlStreamWriter x(&device);
    x.writeStartDocument(QStringLiteral("1.0"), true);
    // Declared before the root element, so the root and all its children share the w prefix.
    x.writeNamespace(W, QStringLiteral("w"));
    x.writeStartElement(W, QStringLiteral("document"));
    x.writeStartElement(QStringLiteral("w:body"));
    // One PageWriter serves every page. Its flag is false only for the first page.
    docx::PageWriter pages(x, report.page);
    for (int p = 0; p < report.pageCount(); ++p)
        pages.write(report.pages[size_t(p)], p > 0);
    writeSection(x, report.page);
    x.writeEndElement(); // body
    x.writeEndElement(); // document
    x.writeEndDocument();
    // The steps are checked in order: an XML error skips the flush, and a failed flush skips
    // ending the entry. Any failure returns false.
    return !x.hasError() && device.flushToZip() && zip.endEntry();
}

// A fixed part: it registers the document and styles parts. A DOCX reader looks for this part at
// the package root.
const char *kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "</Types>";

// A fixed part: the package relationship that names word/document.xml as the main document.
const char *kPackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
    "</Relationships>";

// A fixed part: the document's relationship to styles.xml, which sits beside it in word/.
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
    // The zip goes to the temporary file, and the chosen name receives it only at commit, after
    // every part has succeeded.
    AtomicFile out(path);
    if (!out.create(error))
        return false;
    ZipWriter zip(out.tempPath());
    // The temporary file already exists at this point, so a failure here belongs to the zip
    // writer.
    if (!zip.isOpen()) {
        if (error)
            *error = QStringLiteral("Não foi possível criar o arquivo.");
        return false;
    }
    // && stops at the first failed part. The entries appear in the zip in the order listed here.
    const bool ok = zip.addEntry(QStringLiteral("[Content_Types].xml"), QByteArray(kContentTypes))
                    && zip.addEntry(QStringLiteral("_rels/.rels"), QByteArray(kPackageRels))
                    && writeDocument(zip, report)
                    && zip.addEntry(QStringLiteral("word/styles.xml"), QByteArray(kStyles))
                    && zip.addEntry(QStringLiteral("word/_rels/document.xml.rels"), QByteArray(kDocumentRels));
    // close() runs even after a failed part. The zip is thus finished or abandoned before out,
    // left uncommitted, deletes the temporary file in its destructor.
    if (!zip.close() || !ok) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo compactado.");
        return false;
    }
    // On failure, commit() supplies its own message naming the target file.
    return out.commit(error);
}

} // namespace report
