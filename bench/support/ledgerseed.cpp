/*
 * Seeds a cached benchmark database once, then times bare reads against it. prepare points the
 * program's root at a cache folder keyed by n. Only when that folder's marker file is missing does
 * it create the database through the data module and run fill, which writes the reference records,
 * then the opening balances, then the ledger in committed batches. The marker is written last, so
 * a run that dies while seeding leaves no marker, and the next run wipes the folder and seeds
 * again. positional, runBare and runBareNamed read the same SQL straight through QSqlQuery, and
 * medianMs times repeated runs.
 */
#include "ledgerseed.h"

#include "data/undatamodule1.h"
#include "db/connection.h"
#include "db/sqlparams.h"
#include "paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace ledgerseed {

namespace {

// Shared by fillRecords and fill: the ledger picks accounts, plans, sub-plans and customers by
// taking its id modulo these counts, so every name it writes matches a seeded record.
const int Accounts = 12;
const int Customers = 500;
const int Plans = 8;
const int SubPlans = 3;

// Code 1 is "CAIXA" and any other code is "BANCO n" (5 gives "BANCO 5"), so CONTAS rows and the
// ledger's CONTA column always agree.
QString accountName(int code) { return code == 1 ? QStringLiteral("CAIXA") : QStringLiteral("BANCO %1").arg(code); }

// A failed statement ends the process with the driver's message, so a half-seeded database never
// gets its marker.
void execOrDie(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("seeding failed: %s", qPrintable(q.lastError().text()));
}

// Writes everything in one transaction: twelve accounts, each with a starting balance of 1000
// dated 2014-12-31; eight plans with ids 101 to 108; three sub-plans each with id 100 + 10·plan +
// sub (plan 2, sub 3 gives 123) that point back to their plan; and 500 customers with ids 101 to
// 600.
void fillRecords(QSqlDatabase &d)
{
    d.transaction();
    {
        QSqlQuery q(d);
        q.prepare("INSERT INTO CONTAS (CODIGOCONTA, CONTA, LIMITE, SALDOINICIAL, SOMASALDO, DATASALDOINICIAL) "
                  "VALUES (?, ?, 0, 1000, 'S', ?)");
        for (int a = 1; a <= Accounts; ++a) {
            q.bindValue(0, a);
            q.bindValue(1, accountName(a));
            q.bindValue(2, QDate(2014, 12, 31));
            execOrDie(q);
        }
        QSqlQuery p(d);
        p.prepare("INSERT INTO PLANODECONTAS (ID_PLANO1, PLANODECONTAS, CODIGOEMPRESA) VALUES (?, ?, 1)");
        QSqlQuery s(d);
        s.prepare("INSERT INTO PLANODECONTAS2 (ID_PLANO2, PLANODECONTAS, PLANODECONTAS2, CODIGOEMPRESA, ID_PLANO1) "
                  "VALUES (?, ?, ?, 1, ?)");
        for (int i = 1; i <= Plans; ++i) {
            p.bindValue(0, 100 + i);
            p.bindValue(1, QStringLiteral("PLANO %1").arg(i));
            execOrDie(p);
            for (int j = 1; j <= SubPlans; ++j) {
                s.bindValue(0, 100 + i * 10 + j);
                s.bindValue(1, QStringLiteral("PLANO %1").arg(i));
                s.bindValue(2, QStringLiteral("SUBPLANO %1.%2").arg(i).arg(j));
                s.bindValue(3, 100 + i);
                execOrDie(s);
            }
        }
        QSqlQuery c(d);
        c.prepare("INSERT INTO CADASTRO (ID_CADASTRO, TIPO, NOME) VALUES (?, ?, ?)");
        for (int i = 1; i <= Customers; ++i) {
            c.bindValue(0, 100 + i);
            // Every third customer (3, 6, 9, ...) is a supplier and the rest are clients.
            c.bindValue(1, i % 3 == 0 ? QStringLiteral("FORNECEDOR") : QStringLiteral("CLIENTE"));
            // Padded to three digits, so 7 gives "CLIENTE 007", the same form the ledger's NOME
            // column uses.
            c.bindValue(2, QStringLiteral("CLIENTE %1").arg(i, 3, 10, QChar('0')));
            execOrDie(c);
        }
    }
    d.commit();
}

} // namespace

void prepareWindowProcess()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    db::Connection::prepareEngineEnvironment();
}

Book fill(db::Connection &conn, int n)
{
    QSqlDatabase &d = conn.database();
    fillRecords(d);

    Book book;
    book.rows = n;
    book.first = QDate(2015, 1, 1);
    // Spreads the book over n/10 days, clamped to between 1 and 3652: n = 10000 gives 1000 days, n
    // = 50000 hits the cap, and any n below 20 puts everything on one day.
    const int days = std::max(1, std::min(3652, n / 10)); // ten years once the book is large
    book.last = book.first.addDays(days - 1);
    book.biggestAccount = 1;
    book.biggestAccountName = accountName(1);
    book.accounts = Accounts;

    const int batch = 20000; // a statement does not outlive its transaction in the driver
    int id = 0;
    // Opening balances first, one per account, the day before the book starts.
    d.transaction();
    {
        // The openings take ids 1 to 12, so ledger postings start at 13; with n of twelve or less
        // only the openings are written.
        QSqlQuery q(d);
        q.prepare("INSERT INTO CAIXA (ID_CAIXA, ID, DATACAIXA, CODIGOEMPRESA, ENTRADA, SAIDA, TIPOLANCAMENTO, "
                  "PAGAMENTO, HISTORICO, CONTA, CONTACAIXA) VALUES (?, ?, ?, 1, 1000, 0, 'I', 'S', "
                  "'SALDO INICIAL', ?, ?)");
        for (int a = 1; a <= Accounts; ++a) {
            ++id;
            q.bindValue(0, id);
            q.bindValue(1, id);
            q.bindValue(2, book.first.addDays(-1));
            q.bindValue(3, accountName(a));
            q.bindValue(4, a);
            execOrDie(q);
        }
    }
    d.commit();

    // Each pass opens a transaction, prepares a fresh statement inside it and commits after at
    // most batch loop steps.
    while (id < n) {
        d.transaction();
        {
            QSqlQuery q(d);
            q.prepare("INSERT INTO CAIXA (ID_CAIXA, ID, DATACAIXA, CODIGOEMPRESA, NOME, ENTRADA, SAIDA, "
                      "TIPOLANCAMENTO, PAGAMENTO, HISTORICO, PLANODECONTAS, PLANODECONTAS2, CONTA, "
                      "CONTACAIXA, NFDOC, ID_CAIXA2) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            // A transfer pair counts as one step against batch, so one transaction can write
            // somewhat more than 20000 rows.
            for (int k = 0; k < batch && id < n; ++k) {
                const int i = ++id;
                // The day offset grows linearly with the id, e.g. i = 5000 of n = 10000 over 1000
                // days lands 500 days in. The product is computed in qint64 because for n =
                // 1000000 it reaches 3.65e9, past int's range.
                const QDate date = book.first.addDays(static_cast<int>((qint64(i) * days) / n));
                // Account 1 holds half the rows; the rest spread over the other eleven.
                const int account = i % 2 == 0 ? 1 : 2 + (i / 2) % (Accounts - 1);
                // Cycles over plans 1 to 8; the sub-plan below cycles 1 to 3, and together they
                // name seeded plan and sub-plan records.
                const int plan = 1 + i % Plans;
                // Open rows (ids ending in 3) get PAGAMENTO 'N' and no CONTA or CONTACAIXA.
                const bool open = i % 10 == 3;            // a tenth of the book is open
                // Ids with i % 50 == 7 always end in 7, so they never overlap the open rows. For i
                // = 7 the account is 2 + 3 % 11 = 5.
                const bool transfer = !open && i % 50 == 7; // an outgoing leg, its pair follows
                // Outside transfers, two ids in three are income and every third is an expense.
                const bool in = transfer ? false : (i % 3 != 0);
                // Runs from 10 to 2503.0 in quarter steps, e.g. i = 9974 gives 10 + 1/4 = 10.25.
                const double amount = 10.0 + (i % 9973) / 4.0;
                q.bindValue(0, i);
                q.bindValue(1, i);
                q.bindValue(2, date);
                // Transfer legs carry no customer, plan or sub-plan, as bindings 9 and 10 show
                // too.
                q.bindValue(3, transfer ? QVariant() : QStringLiteral("CLIENTE %1").arg(1 + i % Customers, 3, 10, QChar('0')));
                q.bindValue(4, in ? amount : 0.0);
                q.bindValue(5, in ? 0.0 : amount);
                q.bindValue(6, transfer ? QStringLiteral("T") : QStringLiteral("C"));
                q.bindValue(7, open ? QStringLiteral("N") : QStringLiteral("S"));
                q.bindValue(8, transfer ? QStringLiteral("TRANSFERENCIA") : QStringLiteral("LANÇAMENTO %1").arg(i));
                q.bindValue(9, transfer ? QVariant() : QStringLiteral("PLANO %1").arg(plan));
                q.bindValue(10, transfer ? QVariant() : QStringLiteral("SUBPLANO %1.%2").arg(plan).arg(1 + i % SubPlans));
                q.bindValue(11, open ? QVariant() : accountName(account));
                q.bindValue(12, open ? QVariant() : QVariant(account));
                // NFDOC is the id modulo 100000 as text; the paired leg below leaves it null.
                q.bindValue(13, QString::number(i % 100000));
                q.bindValue(14, QVariant());
                execOrDie(q);
                // The incoming leg takes the next id, so that id gets no ordinary posting. It is
                // skipped when the book is already full, which can leave a lone outgoing leg as
                // the last row. For i = 7 from account 5: row 8 enters account 6 with 11.75, and
                // ID_CAIXA2 is 7.
                if (transfer && id < n) {
                    const int j = ++id;
                    // Moves to the next account code, wrapping 12 to 1. Outgoing legs come from
                    // accounts 2 to 12, so the target always differs from the source.
                    const int to = 1 + account % Accounts;
                    q.bindValue(0, j);
                    q.bindValue(1, j);
                    q.bindValue(2, date);
                    q.bindValue(3, QVariant());
                    q.bindValue(4, amount);
                    q.bindValue(5, 0.0);
                    q.bindValue(6, QStringLiteral("T"));
                    q.bindValue(7, QStringLiteral("S"));
                    q.bindValue(8, QStringLiteral("TRANSFERENCIA"));
                    q.bindValue(9, QVariant());
                    q.bindValue(10, QVariant());
                    q.bindValue(11, accountName(to));
                    q.bindValue(12, to);
                    q.bindValue(13, QVariant());
                    q.bindValue(14, i);
                    execOrDie(q);
                }
            }
        }
        d.commit();
    }
    // Later inserts through the generator start at n + 1, above every seeded id.
    conn.execute(QStringLiteral("ALTER SEQUENCE GEN_CAIXA_ID RESTART WITH %1").arg(n + 1));
    // Fresh statistics, as a database that grew over years would have them.
    QSqlQuery idx(d);
    // All index names are read and the query finished before any SET STATISTICS runs on the same
    // connection.
    idx.exec("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'CAIXA'");
    QStringList names;
    while (idx.next())
        names << idx.value(0).toString();
    idx.finish();
    for (const QString &name : names)
        conn.execute(QStringLiteral("SET STATISTICS INDEX %1").arg(name));
    return book;
}

// The marker file, not the database file, decides whether seeding is needed. The root must be set
// before any data module opens the database.
Book prepare(int n)
{
    QString cache = qEnvironmentVariable("TAVAREL_BENCH_CACHE");
    if (cache.isEmpty())
        cache = QDir::current().filePath(QStringLiteral("bench-data"));
    const QString root = QDir(cache).filePath(QStringLiteral("ledger-%1").arg(n));
    const QString marker = QDir(root).filePath(QStringLiteral("seeded"));
    AppPaths::setRoot(root);
    if (!QFile::exists(marker)) {
        // Clears whatever a dead earlier run left in the folder before seeding anew.
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        QElapsedTimer t;
        t.start();
        Book book;
        {
            TDataModule1 module; // creates the database with the program's schema
            // The module is destroyed at the end of this block, closing the database before the
            // marker is written.
            book = fill(module.Datamodule1, n);
        }
        QFile f(marker);
        // Only the file's existence matters; it is left empty.
        f.open(QIODevice::WriteOnly);
        std::fprintf(stderr, "seeded %d postings into %s in %.1f s\n", n, qPrintable(root), t.elapsed() / 1000.0);
        return book;
    }
    // The cached path rebuilds Book from the same formulas as fill without opening the database,
    // so the two must be kept in step.
    Book book;
    book.rows = n;
    book.first = QDate(2015, 1, 1);
    book.last = book.first.addDays(std::max(1, std::min(3652, n / 10)) - 1);
    book.biggestAccount = 1;
    book.biggestAccountName = accountName(1);
    book.accounts = Accounts;
    return book;
}

// Sorts the timings and takes index size/2: five runs give the third, and four runs give the third
// smallest, the upper of the two middles.
double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

int runBare(QSqlDatabase &db, const QString &sql, const QVariantList &binds, int rows)
{
    QSqlQuery q(db);
    // Forward-only, so the driver need not keep rows that have already been read.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        qFatal("bare prepare failed: %s", qPrintable(q.lastError().text()));
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        qFatal("bare exec failed: %s", qPrintable(q.lastError().text()));
    int read = 0;
    // A negative rows reads to the end; otherwise reading stops after rows rows or at the end,
    // whichever comes first.
    while ((rows < 0 || read < rows) && q.next())
        ++read;
    // Releases the result set before the query object goes away, so the count returned covers only
    // the rows read.
    q.finish();
    return read;
}

// Binds values in the order of their markers, so a repeated name gets its value again at each
// marker. A name absent from params binds an invalid QVariant, which the driver sends as null.
Positional positional(const QString &sql, const QVariantMap &params)
{
    const db::PositionalSql p = db::toPositional(sql);
    Positional out{p.sql, {}};
    for (const QString &name : p.names)
        out.binds << params.value(name);
    return out;
}

int runBareNamed(QSqlDatabase &db, const QString &sql, const QVariantMap &params, int rows)
{
    const Positional p = positional(sql, params);
    return runBare(db, p.sql, p.binds, rows);
}

} // namespace ledgerseed
