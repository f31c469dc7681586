#pragma once
// A prepared report: pages of positioned, finished items. The preview, the printout and
// every export draw from this and never go back to the data.
#include "report/model.h"

#include <QDateTime>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

// What the items one memo prints have in common: kept once and shared by all of them, so
// that a long report holds its thousands of items small.
struct ItemLook {
    QString memoName;
    QString bandName;
    QString displayFormat; // the format that made the item's text from its value
    Style style;
};

// A number or date kept in 16 bytes rather than a QVariant's 32: a long report holds millions
// of items. It gives back the QVariant it was given (same type), for the kinds items keep.
class ItemValue {
public:
    ItemValue() = default;
    explicit ItemValue(const QVariant &v);
    QVariant toVariant() const;

private:
    union {
        qint64 m_int = 0;
        quint64 m_uint;
        double m_double;
        float m_float;
    };
    int m_type = 0; // QMetaType id; 0 for none
};

struct PreparedItem {
    const ItemLook *look = nullptr; // owned by the report (PreparedReport::looks)
    QRectF rect;        // mm from the page's top-left corner
    QString text;       // as printed

    // The number or date the text shows, when the memo prints one value (a field, a sum, a
    // money or date parameter); spreadsheets keep it as a typed cell.
    QVariant value() const { return m_value.toVariant(); }
    void setValue(const QVariant &v) { m_value = ItemValue(v); }

    const QString &memoName() const { return look->memoName; }
    const QString &bandName() const { return look->bandName; }
    const QString &displayFormat() const { return look->displayFormat; }
    const Style &style() const { return look->style; }

private:
    ItemValue m_value;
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
    std::vector<std::shared_ptr<const ItemLook>> looks; // what the items' looks point at

    int pageCount() const { return int(pages.size()); }
    QSizeF pageSizeMm() const { return QSizeF(page.width, page.height); }
};

} // namespace report
