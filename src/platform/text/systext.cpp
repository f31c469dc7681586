/*
 * Converts dates and numbers between values and the text form the program shows and reads:
 * dd/MM/yyyy dates, '.' thousands groups and ',' decimals. Each strTo* function wraps a tryStr* or
 * Qt parse and turns a failure into tavarel::ConversionError. strToAmount adds limits on cents and
 * size on top of strToFloat.
 */
#include "text/systext.h"

#include "error.h"

#include <QRegularExpression>
#include <cmath>

namespace systext {

QString dateToStr(const QDate &date)
{
    // An invalid or null date gives an empty string.
    if (!date.isValid())
        return QString();
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

int expandTwoDigitYear(int yy, int currentYear)
{
    // Window of 100 years centred on the current year: 2026 reads 76 as 2076 and 77 as 1977.
    int century = currentYear / 100 * 100;
    int year = century + yy;
    // The result stays within currentYear-49 to currentYear+50: with 2090, yy 30 first gives 2030,
    // which is at or below 2040, so it becomes 2130.
    if (year > currentYear + 50)
        year -= 100;
    else if (year <= currentYear - 50)
        year += 100;
    return year;
}

QDate tryStrToDate(const QString &text)
{
    // One or two digits for day and month, and exactly two or four for the year; a three-digit
    // year or any other separator fails before any range check.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return QDate();
    int day = m.captured(1).toInt();
    int month = m.captured(2).toInt();
    QString y = m.captured(3);
    int year = y.toInt();
    // A four-digit year is taken as written.
    if (y.size() == 2)
        year = expandTwoDigitYear(year, QDate::currentDate().year());
    return QDate(year, month, day); // invalid when the day or month is out of range
}

QDate strToDate(const QString &text)
{
    QDate d = tryStrToDate(text);
    if (!d.isValid())
        throw tavarel::ConversionError(QStringLiteral("'%1' não é uma data válida").arg(text));
    return d;
}

QString formatFloat(const QString &pattern, double value)
{
    // Only the '0's straight after the '.' count as decimals, so '0.0#' gives one; with no '.',
    // there are none and the whole pattern is the integer part.
    const int dot = pattern.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < pattern.size() && pattern[i] == QLatin1Char('0'); ++i)
            ++decimals;
    // Grouping is asked for by a ',' anywhere before the '.'; the count of '#' and '0' there
    // changes nothing.
    const bool grouping = pattern.left(dot < 0 ? pattern.size() : dot).contains(QLatin1Char(','));

    // Round first, so that -0.001 shows as 0,00 rather than -0,00.
    const double scale = std::pow(10.0, decimals);
    // Rounding the magnitude sends halves away from zero on either side: 0.125 with two decimals
    // scales to 12.5, rounds to 13, and shows as 0,13, or -0,13 for -0.125.
    double rounded = std::round(std::fabs(value) * scale) / scale;
    const bool negative = value < 0 && rounded != 0.0;

    // QString::number writes '.' and no grouping, so the digits are split on it and rebuilt with
    // the system's marks.
    QString digits = QString::number(rounded, 'f', decimals);
    QString intPart = digits;
    QString fracPart;
    if (decimals > 0) {
        const int p = digits.indexOf(QLatin1Char('.'));
        intPart = digits.left(p);
        fracPart = digits.mid(p + 1);
    }
    if (grouping) {
        QString grouped;
        const int n = intPart.size();
        for (int i = 0; i < n; ++i) {
            // A '.' goes before each digit that starts a group of three counted from the right:
            // for '1234567' (n 7), that is before index 1 and index 4, giving 1.234.567.
            if (i > 0 && (n - i) % 3 == 0)
                grouped += QLatin1Char('.');
            grouped += intPart[i];
        }
        intPart = grouped;
    }
    QString out = negative ? QStringLiteral("-") : QString();
    out += intPart;
    if (decimals > 0)
        out += QLatin1Char(',') + fracPart;
    return out;
}

QString formatMoney(double value)
{
    return formatFloat(QStringLiteral("#,##0.00"), value);
}

bool tryStrToFloat(const QString &text, double *out)
{
    // Accepts an optional sign and digits with at most one decimal comma, including ',5' and
    // '12,'; a '.' is refused, so '1.234,50' is not a number here.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    QString c = t;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double v = c.toDouble(&ok);
    if (ok && out)
        *out = v;
    return ok;
}

double strToFloat(const QString &text)
{
    double v = 0;
    if (!tryStrToFloat(text, &v))
        throw tavarel::ConversionError(
            QStringLiteral("'%1' não é um valor numérico válido").arg(text));
    return v;
}

double strToAmount(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d*)(?:,(\\d*))?$"));
    // Called first so that malformed text fails with strToFloat's message; any text that passes it
    // also matches the looser pattern below, so the captures are set.
    const double value = strToFloat(text); // the syntax, and its message
    const auto m = re.match(text.trimmed());
    if (m.captured(2).size() > 2)
        throw tavarel::ConversionError(
            QStringLiteral("O valor '%1' tem mais de duas casas decimais: digite no máximo os centavos.").arg(text));
    QString whole = m.captured(1);
    // Leading zeros do not count, so '0000000000001' has one whole digit; thirteen significant
    // digits, 1000000000000 and up, are refused.
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // Counted in digits, not compared as a double, which may already have lost the cents.
    if (whole.size() > 12)
        throw tavarel::ConversionError(QStringLiteral("O valor '%1' passa do maior valor aceito, %2.")
                                           .arg(text, formatMoney(maxAmount)));
    return value;
}

int strToInt(const QString &text)
{
    bool ok = false;
    // QString::toInt reads base 10 with an optional sign and fails on any other character or a
    // value outside int.
    int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw tavarel::ConversionError(
            QStringLiteral("'%1' não é um número inteiro válido").arg(text));
    return v;
}

} // namespace systext
