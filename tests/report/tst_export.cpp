// Exported files read back: PDF text (poppler), DOCX and XLSX parts (unzipped), JPEG pages,
// the printout to a PDF printer, and exports that cannot be written.
#include "reportfixtures.h"

#include "report/export.h"
#include "report/model.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QtTest>
#include <poppler-qt6.h>

using namespace report;

namespace {

// Ten rows per day, so 80 rows cover eight dates, 01/03 to 08/03/2024.
constexpr int kRows = 80;
// 1 + 2 + ... + 80 is 3240, and 10.5 × 3240 = 34020.
const QString kTotal = QStringLiteral("34.020,00"); // 10.5 × (1 + 2 + ... + 80)

QString clientName(int id)
{
    // Padded to three digits, so 7 gives "Cliente 007". No name is then a substring of another, as
    // "Cliente 1" would be of "Cliente 10", which the per-page containment check relies on.
    return QStringLiteral("Cliente %1").arg(id, 3, 10, QLatin1Char('0'));
}

// The revenue listing over 80 rows, ten per day from 01/03/2024: three pages.
std::shared_ptr<const PreparedReport> listing(bool landscape = false)
{
    QString xml = QString::fromUtf8(fixtures::kListingByDate);
    if (landscape)
        xml.replace("orientation=\"portrait\"", "orientation=\"landscape\"");
    auto report = loadReportXml(xml);
    auto view = fixtures::caixaView();
    for (int id = 1; id <= kRows; ++id)
        fixtures::addRow(*view, id, QDate(2024, 3, 1 + (id - 1) / 10), clientName(id), 10.5 * id);
    report->addDataView(view.get());
    // These memos otherwise print their literal template text; the PDF test looks for "01/03/24".
    report->setMemoText("Inicial", "01/03/24");
    report->setMemoText("Final", "31/03/24");
    report->prepare();
    return report->prepared();
}

// Names of the clients whose rows a page prints.
QStringList clientsOn(const PreparedPage &page)
{
    QStringList out;
    for (const auto &item : page.items)
        if (item.memoName() == "Nome")
            out << item.text;
    return out;
}

QStringList pdfPageTexts(const QString &path)
{
    QStringList out;
    // A file Poppler cannot load gives an empty list. A null rectangle asks for the whole page's
    // text.
    const auto doc = Poppler::Document::load(path);
    if (!doc)
        return out;
    for (int i = 0; i < doc->numPages(); ++i)
        out << doc->page(i)->text(QRectF());
    return out;
}

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so a leftover temporary file would still show. The names come
    // sorted, which the expected lists rely on.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfHoldsTheReport();
    void printoutMatchesPdf();
    void docxPlacesTextsWhereThePreviewHasThem_data();
    void docxPlacesTextsWhereThePreviewHasThem();
    void xlsxKeepsTypedCells();
    void docxCutsUnwrappedTextAtItsFrame_data();
    void docxCutsUnwrappedTextAtItsFrame();
    void xlsxRowsAreTallEnoughForTheirFonts();
    void xlsxWritesAmountsAsShown();
    void jpegPagesAtResolution_data();
    void jpegPagesAtResolution();
    void failedExportLeavesNoFile_data();
    void failedExportLeavesNoFile();

private:
    // Built once in initTestCase and only read afterwards, so every test sees the same three
    // pages.
    std::shared_ptr<const PreparedReport> m_report;
};

void TestExport::initTestCase()
{
    m_report = listing();
    QCOMPARE(m_report->pageCount(), 3);
}

void TestExport::pdfHoldsTheReport()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("receitas.pdf");
    QString error;
    QVERIFY2(exportPdf(*m_report, path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first eight bytes are the PDF header with its version.
    QCOMPARE(file.read(8), QByteArray("%PDF-1.6"));
    // Only the target is left in the folder: no temporary file remains beside it.
    QCOMPARE(filesIn(dir.path()), QStringList("receitas.pdf"));
    const auto doc = Poppler::Document::load(path);
    QVERIFY(doc);
    QCOMPARE(doc->numPages(), 3);
    QCOMPARE(doc->info("Creator"), QString("Tavarel"));
    QCOMPARE(doc->info("Title"), QString("Tavarel"));
    const QSizeF points = doc->page(0)->pageSizeF();
    // 612 × 792 points is letter, 8.5 × 11 inches at 72 points per inch, allowed to differ by less
    // than one point.
    QVERIFY2(qAbs(points.width() - 612) < 1 && qAbs(points.height() - 792) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(points.width()).arg(points.height())));

    const QStringList pages = pdfPageTexts(path);
    // Page 1 holds the title, the period label, the two dates set through setMemoText and the
    // first day's caption.
    for (const QString &expected : {QString("Relatório de Receitas - por Data"), QString("Período"),
                                    QString("01/03/24"), QString("31/03/24"), QString("01/03/2024")})
        QVERIFY2(pages[0].contains(expected), qPrintable(expected));
    // The grand total appears on the last page and not on the one before it.
    QVERIFY(pages[2].contains("Total Geral"));
    QVERIFY(pages[2].contains(kTotal));
    QVERIFY(!pages[1].contains("Total Geral"));
    // Every row's text is on the page where the report put it, and on no other.
    for (int p = 0; p < 3; ++p)
        for (const QString &client : clientsOn(m_report->pages[size_t(p)]))
            for (int q = 0; q < 3; ++q)
                QVERIFY2(pages[q].contains(client) == (p == q),
                         qPrintable(QStringLiteral("%1 on page %2").arg(client).arg(q + 1)));
}

void TestExport::printoutMatchesPdf()
{
    QTemporaryDir dir;
    const QString exported = dir.filePath("exportado.pdf");
    QVERIFY(exportPdf(*m_report, exported));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("impresso.pdf"));
    // configurePrinter is applied before printReport, so the printout follows the report's own
    // page settings.
    configurePrinter(printer, *m_report);
    QVERIFY(printReport(*m_report, printer));
    // Page by page, the printout must yield the same text as the export.
    QCOMPARE(pdfPageTexts(dir.filePath("impresso.pdf")), pdfPageTexts(exported));

    QPrinter range(QPrinter::HighResolution);
    range.setOutputFormat(QPrinter::PdfFormat);
    range.setOutputFileName(dir.filePath("pagina2.pdf"));
    configurePrinter(range, *m_report);
    range.setPrintRange(QPrinter::PageRange);
    // Pages count from 1 here, so the one-page printout is compared with index 1 of the export's
    // pages.
    range.setFromTo(2, 2);
    QVERIFY(printReport(*m_report, range));
    QCOMPARE(pdfPageTexts(dir.filePath("pagina2.pdf")), QStringList(pdfPageTexts(exported).at(1)));
}

void TestExport::docxPlacesTextsWhereThePreviewHasThem_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("pageSize");
    // Letter in twips; margins 5, 10, 5, 20 mm.
    QTest::newRow("portrait") << false << "w:w=\"12240\" w:h=\"15840\" w:orient=\"portrait\"";
    QTest::newRow("landscape") << true << "w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"";
}

void TestExport::docxPlacesTextsWhereThePreviewHasThem()
{
    QFETCH(bool, landscape);
    QFETCH(QString, pageSize);
    // Only the landscape row prepares its own listing; portrait reuses the shared report.
    const auto report = landscape ? listing(true) : m_report;
    QTemporaryDir dir;
    const QString path = dir.filePath("receitas.docx");
    QString error;
    QVERIFY2(exportDocx(*report, path, &error), qPrintable(error));

    for (const char *part : {"[Content_Types].xml", "_rels/.rels", "word/styles.xml",
                             "word/_rels/document.xml.rels"})
        QVERIFY2(!fixtures::unzipPart(path, part).isEmpty(), part);
    const QByteArray document = fixtures::unzipPart(path, "word/document.xml");
    QVERIFY(!document.isEmpty());

    // An empty result means docxMismatch found no text placed apart from the prepared report.
    const QString mismatch = fixtures::docxMismatch(*report, document);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // One break before each page but the first: three pages give two breaks.
    QCOMPARE(document.count("<w:pageBreakBefore/>"), qsizetype(report->pageCount() - 1));
    // The rows flow as lines of text; frames are left for what cannot flow (the title over
    // two lines of smaller print, the boxed grand total).
    QVERIFY2(document.count("<w:framePr") <= 3, qPrintable(QString::number(document.count("<w:framePr"))));
    // A failure prints the document's last 400 bytes.
    QVERIFY2(document.contains(pageSize.toUtf8()), document.right(400).constData());
    // 5 mm is 5 / 25.4 × 1440 ≈ 283 twips, 10 mm ≈ 567 and 20 mm ≈ 1134.
    QVERIFY(document.contains("<w:pgMar w:top=\"567\" w:right=\"283\" w:bottom=\"1134\" w:left=\"283\""));
}

void TestExport::xlsxKeepsTypedCells()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("receitas.xlsx");
    QString error;
    QVERIFY2(exportXlsx(*m_report, path, &error), qPrintable(error));
    const QList<fixtures::XlsxCell> cells = fixtures::xlsxCells(path);
    QVERIFY(!cells.isEmpty());

    // Returns the cells that satisfy the predicate, keeping the sheet's order.
    auto cellsWhere = [&](auto predicate) {
        QList<fixtures::XlsxCell> out;
        for (const auto &c : cells)
            if (predicate(c))
                out << c;
        return out;
    };
    // The grand total and the day totals are numbers in the money format.
    const auto total = cellsWhere([](const auto &c) { return c.numeric && c.text.toDouble() == 34020.0; });
    QCOMPARE(total.size(), 1);
    QCOMPARE(total[0].numFormat, QString("#,##0.00"));
    // 11 + ... + 20 = 155, so the second day totals 1627.5.
    const double secondDay = 10.5 * 155; // rows 11..20
    const auto dayTotal = cellsWhere([&](const auto &c) { return c.numeric && c.text.toDouble() == secondDay; });
    QCOMPARE(dayTotal.size(), 1);
    QCOMPARE(dayTotal[0].numFormat, QString("#,##0.00"));
    // 01/03/2024 is serial 45352: ten row dates, the day's caption and the period start.
    const auto march1 = cellsWhere([](const auto &c) { return c.numeric && c.text == "45352"; });
    QStringList formats;
    for (const auto &c : march1)
        formats << c.numFormat;
    formats.sort();
    // Both lists are sorted, so only the count of each format matters, not the order of the cells.
    QStringList expectedFormats = QStringList(10, "dd.mm.yyyy") << "dd/mm/yy" << "dd/mm/yyyy";
    expectedFormats.sort();
    QCOMPARE(formats, expectedFormats);

    // Texts read row by row, left to right, come in the report's order.
    QList<const PreparedItem *> textItems;
    for (const auto &page : m_report->pages) {
        QList<const PreparedItem *> onPage;
        for (const auto &item : page.items)
            if (!item.value().isValid() && !item.text.isEmpty())
                onPage << &item;
        // Items whose tops round to the same tenth of a millimetre share a line and go left to
        // right: tops 12.04 and 12.0 both round to 120. Otherwise the higher item comes first.
        std::stable_sort(onPage.begin(), onPage.end(), [](auto a, auto b) {
            return qRound(a->rect.top() * 10) != qRound(b->rect.top() * 10)
                       ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
        });
        // Pages are appended in order, so the sheet must continue rows across page boundaries in
        // the same sequence.
        textItems += onPage;
    }
    QStringList expected;
    for (const auto *item : textItems)
        expected << item->text;
    auto strings = cellsWhere([](const auto &c) { return !c.numeric; });
    // Text cells are put in reading order: by row, then by column.
    std::stable_sort(strings.begin(), strings.end(), [](const auto &a, const auto &b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    QStringList actual;
    for (const auto &c : strings)
        actual << c.text;
    QCOMPARE(actual, expected);
}

// A text that does not wrap is cut at its frame in the preview and the PDF; a word processor
// would wrap it inside the frame instead and run it over the band below. The document gets
// the part the preview shows, whole characters that fit the frame.
void TestExport::docxCutsUnwrappedTextAtItsFrame_data()
{
    QTest::addColumn<QString>("align");
    QTest::addColumn<bool>("keepsStart"); // else the end, as a right-aligned text is cut
    QTest::newRow("left") << "" << true;
    QTest::newRow("right") << "align=\"right\"" << false;
}

void TestExport::docxCutsUnwrappedTextAtItsFrame()
{
    QFETCH(QString, align);
    QFETCH(bool, keepsStart);
    const QString longName = QStringLiteral("COMERCIAL DE MATERIAIS DE CONSTRUÇÃO E FERRAGENS IRMÃOS OLIVEIRA LTDA");
    QString xml = QString::fromUtf8(fixtures::kListingByDate);
    // The attribute is inserted into the Nome memo's opening tag by exact text replacement, with
    // an empty string for the left-aligned row.
    xml.replace("<memo name=\"Nome\" left=\"45\" top=\"0\" width=\"60\" height=\"5\" wordWrap=\"false\">",
                "<memo name=\"Nome\" left=\"45\" top=\"0\" width=\"60\" height=\"5\" " + align + " wordWrap=\"false\">");
    auto report = loadReportXml(xml);
    auto view = fixtures::caixaView();
    fixtures::addRow(*view, 1, QDate(2024, 3, 1), longName, 10);
    // Both rows fall on the same day, so they print in one group.
    fixtures::addRow(*view, 2, QDate(2024, 3, 1), "CURTO", 20);
    report->addDataView(view.get());
    report->prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath("longo.docx");
    QString error;
    QVERIFY2(exportDocx(*report->prepared(), path, &error), qPrintable(error));
    const QStringList paragraphs = fixtures::docxTextsOnly(fixtures::unzipPart(path, "word/document.xml"));

    QString shown;
    for (const QString &p : paragraphs)
        if (p.size() > 10 && (keepsStart ? longName.startsWith(p) : longName.endsWith(p)))
            shown = p;
    // The kept text must be strictly shorter than the name, so it was actually cut.
    QVERIFY2(!shown.isEmpty() && shown.size() < longName.size(), qPrintable(paragraphs.join('|')));
    QVERIFY(paragraphs.contains("CURTO")); // a text that fits is left whole
    // What is kept fits the frame's 60 mm at 10 points, and one more character would not.
    QImage device(1, 1, QImage::Format_RGB32);
    // 1200 dots per inch written as dots per metre, about 47244.
    device.setDotsPerMeterX(int(1200 / 0.0254));
    device.setDotsPerMeterY(int(1200 / 0.0254));
    QFont measured("Liberation Sans");
    measured.setPointSizeF(10);
    const QFontMetricsF fm(measured, &device);
    // 60 mm at 1200 dpi is about 2834.6 pixels.
    const double frame = 60 * 1200 / 25.4;
    QVERIFY(fm.horizontalAdvance(shown) <= frame);
    const QString longer = keepsStart ? longName.left(shown.size() + 1) : longName.right(shown.size() + 1);
    // One more character must overrun the frame less 0.5 mm at each side, about 2834.6 - 47.2 =
    // 2787.4 pixels.
    QVERIFY(fm.horizontalAdvance(longer) > frame - 2 * 0.5 * 1200 / 25.4);
}

// Each sheet row is tall enough for the largest single line that starts in it: the 14-point
// title is not cut by the short row its neighbours' positions would give.
void TestExport::xlsxRowsAreTallEnoughForTheirFonts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("receitas.xlsx");
    QString error;
    QVERIFY2(exportXlsx(*m_report, path, &error), qPrintable(error));
    int titleRow = 0;
    for (const auto &c : fixtures::xlsxCells(path))
        if (c.text == "Relatório de Receitas - por Data")
            titleRow = c.row;
    QVERIFY(titleRow > 0);
    QXmlStreamReader x(fixtures::unzipPart(path, "xl/worksheets/sheet1.xml"));
    double height = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")
            && x.attributes().value("r").toInt() == titleRow)
            height = x.attributes().value("ht").toDouble();
    }
    // 14 × 1.15 = 16.1 points at least.
    QVERIFY2(height >= 14 * 1.15, qPrintable(QString::number(height)));
}

// Totals are summed in doubles: 0,10 + 0,20 + 0,30 is 0.6000000000000001, which a sheet
// would show as such in a wider column. Each amount cell holds the number the report prints.
void TestExport::xlsxWritesAmountsAsShown()
{
    auto report = loadReportXml(QString::fromUtf8(fixtures::kListingByDate));
    auto view = fixtures::caixaView();
    // The second day sums to 5399234.78, and the grand total, 0.6 + 5399234.78, is 5399235.38.
    const QList<QPair<int, double>> rows{{1, 0.1}, {1, 0.2}, {1, 0.3}, // day, amount
                                         {2, 0.1}, {2, 5398000.17}, {2, 0.01}, {2, 1234.5}};
    for (int i = 0; i < rows.size(); ++i)
        fixtures::addRow(*view, i + 1, QDate(2024, 3, rows[i].first), clientName(i + 1), rows[i].second);
    report->addDataView(view.get());
    report->prepare();
    const auto prepared = report->prepared();

    // The amounts the report shows, in reading order, as a sheet writes a number: a decimal
    // point, no trailing zeros.
    QStringList shown;
    int noisy = 0; // totals whose double is not the amount printed
    for (const auto &page : prepared->pages)
        for (const auto &item : page.items) {
            if (item.memoName() != "Valor" && item.memoName() != "TotalDia" && item.memoName() != "TotalGeral")
                continue;
            QString decimal = item.text;
            // Turns the printed "5.399.235,38" into "5399235.38" by removing the thousands dots
            // and then making the comma the decimal point.
            decimal.remove('.').replace(',', '.');
            // Counts amounts whose stored double differs from the printed value, such as the first
            // day's 0.6000000000000001 printed as 0,60.
            if (decimal.toDouble() != item.value().toDouble())
                ++noisy;
            // Trailing zeros and then a bare point are dropped: "0.60" becomes "0.6" and "10.00"
            // becomes "10".
            while (decimal.endsWith('0'))
                decimal.chop(1);
            if (decimal.endsWith('.'))
                decimal.chop(1);
            shown << decimal;
        }
    QVERIFY2(noisy >= 2, "the fixture's totals must carry the sums' rounding");
    QVERIFY(shown.contains("0.6"));
    QVERIFY2(shown.contains("5399235.38"), qPrintable(shown.join(' ')));

    QTemporaryDir dir;
    const QString path = dir.filePath("centavos.xlsx");
    QString error;
    QVERIFY2(exportXlsx(*prepared, path, &error), qPrintable(error));
    QList<fixtures::XlsxCell> cells = fixtures::xlsxCells(path);
    // Cells are put in reading order so they can be compared with the amounts in print order.
    std::stable_sort(cells.begin(), cells.end(), [](const auto &a, const auto &b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    QStringList written;
    for (const auto &c : cells)
        if (c.numeric && c.numFormat == "#,##0.00")
            written << c.text;
    QCOMPARE(written, shown);
}

void TestExport::jpegPagesAtResolution_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("size");
    // Letter at 100 dpi is 8.5 × 100 by 11 × 100 pixels; at 150 dpi, 1275 × 1650.
    QTest::newRow("100 dpi") << 100 << QSize(850, 1100);
    QTest::newRow("150 dpi") << 150 << QSize(1275, 1650);
}

void TestExport::jpegPagesAtResolution()
{
    QFETCH(int, dpi);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    QString error;
    QVERIFY2(exportJpeg(*m_report, dir.filePath("receitas.jpg"), dpi, &error), qPrintable(error));
    // The first page takes the given name, and later pages add _2 and _3 before the extension.
    QCOMPARE(filesIn(dir.path()), QStringList({"receitas.jpg", "receitas_2.jpg", "receitas_3.jpg"}));
    QList<QImage> pages;
    for (const QString &name : filesIn(dir.path())) {
        QImage image(dir.filePath(name));
        QCOMPARE(image.size(), size);
        // Dots per metre times 0.0254 gives back the dots per inch stored in the file.
        QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), dpi);
        // Grayscale makes the darkness test and the page comparison independent of colour.
        pages << image.convertToFormat(QImage::Format_Grayscale8);
    }
    // The title's bold text darkens the top-left of page 1 only.
    auto darkPixels = [&](const QImage &img) {
        int dark = 0;
        // The margins of 5 and 10 mm place the area's corner, which spans 100 × 7 mm; at 100 dpi
        // that is about 20, 39, 394 and 28 pixels.
        const QRect title(qRound(5 / 25.4 * dpi), qRound(10 / 25.4 * dpi), qRound(100 / 25.4 * dpi),
                          qRound(7 / 25.4 * dpi));
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x <= title.right(); ++x)
                dark += qGray(img.pixel(x, y)) < 100;
        return dark;
    };
    QVERIFY(darkPixels(pages[0]) > 100);
    // The pages must differ, so each file holds its own page.
    QVERIFY(pages[0] != pages[1]);
}

void TestExport::failedExportLeavesNoFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("targetIsFolder");
    const struct {
        const char *name;
        ExportFormat format;
    } formats[] = {{"pdf", ExportFormat::Pdf}, {"docx", ExportFormat::Docx},
                   {"xlsx", ExportFormat::Xlsx}, {"jpg", ExportFormat::Jpeg}};
    // Four formats, each with two targets, give eight cases; the format travels as an int column.
    for (const auto &f : formats) {
        QTest::addRow("%s into a missing folder", f.name) << int(f.format) << false;
        QTest::addRow("%s over a folder of that name", f.name) << int(f.format) << true;
    }
}

void TestExport::failedExportLeavesNoFile()
{
    QFETCH(int, format);
    QFETCH(bool, targetIsFolder);
    QTemporaryDir dir;
    // The parent folder does not exist, so the file cannot be created at all.
    QString path = dir.filePath("nao-existe/relatorio.out");
    if (targetIsFolder) {
        // Written in full under a temporary name, then refused at the rename.
        path = dir.filePath("relatorio.out");
        QVERIFY(QDir().mkdir(path));
    }
    QString error;
    // The export must fail and say why.
    QVERIFY(!exportReport(*m_report, ExportFormat(format), path, &error));
    QVERIFY(!error.isEmpty());
    // The folder must hold no files at all, hidden ones included; a folder made at the target does
    // not count as a file.
    QVERIFY(filesIn(dir.path()).isEmpty());
    if (targetIsFolder)
        QVERIFY(QFileInfo(path).isDir());
    else
        QVERIFY(!QFileInfo::exists(path));
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
