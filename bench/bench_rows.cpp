// Times holding and releasing many rows in a dataset over the seeded book of N postings
// (bench_rows [N] [rows], default 10000 and 400000): the rows of the whole ledger are
// fetched into a read-only query; the memory they take a row (beyond their values), the
// time to release them, and the time of the next open and fetch that follows, beside the
// same SQL read bare through the engine. Not a test: prints figures.
#include "data/undatamodule1.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "ledgerseed.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <malloc.h>

namespace {

double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// Heap in use, as the allocator counts it (freed memory the process keeps is not counted).
double heapMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return (m.uordblks + m.hblkhd) / 1048576.0;
}

// The bytes of the values alone: text as one byte a character, numbers and dates as eight.
double valueBytes(db::Dataset &ds, int sample)
{
    qint64 total = 0;
    const int rows = std::min(sample, ds.fetchedCount());
    for (int r = 0; r < rows; ++r)
        for (const auto &f : ds.fields()) {
            const QVariant v = ds.valueAt(r, f.get());
            if (v.isNull())
                continue;
            total += v.typeId() == QMetaType::QString ? v.toString().size() : 8;
        }
    return rows ? double(total) / rows : 0;
}

} // namespace

int main(int argc, char **argv)
{
    db::Connection::prepareEngineEnvironment();
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 10000;
    const int wanted = argc > 2 ? atoi(argv[2]) : 400000;
    ledgerseed::prepare(n);
    TDataModule1 module;

    db::ReadOnlyQuery q(&module.Datamodule1, QStringLiteral("bench"));
    const QString sql = QStringLiteral("SELECT * FROM CAIXA ORDER BY ID_CAIXA");
    auto fill = [&] {
        q.close();
        q.sqlClear();
        q.sqlAdd(sql);
        q.open();
        q.fetchUpTo(wanted);
    };

    malloc_trim(0);
    const double before = heapMiB();
    QElapsedTimer t;
    t.start();
    fill();
    const double firstFill = ms(t);
    const int rows = q.fetchedCount();
    const double held = heapMiB() - before;
    const double perRow = held * 1048576.0 / rows;
    const double values = valueBytes(q, 20000);

    t.start();
    q.close();
    const double release = ms(t);
    t.start();
    fill();
    const double secondFill = ms(t);
    t.start();
    const int bare = ledgerseed::runBare(module.Datamodule1.database(), sql, {}, wanted);
    const double bareMs = ms(t);
    q.close();

    std::printf("%d rows of %d columns: %.0f bytes a row held (values %.0f, the rest %.0f); "
                "release %.1f ms; fetch %.0f ms, the next fetch %.0f ms; bare SQL %d rows %.0f ms\n",
                rows, int(q.fields().size()), perRow, values, perRow - values, release, firstFill, secondFill,
                bare, bareMs);
    return 0;
}
