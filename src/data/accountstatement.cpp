/*
 * Builds the three queries of an account statement on a dataset the caller owns; each call closes
 * it, replaces its SQL, binds the parameters and opens it. The period's listing and totals share
 * one where clause, while the previous balance takes its SQL from ledgertotals.
 */
#include "data/accountstatement.h"

#include "data/ledgertotals.h"
#include "db/dataset.h"
#include "db/field.h"

namespace accountstatement {

namespace {

// Both dates are inclusive; pag and con are bound by setSettledOf, the dates by setPeriod.
const QString kInPeriod = QStringLiteral(
    "where (datacaixa>=:dtvence1) and (datacaixa<=:dtvence2) and pagamento=:pag and conta=:con");

void rewrite(db::Dataset &query, const QStringList &lines)
{
    // Closed before the SQL changes, so the next open runs the new text.
    query.close();
    query.setSql(lines);
}

void setSettledOf(db::Dataset &query, const QString &conta)
{
    // Only rows marked 'S' count.
    query.paramByName(QStringLiteral("pag")).setAsString(QStringLiteral("S"));
    query.paramByName(QStringLiteral("con")).setAsString(conta);
}

void setPeriod(db::Dataset &query, const QDate &first, const QDate &last)
{
    query.paramByName(QStringLiteral("dtvence1")).setAsDate(first);
    query.paramByName(QStringLiteral("dtvence2")).setAsDate(last);
}

} // namespace

double openPreviousBalance(db::Dataset &query, const QString &conta, const QDate &first)
{
    // Everything before the period, read from the ledger's per-month totals.
    rewrite(query, ledgertotals::sumsBefore(QStringLiteral("(sum(entrada)-sum(saida))saldoanterior"),
                                            QStringLiteral("pagamento=:pag and conta=:con")));
    // Only dtvence1 is bound here; the period's end plays no part in the balance before it.
    query.paramByName(QStringLiteral("dtvence1")).setAsDate(first);
    setSettledOf(query, conta);
    query.open();
    return query.fieldByName(QStringLiteral("saldoanterior"))->asFloat();
}

Totals openTotals(db::Dataset &query, const QString &conta, const QDate &first, const QDate &last)
{
    rewrite(query, {QStringLiteral("select sum(saida)total,sum(entrada)total2 from caixa"), kInPeriod});
    setPeriod(query, first, last);
    setSettledOf(query, conta);
    query.open();
    Totals t;
    // The column names are crossed: total2 holds the entries and total the exits.
    t.entradas = query.fieldByName(QStringLiteral("total2"))->asFloat();
    t.saidas = query.fieldByName(QStringLiteral("total"))->asFloat();
    return t;
}

void openListing(db::Dataset &query, const QString &conta, const QDate &first, const QDate &last)
{
    rewrite(query, {QStringLiteral("select * from caixa"), kInPeriod, QStringLiteral("order by datacaixa, id_caixa")});
    setPeriod(query, first, last);
    setSettledOf(query, conta);
    query.open();
}

} // namespace accountstatement
