#pragma once
// The ledger's per-month totals: the sums of ENTRADA and SAIDA of CAIXA by account name,
// settlement flag and month, kept by the database itself (a trigger on CAIXA adjusts them
// in the same transaction as the row), so that a sum over everything before a date reads a
// few hundred totals and the rows of one month instead of every posting since the start.
//
// Table CAIXAMES: CONTA, PAGAMENTO, MES (first day of the month) as in CAIXA, NULL kept as
// its own group; ENTRADA and SAIDA as exact NUMERIC(18,4) sums of the amounts under a
// trillion, ENTRADAFORA and SAIDAFORA the sums of larger ones. An empty amount counts as 0,
// here as in every balance and total the program shows.
#include "db/connection.h"

#include <QString>
#include <QStringList>

namespace ledgertotals {

// A new file: the table, its index, the procedure and the trigger (no rows to fill).
void create(db::Connection &connection);

// A file made before the totals existed (or left half-upgraded): creates what is missing;
// when the trigger is missing the totals are refilled from CAIXA and the trigger created
// in one transaction, so a file is never left with totals that a later write does not keep.
// Totals made by earlier versions get the current procedure.
void addIfMissing(db::Connection &connection);

// The SQL lines of `selectList` (an aggregate select list written over the columns
// "entrada" and "saida", e.g. "(sum(entrada)-sum(saida))saldoant") over the CAIXA rows
// dated before the parameter :dateParam that match `filter`. The filter may name only
// CONTA and PAGAMENTO, the columns the totals are grouped by, with any parameters.
// Whole months come from the totals, the rows of the date's own month from CAIXA; both
// parts give 0, never NULL, where no amount is found, so the select list needs no coalesce.
QStringList sumsBefore(const QString &selectList, const QString &filter,
                       const QString &dateParam = QStringLiteral("dtvence1"));

// The same over every CAIXA row that matches `filter`, whatever its date.
QStringList sumsOfAll(const QString &selectList, const QString &filter);

} // namespace ledgertotals
