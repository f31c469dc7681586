#pragma once
// Building a new database: tables, generators, indexes, triggers and starting data.
#include "db/connection.h"
#include "db/dataset.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace dbschema {

// Runs on a freshly created, empty database file.
void build(db::Connection &connection);
// Runs on every database file once it is open: brings a file made by an earlier version up
// to date. Does nothing on a current one.
void upgrade(db::Connection &connection);

// The CREATE INDEX statements of the schema.
QStringList indexStatements();
// Creates the schema's indexes that an existing file lacks (one made before they were added).
void addMissingIndexes(db::Connection &connection);

// The names of one kind of object the open database holds, read with `sql` from its system
// tables (one name a row, blanks trimmed).
QSet<QString> namesIn(db::Connection &connection, const QString &sql);
// The names of its triggers, indexes and procedures.
QSet<QString> triggerNames(db::Connection &connection);
QSet<QString> indexNames(db::Connection &connection);
QSet<QString> procedureNames(db::Connection &connection);
QSet<QString> tableNames(db::Connection &connection);

// What the program needs and the open database lacks, each named as the user is told it
// ("tabela CAIXA", "coluna CAIXA.ID", "gerador GEN_CAIXA_ID"); empty when nothing is missing.
QStringList missingObjects(db::Connection &connection);

// The insert, modify and delete statements of a table in their fixed forms. nullSafeKey
// matches the old key with "IS NULL" too (tables whose key the program never fills).
db::UpdateStatements updateStatements(const QString &table, const QStringList &columns,
                                      const QString &key, bool nullSafeKey);

} // namespace dbschema
