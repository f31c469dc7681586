/*
 * Turns the bracketed expressions of a memo's text into Expression values and splits the text
 * around them into literal and expression parts. parseMemoText finds each bracket pair and hands
 * its inside to parseExpression, which tries the keywords, then SUM, then a plain field reference.
 * Any inside that fits none of these throws TemplateError through invalid.
 */
#include "report/expression.h"

#include "report/model.h"

#include <QRegularExpression>

namespace report {

namespace {

// Every parse failure ends here, so the message always quotes the bracket's text as written,
// trimmed.
[[noreturn]] void invalid(const QString &text)
{
    throw TemplateError(QStringLiteral("Expressão inválida no relatório: [%1]").arg(text));
}

// ds."FIELD", ds.FIELD, optionally inside < >.
bool parseFieldRef(QString text, FieldRef *out)
{
    text = text.trimmed();
    // One pair of angle brackets is dropped, so <ds."F"> and ds."F" give the same reference.
    if (text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>')))
        text = text.mid(1, text.size() - 2).trimmed();
    // Group 2 is a quoted name, which may hold spaces but no quote; group 3 is a bare identifier.
    // Only one of them matches, e.g. ds . "TOTAL DUE" gives dataSet "ds" and field "TOTAL DUE".
    static const QRegularExpression re(QStringLiteral(
        "^([A-Za-z_][A-Za-z0-9_]*)\\s*\\.\\s*(?:\"([^\"]+)\"|([A-Za-z_][A-Za-z0-9_]*))$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    out->dataSet = m.captured(1);
    out->field = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    return true;
}

// Splits at commas outside quotes and angle brackets.
QStringList splitArguments(const QString &text)
{
    QStringList args;
    QString current;
    bool quoted = false;
    int angle = 0;
    // A comma splits only at angle depth 0 outside quotes, so <ds."A,B">,Band gives two arguments.
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('<'))
            ++angle;
        else if (!quoted && c == QLatin1Char('>'))
            --angle;
        if (c == QLatin1Char(',') && !quoted && angle == 0) {
            args << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    args << current.trimmed();
    return args;
}

} // namespace

Expression parseExpression(const QString &text)
{
    Expression e;
    e.source = text.trimmed();
    const QString t = e.source;
    // Keywords match in any case, e.g. "page#" gives Kind::Page.
    const QString upper = t.toUpper();
    if (upper == QLatin1String("DATE")) {
        e.kind = Expression::Kind::Date;
        return e;
    }
    if (upper == QLatin1String("TIME")) {
        e.kind = Expression::Kind::Time;
        return e;
    }
    if (upper == QLatin1String("PAGE#")) {
        e.kind = Expression::Kind::Page;
        return e;
    }
    // The greedy group runs to the last ")", which must end the text.
    static const QRegularExpression sum(QStringLiteral("^SUM\\s*\\((.*)\\)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = sum.match(t);
    if (m.hasMatch()) {
        const QStringList args = splitArguments(m.captured(1));
        static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        // SUM takes exactly two arguments: a field reference, then a band name that is a bare
        // identifier.
        if (args.size() != 2 || !parseFieldRef(args.at(0), &e.field)
            || !ident.match(args.at(1)).hasMatch())
            invalid(t);
        e.kind = Expression::Kind::Sum;
        e.band = args.at(1);
        return e;
    }
    if (!parseFieldRef(t, &e.field))
        invalid(t);
    e.kind = Expression::Kind::Field;
    return e;
}

std::vector<TextPart> parseMemoText(const QString &text)
{
    std::vector<TextPart> parts;
    auto addLiteral = [&parts](const QString &s) {
        if (s.isEmpty())
            return;
        // Neighbouring literals merge into one part, and empty ones are skipped.
        if (!parts.empty() && !parts.back().isExpression)
            parts.back().literal += s;
        else
            parts.push_back(TextPart{false, s, {}});
    };
    int pos = 0;
    while (pos < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), pos);
        if (open < 0)
            break;
        // The closing bracket outside quotes (field names are quoted).
        int close = -1;
        bool quoted = false;
        // A "]" inside a quoted field name does not close the expression.
        for (int i = open + 1; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (c == QLatin1Char(']') && !quoted) {
                close = i;
                break;
            }
        }
        if (close < 0)
            break;
        addLiteral(text.mid(pos, open - pos));
        TextPart part;
        part.isExpression = true;
        part.expression = parseExpression(text.mid(open + 1, close - open - 1));
        parts.push_back(part);
        pos = close + 1;
    }
    addLiteral(text.mid(pos));
    return parts;
}

} // namespace report
