/*
 * Rewrites named ":NAME" parameters as "?" markers while copying quoted texts and comments through
 * untouched, and records each marker's name and its offset in the rewritten text. prepareAndBind
 * then uses those offsets to replace the markers of null values with the literal NULL, prepares
 * the result, and binds the remaining values by position in the order they appear. refusal turns
 * an engine error into the text a user reads, and parameterNames lists the distinct names found by
 * the same scan.
 */
#include "db/sqlparams.h"

#include "db/enginefault.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace db {

static bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

PositionalSql toPositional(const QString &sql)
{
    PositionalSql out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // A doubled quote such as 'it''s' is skipped two characters at a time, so the scan stops
        // only at the real closing quote; an unclosed quote runs to the end of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Copy the quoted text whole; a doubled quote stays inside it.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.sql += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1);
            // The offset is taken before the '?' is appended, so it indexes that '?' in out.sql.
            out.offsets << out.sql.size();
            out.sql += QLatin1Char('?');
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

QString withNullLiterals(const PositionalSql &positional, const QList<bool> &isNull)
{
    QString sql = positional.sql;
    // Walks from the last marker back because each replacement lengthens the text by three
    // characters, which shifts every later offset but never an earlier one. With nulls at offsets
    // 10 and 20, position 20 becomes NULL first, and offset 10 still points at its '?'.
    for (int i = positional.offsets.size() - 1; i >= 0; --i)
        if (isNull.value(i))
            sql.replace(positional.offsets[i], 1, QStringLiteral("NULL"));
    return sql;
}

static bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool prepareAndBind(QSqlQuery &query, const PositionalSql &positional, const QVariantList &values)
{
    QList<bool> nulls;
    for (const QVariant &v : values)
        nulls << isNullValue(v);
    if (!query.prepare(withNullLiterals(positional, nulls)))
        return false;
    // Null values no longer have markers, so the remaining '?' are numbered in the order of the
    // non-null values: values (1, null, 3) bind 1 to marker 0 and 3 to marker 1.
    int marker = 0;
    for (const QVariant &v : values)
        if (!isNullValue(v))
            query.bindValue(marker++, v);
    return true;
}

QString refusal(const QSqlError &error)
{
    // The driver's own database text is preferred; the general error text is used only when it is
    // empty.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // A required column left empty: said in words, naming the field.
    static const QRegularExpression nullColumn(QStringLiteral(
        "validation error for column \"?([A-Za-z0-9_$]+)\"?\\.\"?([A-Za-z0-9_$]+)\"?, value \"?\\*\\*\\* null \\*\\*\\*"));
    const QRegularExpressionMatch m = nullColumn.match(text);
    // Capture 1 is the table and capture 2 the column, so the arguments are swapped to name the
    // column first in the message.
    if (m.hasMatch())
        return QStringLiteral("O campo %1 (tabela %2) é obrigatório e está vazio: preencha-o antes de salvar.")
            .arg(m.captured(2), m.captured(1));
    // A file the system would not let the engine use (a full disk, a read-only file, a file
    // of the lock folder): said in words, naming that file.
    const QString fileFailure = fileFailureAtWork(text);
    // An empty result means no file failure was recognised, and the engine's own words are shown
    // instead.
    if (!fileFailure.isEmpty())
        return fileFailure;
    return QStringLiteral("O banco de dados recusou a operação: %1").arg(text.trimmed());
}

QStringList parameterNames(const QString &sql)
{
    QStringList names;
    // Duplicates are dropped case-insensitively and the first spelling is kept: ":Id, :ID, :nome"
    // gives Id and nome.
    for (const QString &name : toPositional(sql).names) {
        bool seen = false;
        for (const QString &n : names)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                seen = true;
        if (!seen)
            names << name;
    }
    return names;
}

} // namespace db
