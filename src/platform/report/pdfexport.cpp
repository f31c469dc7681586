/*
 * Saves a prepared report as a PDF through a temporary file, which is committed only after the
 * whole document is written. Our own writer is tried first. When it answers that a painter is
 * needed, the file is emptied and Qt's PDF engine paints the pages with the same renderer as the
 * printout. pageLayoutOf gives that engine the sheet size and orientation.
 */
#include "report/atomicfile.h"
#include "report/export.h"
#include "report/fonts.h"
#include "report/pdfwriter.h"
#include "report/render.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

namespace report {

QPageLayout pageLayoutOf(const PreparedReport &report)
{
    const PageSetup &p = report.page;
    // Sizes are compared in portrait form so that a landscape letter sheet is still recognised.
    // Within 0.05 mm it is Letter; otherwise it is an exact custom size that Qt does not snap to a
    // nearby standard one.
    const QSizeF portrait(std::min(p.width, p.height), std::max(p.width, p.height));
    const bool letter = qAbs(portrait.width() - PageSetup::kLetterWidth) < 0.05
                        && qAbs(portrait.height() - PageSetup::kLetterHeight) < 0.05;
    const QPageSize size = letter ? QPageSize(QPageSize::Letter)
                                  : QPageSize(portrait, QPageSize::Millimeter, QString(),
                                              QPageSize::ExactMatch);
    // Zero margins put the painting origin at the sheet's corner, so item positions count from
    // there.
    return QPageLayout(size, p.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

namespace {

// Through Qt's PDF engine, the way the printout is drawn: for what our own writer leaves to it.
bool paintPdf(const PreparedReport &report, QFile &file, QString *error)
{
    QPdfWriter writer(&file);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setTitle(QStringLiteral("Tavarel"));
    writer.setCreator(QStringLiteral("Tavarel"));
    writer.setResolution(kMeasureDpi);
    writer.setPageLayout(pageLayoutOf(report));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("Não foi possível criar o PDF.");
        return false;
    }
    // Device units are kMeasureDpi per inch, so this is the pixels per millimetre that the
    // renderer scales by.
    PageRenderer renderer(painter, kMeasureDpi / 25.4);
    for (int i = 0; i < report.pageCount(); ++i) {
        // A new page is started only between pages, because the writer already holds a first one.
        if (i > 0)
            writer.newPage();
        renderer.render(report.pages[size_t(i)]);
    }
    painter.end();
    return true;
}

} // namespace

bool exportPdf(const PreparedReport &report, const QString &path, QString *error)
{
    AtomicFile out(path);
    if (!out.create(error))
        return false;
    {
        QFile file(out.tempPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (error)
                *error = file.errorString();
            return false;
        }
        const PdfWriteResult written = writeReportPdf(report, file);
        if (written == PdfWriteResult::NeedsPainter) {
            // Whatever our own writer left in the file is cut away before Qt writes from the
            // start.
            if (!file.resize(0) || !file.seek(0)) {
                if (error)
                    *error = file.errorString();
                return false;
            }
            if (!paintPdf(report, file, error))
                return false;
        }
        // Closed before the check so that buffered data is flushed and any write error shows in
        // error(). The inner scope also releases the file before commit.
        file.close();
        if (written == PdfWriteResult::Failed || file.error() != QFileDevice::NoError) {
            if (error)
                *error = file.errorString();
            return false;
        }
    }
    return out.commit(error);
}

} // namespace report
