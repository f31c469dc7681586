#include "report/pdfwriter.h"

#include "report/export.h"
#include "report/fonts.h"
#include "report/pdfdocument.h"
#include "report/pdffonts.h"
#include "report/render.h"
#include "report/textplacement.h"

#include <QDateTime>
#include <QImage>
#include <QIODevice>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace report {

namespace {

// Pages are drawn in device pixels at the resolution text is measured at, as the printout is:
// fonts are sized for it, so glyph positions come out the same.
constexpr double kPxPerMm = kMeasureDpi / 25.4;

QByteArray creationDate(const QDateTime &when)
{
    const int offset = when.offsetFromUtc() / 60;
    QByteArray out = when.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    out += offset < 0 ? '-' : '+';
    out += QByteArray::number(std::abs(offset) / 60).rightJustified(2, '0') + '\''
           + QByteArray::number(std::abs(offset) % 60).rightJustified(2, '0') + '\'';
    return "(D:" + out + ')';
}

// Writes the content of pages, one after another, on one thread.
class PageWriter {
public:
    explicit PageWriter(PdfFonts &fonts) : m_fonts(fonts) {}

    QByteArray content(const PreparedPage &page, double pageHeightPt);

private:
    TextPlacer &placerFor(const Style &s);
    void setFill(const QColor &c);
    void setStroke(double width);
    void appendRect(const QRectF &r);
    void appendNumber(double v) { appendPdfNumber(m_out, v, 4); m_out += ' '; }
    void appendText(const PlacedGlyphs &glyphs, const QPointF &at);

    PdfFonts &m_fonts;
    PerFont<TextPlacer> m_placers;
    QByteArray m_out;
    QColor m_fill;
    double m_strokeWidth = -1;
};

TextPlacer &PageWriter::placerFor(const Style &s)
{
    return m_placers.of(s, [&] {
        return TextPlacer(QFont(reportFont(s, kPxPerMm, &measureDevice()), &measureDevice()),
                          [this](const QGlyphRun &run, const TextPlacer::TextsOf &texts) { return m_fonts.place(run, texts); });
    });
}

void PageWriter::setFill(const QColor &c)
{
    if (c == m_fill)
        return;
    m_fill = c;
    appendNumber(c.redF());
    appendNumber(c.greenF());
    appendNumber(c.blueF());
    m_out += "rg\n";
}

void PageWriter::setStroke(double width)
{
    if (width == m_strokeWidth)
        return;
    m_strokeWidth = width;
    appendNumber(width);
    m_out += "w\n";
}

void PageWriter::appendText(const PlacedGlyphs &glyphs, const QPointF &at)
{
    m_out += "BT /" + glyphs.font + ' ';
    appendPdfNumber(m_out, glyphs.size, 4);
    // y down, as the page is; a slanted face leans its glyphs right as they go up.
    m_out += glyphs.slanted ? " Tf 1 0 " + QByteArray::number(kFakedSlant) + " -1 " : QByteArray(" Tf 1 0 0 -1 ");
    appendPdfNumber(m_out, at.x(), 6);
    m_out += ' ';
    appendPdfNumber(m_out, at.y(), 6);
    m_out += " Tm " + glyphs.shown + " ET\n";
}

void PageWriter::appendRect(const QRectF &r)
{
    appendNumber(r.x());
    appendNumber(r.y());
    appendNumber(r.width());
    appendNumber(r.height());
    m_out += "re";
}

QByteArray PageWriter::content(const PreparedPage &page, double pageHeightPt)
{
    m_out.clear();
    m_fill = QColor();
    m_strokeWidth = -1;
    // Device pixels, y down, as the painter draws; frames are black with square ends.
    constexpr double kPointsPerPx = 72.0 / kMeasureDpi;
    appendNumber(kPointsPerPx);
    m_out += "0 0 ";
    appendNumber(-kPointsPerPx);
    m_out += "0 ";
    appendPdfNumber(m_out, pageHeightPt, 4);
    m_out += " cm\n0 0 0 RG 2 J\n";
    for (const PreparedItem &item : page.items) {
        const QRectF box = itemRectPx(item, kPxPerMm);
        const Style &s = item.style();
        if (s.fill.isValid()) {
            setFill(s.fill);
            appendRect(box);
            m_out += " f\n";
        }
        if (!item.text.isEmpty()) {
            const QRectF inner = box.adjusted(kPaddingX * kPxPerMm, kPaddingY * kPxPerMm,
                                              -kPaddingX * kPxPerMm, -kPaddingY * kPxPerMm);
            const TextPlacer::Placement &placement = placerFor(s).place(inner, textFlags(s), item.text);
            if (!placement.lines.empty()) {
                if (placement.clip) {
                    m_out += "q ";
                    appendRect(inner);
                    m_out += " W n\n";
                }
                setFill(s.fontColor);
                for (const TextPlacer::Line &line : placement.lines)
                    for (const PlacedGlyphs &glyphs : *line.glyphs) {
                        appendText(glyphs, line.origin + glyphs.start);
                        if (glyphs.boldOffset != 0) {
                            // Qt's bold for a face without one: the glyphs again, a little to
                            // the left, marked as no text of their own.
                            m_out += "/Span <</ActualText ()>> BDC ";
                            appendText(glyphs, line.origin + glyphs.start - QPointF(glyphs.boldOffset, 0));
                            m_out += "EMC\n";
                        }
                    }
                if (placement.clip) {
                    m_out += "Q\n";
                    m_fill = QColor(); // the saved state comes back
                    m_strokeWidth = -1;
                }
            }
        }
        if (s.frame != FrameNone) {
            setStroke(std::max(1.0, s.frameWidthMm() * kPxPerMm));
            const auto line = [this](const QPointF &a, const QPointF &b) {
                appendNumber(a.x());
                appendNumber(a.y());
                m_out += "m ";
                appendNumber(b.x());
                appendNumber(b.y());
                m_out += "l S\n";
            };
            if (s.frame & FrameLeft)
                line(box.topLeft(), box.bottomLeft());
            if (s.frame & FrameTop)
                line(box.topLeft(), box.topRight());
            if (s.frame & FrameRight)
                line(box.topRight(), box.bottomRight());
            if (s.frame & FrameBottom)
                line(box.bottomLeft(), box.bottomRight());
        }
    }
    return m_out;
}

// Pages are laid out, written and squeezed on every core at once; the file takes them in order.
// A thread keeps its fonts and layouts for all the pages it writes.
class PagePipeline {
public:
    PagePipeline(const PreparedReport &report, double pageHeightPt)
        : m_report(report), m_pageHeight(pageHeightPt)
    {
        const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);
        m_window = threads * kRun * 2;
        m_ready.resize(size_t(m_window));
        m_readyPage.assign(size_t(m_window), -1);
        m_fonts.resize(size_t(threads));
        for (int t = 0; t < threads; ++t)
            m_threads.emplace_back([this, t, threads] { work(t, threads); });
    }
    ~PagePipeline() { finish(); }

    // Stops the threads (at once, when pages are left) and waits for them.
    void finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread &t : m_threads)
            t.join();
        m_threads.clear();
    }
    // The fonts all the pages used; once the threads are finished.
    PdfFonts fonts() const
    {
        PdfFonts all;
        for (const PdfFonts &f : m_fonts)
            all.merge(f);
        return all;
    }

    bool unembeddable()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_unembeddable;
    }

    // The squeezed content of page `index`, once it is ready; pages are taken in order. Null
    // once a page has shown a face this writer cannot embed.
    QByteArray take(int index)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const size_t slot = size_t(index % m_window);
        m_changed.wait(lock, [&] { return m_readyPage[slot] == index || m_unembeddable; });
        if (m_unembeddable)
            return QByteArray();
        QByteArray packed = std::move(m_ready[slot]);
        m_readyPage[slot] = -1;
        m_taken = index + 1;
        lock.unlock();
        m_changed.notify_all();
        return packed;
    }

private:
    // Runs of consecutive pages go to one thread: they repeat each other's dates and names.
    static constexpr int kRun = 4;

    // Thread `thread` of `threads` writes runs thread, thread + threads, ... in page order.
    void work(int thread, int threads)
    {
        PdfFonts &fonts = m_fonts[size_t(thread)];
        {
            PageWriter writer(fonts);
            const int pages = m_report.pageCount();
            for (int run = thread * kRun; run < pages && !stopping(run); run += threads * kRun)
                for (int p = run; p < std::min(pages, run + kRun) && !stopping(p); ++p) {
                    QByteArray packed =
                        PdfDocument::deflated(writer.content(m_report.pages[size_t(p)], m_pageHeight));
                    {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        m_ready[size_t(p % m_window)] = std::move(packed);
                        m_readyPage[size_t(p % m_window)] = p;
                        if (!fonts.embeddable())
                            m_unembeddable = m_stop = true; // no use writing on
                    }
                    m_changed.notify_all();
                }
        }
        fonts.releaseFonts();
    }

    // Waits until page `p` is within the window ahead of the file; true when told to stop.
    bool stopping(int p)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stop || p < m_taken + m_window; });
        return m_stop;
    }

    const PreparedReport &m_report;
    std::vector<PdfFonts> m_fonts; // one for each thread
    const double m_pageHeight;
    int m_window = 1;
    std::vector<QByteArray> m_ready;
    std::vector<int> m_readyPage;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_taken = 0;
    bool m_stop = false;
    bool m_unembeddable = false;
    std::vector<std::thread> m_threads;
};

bool drawsEverything(const PreparedReport &report)
{
    for (const auto &look : report.looks)
        if (look->style.underline)
            return false;
    return true;
}

} // namespace

PdfWriteResult writeReportPdf(const PreparedReport &report, QIODevice &out)
{
    if (!drawsEverything(report))
        return PdfWriteResult::NeedsPainter;
    const QRect pagePt = pageLayoutOf(report).fullRectPoints();
    PdfDocument document(out);
    const int catalog = document.newObject();
    const int pageTree = document.newObject();
    const int resources = document.newObject();
    const int info = document.newObject();
    QByteArray kids;
    const QByteArray pageDict = "<</Type /Page /Parent " + QByteArray::number(pageTree)
                                + " 0 R /MediaBox [0 0 " + QByteArray::number(pagePt.width()) + ' '
                                + QByteArray::number(pagePt.height()) + "] /Resources "
                                + QByteArray::number(resources) + " 0 R /Contents ";
    PagePipeline pages(report, pagePt.height());
    // A report without a page still makes a document: one blank page of its size.
    const int pageCount = std::max(1, report.pageCount());
    for (int p = 0; p < pageCount; ++p) {
        const QByteArray packed = p < report.pageCount() ? pages.take(p) : PdfDocument::deflated(QByteArray());
        if (packed.isNull() && pages.unembeddable())
            return PdfWriteResult::NeedsPainter; // a face it cannot embed: decided at that page
        const int contents = document.newObject();
        document.writeDeflatedStream(contents, QByteArray(), packed);
        const int pageObject = document.newObject();
        document.writeObject(pageObject, pageDict + QByteArray::number(contents) + " 0 R>>");
        kids += QByteArray::number(pageObject) + " 0 R ";
    }
    pages.finish();
    PdfFonts fonts = pages.fonts();
    const QByteArray fontResources = fonts.write(document);
    if (!fonts.embeddable())
        return PdfWriteResult::NeedsPainter;
    document.writeObject(resources, "<</Font <<" + fontResources + ">> /ProcSet [/PDF /Text]>>");
    document.writeObject(pageTree, "<</Type /Pages /Kids [" + kids + "] /Count "
                                       + QByteArray::number(pageCount) + ">>");
    document.writeObject(catalog, "<</Type /Catalog /Pages " + QByteArray::number(pageTree) + " 0 R>>");
    const QByteArray name = pdfTextString(QStringLiteral("Tavarel"));
    document.writeObject(info, "<</Title " + name + " /Creator " + name + " /Producer " + name
                                   + " /CreationDate " + creationDate(QDateTime::currentDateTime())
                                   + ">>");
    return document.finish(catalog, info) ? PdfWriteResult::Written : PdfWriteResult::Failed;
}

} // namespace report
