// XLSX: the items on a cell grid: one column per distinct left edge across the report, one
// row per distinct top edge on each page, pages one under another. Numbers and dates stay
// typed cells with their display format, so totals can be summed in the spreadsheet; a
// number is the one the report shows, not the double it was summed in.
#include "report/atomicfile.h"
#include "report/export.h"
#include "report/fonts.h"
#include "report/format.h"

#include <QFile>
#include <QHash>
#include <charconv>
#include <cmath>
#include <clocale>
#include <locale.h>
#include <map>
#include <set>
#include <tuple>
#include <xlsxwriter.h>

namespace report {

namespace {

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

// The number a cell shows, as the report prints it: rounded to the decimals of its display
// format (a total summed in doubles, 5398556.270000007, is written as 5398556.27), or to the
// fifteen significant digits a number without a format prints with.
double shownNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals < 0) {
        char digits[64];
        const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15).ptr;
        double shown = value;
        std::from_chars(digits, end, shown);
        return shown;
    }
    // Rounded as the report's text is; powers of ten up to 1e22 are exact doubles.
    static const double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (decimals > 22)
        return value;
    const double scale = exact[decimals];
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    return value < 0 && rounded != 0.0 ? -rounded : rounded;
}

// The decimals a spreadsheet number format shows ("#,##0.00" → 2, "0" → 0); -1 for the
// general format.
int decimalsOf(const QString &numFormat)
{
    if (numFormat.isEmpty())
        return -1;
    const qsizetype point = numFormat.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int n = 0;
    while (point + 1 + n < numFormat.size() && numFormat.at(point + 1 + n) == QLatin1Char('0'))
        ++n;
    return n;
}

enum class CellKind { Text, Number, Date };

// What the cells of one memo share: their format and, for numbers, the decimals shown.
struct CellStyle {
    lxw_format *format = nullptr;
    int decimals = -1;
};

// An item given its cells: the sheet row, and the columns it covers (merged when several).
struct Placed {
    int row;
    int first;
    int last;
    const PreparedItem *item;
};

// Rows are written in order, each row's cells left to right, and a row is handed to the file
// as soon as the next one starts (the library's constant-memory mode): a long report's sheet
// is never held whole in memory.
class XlsxWriter {
public:
    XlsxWriter(const PreparedReport &report, lxw_workbook *wb, lxw_worksheet *ws)
        : m_report(report), m_wb(wb), m_ws(ws) {}
    void write();

private:
    const CellStyle &styleFor(const PreparedItem &item, CellKind kind, const QVariant &value);
    lxw_format *formatFor(const PreparedItem &item, bool multiLine, const QString &numFormat);
    void setColumns();
    void writePage(const PreparedPage &page);
    void writeCell(const Placed &placed);

    const PreparedReport &m_report;
    lxw_workbook *m_wb;
    lxw_worksheet *m_ws;
    std::vector<int> m_columns; // left edges, in tenths of mm
    int m_nextRow = 0;          // the first sheet row of the next page
    std::vector<lxw_row_t> m_breaks;
    QHash<QString, lxw_format *> m_formats;
    std::map<std::tuple<const ItemLook *, bool, CellKind>, CellStyle> m_styles;
};

bool isMultiLine(const PreparedItem &item)
{
    const Style &s = item.style();
    return item.text.contains(QLatin1Char('\n'))
           || (s.wordWrap && item.rect.height() > s.fontSize * 25.4 / 72 * 1.6 + 2 * kPaddingY);
}

const CellStyle &XlsxWriter::styleFor(const PreparedItem &item, CellKind kind, const QVariant &value)
{
    const bool multiLine = isMultiLine(item);
    const auto key = std::make_tuple(item.look, multiLine, kind);
    const auto found = m_styles.find(key);
    if (found != m_styles.end())
        return found->second;
    const QString numFormat = spreadsheetFormat(value, item.displayFormat());
    CellStyle style;
    style.format = formatFor(item, multiLine, numFormat);
    style.decimals = kind == CellKind::Number ? decimalsOf(numFormat) : -1;
    return m_styles.emplace(key, style).first->second;
}

lxw_format *XlsxWriter::formatFor(const PreparedItem &item, bool multiLine, const QString &numFormat)
{
    const Style &s = item.style();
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

void XlsxWriter::setColumns()
{
    std::set<int> lefts;
    std::map<int, double> widestAt; // left edge -> widest item starting there
    for (const PreparedPage &page : m_report.pages)
        for (const PreparedItem &item : page.items) {
            lefts.insert(positionKey(item.rect.left()));
            double &w = widestAt[positionKey(item.rect.left())];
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
}

// One page: a sheet row per distinct top edge, under the previous page's rows.
void XlsxWriter::writePage(const PreparedPage &page)
{
    std::map<int, double> tallestAt;
    std::map<int, double> lineAt; // the tallest single line of text starting at a top edge
    for (const PreparedItem &item : page.items) {
        double &h = tallestAt[positionKey(item.rect.top())];
        h = std::max(h, item.rect.height());
        if (!item.text.isEmpty()) {
            double &line = lineAt[positionKey(item.rect.top())];
            line = std::max(line, std::min(item.rect.height(), lineHeightMm(item.style())));
        }
    }
    const int firstRow = m_nextRow;
    if (firstRow > 0)
        m_breaks.push_back(lxw_row_t(firstRow));
    std::map<int, int> rowOf; // top edge -> sheet row
    std::vector<double> heights;
    for (auto it = tallestAt.begin(); it != tallestAt.end(); ++it) {
        const auto next = std::next(it);
        // Rows follow the report's vertical positions, but never so short that a text
        // starting in them is cut where the preview shows it whole.
        const double mm = std::max(next != tallestAt.end() ? (next->first - it->first) / 10.0 : it->second,
                                   lineAt[it->first]);
        rowOf[it->first] = firstRow + int(heights.size());
        heights.push_back(std::max(1.0, mm * 72.0 / 25.4));
    }
    m_nextRow = firstRow + int(heights.size());

    // Which cells each item gets is decided in print order: the first item to start in a
    // cell keeps it, and an item spreads right over the columns its width reaches that no
    // earlier item took.
    std::vector<std::vector<bool>> used(heights.size(), std::vector<bool>(m_columns.size()));
    std::vector<Placed> placed;
    placed.reserve(page.items.size());
    for (const PreparedItem &item : page.items) {
        const int row = rowOf.at(positionKey(item.rect.top()));
        std::vector<bool> &taken = used[size_t(row - firstRow)];
        const int first = int(std::lower_bound(m_columns.begin(), m_columns.end(), positionKey(item.rect.left()))
                              - m_columns.begin());
        if (taken[size_t(first)])
            continue; // another item already starts here
        int last = first;
        const int right = positionKey(item.rect.right());
        while (last + 1 < int(m_columns.size()) && m_columns[size_t(last + 1)] < right && !taken[size_t(last + 1)])
            ++last;
        for (int c = first; c <= last; ++c)
            taken[size_t(c)] = true;
        placed.push_back({row, first, last, &item});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.row != b.row ? a.row < b.row : a.first < b.first;
    });
    auto cell = placed.begin();
    for (size_t r = 0; r < heights.size(); ++r) {
        const int row = firstRow + int(r);
        worksheet_set_row(m_ws, lxw_row_t(row), heights[r], nullptr);
        for (; cell != placed.end() && cell->row == row; ++cell)
            writeCell(*cell);
    }
}

void XlsxWriter::writeCell(const Placed &placed)
{
    const PreparedItem &item = *placed.item;
    const QVariant v = item.value();
    const CellKind kind = isNumberValue(v) ? CellKind::Number : isDateValue(v) ? CellKind::Date : CellKind::Text;
    const CellStyle &style = styleFor(item, kind, v);
    const auto r = lxw_row_t(placed.row);
    const auto c = lxw_col_t(placed.first);
    if (placed.last > placed.first)
        worksheet_merge_range(m_ws, r, c, r, lxw_col_t(placed.last), "", style.format);
    if (kind == CellKind::Number) {
        worksheet_write_number(m_ws, r, c, shownNumber(v.toDouble(), style.decimals), style.format);
    } else if (kind == CellKind::Date) {
        const QDate d = dateOf(v);
        lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(m_ws, r, c, &dt, style.format);
    } else if (!item.text.isEmpty()) {
        worksheet_write_string(m_ws, r, c, item.text.toUtf8().constData(), style.format);
    } else if (placed.last == placed.first) {
        worksheet_write_blank(m_ws, r, c, style.format);
    }
}

void XlsxWriter::write()
{
    setColumns();
    for (const PreparedPage &page : m_report.pages)
        writePage(page);

    const PageSetup &page = m_report.page;
    worksheet_set_paper(m_ws, 1); // Letter
    if (page.landscape())
        worksheet_set_landscape(m_ws);
    else
        worksheet_set_portrait(m_ws);
    worksheet_set_margins(m_ws, page.marginLeft / 25.4, page.marginRight / 25.4,
                          page.marginTop / 25.4, page.marginBottom / 25.4);
    worksheet_fit_to_pages(m_ws, 1, 0);
    if (!m_breaks.empty()) {
        m_breaks.push_back(0); // zero-terminated, as the library wants
        worksheet_set_h_pagebreaks(m_ws, m_breaks.data());
    }
}

} // namespace

bool exportXlsx(const PreparedReport &report, const QString &path, QString *error)
{
    AtomicFile out(path);
    if (!out.create(error))
        return false;
    const CNumericLocale cNumbers;
    const QByteArray file = QFile::encodeName(out.tempPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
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
