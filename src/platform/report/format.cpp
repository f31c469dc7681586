#include "report/format.h"

#include "text/systext.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <charconv>
#include <cmath>

namespace report {

namespace {

// The "%[-][width][.prec]type" conversion of a numeric format, with the text around it.
struct NumberSpec {
    QString before, after;
    bool leftJustify = false;
    int width = 0;
    int precision = -1;
    QChar type;
    bool valid = false;
};

NumberSpec parseNumberSpec(const QString &format)
{
    static const QRegularExpression re(
        QStringLiteral("%(-)?(\\d+)?(?:\\.(\\d+))?([dDnNfFgGeEmMsS])"));
    NumberSpec spec;
    const auto m = re.match(format);
    if (!m.hasMatch())
        return spec;
    spec.before = format.left(m.capturedStart());
    spec.after = format.mid(m.capturedEnd());
    spec.before.replace(QStringLiteral("%%"), QStringLiteral("%"));
    spec.after.replace(QStringLiteral("%%"), QStringLiteral("%"));
    spec.leftJustify = !m.captured(1).isEmpty();
    spec.width = m.captured(2).toInt();
    spec.precision = m.captured(3).isEmpty() ? -1 : m.captured(3).toInt();
    spec.type = m.captured(4).at(0).toLower();
    spec.valid = true;
    return spec;
}

// A report formats column after column with the same few formats: each is parsed once
// (per thread) rather than matched again for every cell.
const NumberSpec &numberSpecOf(const QString &format)
{
    struct Parsed {
        QString format;
        NumberSpec spec;
    };
    thread_local std::array<Parsed, 8> parsed;
    thread_local size_t used = 0;
    thread_local size_t next = 0;
    for (size_t i = 0; i < used; ++i)
        if (parsed[i].format == format)
            return parsed[i].spec;
    Parsed &slot = parsed[next];
    next = (next + 1) % parsed.size();
    used = std::max(used, next == 0 ? parsed.size() : next);
    slot.format = format;
    slot.spec = parseNumberSpec(format);
    return slot.spec;
}

// The same text as systext::formatFloat with a "#,##0.00"-like pattern ("." groups thousands,
// "," before the decimals), written straight into one string: money columns are most of a
// listing's cells.
QString fixed(double value, int decimals, bool grouping)
{
    // Round first, so that -0.001 shows as 0,00 rather than -0,00.
    // Powers of ten up to 1e22 are exact doubles, as std::pow gives them.
    static const double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double scale = decimals >= 0 && decimals <= 22 ? exact[decimals] : std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    const bool negative = value < 0 && rounded != 0.0;
    char digits[400]; // the largest double in fixed notation, with decimals to spare
    const auto done = std::isfinite(rounded) && decimals <= 30
                          ? std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::fixed, decimals)
                          : std::to_chars_result{nullptr, std::errc::value_too_large};
    if (done.ec != std::errc()) {
        QString pattern = grouping ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (decimals > 0)
            pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
        return systext::formatFloat(pattern, value);
    }
    const int length = int(done.ptr - digits);
    const int intDigits = decimals > 0 ? length - decimals - 1 : length;
    char16_t text[sizeof digits + sizeof digits / 3 + 2];
    int n = 0;
    if (negative)
        text[n++] = u'-';
    for (int i = 0; i < intDigits; ++i) {
        if (grouping && i > 0 && (intDigits - i) % 3 == 0)
            text[n++] = u'.';
        text[n++] = char16_t(digits[i]);
    }
    if (decimals > 0) {
        text[n++] = u',';
        for (int i = intDigits + 1; i < length; ++i)
            text[n++] = char16_t(digits[i]);
    }
    return QString(reinterpret_cast<const QChar *>(text), n);
}

QString generalNumber(double value, int significant)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString s = QString::number(value, 'g', significant);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString formatNumber(double value, const NumberSpec &spec)
{
    QString body;
    switch (spec.type.unicode()) {
    case 'n':
        body = fixed(value, spec.precision < 0 ? 2 : spec.precision, true);
        break;
    case 'f':
        body = fixed(value, spec.precision < 0 ? 2 : spec.precision, false);
        break;
    case 'm':
        body = fixed(value, spec.precision < 0 ? 2 : spec.precision, true);
        body = body.startsWith(QLatin1Char('-')) ? QStringLiteral("-R$ ") + body.mid(1)
                                                 : QStringLiteral("R$ ") + body;
        break;
    case 'd': {
        const qint64 n = qint64(std::llround(value));
        body = QString::number(std::llabs(n));
        if (spec.precision > body.size())
            body = QString(spec.precision - body.size(), QLatin1Char('0')) + body;
        if (n < 0)
            body.prepend(QLatin1Char('-'));
        break;
    }
    case 'e':
    case 'g':
        body = generalNumber(value, spec.precision < 1 ? 15 : spec.precision);
        break;
    default: // 's'
        body = plainText(value);
        break;
    }
    if (body.size() < spec.width)
        body = spec.leftJustify ? body.leftJustified(spec.width) : body.rightJustified(spec.width);
    if (spec.before.isEmpty() && spec.after.isEmpty())
        return body;
    return spec.before + body + spec.after;
}

// Two digits with a leading zero, as arg(v, 2, 10, '0') writes 0..99.
void appendPadded(QString &out, int v)
{
    if (v >= 0 && v < 100) {
        out += QChar(u'0' + v / 10);
        out += QChar(u'0' + v % 10);
    } else {
        out += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    }
}

// The old platform's date tokens (d, dd, m, mm, mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss,
// quoted literals); "m" right after an hour means minutes.
// Takes the date and the time apart: a date prints as it is, with no time zone involved
// (a local midnight may not exist, and asking the C library about the zone for every cell
// of a long report costs more than the formatting).
QString formatDateTime(const QDate &d, const QTime &t, const QString &format)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString out;
    out.reserve(format.size()); // "dd/mm/yyyy" and the like print as long as they are
    bool afterHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == lc)
            ++run;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = format.indexOf(c, i + 1);
            const int stop = end < 0 ? format.size() : end;
            out += QStringView(format).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        bool token = true;
        if (lc == QLatin1Char('d')) {
            if (run == 1) out += QString::number(d.day());
            else if (run == 2) appendPadded(out, d.day());
            else if (run == 3) out += br.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else out += br.dayName(d.dayOfWeek(), QLocale::LongFormat);
        } else if (lc == QLatin1Char('m') && afterHour && run <= 2) {
            if (run == 1) out += QString::number(t.minute());
            else appendPadded(out, t.minute());
        } else if (lc == QLatin1Char('m')) {
            if (run == 1) out += QString::number(d.month());
            else if (run == 2) appendPadded(out, d.month());
            else if (run == 3) out += br.monthName(d.month(), QLocale::ShortFormat);
            else out += br.monthName(d.month(), QLocale::LongFormat);
        } else if (lc == QLatin1Char('y')) {
            if (run <= 2) appendPadded(out, d.year() % 100);
            else out += QString::number(d.year());
        } else if (lc == QLatin1Char('h') || lc == QLatin1Char('n') || lc == QLatin1Char('s')) {
            const int v = lc == QLatin1Char('h') ? t.hour()
                        : lc == QLatin1Char('n') ? t.minute() : t.second();
            if (run == 1) out += QString::number(v);
            else appendPadded(out, v);
        } else {
            token = false;
            out += QStringView(format).mid(i, run);
        }
        if (token)
            afterHour = lc == QLatin1Char('h');
        i += run;
    }
    return out;
}

// A date or date-time value as the date and time it shows, without local-time conversion.
QString formatDateValue(const QVariant &value, const QString &format)
{
    QDate date;
    QTime time(0, 0);
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        date = dt.date();
        time = dt.time();
    } else {
        date = value.toDate();
    }
    // A listing prints each day's date on row after row: the last text serves again.
    thread_local struct {
        bool filled = false;
        QDate date;
        QTime time;
        QString format;
        QString text;
    } last;
    if (last.filled && last.date == date && last.time == time && last.format == format)
        return last.text;
    last.text = formatDateTime(date, time, format);
    last.date = date;
    last.time = time;
    last.format = format;
    last.filled = true;
    return last.text;
}

// dd/MM/yyyy, as systext::dateToStr writes it, without going through the locale's general
// formatter for every date cell.
QString shortDate(const QDate &d)
{
    const int year = d.year();
    if (!d.isValid() || year < 1000 || year > 9999)
        return systext::dateToStr(d);
    QString out;
    out.reserve(10);
    appendPadded(out, d.day());
    out += QLatin1Char('/');
    appendPadded(out, d.month());
    out += QLatin1Char('/');
    appendPadded(out, year / 100);
    appendPadded(out, year % 100);
    return out;
}

} // namespace

FormatKind formatKind(const QString &displayFormat)
{
    if (displayFormat.isEmpty())
        return FormatKind::None;
    return displayFormat.contains(QLatin1Char('%')) ? FormatKind::Number : FormatKind::Date;
}

bool isNumberValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return !value.isNull();
    default:
        return false;
    }
}

bool isDateValue(const QVariant &value)
{
    // Asked for every cell: the type first, which rules out most values in one call.
    const int type = value.typeId();
    if ((type != QMetaType::QDate && type != QMetaType::QDateTime) || value.isNull())
        return false;
    if (type == QMetaType::QDate)
        return static_cast<const QDate *>(value.constData())->isValid();
    const QDateTime dt = value.toDateTime();
    return dt.isValid() && dt.time() == QTime(0, 0);
}

QDate dateOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
}

QString plainText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (isDateValue(value)) {
        // A statement prints each day's date on row after row: the last text serves again.
        thread_local QDate lastDate;
        thread_local QString lastText;
        const QDate date = dateOf(value);
        if (date.year() < 1000 || date.year() > 9999)
            return shortDate(date); // written by the program's own date setting
        if (date != lastDate || lastText.isNull()) {
            lastText = shortDate(date);
            lastDate = date;
        }
        return lastText;
    }
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return formatDateValue(value, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return generalNumber(value.toDouble(), 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString formatValue(const QVariant &value, const QString &displayFormat)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (formatKind(displayFormat)) {
    case FormatKind::Number: {
        const NumberSpec &spec = numberSpecOf(displayFormat);
        if (!spec.valid)
            break;
        if (isNumberValue(value))
            return formatNumber(value.toDouble(), spec);
        // Numeric text (a field typed as text) still prints as a number.
        double d = 0;
        if (value.typeId() == QMetaType::QString && systext::tryStrToFloat(value.toString(), &d))
            return formatNumber(d, spec);
        break;
    }
    case FormatKind::Date:
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            return formatDateValue(value, displayFormat);
        break;
    case FormatKind::None:
        break;
    }
    return plainText(value);
}

QString spreadsheetFormat(const QVariant &value, const QString &displayFormat)
{
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        if (formatKind(displayFormat) != FormatKind::Date)
            return QStringLiteral("dd/mm/yyyy");
        QString f = displayFormat;
        // Minutes are "n" in the old platform and "m" after an hour in a spreadsheet.
        f.replace(QLatin1Char('n'), QLatin1Char('m')).replace(QLatin1Char('N'), QLatin1Char('m'));
        return f;
    }
    if (!isNumberValue(value) || formatKind(displayFormat) != FormatKind::Number)
        return QString();
    const NumberSpec &spec = numberSpecOf(displayFormat);
    if (!spec.valid)
        return QString();
    const int decimals = spec.precision < 0 ? 2 : spec.precision;
    const QString frac = decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0'))
                                      : QString();
    switch (spec.type.unicode()) {
    case 'n':
        return QStringLiteral("#,##0") + frac;
    case 'm':
        return QStringLiteral("\"R$ \"#,##0") + frac;
    case 'f':
        return QStringLiteral("0") + frac;
    case 'd':
        return QStringLiteral("0");
    default:
        return QString();
    }
}

QVariant valueOfText(const QString &text, QString *displayFormat)
{
    static const QRegularExpression money(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
    static const QRegularExpression date(QStringLiteral("^\\d{2}/\\d{2}/(\\d{2}|\\d{4})$"));
    const QString t = text.trimmed();
    if (money.match(t).hasMatch()) {
        QString digits = t;
        digits.remove(QLatin1Char('.'));
        double v = 0;
        if (systext::tryStrToFloat(digits, &v)) {
            if (displayFormat)
                *displayFormat = QStringLiteral("%2.2n");
            return v;
        }
    }
    if (date.match(t).hasMatch()) {
        const QDate d = systext::tryStrToDate(t);
        if (d.isValid()) {
            if (displayFormat)
                *displayFormat = t.size() == 8 ? QStringLiteral("dd/mm/yy") : QStringLiteral("dd/mm/yyyy");
            return d;
        }
    }
    return QVariant();
}

} // namespace report
