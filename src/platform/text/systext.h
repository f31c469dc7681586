#pragma once
// The system's text conversions: short date format dd/mm/yyyy (two-digit years read with a
// sliding century window), money with "." grouping and "," decimals, numbers typed with a
// decimal comma. Anything that is not a date or a number raises tavarel::ConversionError.
#include <QDate>
#include <QString>

namespace systext {

// "dd/mm/yyyy".
QString dateToStr(const QDate &date);
// Reads "dd/mm/yy", "dd/mm/yyyy" (and d/m/yy); blanks around the text are ignored.
// A two-digit year lands within 50 years either side of the current year.
QDate strToDate(const QString &text);
// Same, returning an invalid date instead of throwing.
QDate tryStrToDate(const QString &text);
// Places a two-digit year in its century relative to the given (current) year.
int expandTwoDigitYear(int yy, int currentYear);

// "#,##0.00": 1234.5 -> "1.234,50", -0.5 -> "-0,50".
QString formatMoney(double value);
// A float pattern: "#,##0.00", "###0.00", "0.00", "#,##0", "0"...
// "," in the pattern asks for thousands grouping; the count of "0" after "." the decimals.
QString formatFloat(const QString &pattern, double value);
// Text to number with the decimal comma ("12,50", "-3", " 7 "); raises ConversionError.
double strToFloat(const QString &text);
bool tryStrToFloat(const QString &text, double *out);
// The largest amount, either side of zero, that an amount field takes: every amount up to
// it, to the cent, is held by a double closely enough to read back exactly as typed, and so
// are sums of many of them.
constexpr double maxAmount = 999999999999.99;
// Text to amount: as strToFloat, but refusing more than two decimals and amounts beyond
// maxAmount, each with a message that says so (ConversionError).
double strToAmount(const QString &text);
// Text to integer; raises ConversionError.
int strToInt(const QString &text);

} // namespace systext
