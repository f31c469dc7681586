// XLSX: the items on a cell grid: one column per distinct left edge across the report, one
// row per distinct top edge on each page, pages one under another. Numbers and dates stay
// typed cells with their display format, so totals can be summed in the spreadsheet.
#include "report/atomicfile.h"
#include "report/export.h"
#include "report/fonts.h"
#include "report/format.h"

#include <QFile>
#include <QHash>
#include <clocale>
#include <locale.h>
#include <map>
#include <set>
#include <xlsxwriter.h>

namespace report {

namespace {

int key(double mm)
{
    return qRound(mm * 10); // tenths of a millimetre absorb rounding noise
}

// Height of one line of the memo's text, padding included.
double lineHeightMm(const Style &style)
{
    return textHeightMm(style, QStringLiteral("Ág"), 1000);
}

uint32_t rgb(const QColor &c)
{
    return uint32_t(c.rgb() & 0xFFFFFF);
}

// The writer formats numbers with the C library, which follows the user's numeric locale
// once the application object exists: under pt_BR it would write "1234,56" into the sheet,
// which no spreadsheet reads. The numeric locale is "C" on this thread while a file is built.
class CNumericLocale {
public:
    CNumericLocale() : m_c(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE)))
    {
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~CNumericLocale()
    {
        if (!m_c)
            return;
        uselocale(m_previous);
        freelocale(m_c);
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t m_c;
    locale_t m_previous = nullptr;
};

class XlsxWriter {
public:
    XlsxWriter(const PreparedReport &report, lxw_workbook *wb, lxw_worksheet *ws)
        : m_report(report), m_wb(wb), m_ws(ws) {}
    void write();

private:
    lxw_format *formatFor(const PreparedItem &item, const QString &numFormat);
    void buildGrid();
    void writeItem(const PreparedItem &item, int row);

    const PreparedReport &m_report;
    lxw_workbook *m_wb;
    lxw_worksheet *m_ws;
    std::vector<int> m_columns;               // left edges, in tenths of mm
    std::vector<std::map<int, int>> m_rowOf;  // per page: top edge -> row
    std::set<std::pair<int, int>> m_used;
    std::vector<lxw_row_t> m_breaks; // zero-terminated, as the library wants
    QHash<QString, lxw_format *> m_formats;
};

lxw_format *XlsxWriter::formatFor(const PreparedItem &item, const QString &numFormat)
{
    const Style &s = item.style();
    const bool multiLine = item.text.contains(QLatin1Char('\n'))
                           || (s.wordWrap && item.rect.height() > s.fontSize * 25.4 / 72 * 1.6 + 2 * kPaddingY);
    const QString id = QStringList{s.fontName, QString::number(s.fontSize), QString::number(s.bold),
                                   QString::number(s.italic), QString::number(s.underline),
                                   s.fontColor.name(), s.fill.isValid() ? s.fill.name() : QString(),
                                   QString::number(int(s.hAlign)), QString::number(int(s.vAlign)),
                                   QString::number(s.frame), QString::number(s.thickFrame),
                                   QString::number(multiLine), numFormat}
                           .join(QLatin1Char('|'));
    if (lxw_format *f = m_formats.value(id))
        return f;
    lxw_format *f = workbook_add_format(m_wb);
    format_set_font_name(f, s.fontName.toUtf8().constData());
    format_set_font_size(f, s.fontSize);
    if (s.bold)
        format_set_bold(f);
    if (s.italic)
        format_set_italic(f);
    if (s.underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    format_set_font_color(f, rgb(s.fontColor));
    if (s.fill.isValid()) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, rgb(s.fill));
    }
    format_set_align(f, s.hAlign == HAlign::Center ? LXW_ALIGN_CENTER
                        : s.hAlign == HAlign::Right ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
    format_set_align(f, s.vAlign == VAlign::Center ? LXW_ALIGN_VERTICAL_CENTER
                        : s.vAlign == VAlign::Bottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                     : LXW_ALIGN_VERTICAL_TOP);
    const uint8_t border = s.thickFrame ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
    if (s.frame & FrameLeft)
        format_set_left(f, border);
    if (s.frame & FrameTop)
        format_set_top(f, border);
    if (s.frame & FrameRight)
        format_set_right(f, border);
    if (s.frame & FrameBottom)
        format_set_bottom(f, border);
    if (multiLine)
        format_set_text_wrap(f);
    if (!numFormat.isEmpty())
        format_set_num_format(f, numFormat.toUtf8().constData());
    m_formats.insert(id, f);
    return f;
}

void XlsxWriter::buildGrid()
{
    std::set<int> lefts;
    std::map<int, double> widestAt; // left edge -> widest item starting there
    for (const PreparedPage &page : m_report.pages)
        for (const PreparedItem &item : page.items) {
            lefts.insert(key(item.rect.left()));
            double &w = widestAt[key(item.rect.left())];
            w = std::max(w, item.rect.width());
        }
    m_columns.assign(lefts.begin(), lefts.end());
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const double mm = c + 1 < m_columns.size() ? (m_columns[c + 1] - m_columns[c]) / 10.0
                                                   : widestAt[m_columns[c]];
        // Column widths count characters of the default font, about 7 px at 96 dpi plus 5.
        const double chars = std::max(0.3, (mm * 96.0 / 25.4 - 5) / 7.0);
        worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), chars, nullptr);
    }

    int row = 0;
    std::vector<lxw_row_t> breaks;
    for (const PreparedPage &page : m_report.pages) {
        std::map<int, double> tallestAt;
        std::map<int, double> lineAt; // the tallest single line of text starting at a top edge
        for (const PreparedItem &item : page.items) {
            double &h = tallestAt[key(item.rect.top())];
            h = std::max(h, item.rect.height());
            if (!item.text.isEmpty()) {
                double &line = lineAt[key(item.rect.top())];
                line = std::max(line, std::min(item.rect.height(), lineHeightMm(item.style())));
            }
        }
        if (row > 0)
            breaks.push_back(lxw_row_t(row));
        std::map<int, int> rows;
        for (auto it = tallestAt.begin(); it != tallestAt.end(); ++it) {
            const auto next = std::next(it);
            // Rows follow the report's vertical positions, but never so short that a text
            // starting in them is cut where the preview shows it whole.
            const double mm = std::max(next != tallestAt.end() ? (next->first - it->first) / 10.0 : it->second,
                                       lineAt[it->first]);
            worksheet_set_row(m_ws, lxw_row_t(row), std::max(1.0, mm * 72.0 / 25.4), nullptr);
            rows[it->first] = row++;
        }
        m_rowOf.push_back(rows);
    }
    m_breaks = breaks;
    m_breaks.push_back(0);
}

void XlsxWriter::writeItem(const PreparedItem &item, int row)
{
    const auto col0 = std::lower_bound(m_columns.begin(), m_columns.end(), key(item.rect.left()));
    const int first = int(col0 - m_columns.begin());
    if (m_used.count({row, first}))
        return; // another item already starts here
    int last = first;
    const int right = key(item.rect.right());
    while (last + 1 < int(m_columns.size()) && m_columns[size_t(last + 1)] < right
           && !m_used.count({row, last + 1}))
        ++last;
    for (int c = first; c <= last; ++c)
        m_used.insert({row, c});

    const QVariant v = item.value();
    const QString numFormat = spreadsheetFormat(v, item.displayFormat());
    lxw_format *f = formatFor(item, numFormat);
    if (last > first)
        worksheet_merge_range(m_ws, lxw_row_t(row), lxw_col_t(first), lxw_row_t(row),
                              lxw_col_t(last), "", f);
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(first);
    if (isNumberValue(v)) {
        worksheet_write_number(m_ws, r, c, v.toDouble(), f);
    } else if (isDateValue(v)) {
        const QDate d = dateOf(v);
        lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(m_ws, r, c, &dt, f);
    } else if (!item.text.isEmpty()) {
        worksheet_write_string(m_ws, r, c, item.text.toUtf8().constData(), f);
    } else if (last == first) {
        worksheet_write_blank(m_ws, r, c, f);
    }
}

void XlsxWriter::write()
{
    buildGrid();
    for (size_t p = 0; p < m_report.pages.size(); ++p)
        for (const PreparedItem &item : m_report.pages[p].items)
            writeItem(item, m_rowOf[p].at(key(item.rect.top())));

    const PageSetup &page = m_report.page;
    worksheet_set_paper(m_ws, 1); // Letter
    if (page.landscape())
        worksheet_set_landscape(m_ws);
    else
        worksheet_set_portrait(m_ws);
    worksheet_set_margins(m_ws, page.marginLeft / 25.4, page.marginRight / 25.4,
                          page.marginTop / 25.4, page.marginBottom / 25.4);
    worksheet_fit_to_pages(m_ws, 1, 0);
    if (m_breaks.size() > 1)
        worksheet_set_h_pagebreaks(m_ws, m_breaks.data());
}

} // namespace

bool exportXlsx(const PreparedReport &report, const QString &path, QString *error)
{
    AtomicFile out(path);
    if (!out.create(error))
        return false;
    const CNumericLocale cNumbers;
    const QByteArray file = QFile::encodeName(out.tempPath());
    lxw_workbook *wb = workbook_new(file.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("Não foi possível criar a planilha.");
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Relatório");
    QByteArray title = report.documentName.toUtf8();
    QByteArray author("Tavarel");
    lxw_doc_properties props{};
    props.title = title.data();
    props.author = author.data();
    workbook_set_properties(wb, &props);
    XlsxWriter(report, wb, ws).write();
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar a planilha (%1).")
                         .arg(QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    return out.commit(error);
}

} // namespace report
