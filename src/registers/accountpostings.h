#pragma once
// The ledger rows that belong to an account. Postings name their account by name
// (CAIXA.CONTA), which the account views, the statement and the reports match on; opening
// balances and settlements name it by code as well (CAIXA.CONTACAIXA). So a rename carries
// the new name into the postings, a name is never given to two accounts, and an account
// that postings use is not deleted.
#include <QString>

namespace db {
class Connection;
}

namespace accountpostings {

// How many ledger rows use the account, by its name or by its code. An empty name
// matches no posting: rows without an account do not belong to an unnamed one.
int countUsing(db::Connection &connection, int code, const QString &name);

// Whether an account other than `code` already has this name, capitals and small
// letters alike. An empty name is never taken.
bool nameTaken(db::Connection &connection, int code, const QString &name);

// Whether an account other than `code` has exactly this name (older files may hold two
// accounts of one name): their postings are that account's as much as this one's.
bool nameShared(db::Connection &connection, int code, const QString &name);

// The account's name as the database holds it; empty when it has none or is not saved.
QString storedName(db::Connection &connection, int code);

// Gives every posting named `from` the name `to`, inside the caller's write scope: the
// month totals follow through the ledger's trigger.
void carry(db::Connection &connection, const QString &from, const QString &to);

} // namespace accountpostings
