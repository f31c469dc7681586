#pragma once
// A book of many years for the benchmark programs: accounts, plans, customers and a ledger
// of N postings of every kind, kept in a cached database so that only the first run pays
// for the seeding. Not used by the program or the tests.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace db {
class Connection;
}

namespace ledgerseed {

// What the seeded book holds, for the benchmarks to pick their periods and accounts.
struct Book {
    int rows = 0;
    QDate first;              // first posting date
    QDate last;               // last posting date (ten years later for large books)
    int biggestAccount = 1;   // CONTACAIXA of the account that holds half the rows
    QString biggestAccountName;
    int accounts = 12;
};

// First thing in a benchmark that shows windows: offscreen unless a display platform is set,
// and the engine's environment, before the application object exists.
void prepareWindowProcess();

// Points the program's root folder at <cache>/ledger-<n> and makes sure BASEDADOS.FDB there
// holds a seeded book of n postings (seeding it through the data module when missing).
// The cache is $TAVAREL_BENCH_CACHE, else <current folder>/bench-data. Call before the data
// module used for timing is created.
Book prepare(int n);

// The seeding itself, over an open connection with the program's schema:
// ten years from 2015-01-01 (fewer for small books), a dozen accounts with account 1 holding
// half the rows, a tenth of the rows open (receivables and payables), transfers as pairs
// of legs linked by ID_CAIXA2, one opening balance per account, 500 customers, 8 plans with
// 3 sub-plans each.
Book fill(db::Connection &conn, int n);

// Median of `runs` timings of f, in milliseconds.
double medianMs(int runs, const std::function<void()> &f);

// The same SQL timed bare through the engine: prepare, bind positional values, execute and
// read `rows` rows (all of them when rows < 0); returns the rows read.
int runBare(QSqlDatabase &db, const QString &sql, const QVariantList &binds, int rows = -1);
// SQL with named parameters (":NAME", a name may repeat), as the windows write it, in the
// positional form runBare takes, with the values in the order of their markers.
struct Positional {
    QString sql;
    QVariantList binds;
};
Positional positional(const QString &sql, const QVariantMap &params);
// runBare for SQL with named parameters.
int runBareNamed(QSqlDatabase &db, const QString &sql, const QVariantMap &params, int rows = -1);

} // namespace ledgerseed
