#pragma once
// A prepared report: pages of positioned, finished items. The preview, the printout and
// every export draw from this and never go back to the data.
#include "report/model.h"

#include <QDateTime>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <vector>

namespace report {

struct PreparedItem {
    QString memoName;
    QString bandName;
    QRectF rect;        // mm from the page's top-left corner
    QString text;       // as printed
    // The number or date the text shows, when the memo prints one value (a field, a sum, a
    // money or date parameter); spreadsheets keep it as a typed cell.
    QVariant value;
    QString displayFormat; // the format that made `text` from `value`
    Style style;
};

struct PreparedPage {
    std::vector<PreparedItem> items; // in print order
};

struct PreparedReport {
    QString name;
    QString documentName;
    PageSetup page;
    QDateTime preparedAt;
    std::vector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    QSizeF pageSizeMm() const { return QSizeF(page.width, page.height); }
};

} // namespace report
