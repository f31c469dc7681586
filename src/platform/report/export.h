#pragma once
// Writing a prepared report out: PDF, DOCX, XLSX and JPEG files laid out as the report is,
// and the printout. Every export writes under a temporary name and renames when complete;
// on failure it returns false, leaves nothing under the chosen name and, when `error` is
// given, says why in a sentence for the user.
#include "report/prepared.h"

#include <QPageLayout>
#include <QStringList>
#include <cmath>

class QPrinter;

namespace report {

enum class ExportFormat { Pdf, Docx, Xlsx, Jpeg };

constexpr int kDefaultJpegDpi = 150;

// A position on the page in tenths of a millimetre: the DOCX and XLSX exports line items
// up by their edges, and edges that differ only by rounding noise share a line or a cell.
inline int positionKey(double mm) { return int(std::lround(mm * 10)); }

bool exportPdf(const PreparedReport &report, const QString &path, QString *error = nullptr);
bool exportDocx(const PreparedReport &report, const QString &path, QString *error = nullptr);
bool exportXlsx(const PreparedReport &report, const QString &path, QString *error = nullptr);
// One image per page: the first page under `path`, the next ones with "_2", "_3", ...
// before the suffix (report.jpg, report_2.jpg, ...).
bool exportJpeg(const PreparedReport &report, const QString &path, int dpi = kDefaultJpegDpi,
                QString *error = nullptr);
QStringList jpegPageFiles(const QString &path, int pageCount);

bool exportReport(const PreparedReport &report, ExportFormat format, const QString &path,
                  QString *error = nullptr, int jpegDpi = kDefaultJpegDpi);

// The report's paper, oriented, without margins (the items carry the margins).
QPageLayout pageLayoutOf(const PreparedReport &report);
QImage renderPageImage(const PreparedReport &report, int pageIndex, int dpi);

// Sets the printer's paper to the report's and prints the range the printer asks for
// (all pages, a page range, or `currentPage` for the current page). False when the printer
// cannot be opened.
void configurePrinter(QPrinter &printer, const PreparedReport &report);
bool printReport(const PreparedReport &report, QPrinter &printer, int currentPage = 1);

} // namespace report
