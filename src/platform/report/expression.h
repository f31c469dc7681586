#pragma once
// The expressions a memo's text may hold in square brackets:
//   [DATE] [TIME] [PAGE#]           the preparation's date and time, the page number
//   [ds."FIELD"] or [<ds."FIELD">]  a field of the current row of dataset ds
//   [SUM(<ds."FIELD">,BandName)]    a field summed over the rows a data band printed
// Group conditions are written the same way, without the brackets.
#include <QString>
#include <vector>

namespace report {

struct FieldRef {
    QString dataSet;
    QString field;
};

struct Expression {
    enum class Kind { Date, Time, Page, Field, Sum };
    Kind kind = Kind::Field;
    FieldRef field; // Field, Sum
    QString band;   // Sum
    QString source; // as written, for messages
};

struct TextPart {
    bool isExpression = false;
    QString literal;
    Expression expression;
};

// Raises TemplateError for a bracketed text that is not an expression. A "[" without
// a closing "]" is plain text.
Expression parseExpression(const QString &text);
std::vector<TextPart> parseMemoText(const QString &text);

} // namespace report
