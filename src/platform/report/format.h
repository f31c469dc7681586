#pragma once
// How values print in a report: the templates' display formats, written the old platform's
// way ("%2.2n" for money, "dd.mm.yyyy" for dates), under the Brazilian conventions
// ("." groups thousands, "," separates decimals, dates dd/mm/yyyy).
#include <QDate>
#include <QString>
#include <QVariant>

namespace report {

enum class FormatKind { None, Number, Date };

FormatKind formatKind(const QString &displayFormat);

bool isNumberValue(const QVariant &value);
bool isDateValue(const QVariant &value); // a date, or a date-time at midnight
QDate dateOf(const QVariant &value);

// The value's own text: dates in the short date format, numbers with a decimal comma.
QString plainText(const QVariant &value);

// A value shown with a display format; an empty format, or one that does not suit the
// value, gives plainText().
QString formatValue(const QVariant &value, const QString &displayFormat);

// The same display format for a spreadsheet cell ("#,##0.00", "dd.mm.yyyy"); empty for
// the spreadsheet's general format.
QString spreadsheetFormat(const QVariant &value, const QString &displayFormat);

// Reads a fixed text that shows money ("1.234,50", "-0,50") or a date ("01/03/24",
// "01/03/2024") as that value, with the display format that prints it back the same way.
// Returns an invalid variant for any other text.
QVariant valueOfText(const QString &text, QString *displayFormat);

} // namespace report
