// The first start through the real program: killed at any moment, or run twice at once, it
// never leaves a database that cannot be used; a file that is not a whole database of the
// program is refused at start, left as it was, and the message can be ended by a signal.
#include "data/dbschema.h"
#include "data/undatamodule1.h"
#include "db/connection.h"
#include "db/databasefile.h"
#include "error.h"
#include "paths.h"
#include "programrun.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString databaseIn(const QTemporaryDir &home) { return home.path() + "/Tavarel/BASEDADOS.FDB"; }

// Opens the database the program left (never creating one) and reads its starting data.
QString startingDataOf(const QString &database)
{
    if (!QFileInfo::exists(database))
        return "no database";
    AppPaths::setRoot(QFileInfo(database).absolutePath());
    try {
        TDataModule1 module;
        auto count = [&](db::Dataset *ds) {
            ds->close();
            ds->open();
            return ds->recordCount();
        };
        module.usuarios->open();
        return QString("users %1 (%2), companies %3, forecast rows %4")
            .arg(count(module.usuarios))
            .arg(module.usuariosUSUARIO->asString())
            .arg(count(module.empresas))
            .arg(count(module.ppacampos));
    } catch (const tavarel::Error &e) {
        return e.message();
    }
}

const QString complete = "users 1 (lumio), companies 1, forecast rows 1";

// What the engine's own check (gfix -v -full) says of the database: empty when it is clean.
QString gfixFindings(const QString &database)
{
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStandardPaths::findExecutable("gfix"), {"-v", "-full", "-user", "SYSDBA", database});
    if (!gfix.waitForFinished(120000))
        return "gfix did not end";
    const QString said = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    return gfix.exitCode() == 0 || !said.isEmpty() ? said : QString("gfix ended with %1").arg(gfix.exitCode());
}

// A database of the engine that is not the program's: only what `sql` makes.
void makeForeignDatabase(const QString &path, const QStringList &sql)
{
    db::Connection connection;
    connection.open(path, [&](db::Connection &c) {
        for (const QString &statement : sql)
            c.execute(statement);
    });
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
}

} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QFileInfo::exists(ProgramRun::binary()), qPrintable(ProgramRun::binary())); }

    // Kill moments: a time after the start (before, during or after the build, as the
    // machine runs), or the moment the temporary file or the database itself appears.
    void killedFirstStartIsFollowedByAWorkingOne_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<QString>("whenFileAppears");
        QTest::newRow("at once") << 0 << QString();
        QTest::newRow("building file appears") << -1 << "building";
        QTest::newRow("100 ms") << 100 << QString();
        QTest::newRow("300 ms") << 300 << QString();
        QTest::newRow("600 ms") << 600 << QString();
        QTest::newRow("1000 ms") << 1000 << QString();
        QTest::newRow("database appears") << -1 << "database";
    }
    void killedFirstStartIsFollowedByAWorkingOne()
    {
        QFETCH(int, afterMs);
        QFETCH(QString, whenFileAppears);
        QTemporaryDir home;
        const QString database = databaseIn(home);
        {
            ProgramRun first(home.path());
            QVERIFY(first.start());
            if (whenFileAppears.isEmpty()) {
                QElapsedTimer clock;
                clock.start();
                QVERIFY(QTest::qWaitFor([&] { return clock.elapsed() >= afterMs; }, afterMs + 1000));
            } else {
                const QString watched = whenFileAppears == "database" ? database : db::buildingFileName(database);
                QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(watched); }, 60000));
            }
            first.kill();
        }
        // Whatever the killed start left, a complete database or nothing stands under the name.
        const QString left = startingDataOf(database);
        QVERIFY2(left == complete || left == "no database", qPrintable(left));

        ProgramRun second(home.path());
        QVERIFY(second.start());
        QCOMPARE(second.endWith(SIGTERM), 0); // 0: it reached its main loop; 1: a start-up message
        QVERIFY2(!second.errorOutput().contains("banco de dados"), qPrintable(second.errorOutput()));
        QCOMPARE(startingDataOf(database), complete);
        QVERIFY(!QFileInfo::exists(db::buildingFileName(database)));
    }

    // A killed run's lock on the engine's trace header outlives it for a few milliseconds,
    // and an engine that finds the header held trusts the trace file it names. The test
    // holds the header as the killed run did: the next start, a first one or one on the
    // database already made, works all the same.
    void startAfterAKillWhileTheTraceHeaderIsHeld_data()
    {
        QTest::addColumn<bool>("databaseMade");
        QTest::newRow("first start") << false;
        QTest::newRow("existing database") << true;
    }
    void startAfterAKillWhileTheTraceHeaderIsHeld()
    {
        QFETCH(bool, databaseMade);
        if (QStandardPaths::findExecutable("gfix").isEmpty())
            QSKIP("gfix (firebird3.0-utils) is not installed: the database cannot be checked");
        QTemporaryDir home, lock;
        const QString database = databaseIn(home);
        auto prepare = [&](ProgramRun &run) { run.setEnvironment("FIREBIRD_LOCK", lock.path()); };
        if (databaseMade) {
            ProgramRun made(home.path());
            prepare(made);
            QVERIFY(made.start());
            QCOMPARE(made.endWith(SIGTERM), 0);
        }
        {
            // Killed once its engine works in the lock folder.
            ProgramRun killed(home.path());
            prepare(killed);
            QVERIFY(killed.start());
            QVERIFY(QTest::qWaitFor([&] { return !QDir(lock.path()).entryList({"fb_trace_*"}, QDir::Files).isEmpty(); },
                                    60000));
            killed.kill();
        }
        const int header = ::open(QFile::encodeName(lock.path() + "/fb12_trace").constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(header >= 0);
        QCOMPARE(::flock(header, LOCK_SH), 0);

        ProgramRun next(home.path());
        prepare(next);
        QVERIFY(next.start());
        const int code = next.endWith(SIGTERM); // 0: it reached its main loop
        ::close(header);
        QCOMPARE(code, 0);
        QVERIFY2(!next.errorOutput().contains("banco de dados"), qPrintable(next.errorOutput()));
        QCOMPARE(startingDataOf(database), complete);
        QCOMPARE(gfixFindings(database), QString());
    }

    void twoFirstStartsAtOnceMakeOneDatabase()
    {
        for (int round = 0; round < 3; ++round) {
            QTemporaryDir home;
            ProgramRun a(home.path()), b(home.path());
            QVERIFY(a.start());
            QVERIFY(b.start());
            // Signalled only once the loser has spoken: a copy still waiting for the other to
            // finish building would end on the signal instead.
            const QString inUse = "já está aberto por outra cópia do Tavarel";
            QVERIFY(QTest::qWaitFor([&] { return a.errorOutput().contains(inUse) || b.errorOutput().contains(inUse); },
                                    60000));
            const int codeA = a.endWith(SIGTERM);
            const int codeB = b.endWith(SIGTERM);
            // One copy works, the other is told the database is in use.
            QCOMPARE(QSet<int>({codeA, codeB}), QSet<int>({0, 1}));
            ProgramRun &loser = codeA == 1 ? a : b;
            QVERIFY2(loser.errorOutput().contains(inUse), qPrintable(loser.errorOutput()));
            QCOMPARE(startingDataOf(databaseIn(home)), complete);
            QCOMPARE(QDir(home.path() + "/Tavarel").entryList(QDir::Files), QStringList{"BASEDADOS.FDB"});
        }
    }

    // A copy that starts while another is building waits for it, and never touches its file.
    void aStartWaitsForTheCopyThatIsBuilding()
    {
        QTemporaryDir home;
        const QString database = databaseIn(home);
        const QString building = db::buildingFileName(database);
        ProgramRun builder(home.path()), waiter(home.path());
        QVERIFY(builder.start());
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(building); }, 60000));
        builder.signal(SIGSTOP);
        QVERIFY(waiter.start());
        QVERIFY2(waiter.waitForErrorOutput("aguardando"), qPrintable(waiter.errorOutput()));
        // A signal ends a copy that is waiting, too.
        ProgramRun ended(home.path());
        QVERIFY(ended.start());
        QVERIFY(ended.waitForErrorOutput("aguardando"));
        QCOMPARE(ended.endWith(SIGTERM), 1);
        QVERIFY(ended.errorOutput().contains("foi interrompida"));
        QVERIFY(QFileInfo::exists(building));
        QVERIFY(!QFileInfo::exists(database));
        builder.signal(SIGCONT);
        QCOMPARE(builder.endWith(SIGTERM), 0);
        QCOMPARE(waiter.endWith(SIGTERM), 1);
        QVERIFY2(waiter.errorOutput().contains("já está aberto por outra cópia do Tavarel"),
                 qPrintable(waiter.errorOutput()));
        QCOMPARE(startingDataOf(database), complete);
        QVERIFY(!QFileInfo::exists(building));
    }

    // Each kind of file is refused while the program starts, with its message on screen (and
    // on stderr), and the signal ends the program while that message waits for its OK.
    void unusableFileIsRefusedAndKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("sig");
        QTest::addColumn<QString>("expected");
        QTest::newRow("random bytes, TERM") << "random" << SIGTERM << "está danificado ou não é um banco de dados válido do Tavarel";
        QTest::newRow("empty file, INT") << "empty" << SIGINT << "está danificado ou não é um banco de dados válido do Tavarel";
        QTest::newRow("another program's database, HUP")
            << "foreign" << SIGHUP << "não é um banco de dados completo do Tavarel. Falta: tabela USUARIO, coluna CAIXA.DATACAIXA";
        QTest::newRow("a generator missing, TERM") << "no generator" << SIGTERM << "Falta: gerador GEN_CAIXA_ID.";
    }
    void unusableFileIsRefusedAndKept()
    {
        QFETCH(QString, kind);
        QFETCH(int, sig);
        QFETCH(QString, expected);
        QTemporaryDir home;
        const QString database = databaseIn(home);
        QVERIFY(QDir().mkpath(QFileInfo(database).absolutePath()));
        if (kind == "random" || kind == "empty") {
            QByteArray bytes(kind == "random" ? 64 * 1024 : 0, '\0');
            for (char &c : bytes)
                c = char(QRandomGenerator::global()->bounded(256));
            QFile f(database);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        } else if (kind == "foreign") {
            makeForeignDatabase(database, {"CREATE TABLE CAIXA (ID_CAIXA INTEGER)",
                                           "INSERT INTO CAIXA (ID_CAIXA) VALUES (7)"});
        } else {
            // The program's own database, but for one generator.
            AppPaths::setRoot(QFileInfo(database).absolutePath());
            { TDataModule1 module; }
            db::Connection c;
            c.open(database);
            c.execute("DROP SEQUENCE GEN_CAIXA_ID");
        }
        const QByteArray before = contentOf(database);
        QStringList missingBefore;
        if (kind == "foreign") {
            db::Connection c;
            c.open(database);
            missingBefore = dbschema::missingObjects(c);
        }

        ProgramRun run(home.path());
        QVERIFY(run.start());
        QVERIFY2(run.waitForErrorOutput(expected), qPrintable(run.errorOutput()));
        QVERIFY(run.errorOutput().contains(database));
        QCOMPARE(run.endWith(sig), 1);

        if (kind == "random" || kind == "empty") {
            QVERIFY(contentOf(database) == before); // never handed to the engine
        } else {
            // Opened and read, never built upon or replaced.
            db::Connection c;
            c.open(database);
            if (kind == "foreign") {
                QCOMPARE(dbschema::missingObjects(c), missingBefore);
                db::ReadOnlyQuery q(&c, "q");
                q.setSql("SELECT ID_CAIXA FROM CAIXA");
                q.open();
                QCOMPARE(q.recordCount(), 1);
            } else {
                QCOMPARE(dbschema::missingObjects(c), QStringList{"gerador GEN_CAIXA_ID"});
            }
        }
        QVERIFY(!QFileInfo::exists(db::buildingFileName(database)));
    }
};

QTEST_GUILESS_MAIN(TestFirstStart)
#include "tst_firststart.moc"
