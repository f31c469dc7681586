#pragma once
// Writes a prepared report as a PDF of its own making: pages drawn exactly as the printout
// draws them (the same glyphs at the same places, fills and frames), with the fonts embedded
// as subsets, written far faster than through a painter. A report without a page is one blank
// page of its size.
#include "report/prepared.h"

class QIODevice;

namespace report {

enum class PdfWriteResult {
    Written,
    Failed,      // the device refused a write
    NeedsPainter // the report uses what this writer does not draw (underlined text, known
                 // before any page; a face with neither TrueType nor CFF outlines, known at
                 // the first page that shows it): nothing usable was written
};

PdfWriteResult writeReportPdf(const PreparedReport &report, QIODevice &out);

} // namespace report
