/*
 * Compares user names the way the login does, and counts users, each through a read-only query on
 * USUARIO.
 */
#include "data/users.h"

#include "db/dataset.h"

namespace users {

QString loginName(const QString &name) { return name.trimmed().toLower(); }

// Reads every user and compares in C++ rather than in SQL, so the trimming and lower-casing match
// loginName exactly. A row whose CODIGO is null is never skipped as the excepted user.
bool nameTaken(db::Connection &connection, const QString &name, const QVariant &exceptCodigo)
{
    const QString wanted = loginName(name);
    db::ReadOnlyQuery query(&connection, QStringLiteral("usuariosnomes"));
    query.setSql(QStringLiteral("SELECT CODIGO, USUARIO FROM USUARIO"));
    query.open();
    for (; !query.eof(); query.next()) {
        const auto &fields = query.fields();
        if (!exceptCodigo.isNull() && !fields[0]->isNull() && fields[0]->asInteger() == exceptCodigo.toInt())
            continue;
        if (loginName(fields[1]->asString()) == wanted)
            return true;
    }
    return false;
}

int count(db::Connection &connection)
{
    db::ReadOnlyQuery query(&connection, QStringLiteral("usuarioscontagem"));
    query.setSql(QStringLiteral("SELECT COUNT(*) FROM USUARIO"));
    query.open();
    return query.fields().front()->asInteger();
}

} // namespace users
