// The exported PDF is written by our own writer: read back with poppler, every page must
// carry the same words at the same places as the printout (drawn through Qt's painter), and
// look the same. Also its numbers, and what happens when it cannot draw a report or write.
#include "report/export.h"
#include "report/pdfdocument.h"
#include "report/pdfwriter.h"
#include "report/prepared.h"

#include <QBuffer>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QPrinter>
#include <QtTest>
#include <deque>
#include <poppler-qt6.h>

using namespace report;

namespace {

// A line of text in a face of its own, under the rest of a page.
struct Line {
    QString font;
    QString text;
    bool bold = false;
    bool italic = false;
};
const QRectF kLineRect(8, 271.5, 190, 7);

// A report whose pages hold every alignment, wrapped and not, texts that fit and texts that
// do not (clipped, or wrapped onto several lines), blanks at the ends, a line break, accents,
// a sign from another face, colours, fills and frames, and `line` when it has a text; each
// page is told apart by its number.
std::shared_ptr<PreparedReport> variedReport(int pageCount, bool underlined = false, const Line &line = Line())
{
    auto report = std::make_shared<PreparedReport>();
    report->name = QStringLiteral("teste");
    const auto look = [&](const Style &s) {
        auto l = std::make_shared<ItemLook>(ItemLook{QStringLiteral("M"), QStringLiteral("B"), QString(), s});
        report->looks.push_back(l);
        return l.get();
    };
    std::vector<const ItemLook *> looks;
    int n = 0;
    for (const HAlign h : {HAlign::Left, HAlign::Center, HAlign::Right})
        for (const VAlign v : {VAlign::Top, VAlign::Center, VAlign::Bottom})
            for (const bool wrap : {false, true}) {
                Style s;
                s.hAlign = h;
                s.vAlign = v;
                s.wordWrap = wrap;
                s.fontSize = 7 + (n % 4) * 1.5;
                s.bold = n % 3 == 0;
                s.italic = n % 5 == 0;
                s.underline = underlined && n == 7;
                s.fontColor = n % 4 == 1 ? QColor(200, 30, 30) : QColor(Qt::black);
                if (n % 6 == 2)
                    s.fill = QColor(220, 230, 250);
                s.frame = n % 2 ? FrameAll : FrameBottom;
                s.thickFrame = n % 7 == 0;
                looks.push_back(look(s));
                ++n;
            }
    const QString texts[] = {QStringLiteral("12/03/2026"), QStringLiteral("1.234.567,89"),
                             QStringLiteral("Aluguel da sala - Ação nº 7"),
                             QStringLiteral("Fornecedor Exemplo Ltda. de São João del-Rei"),
                             QStringLiteral("  com brancos  "), QStringLiteral("duas\nlinhas"),
                             QStringLiteral("AVATAR WAVE Tôrres"), QStringLiteral("W.W.W.W.W.W.W.W.W.W.W.W"),
                             // a sign the report's font lacks: drawn from another installed face
                             QStringLiteral("Conferido ✓")};
    const QSizeF sizes[] = {QSizeF(60, 7), QSizeF(22, 6), QSizeF(34, 14), QSizeF(9, 4)};
    Style lineStyle;
    lineStyle.fontName = line.font;
    lineStyle.fontSize = 14;
    lineStyle.bold = line.bold;
    lineStyle.italic = line.italic;
    lineStyle.wordWrap = false;
    const ItemLook *lineLook = look(lineStyle);
    for (int p = 0; p < pageCount; ++p) {
        PreparedPage page;
        PreparedItem number;
        number.look = looks[0];
        number.rect = QRectF(10, 5, 60, 6);
        number.text = QStringLiteral("Página %1").arg(p + 1);
        page.items.push_back(number);
        int i = p; // each page starts the mix elsewhere
        for (double y = 14; y < 260; y += 9)
            for (double x = 8; x < 190; x += 62, ++i) {
                PreparedItem item;
                item.look = looks[size_t(i) % looks.size()];
                const QSizeF size = sizes[size_t(i / 3) % 4];
                item.rect = QRectF(QPointF(x + (i % 5) * 0.37, y), size);
                item.text = texts[size_t(i * 7 + p) % std::size(texts)];
                page.items.push_back(item);
            }
        if (!line.text.isEmpty()) {
            PreparedItem item;
            item.look = lineLook;
            item.rect = kLineRect;
            item.text = line.text;
            page.items.push_back(item);
        }
        report->pages.push_back(std::move(page));
    }
    return report;
}

struct Word {
    QString text;
    QRectF box;
};

// The words of each page, by text and then place (poppler's reading order may take words on
// one line but in different sizes either way round).
std::vector<std::vector<Word>> wordsOf(const QString &path)
{
    std::vector<std::vector<Word>> pages;
    const auto doc = Poppler::Document::load(path);
    if (!doc)
        return pages;
    for (int i = 0; i < doc->numPages(); ++i) {
        pages.emplace_back();
        for (const auto &box : doc->page(i)->textList())
            pages.back().push_back(Word{box->text(), box->boundingBox()});
        std::sort(pages.back().begin(), pages.back().end(), [](const Word &a, const Word &b) {
            return std::make_tuple(a.text, a.box.left(), a.box.top())
                   < std::make_tuple(b.text, b.box.left(), b.box.top());
        });
    }
    return pages;
}

// The page, or the part of it within `mm`, at `dpi`.
QImage pageImage(const QString &path, int page, int dpi = 200, const QRectF &mm = QRectF())
{
    const auto doc = Poppler::Document::load(path);
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    const QRect part = QRectF(mm.topLeft() * dpi / 25.4, mm.size() * dpi / 25.4).toRect();
    return doc->page(page)
        ->renderToImage(dpi, dpi, part.x(), part.y(), part.isEmpty() ? -1 : part.width(),
                        part.isEmpty() ? -1 : part.height())
        .convertToFormat(QImage::Format_Grayscale8);
}

// The text poppler reads within `rectPt` of a page, without the marks that set off a
// right-to-left stretch.
QString lineText(const QString &path, int page, const QRectF &rectPt)
{
    const auto doc = Poppler::Document::load(path);
    QString text = doc->page(page)->text(rectPt);
    text.remove(QRegularExpression(QStringLiteral("[\u202A-\u202E]")));
    return text.trimmed();
}

// Pixels whose grey differs by more than a third of the scale.
int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *ra = a.constScanLine(y);
        const uchar *rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            count += std::abs(int(ra[x]) - int(rb[x])) > 85;
    }
    return count;
}

QString printout(const PreparedReport &report, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    configurePrinter(printer, report);
    return printReport(report, printer) ? path : QString();
}

// What qpdf finds wrong with the file's structure; empty when nothing.
QString qpdfCheck(const QString &path)
{
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (qpdf.isEmpty())
        return QStringLiteral("qpdf is not installed (scripts/deps installs it)");
    QProcess check;
    check.start(qpdf, {QStringLiteral("--check"), path});
    if (!check.waitForFinished(60000))
        return QStringLiteral("qpdf did not finish");
    return check.exitCode() == 0 ? QString() : QString::fromLocal8Bit(check.readAll());
}

// A device that takes the first bytes and then refuses, like a full disk.
class FillingDevice : public QIODevice {
public:
    explicit FillingDevice(qint64 room) : m_room(room) { open(WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        if (len > m_room)
            return -1;
        m_room -= len;
        return len;
    }

private:
    qint64 m_room;
};

} // namespace

class TestPdfWriter : public QObject {
    Q_OBJECT

private slots:
    void numbersAreWrittenTheSameEverywhere_data();
    void numbersAreWrittenTheSameEverywhere();
    void pagesMatchThePrintout_data();
    void pagesMatchThePrintout();
    void fakedBoldIsBolder();
    void aReportWithoutPagesIsOneBlankPage();
    void aFailedWriteIsReported();
    void sameReportSameFile();
};

void TestPdfWriter::numbersAreWrittenTheSameEverywhere_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("zero") << 0.0 << 4 << QByteArray("0");
    QTest::newRow("whole") << 792.0 << 4 << QByteArray("792");
    QTest::newRow("half") << 0.5 << 4 << QByteArray("0.5");
    QTest::newRow("negative") << -3.25 << 4 << QByteArray("-3.25");
    QTest::newRow("rounded up") << 2.99996 << 4 << QByteArray("3");
    QTest::newRow("tiny negative is zero") << -0.00004 << 4 << QByteArray("0");
    QTest::newRow("fixed point") << 522.90625 << 6 << QByteArray("522.90625");
    QTest::newRow("leading zeros kept") << 1.05 << 3 << QByteArray("1.05");
    QTest::newRow("large") << 9921.2598425 << 4 << QByteArray("9921.2598");
}

void TestPdfWriter::numbersAreWrittenTheSameEverywhere()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QByteArray, written);
    QByteArray out;
    appendPdfNumber(out, value, decimals);
    QCOMPARE(out, written);
}

void TestPdfWriter::pagesMatchThePrintout_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("underlined");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("one page") << 1 << false << QString() << QString() << false << false;
    // More pages than the writer's threads keep in hand at once: they must come out in order.
    QTest::newRow("forty pages") << 40 << false << QString() << QString() << false << false;
    // Underlined text is left to the painter: the whole file comes from there.
    QTest::newRow("underlined, through the painter") << 3 << true << QString() << QString() << false << false;
    // A line of text whose glyphs are not one to a character, or whose characters are not one
    // UTF-16 unit each: it must read back as it was printed.
    const QString ligatures = QStringLiteral("office fi fl ffi eficaz");
    QTest::newRow("ligatures, Noto Sans") << 2 << false << "Noto Sans" << ligatures << false << false;
    QTest::newRow("ligatures, DejaVu Sans") << 2 << false << "DejaVu Sans" << ligatures << false << false;
    QTest::newRow("accent as a character of its own")
        << 2 << false << "DejaVu Sans" << QStringLiteral("cafe\u0301 Jose\u0301 fim") << false << false;
    QTest::newRow("Arabic") << 2 << false << "DejaVu Sans" << QStringLiteral("مرحبا بالعالم سلام") << false << false;
    QTest::newRow("emoji") << 2 << false << "Symbola" << QStringLiteral("Padaria Pão 😀 💰 fim") << false << false;
    QTest::newRow("maths letters") << 2 << false << "DejaVu Sans" << QStringLiteral("Total 𝐀𝐁 e ∑ fim") << false << false;
    // Noto Sans CJK has CFF outlines.
    QTest::newRow("CJK in CFF outlines") << 2 << false << "Noto Sans CJK SC" << QStringLiteral("中文 报表 fim") << false << false;
    // Droid Sans Fallback has neither bold nor italic: Qt makes them up.
    QTest::newRow("faked bold") << 2 << false << "Droid Sans Fallback" << QStringLiteral("中文粗体 报表") << true << false;
    QTest::newRow("faked italic") << 2 << false << "Droid Sans Fallback" << QStringLiteral("中文斜体 报表") << false << true;
    QTest::newRow("faked bold italic") << 2 << false << "Droid Sans Fallback" << QStringLiteral("中文 报表") << true << true;
}

void TestPdfWriter::pagesMatchThePrintout()
{
    QFETCH(int, pages);
    QFETCH(bool, underlined);
    QFETCH(QString, font);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    if (!font.isEmpty() && QFontInfo(QFont(font)).family() != font)
        QSKIP(qPrintable(font + " is not installed (scripts/deps installs it)"));
    const auto report = variedReport(pages, underlined, Line{font, text, bold, italic});
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("exportado.pdf"));
    QString error;
    QVERIFY2(exportPdf(*report, exported, &error), qPrintable(error));
    const QString printed = printout(*report, dir.filePath(QStringLiteral("impresso.pdf")));
    QVERIFY(!printed.isEmpty());

    const auto exportedWords = wordsOf(exported);
    const auto printedWords = wordsOf(printed);
    QCOMPARE(int(exportedWords.size()), pages);
    QCOMPARE(int(printedWords.size()), pages);
    const QRectF linePt(kLineRect.topLeft() * 72 / 25.4, kLineRect.size() * 72 / 25.4);
    for (int p = 0; p < pages; ++p) {
        // The line in its own face reads as it was printed, word for word; the printout's own
        // reading of it is not the measure, only where its words are.
        auto got = exportedWords[size_t(p)];
        auto want = printedWords[size_t(p)];
        std::vector<Word> gotLine, wantLine;
        const auto inLine = [&](const Word &w) { return linePt.contains(w.box.center()); };
        std::copy_if(got.begin(), got.end(), std::back_inserter(gotLine), inLine);
        std::copy_if(want.begin(), want.end(), std::back_inserter(wantLine), inLine);
        got.erase(std::remove_if(got.begin(), got.end(), inLine), got.end());
        want.erase(std::remove_if(want.begin(), want.end(), inLine), want.end());
        QVERIFY(gotLine.size() >= wantLine.size());
        for (const Word &w : wantLine) {
            const bool there = std::any_of(gotLine.begin(), gotLine.end(), [&](const Word &g) {
                const QRectF &a = g.box, &b = w.box;
                return std::max({std::abs(a.left() - b.left()), std::abs(a.right() - b.right()),
                                 std::abs(a.top() - b.top()), std::abs(a.bottom() - b.bottom())})
                       < 0.05;
            });
            QVERIFY2(there, qPrintable(QStringLiteral("page %1: nothing where the printout has \"%2\"")
                                           .arg(p + 1).arg(w.text)));
        }
        if (!text.isEmpty())
            QCOMPARE(lineText(exported, p, linePt), text);
        const auto pageLabel = std::find_if(got.begin(), got.end(), [](const Word &w) { return w.text == "Página"; });
        QVERIFY(pageLabel != got.end());
        const auto pageNumber = std::find_if(got.begin(), got.end(), [&](const Word &w) {
            return std::abs(w.box.top() - pageLabel->box.top()) < 0.01 && w.box.left() > pageLabel->box.left()
                   && w.box.left() < pageLabel->box.right() + 10;
        });
        QVERIFY(pageNumber != got.end());
        QCOMPARE(pageNumber->text, QString::number(p + 1));
        QCOMPARE(int(got.size()), int(want.size()));
        for (size_t w = 0; w < got.size(); ++w) {
            const QString where = QStringLiteral("page %1, word %2 \"%3\"").arg(p + 1).arg(w).arg(want[w].text);
            QVERIFY2(got[w].text == want[w].text, qPrintable(where + " reads \"" + got[w].text + '"'));
            // Under a twentieth of a point: less than one of the printout's device pixels.
            const QRectF &a = got[w].box, &b = want[w].box;
            const double off = std::max({std::abs(a.left() - b.left()), std::abs(a.right() - b.right()),
                                         std::abs(a.top() - b.top()), std::abs(a.bottom() - b.bottom())});
            QVERIFY2(off < 0.05, qPrintable(where + QStringLiteral(" is %1 pt away").arg(off)));
        }
    }
    for (const int p : {0, pages - 1}) {
        QImage a = pageImage(exported, p);
        QImage b = pageImage(printed, p);
        if (!text.isEmpty()) {
            // The line is compared on its own, finer: at the page's resolution the printout's
            // outlines (Qt writes them anew) fall on pixels a little differently from the
            // face's own. Slivers along some curves remain; a glyph out of place, or a faked
            // bold left regular, differs by thousands of pixels.
            const QImage line = pageImage(exported, p, 1200, kLineRect);
            const int differing = differingPixels(line, pageImage(printed, p, 1200, kLineRect));
            QVERIFY2(differing < line.width() * line.height() / 5000,
                     qPrintable(QStringLiteral("page %1, the line: %2 pixels differ").arg(p + 1).arg(differing)));
            const QRectF blank(kLineRect.topLeft() * 200 / 25.4, kLineRect.size() * 200 / 25.4);
            for (QImage *image : {&a, &b}) {
                QPainter painter(image);
                painter.fillRect(blank, Qt::white);
            }
        }
        const int differing = differingPixels(a, b);
        // Anti-aliasing may round a glyph's edge the other way; a misplaced word or a missing
        // fill or frame differs by thousands of pixels.
        QVERIFY2(differing < a.width() * a.height() / 20000,
                 qPrintable(QStringLiteral("page %1: %2 pixels differ").arg(p + 1).arg(differing)));
    }
    QVERIFY2(qpdfCheck(exported).isEmpty(), qPrintable(qpdfCheck(exported)));
    const auto doc = Poppler::Document::load(exported);
    const QList<Poppler::FontInfo> fonts = doc->fonts();
    QVERIFY(!fonts.isEmpty());
    for (const Poppler::FontInfo &f : fonts)
        QVERIFY2(f.isEmbedded(), qPrintable(f.name() + " is not embedded"));
    QCOMPARE(doc->info(QStringLiteral("Title")), QStringLiteral("Tavarel"));
    QCOMPARE(doc->info(QStringLiteral("Creator")), QStringLiteral("Tavarel"));
    // Only underlined text sends the file through Qt's painter, which signs it as its producer.
    QCOMPARE(doc->info(QStringLiteral("Producer")) == QStringLiteral("Tavarel"), !underlined);
}

void TestPdfWriter::fakedBoldIsBolder()
{
    // Droid Sans Fallback has no bold: Qt strokes its glyphs twice, and so must the export.
    const QString font = QStringLiteral("Droid Sans Fallback");
    if (QFontInfo(QFont(font)).family() != font)
        QSKIP("Droid Sans Fallback is not installed (scripts/deps installs it)");
    QTemporaryDir dir;
    double ink[2] = {0, 0};
    for (const bool bold : {false, true}) {
        const QString path = dir.filePath(bold ? QStringLiteral("negrito.pdf") : QStringLiteral("normal.pdf"));
        QVERIFY(exportPdf(*variedReport(1, false, Line{font, QStringLiteral("中文粗体报表"), bold, false}), path, nullptr));
        const QImage line = pageImage(path, 0, 300, kLineRect);
        for (int y = 0; y < line.height(); ++y)
            for (int x = 0; x < line.width(); ++x)
                ink[bold] += 255 - line.constScanLine(y)[x];
    }
    QVERIFY(ink[0] > 0);
    QVERIFY2(ink[1] > ink[0] * 1.1, qPrintable(QStringLiteral("regular %1, bold %2").arg(ink[0]).arg(ink[1])));
}

void TestPdfWriter::aReportWithoutPagesIsOneBlankPage()
{
    PreparedReport report;
    report.name = QStringLiteral("vazio");
    report.page.width = 210; // A5, landscape
    report.page.height = 148;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vazio.pdf"));
    QString error;
    QVERIFY2(exportPdf(report, path, &error), qPrintable(error));
    const auto doc = Poppler::Document::load(path);
    QVERIFY(doc && !doc->isLocked());
    QCOMPARE(doc->numPages(), 1);
    const QSizeF size = doc->page(0)->pageSizeF();
    QVERIFY2(std::abs(size.width() - 210 * 72 / 25.4) < 1 && std::abs(size.height() - 148 * 72 / 25.4) < 1,
             qPrintable(QStringLiteral("%1 x %2 pt").arg(size.width()).arg(size.height())));
    QVERIFY(doc->page(0)->text(QRectF()).trimmed().isEmpty());
    QVERIFY2(qpdfCheck(path).isEmpty(), qPrintable(qpdfCheck(path)));
}

void TestPdfWriter::aFailedWriteIsReported()
{
    const auto report = variedReport(3);
    for (const qint64 room : {qint64(0), qint64(100), qint64(20000)}) {
        FillingDevice full(room);
        QCOMPARE(writeReportPdf(*report, full), PdfWriteResult::Failed);
    }
    QBuffer enough;
    enough.open(QIODevice::WriteOnly);
    QCOMPARE(writeReportPdf(*report, enough), PdfWriteResult::Written);
    QVERIFY(enough.data().startsWith("%PDF-1.6"));
    QVERIFY(enough.data().trimmed().endsWith("%%EOF"));
}

void TestPdfWriter::sameReportSameFile()
{
    // Pages are laid out on several threads, in whatever order they finish: the file must not
    // depend on it (only the creation time may change).
    const auto report = variedReport(40);
    QByteArray files[2];
    for (QByteArray &file : files) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QCOMPARE(writeReportPdf(*report, buffer), PdfWriteResult::Written);
        file = buffer.data();
        const qsizetype at = file.indexOf("/CreationDate (D:");
        QVERIFY(at > 0);
        file.remove(at, file.indexOf(')', at) - at);
    }
    QVERIFY(files[0] == files[1]);
}

QTEST_MAIN(TestPdfWriter)
#include "tst_pdfwriter.moc"
