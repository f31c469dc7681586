// Times opening the shared ledger dataset on the revenue list query over a
// ledger of N postings: bench_open_caixa [N] (default 10000), seeded once into the bench
// cache. Not a test: prints figures.
#include "data/undatamodule1.h"
#include "ledgerseed.h"
#include "db/connection.h"
#include "paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    db::Connection::prepareEngineEnvironment();
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 10000;
    ledgerseed::prepare(n);

    QElapsedTimer t;
    t.start();
    TDataModule1 module;
    const qint64 connect = t.elapsed();
    for (int run = 0; run < 3; ++run) {
        db::Dataset *c = module.caixa;
        t.start();
        c->close();
        c->sqlClear();
        c->sqlAdd("SELECT * FROM CAIXA");
        c->sqlAdd("WHERE PAGAMENTO=:pag and ENTRADA>0 and TIPOLANCAMENTO=:tip");
        c->sqlAdd("ORDER BY ID_CAIXA desc");
        c->paramByName("pag").setAsString("S");
        c->paramByName("tip").setAsString("C");
        c->open();
        c->first();
        const qint64 opened = t.elapsed();
        c->fetchUpTo(40); // one screenful of a grid
        const qint64 screen = t.elapsed();
        printf("run %d: open + first row %lld ms (newest %d), first 40 rows %lld ms\n", run + 1, opened,
            module.caixaID_CAIXA->asInteger(), screen);
    }
    printf("connect %lld ms\n", connect);
    return 0;
}
