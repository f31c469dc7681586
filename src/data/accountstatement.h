#pragma once
// One account's settled postings over a period, as its statements print them (the
// account-movements report and the cash book's print): the balance before the period, the
// period's entries and exits, and the postings in date and posting-number order. The account
// is matched by name; open postings never count. The queries belong to the printing window:
// each call rewrites its query's SQL, sets its parameters and opens it.
#include <QDate>
#include <QString>

namespace db {
class Dataset;
}

namespace accountstatement {

// Money in minus money out of the settled postings dated before `first` (column
// "saldoanterior"); 0 when there are none.
double openPreviousBalance(db::Dataset &query, const QString &conta, const QDate &first);

struct Totals {
    double entradas = 0; // column "total2"
    double saidas = 0;   // column "total"
};
// The settled postings dated from `first` to `last`, both included.
Totals openTotals(db::Dataset &query, const QString &conta, const QDate &first, const QDate &last);

// The listing: every column of those postings, by date and then posting number.
void openListing(db::Dataset &query, const QString &conta, const QDate &first, const QDate &last);

} // namespace accountstatement
