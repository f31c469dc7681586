#pragma once
// Named parameters (":NAME") turned into positional markers for the driver. Quoted texts,
// quoted identifiers and comments are left alone, so a ':' inside a literal is not a
// parameter and values never travel inside the SQL text.
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlError;
class QSqlQuery;

namespace db {

struct PositionalSql {
    QString sql;        // with "?" in place of each parameter
    QStringList names;  // the parameter of each "?", in order (a name may repeat)
    QList<int> offsets; // where each "?" stands in sql
};

PositionalSql toPositional(const QString &sql);

// Qt's Firebird driver binds a null value as an empty text or zero, so a required column
// would silently take "" instead of being refused. Null values are therefore written as
// the literal NULL in place of their marker; every other value is still bound.
QString withNullLiterals(const PositionalSql &positional, const QList<bool> &isNull);
// Prepares the statement with nulls as literals and binds every other value in order;
// false when the engine refuses the statement.
bool prepareAndBind(QSqlQuery &query, const PositionalSql &positional, const QVariantList &values);

// What the engine said, as the error text a user is shown.
QString refusal(const QSqlError &error);

// The distinct parameter names in order of first appearance.
QStringList parameterNames(const QString &sql);

} // namespace db
