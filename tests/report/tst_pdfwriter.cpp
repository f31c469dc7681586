// The exported PDF is written by our own writer: read back with poppler, every page must
// carry the same words at the same places as the printout (drawn through Qt's painter), and
// look the same. Also its numbers, and what happens when it cannot draw a report or write.
#include "report/export.h"
#include "report/pdfdocument.h"
#include "report/pdfwriter.h"
#include "report/prepared.h"

#include <QBuffer>
#include <QPrinter>
#include <QtTest>
#include <deque>
#include <poppler-qt6.h>

using namespace report;

namespace {

// A report whose pages hold every alignment, wrapped and not, texts that fit and texts that
// do not (clipped, or wrapped onto several lines), blanks at the ends, a line break, accents,
// a sign from another face, colours, fills and frames; each page is told apart by its number.
std::shared_ptr<PreparedReport> variedReport(int pageCount, bool underlined = false)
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

QImage pageImage(const QString &path, int page)
{
    const auto doc = Poppler::Document::load(path);
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    return doc->page(page)->renderToImage(200, 200).convertToFormat(QImage::Format_Grayscale8);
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
    QTest::newRow("one page") << 1 << false;
    // More pages than the writer's threads keep in hand at once: they must come out in order.
    QTest::newRow("forty pages") << 40 << false;
    // Underlined text is left to the painter: the whole file comes from there.
    QTest::newRow("underlined, through the painter") << 3 << true;
}

void TestPdfWriter::pagesMatchThePrintout()
{
    QFETCH(int, pages);
    QFETCH(bool, underlined);
    const auto report = variedReport(pages, underlined);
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
    for (int p = 0; p < pages; ++p) {
        const auto &got = exportedWords[size_t(p)];
        const auto &want = printedWords[size_t(p)];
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
        const QImage a = pageImage(exported, p);
        const int differing = differingPixels(a, pageImage(printed, p));
        // Anti-aliasing may round a glyph's edge the other way; a misplaced word or a missing
        // fill or frame differs by thousands of pixels.
        QVERIFY2(differing < a.width() * a.height() / 20000,
                 qPrintable(QStringLiteral("page %1: %2 pixels differ").arg(p + 1).arg(differing)));
    }
    const auto doc = Poppler::Document::load(exported);
    QCOMPARE(doc->info(QStringLiteral("Title")), QStringLiteral("Tavarel"));
    QCOMPARE(doc->info(QStringLiteral("Creator")), QStringLiteral("Tavarel"));
    // Only underlined text sends the file through Qt's painter, which signs it as its producer.
    QCOMPARE(doc->info(QStringLiteral("Producer")) == QStringLiteral("Tavarel"), !underlined);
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
