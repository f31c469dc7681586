#pragma once
// Rules on the users who may log in (table USUARIO), shared by the login and the users
// register.
#include "db/connection.h"

#include <QString>
#include <QVariant>

namespace users {

// A user name as the login compares it: lower case, without surrounding blanks. Two users
// whose names compare equal this way cannot both log in, so the register refuses the second.
QString loginName(const QString &name);

// Whether a user other than the one with code `exceptCodigo` (null: every user) holds
// `name`, compared as the login compares it.
bool nameTaken(db::Connection &connection, const QString &name, const QVariant &exceptCodigo);

// How many users the table holds, whatever their codes.
int count(db::Connection &connection);

} // namespace users
