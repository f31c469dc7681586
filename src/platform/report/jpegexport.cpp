/*
 * Turns a prepared report into images, one JPEG per page, and sends each export format to its
 * writer. renderPageImage paints one page onto a white image sized from the page's millimetres at
 * the chosen dpi. jpegPageFiles names one file per page. exportJpeg writes every page to an
 * AtomicFile temporary and commits them only once all are written.
 */
#include "report/atomicfile.h"
#include "report/export.h"
#include "report/render.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace report {

QImage renderPageImage(const PreparedReport &report, int pageIndex, int dpi)
{
    // Millimetres / 25.4 give inches, times dpi give pixels: a 215.9 mm wide page at 150 dpi is
    // 8.5 in, so 1275 px.
    const QSize size(qRound(report.page.width / 25.4 * dpi), qRound(report.page.height / 25.4 * dpi));
    QImage image(size, QImage::Format_RGB32);
    // The same resolution in dots per metre (150 dpi gives 5906), stored so the image carries it.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(painter, report.pages.at(size_t(pageIndex)), dpi / 25.4);
    return image;
}

// The first page keeps `path`, and later pages get "_N" before the suffix: "out/rel.jpg" with 3
// pages gives out/rel.jpg, out/rel_2.jpg and out/rel_3.jpg. With no suffix, the second page is
// "out/rel_2".
QStringList jpegPageFiles(const QString &path, int pageCount)
{
    QStringList files;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = path.left(path.size() - suffix.size());
    for (int i = 0; i < pageCount; ++i)
        files << (i == 0 ? path : QStringLiteral("%1_%2%3").arg(stem).arg(i + 1).arg(suffix));
    return files;
}

bool exportJpeg(const PreparedReport &report, const QString &path, int dpi, QString *error)
{
    // A zero or negative dpi means the default resolution.
    if (dpi <= 0)
        dpi = kDefaultJpegDpi;
    const QStringList files = jpegPageFiles(path, report.pageCount());
    // Every page is written before any is renamed: a failure leaves none of them.
    std::vector<AtomicFile> outs;
    outs.reserve(size_t(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        outs.emplace_back(files.at(i));
        if (!outs.back().create(error))
            return false;
        QImageWriter writer(outs.back().tempPath(), "jpeg");
        writer.setQuality(90);
        if (!writer.write(renderPageImage(report, i, dpi))) {
            if (error)
                *error = writer.errorString();
            return false;
        }
    }
    for (AtomicFile &out : outs)
        if (!out.commit(error))
            return false;
    return true;
}

bool exportReport(const PreparedReport &report, ExportFormat format, const QString &path,
                  QString *error, int jpegDpi)
{
    switch (format) {
    case ExportFormat::Pdf:
        return exportPdf(report, path, error);
    case ExportFormat::Docx:
        return exportDocx(report, path, error);
    case ExportFormat::Xlsx:
        return exportXlsx(report, path, error);
    case ExportFormat::Jpeg:
        return exportJpeg(report, path, jpegDpi, error);
    }
    // Reached only by a value outside the enum's named formats.
    return false;
}

} // namespace report
