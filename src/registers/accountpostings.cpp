/*
 * Each function runs one parameterised statement on the given connection: four read a single count
 * or name through firstValue, and carry runs an update. Names pass through nameOrNull, so a blank
 * or all-space name binds as SQL null. Equality with null is never true, so a blank name matches
 * no row.
 */
#include "registers/accountpostings.h"

#include "db/connection.h"
#include "db/dataset.h"

namespace accountpostings {

namespace {

using Params = QList<QPair<QString, QVariant>>;

// The first column of the query's first row; a read holds a transaction until its cursor
// is released, so the query goes at once.
QVariant firstValue(db::Connection &connection, const QString &sql, const Params &params)
{
    db::ReadOnlyQuery q(&connection, QStringLiteral("QRcontalancamentos"));
    q.setSql(sql);
    for (const auto &p : params)
        q.paramByName(p.first).setValue(p.second);
    q.open();
    // With no row the result is an invalid QVariant, which toInt turns into 0 and toString into an
    // empty string; storedName relies on this for an unsaved code.
    const QVariant value = q.isEmpty() ? QVariant() : q.fields().front()->value();
    q.close();
    return value;
}

QVariant nameOrNull(const QString &name)
{
    // Only the emptiness test trims: "   " becomes null, while " BANCO" is bound as typed.
    return name.trimmed().isEmpty() ? QVariant() : QVariant(name);
}

} // namespace

int countUsing(db::Connection &connection, int code, const QString &name)
{
    return firstValue(connection,
                      QStringLiteral("select count(*) from CAIXA where CONTA=:nome or CONTACAIXA=:cod"),
                      {{QStringLiteral("nome"), nameOrNull(name)}, {QStringLiteral("cod"), code}})
        .toInt();
}

bool nameTaken(db::Connection &connection, int code, const QString &name)
{
    // Both sides are uppercased, so "Banco" clashes with "BANCO"; nameShared below compares
    // exactly.
    return firstValue(connection,
                      QStringLiteral("select count(*) from CONTAS where CODIGOCONTA<>:cod "
                                     "and upper(CONTA)=upper(cast(:nome as varchar(60)))"),
                      {{QStringLiteral("cod"), code}, {QStringLiteral("nome"), nameOrNull(name)}})
               .toInt()
        > 0;
}

bool nameShared(db::Connection &connection, int code, const QString &name)
{
    return firstValue(connection,
                      QStringLiteral("select count(*) from CONTAS where CODIGOCONTA<>:cod and CONTA=:nome"),
                      {{QStringLiteral("cod"), code}, {QStringLiteral("nome"), nameOrNull(name)}})
               .toInt()
        > 0;
}

QString storedName(db::Connection &connection, int code)
{
    return firstValue(connection, QStringLiteral("select CONTA from CONTAS where CODIGOCONTA=:cod"),
                      {{QStringLiteral("cod"), code}})
        .toString();
}

void carry(db::Connection &connection, const QString &from, const QString &to)
{
    // Nothing is committed here; for example, from "BANCO" to "BANCO BRASIL" rewrites every CAIXA
    // row whose CONTA is exactly "BANCO".
    connection.execute(QStringLiteral("update CAIXA set CONTA=:novo where CONTA=:antigo"),
                       {{QStringLiteral("novo"), to}, {QStringLiteral("antigo"), from}});
}

} // namespace accountpostings
