/*
 * Sends a prepared report to a QPrinter. configurePrinter sets the paper from the report before
 * the print dialog; printReport, after it, turns the chosen range into page numbers and draws each
 * page through one PageRenderer at the printer's resolution.
 */
#include "report/export.h"
#include "report/render.h"

#include <QPainter>
#include <QPrinter>

namespace report {

void configurePrinter(QPrinter &printer, const PreparedReport &report)
{
    // Items carry the report's own margins, so the painter starts at the paper's corner.
    printer.setFullPage(true);
    const QPageLayout layout = pageLayoutOf(report);
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setDocName(report.documentName);
}

bool printReport(const PreparedReport &report, QPrinter &printer, int currentPage)
{
    const int count = report.pageCount();
    int from = 1;
    int to = count;
    // A 0 bound means open. A range end past the last page is cut to the count, a start past it
    // leaves from > to, and Selection prints all pages; e.g. with 5 pages, 3 to 9 prints 3 to 5.
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        if (printer.fromPage() > 0)
            from = printer.fromPage();
        if (printer.toPage() > 0)
            to = std::min(count, printer.toPage());
        break;
    case QPrinter::CurrentPage:
        from = to = std::clamp(currentPage, 1, std::max(1, count));
        break;
    case QPrinter::AllPages:
    case QPrinter::Selection:
        break;
    }
    // An empty range counts as success, and no painter is begun on the printer.
    if (from > to || count == 0)
        return true; // nothing in the range
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Device pixels per millimetre, e.g. 1200 dpi gives about 47.2.
    PageRenderer renderer(painter, printer.resolution() / 25.4);
    for (int page = from; page <= to; ++page) {
        // Each page after the first starts a new sheet; if that fails, the painter is ended and
        // false returned.
        if (page > from && !printer.newPage()) {
            painter.end();
            return false;
        }
        renderer.render(report.pages[size_t(page - 1)]);
    }
    // The result of end() is the overall result.
    return painter.end();
}

} // namespace report
