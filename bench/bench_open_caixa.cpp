// Times opening the shared ledger dataset on the revenue list query over a
// ledger of N postings: bench_open_caixa [N] (default 10000). Not a test:
// prints figures.
#include "data/undatamodule1.h"
#include "db/connection.h"
#include "paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

static void fill(db::Connection &conn, int n)
{
    QSqlDatabase &d = conn.database();
    const int batch = 50000; // a statement does not outlive its transaction in the driver
    for (int start = 1; start <= n; start += batch) {
        d.transaction();
        QSqlQuery q(d);
        q.prepare("INSERT INTO CAIXA (ID_CAIXA, DATACAIXA, CODIGOEMPRESA, NOME, "
                  "ENTRADA, SAIDA, "
                  "TIPOLANCAMENTO, PAGAMENTO, HISTORICO, PLANODECONTAS, CONTA, "
                  "CONTACAIXA) "
                  "VALUES (?, ?, 1, ?, ?, ?, 'C', ?, ?, 'VENDAS', 'CAIXA', 1)");
        for (int i = start; i < start + batch && i <= n; ++i) {
            const bool in = i % 2 == 0;
            q.bindValue(0, i);
            q.bindValue(1, QDate(2020, 1, 1).addDays(i % 2500));
            q.bindValue(2, QString("Cliente %1").arg(i % 500));
            q.bindValue(3, in ? 10.0 + i % 1000 : 0.0);
            q.bindValue(4, in ? 0.0 : 5.0 + i % 700);
            q.bindValue(5, i % 5 == 0 ? "N" : "S");
            q.bindValue(6, QString("LANÇAMENTO %1").arg(i));
            if (!q.exec())
                qFatal("insert failed");
        }
        d.commit();
    }
    conn.execute(QString("ALTER SEQUENCE GEN_CAIXA_ID RESTART WITH %1").arg(n));
    conn.execute("SET STATISTICS INDEX IDX_CAIXA_PAGTIPO");
    conn.execute("SET STATISTICS INDEX IDX_CAIXA_ID_DESC");
}

int main(int argc, char **argv)
{
    db::Connection::prepareEngineEnvironment();
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    AppPaths::setRoot(dir.path());

    QElapsedTimer t;
    {
        TDataModule1 module;
        t.start();
        fill(module.Datamodule1, n);
        printf("filled %d postings in %.1f s\n", n, t.elapsed() / 1000.0);
    }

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
