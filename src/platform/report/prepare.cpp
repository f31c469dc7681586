// Lays a report out: the title once, then for each data band its groups and rows, then the
// summary; a band that does not fit on the rest of a page starts the next page whole.
#include "report/dataview.h"
#include "report/expression.h"
#include "report/fonts.h"
#include "report/format.h"
#include "report/model.h"
#include "report/prepared.h"
#include "report/recentmemory.h"

#include <QHash>
#include <QThreadPool>
#include <cstring>
#include <map>
#include <unordered_map>

namespace report {

namespace {

constexpr double kEpsilon = 0.001; // mm

struct ResolvedField {
    DataView *view = nullptr;
    int field = -1;
    const int *row = nullptr; // the view's current row, read without a lookup for every cell
};

struct CompiledMemo {
    std::vector<TextPart> parts;
    std::vector<ResolvedField> fields; // parallel to parts
    ResolvedField bound;
    bool usesPage = false;
    std::shared_ptr<const ItemLook> look; // shared by every item the memo prints
    // The memo's last text: a text repeated from row to row (a date, a name in a listing
    // sorted by it) is kept once.
    mutable QString lastText;
    // Texts the memo printed lately: a name or amount that comes back rows later is also
    // kept once. Bounded, so that a column of unique texts costs little.
    mutable RecentMemory<QString, QString> recentTexts;
    mutable std::shared_ptr<const ItemLook> formatLook; // the look with another format
    // A fixed text read as money or a date once, not on every band that prints it.
    mutable bool literalRead = false;
    mutable QVariant literalValue;
    mutable QString literalFormat;
    // Heights of texts the memo stretched to lately: a column of names or accounts repeats
    // its texts, and measuring one lays it out in full. Bounded and given up like the texts.
    mutable RecentMemory<QString, double> heights;
    // A number is one line of digits, as tall as any other: measured once per memo, and
    // kept out of the texts above (posting numbers never repeat).
    mutable double digitsHeight = -1;
    // The last text measured and its height: an account's name repeats on every row.
    mutable QString lastMeasured;
    mutable double lastHeight = -1;
    // A field printed as a number: the texts of the amounts it printed lately, by the
    // amount's bits. A column of money repeats its amounts (zero on most rows of a side),
    // and formatting one costs more than finding it. Bounded and given up like the texts.
    bool numberFormat = false;
    mutable RecentMemory<quint64, QString> numberTexts;
    // A field printed as a date: the last day and its text (a listing by date prints each
    // day on row after row).
    mutable QDate lastDay;
    mutable QString lastDayText;
};

// A data band with the group headers above it (outer first) and the footer closing each.
struct Section {
    const Band *master = nullptr;
    DataView *view = nullptr;
    std::vector<const Band *> headers;
    std::vector<const Band *> footers; // footers[i] closes headers[i]; may be null
    std::vector<std::pair<Expression, ResolvedField>> conditions;
};

struct Scope {
    const Section *section = nullptr;
    int groupFrom = -1; // footers: where their group starts in the band's printed rows
};

bool sameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == b.typeId())
        return a == b;
    return plainText(a) == plainText(b);
}

class Preparer {
public:
    explicit Preparer(const Report &report) : m_report(report) {}

    std::shared_ptr<PreparedReport> run();

private:
    void analyse();
    DataView *viewByName(const QString &name) const;
    ResolvedField resolve(const FieldRef &ref);
    void compile(const Band &band);
    const Band *sumBand(const Expression &e) const;

    QVariant evaluate(const Expression &e, const ResolvedField &f, const Scope &scope) const;
    void evaluateBand(const Band &band, const std::vector<CompiledMemo> &compiled, const Scope &scope,
                      std::vector<PreparedItem> &items) const;
    void printBand(const Band *band, const Scope &scope = Scope());
    void printSection(const Section &section);
    void newPage();
    void closePage();

    const Report &m_report;
    std::shared_ptr<PreparedReport> m_out;

    const Band *m_title = nullptr;
    const Band *m_summary = nullptr;
    std::vector<Section> m_sections;
    // Each band's memos compiled, in the band's order: found once per band printed.
    std::unordered_map<const Band *, std::vector<CompiledMemo>> m_memos;
    std::map<const DataView *, int> m_rowCount;
    std::map<const DataView *, int> m_currentRow; // -1: no row
    std::map<const Band *, std::vector<int>> m_printedRows;
    std::vector<PreparedItem> m_bandItems;
    double m_y = 0;
};

DataView *Preparer::viewByName(const QString &name) const
{
    for (DataView *v : m_report.dataViews())
        if (v->userName().compare(name, Qt::CaseInsensitive) == 0)
            return v;
    throw TemplateError(
        QStringLiteral("O relatório \"%1\" não tem o conjunto de dados \"%2\".").arg(m_report.name, name));
}

ResolvedField Preparer::resolve(const FieldRef &ref)
{
    ResolvedField r;
    r.view = viewByName(ref.dataSet);
    // The map's entry stays where it is: the row set later is read through this pointer.
    r.row = &m_currentRow.try_emplace(r.view, -1).first->second;
    r.field = r.view->fieldIndex(ref.field);
    if (r.field < 0)
        throw TemplateError(QStringLiteral("O conjunto de dados \"%1\" não tem o campo \"%2\".")
                                .arg(ref.dataSet, ref.field));
    return r;
}

const Band *Preparer::sumBand(const Expression &e) const
{
    const Band *band = m_report.findBand(e.band);
    if (!band || band->type != BandType::MasterData)
        throw TemplateError(QStringLiteral("SUM sobre \"%1\", que não é uma banda de dados do relatório.")
                                .arg(e.band));
    return band;
}

void Preparer::compile(const Band &band)
{
    std::vector<CompiledMemo> &compiled = m_memos[&band];
    compiled.reserve(band.memos.size());
    for (const Memo &memo : band.memos) {
        CompiledMemo c;
        c.look = std::make_shared<const ItemLook>(ItemLook{memo.name, band.name, memo.displayFormat, memo.style});
        c.numberFormat = formatKind(memo.displayFormat) == FormatKind::Number;
        m_out->looks.push_back(c.look);
        if (!memo.dataField.isEmpty()) {
            QString ds = memo.dataSet;
            if (ds.isEmpty() && band.type == BandType::MasterData)
                ds = band.dataSet;
            if (ds.isEmpty() && m_report.dataViews().size() == 1)
                ds = m_report.dataViews().front()->userName();
            c.bound = resolve(FieldRef{ds, memo.dataField});
        } else if (memo.allowExpressions) {
            c.parts = parseMemoText(memo.text);
            for (const TextPart &p : c.parts) {
                ResolvedField f;
                if (p.isExpression) {
                    const Expression &e = p.expression;
                    if (e.kind == Expression::Kind::Field || e.kind == Expression::Kind::Sum)
                        f = resolve(e.field);
                    if (e.kind == Expression::Kind::Sum) {
                        const Band *target = sumBand(e);
                        if (viewByName(target->dataSet) != f.view)
                            throw TemplateError(
                                QStringLiteral("[%1]: o campo não é do conjunto de dados da banda %2.")
                                    .arg(e.source, target->name));
                    }
                    c.usesPage = c.usesPage || e.kind == Expression::Kind::Page;
                }
                c.fields.push_back(f);
            }
        }
        compiled.push_back(std::move(c));
    }
}

void Preparer::analyse()
{
    std::vector<const Band *> pendingHeaders;
    Section *open = nullptr; // the section whose footers may still follow
    std::vector<const Band *> pendingFooters;
    auto closeSection = [&] {
        if (!open)
            return;
        Section &s = *open;
        if (pendingFooters.size() > s.headers.size())
            throw TemplateError(QStringLiteral("A banda %1 fecha um grupo que não existe.")
                                    .arg(pendingFooters.back()->name));
        // The footer nearest the data band closes the innermost group.
        s.footers.assign(s.headers.size(), nullptr);
        for (size_t k = 0; k < pendingFooters.size(); ++k)
            s.footers[s.headers.size() - 1 - k] = pendingFooters[k];
        pendingFooters.clear();
        open = nullptr;
    };

    m_sections.reserve(m_report.bands.size());
    for (const Band &band : m_report.bands) {
        switch (band.type) {
        case BandType::ReportTitle:
            if (m_title)
                throw TemplateError(QStringLiteral("O relatório tem mais de um título."));
            m_title = &band;
            break;
        case BandType::ReportSummary:
            if (m_summary)
                throw TemplateError(QStringLiteral("O relatório tem mais de um sumário."));
            m_summary = &band;
            break;
        case BandType::GroupHeader:
            closeSection();
            pendingHeaders.push_back(&band);
            break;
        case BandType::MasterData: {
            closeSection();
            Section s;
            s.master = &band;
            if (band.dataSet.isEmpty())
                throw TemplateError(QStringLiteral("A banda %1 não tem conjunto de dados.").arg(band.name));
            s.view = viewByName(band.dataSet);
            s.headers = pendingHeaders;
            pendingHeaders.clear();
            m_sections.push_back(s);
            open = &m_sections.back();
            break;
        }
        case BandType::GroupFooter:
            if (!open)
                throw TemplateError(QStringLiteral("A banda %1 não segue uma banda de dados.").arg(band.name));
            pendingFooters.push_back(&band);
            break;
        }
        compile(band);
    }
    closeSection();
    if (!pendingHeaders.empty())
        throw TemplateError(QStringLiteral("A banda %1 não tem banda de dados abaixo dela.")
                                .arg(pendingHeaders.front()->name));

    for (Section &s : m_sections) {
        for (const Band *h : s.headers) {
            QString cond = h->condition.trimmed();
            if (cond.startsWith(QLatin1Char('[')) && cond.endsWith(QLatin1Char(']')))
                cond = cond.mid(1, cond.size() - 2);
            if (cond.isEmpty())
                throw TemplateError(QStringLiteral("A banda %1 não tem condição.").arg(h->name));
            const Expression e = parseExpression(cond);
            ResolvedField f;
            if (e.kind == Expression::Kind::Field || e.kind == Expression::Kind::Sum)
                f = resolve(e.field);
            s.conditions.emplace_back(e, f);
        }
    }

    for (DataView *v : m_report.dataViews()) {
        const int n = v->rowCount();
        m_rowCount[v] = n;
        m_currentRow[v] = n > 0 ? 0 : -1; // views not driven by a band stay on their first row
    }
}

QVariant Preparer::evaluate(const Expression &e, const ResolvedField &f, const Scope &scope) const
{
    switch (e.kind) {
    case Expression::Kind::Date:
        return m_out->preparedAt.date();
    case Expression::Kind::Time:
        return m_out->preparedAt.time();
    case Expression::Kind::Page:
        return int(m_out->pages.size());
    case Expression::Kind::Field: {
        const int row = *f.row;
        return row < 0 ? QVariant() : f.view->value(row, f.field);
    }
    case Expression::Kind::Sum: {
        const Band *band = sumBand(e);
        double total = 0;
        const auto it = m_printedRows.find(band);
        if (it == m_printedRows.end())
            return total;
        const std::vector<int> &rows = it->second;
        const bool inGroup = scope.section && scope.section->master == band && scope.groupFrom >= 0;
        for (size_t i = inGroup ? size_t(scope.groupFrom) : 0; i < rows.size(); ++i) {
            const QVariant v = f.view->value(rows[i], f.field);
            if (isNumberValue(v))
                total += v.toDouble();
            else if (v.typeId() == QMetaType::QString)
                total += v.toString().toDouble();
        }
        return total;
    }
    }
    return QVariant();
}

// A text's height from the memo's recent texts.
double cachedHeight(const CompiledMemo &c, const Memo &memo, const QString &text)
{
    if (!c.heights.active())
        return textHeightMm(memo.style, text, memo.rect.width());
    if (const double *seen = c.heights.find(text))
        return *seen;
    const double height = textHeightMm(memo.style, text, memo.rect.width());
    c.heights.remember(text, height);
    return height;
}

// Height in mm that a stretching memo needs for the text, measured once for a text the memo
// printed lately.
double stretchedHeight(const CompiledMemo &c, const Memo &memo, const QString &text)
{
    if (allDigits(text)) {
        if (c.digitsHeight < 0)
            c.digitsHeight = textHeightMm(memo.style, text, memo.rect.width());
        return c.digitsHeight;
    }
    if (c.lastHeight >= 0 && text == c.lastMeasured)
        return c.lastHeight;
    c.lastMeasured = text;
    c.lastHeight = cachedHeight(c, memo, text);
    return c.lastHeight;
}

void shareRecent(const CompiledMemo &c, QString &text)
{
    if (const QString *seen = c.recentTexts.find(text)) {
        text = *seen;
        return;
    }
    c.recentTexts.remember(text, text);
}

// A number's text in the memo's format, kept for the next rows that print the same number.
QString numberText(const CompiledMemo &c, const Memo &memo, const QVariant &v, double number)
{
    if (!c.numberTexts.active())
        return formatValue(v, memo.displayFormat);
    quint64 key;
    std::memcpy(&key, &number, sizeof key);
    if (const QString *seen = c.numberTexts.find(key))
        return *seen;
    const QString text = formatValue(v, memo.displayFormat);
    c.numberTexts.remember(key, text);
    return text;
}

// The band's items replace what `items` held.
void Preparer::evaluateBand(const Band &band, const std::vector<CompiledMemo> &compiled, const Scope &scope,
                            std::vector<PreparedItem> &items) const
{
    items.clear();
    items.reserve(band.memos.size());
    for (size_t m = 0; m < band.memos.size(); ++m) {
        const Memo &memo = band.memos[m];
        const CompiledMemo &c = compiled[m];
        PreparedItem item;
        item.look = c.look.get();
        item.rect = memo.rect;
        auto fieldText = [&](const ResolvedField &f, const QVariant &v) {
            if (!memo.displayFormat.isEmpty() || isDateValue(v))
                return formatValue(v, memo.displayFormat);
            return *f.row < 0 ? QString() : f.view->textOf(f.field, v);
        };
        auto keepTyped = [&item](const QVariant &v) {
            if (isNumberValue(v) || isDateValue(v))
                item.setValue(v);
        };
        // A number or a day the memo printed lately: its text found rather than written
        // again. False when the value is neither or the memo no longer keeps its numbers.
        auto knownText = [&](const QVariant &v) {
            if (c.numberFormat && v.typeId() == QMetaType::Double) {
                item.text = numberText(c, memo, v, *static_cast<const double *>(v.constData()));
                item.setValue(v);
                if (!c.numberTexts.active())
                    return false;
            } else if (v.typeId() == QMetaType::QDate) {
                const QDate day = *static_cast<const QDate *>(v.constData());
                if (!day.isValid())
                    return false;
                if (day != c.lastDay || c.lastDayText.isNull()) {
                    c.lastDayText = formatValue(v, memo.displayFormat);
                    c.lastDay = day;
                }
                item.text = c.lastDayText;
                item.setValue(v);
            } else {
                return false;
            }
            c.lastText = item.text;
            return true;
        };
        if (c.bound.view) {
            const int row = *c.bound.row;
            const QVariant v = row < 0 ? QVariant() : c.bound.view->value(row, c.bound.field);
            if (knownText(v)) {
                items.push_back(std::move(item));
                continue;
            }
            if (item.text.isNull()) {
                item.text = fieldText(c.bound, v);
                keepTyped(v);
            }
        } else if (!memo.allowExpressions || c.parts.empty()
                   || (c.parts.size() == 1 && !c.parts.front().isExpression)) {
            item.text = memo.allowExpressions && !c.parts.empty() ? c.parts.front().literal : memo.text;
            if (!c.literalRead) {
                c.literalValue = valueOfText(item.text, &c.literalFormat);
                c.literalRead = true;
            }
            const QString &format = c.literalFormat;
            const QVariant &v = c.literalValue;
            if (v.isValid()) {
                item.setValue(v);
                if (format != c.look->displayFormat) {
                    if (!c.formatLook || c.formatLook->displayFormat != format) {
                        ItemLook look = *c.look;
                        look.displayFormat = format;
                        c.formatLook = std::make_shared<const ItemLook>(std::move(look));
                        m_out->looks.push_back(c.formatLook);
                    }
                    item.look = c.formatLook.get();
                }
            }
        } else if (c.parts.size() == 1 && c.parts.front().isExpression
                   && c.parts.front().expression.kind == Expression::Kind::Field) {
            // A field alone, a listing's usual cell.
            const ResolvedField &f = c.fields.front();
            const int row = *f.row;
            // The same text as the row before (an account's name on every row): compared
            // where the row holds it, without building it.
            if (row >= 0 && memo.displayFormat.isEmpty() && f.view->showsText(row, f.field, c.lastText)) {
                item.text = c.lastText;
                items.push_back(std::move(item));
                continue;
            }
            const QVariant v = row < 0 ? QVariant() : f.view->value(row, f.field);
            if (knownText(v)) {
                items.push_back(std::move(item));
                continue;
            }
            if (item.text.isNull()) {
                item.text = fieldText(f, v);
                keepTyped(v);
            }
        } else {
            for (size_t i = 0; i < c.parts.size(); ++i) {
                const TextPart &p = c.parts[i];
                if (!p.isExpression) {
                    item.text += p.literal;
                    continue;
                }
                const QVariant v = evaluate(p.expression, c.fields[i], scope);
                if (p.expression.kind == Expression::Kind::Field)
                    item.text += fieldText(c.fields[i], v);
                else
                    item.text += formatValue(v, memo.displayFormat);
                if (c.parts.size() == 1)
                    keepTyped(v);
            }
        }
        if (item.text == c.lastText) {
            item.text = c.lastText;
        } else {
            if (c.recentTexts.active())
                shareRecent(c, item.text);
            c.lastText = item.text;
        }
        items.push_back(std::move(item));
    }
}

void Preparer::closePage()
{
    // A vector grown item by item holds up to twice its items: trimmed, a long report's
    // pages take a third less.
    if (!m_out->pages.empty())
        m_out->pages.back().items.shrink_to_fit();
}

void Preparer::newPage()
{
    closePage();
    // Pages of one report are mostly alike: the last one's size fits the next at once.
    const size_t expected = m_out->pages.empty() ? 0 : m_out->pages.back().items.size();
    m_out->pages.emplace_back();
    m_out->pages.back().items.reserve(expected);
    m_y = m_report.page.marginTop;
}

void Preparer::printBand(const Band *band, const Scope &scope)
{
    if (!band)
        return;
    const std::vector<CompiledMemo> &compiled = m_memos.at(band);
    auto layout = [&](std::vector<PreparedItem> &items) {
        double height = band->height;
        for (size_t i = 0; i < items.size(); ++i) {
            const Memo &memo = band->memos[i];
            if (!memo.stretch)
                continue;
            const double need = stretchedHeight(compiled[i], memo, items[i].text);
            if (need > items[i].rect.height())
                items[i].rect.setHeight(need);
            height = std::max(height, items[i].rect.bottom());
        }
        return height;
    };
    // One buffer serves every band: its items move on to the page.
    std::vector<PreparedItem> &items = m_bandItems;
    evaluateBand(*band, compiled, scope, items);
    double height = layout(items);
    const PageSetup &page = m_report.page;
    const double bottom = page.height - page.marginBottom;
    if (m_y + height > bottom + kEpsilon && m_y > page.marginTop + kEpsilon) {
        newPage();
        bool pageDependent = false;
        for (const CompiledMemo &c : compiled)
            pageDependent = pageDependent || c.usesPage;
        if (pageDependent) {
            evaluateBand(*band, compiled, scope, items);
            height = layout(items);
        }
    }
    PreparedPage &target = m_out->pages.back();
    for (PreparedItem &item : items) {
        item.rect.translate(page.marginLeft, m_y);
        target.items.push_back(std::move(item));
    }
    m_y += height;
}

void Preparer::printSection(const Section &s)
{
    const int rows = m_rowCount.at(s.view);
    std::vector<int> &printed = m_printedRows[s.master];
    const size_t levels = s.headers.size();
    std::vector<QVariant> keys(levels);
    std::vector<int> groupFrom(levels, 0);
    int &current = m_currentRow[s.view];

    auto closeGroups = [&](size_t downTo) {
        for (size_t i = levels; i-- > downTo;)
            printBand(s.footers[i], Scope{&s, groupFrom[i]});
    };

    std::vector<QVariant> next(levels); // the group keys of the row at hand
    for (int r = 0; r < rows; ++r) {
        current = r;
        for (size_t i = 0; i < levels; ++i)
            next[i] = evaluate(s.conditions[i].first, s.conditions[i].second, Scope{&s});
        size_t level = 0;
        if (r > 0) {
            level = levels;
            for (size_t i = 0; i < levels; ++i)
                if (!sameKey(next[i], keys[i])) {
                    level = i; // an outer change restarts every inner group
                    break;
                }
            // Footers see the last row of the group they close.
            current = r - 1;
            closeGroups(level);
            current = r;
        }
        keys.swap(next); // every key of `next` is written again for the next row
        for (size_t i = level; i < levels; ++i) {
            groupFrom[i] = int(printed.size());
            printBand(s.headers[i], Scope{&s});
        }
        printed.push_back(r);
        printBand(s.master, Scope{&s});
    }
    if (rows > 0) {
        current = rows - 1;
        closeGroups(0);
    }
}

std::shared_ptr<PreparedReport> Preparer::run()
{
    m_out = std::make_shared<PreparedReport>();
    m_out->name = m_report.name;
    m_out->documentName = m_report.documentName.isEmpty() ? m_report.name : m_report.documentName;
    m_out->page = m_report.page;
    const QDateTime now = QDateTime::currentDateTime();
    // Whole seconds, so that [TIME] and a typed time cell agree.
    m_out->preparedAt = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(),
                                                    now.time().second()));
    analyse();
    newPage();
    printBand(m_title);
    for (const Section &s : m_sections)
        printSection(s);
    printBand(m_summary);
    closePage();
    return m_out;
}

} // namespace

void Report::prepare()
{
    // The earlier result goes first, so that two long reports are never held at once. Its
    // pages (millions of strings in a long report) are released on a worker thread when
    // nothing else holds them: the new layout need not wait for that.
    if (m_prepared && m_prepared.use_count() == 1 && m_prepared->pageCount() > 64) {
        QThreadPool::globalInstance()->start([old = std::move(m_prepared)]() mutable { old.reset(); });
    }
    m_prepared.reset();
    m_prepared = Preparer(*this).run();
}

} // namespace report
