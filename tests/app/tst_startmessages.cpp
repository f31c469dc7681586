// Start-ups that cannot go on say why in words a user can act on, leave nothing half made
// behind, and the next start that can go on does.
#include "db/databasefile.h"
#include "fileoverrides.h"
#include "programrun.h"
#include "testdb.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

class TestStartMessages : public QObject {
    Q_OBJECT
private slots:
    void withoutHomeNothingIsCreated()
    {
        ProgramRun run(QString(), false);
        QVERIFY(run.start());
        QVERIFY2(run.waitForErrorOutput("A variável de ambiente HOME não está definida"), qPrintable(run.errorOutput()));
        QCOMPARE(run.endWith(SIGTERM), 1);
        QVERIFY(!QFileInfo::exists("/Tavarel"));
    }

    void readOnlyHomeIsAPermissionProblem()
    {
        QTemporaryDir home;
        QVERIFY(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                        | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
        ProgramRun run(home.path());
        if (::geteuid() == 0) { // root writes anywhere: run the program without its overrides
            if (!fileoverrides::canDrop())
                QSKIP("running as root without CAP_SETPCAP: the program cannot be denied a folder");
            run.setChildSetup(fileoverrides::dropInChild);
        }
        QVERIFY(run.start());
        QVERIFY2(run.waitForErrorOutput("sem permissão de acesso"), qPrintable(run.errorOutput()));
        QVERIFY(run.errorOutput().contains(home.path() + "/Tavarel"));
        QCOMPARE(run.endWith(SIGTERM), 1);
        QVERIFY(QDir(home.path()).isEmpty());
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The message of a damaged database is the program's own, on screen and on stderr; the
    // engine's English goes to stderr alone, on a line of its own.
    void damagedDatabaseIsToldInWords_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("engineSays");
        QTest::newRow("cut short") << "cut" << "ele termina antes do fim do banco de dados" << "File size is less";
        QTest::newRow("folder in its place") << "folder" << "há uma pasta, e não um arquivo" << QString();
    }
    void damagedDatabaseIsToldInWords()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        QFETCH(QString, engineSays);
        QTemporaryDir home;
        const QString database = home.path() + "/Tavarel/BASEDADOS.FDB";
        QVERIFY(QDir().mkpath(home.path() + "/Tavarel"));
        if (damage == "folder") {
            QVERIFY(QDir().mkpath(database));
        } else {
            TestRoot good;
            QVERIFY(QFile::copy(good.databaseFile(), database));
            QVERIFY(QFile::resize(database, 3 * 8192));
        }
        ProgramRun run(home.path());
        QVERIFY(run.start());
        QVERIFY2(run.waitForErrorOutput(expected), qPrintable(run.errorOutput()));
        QCOMPARE(run.endWith(SIGTERM), 1);
        const QStringList lines = run.errorOutput().split('\n');
        QStringList messages;
        for (const QString &line : lines)
            if (line.contains(expected))
                messages << line;
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(database));
        QVERIFY2(!messages.first().contains("error", Qt::CaseInsensitive), qPrintable(messages.first()));
        if (!engineSays.isEmpty()) {
            const QStringList engine = lines.filter(engineSays);
            QCOMPARE(engine.size(), 1);
            QVERIFY2(engine.first().startsWith("Firebird (" + database + "): "), qPrintable(engine.first()));
        }
        QVERIFY(damage == "folder" ? QFileInfo(database).isDir() : QFileInfo(database).size() == 3 * 8192);
    }

    // A disk that fills up while the database is created (here: a file size limit, which
    // fails the engine's writes the same way) leaves no file under either name; the next
    // start with room creates the database.
    void fullDiskWhileCreatingLeavesNothing()
    {
        QTemporaryDir home;
        const QString database = home.path() + "/Tavarel/BASEDADOS.FDB";
        {
            ProgramRun run(home.path());
            run.setChildSetup([] {
                std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
                // Room for the engine's lock files (1 MiB each), not for a database.
                const rlimit limit{1100 * 1024, 1100 * 1024};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
            QVERIFY(run.start());
            QVERIFY2(run.waitForErrorOutput("Não foi possível criar o banco de dados " + database + ":"),
                     qPrintable(run.errorOutput()));
            QCOMPARE(run.endWith(SIGTERM), 1);
            QVERIFY(!QFileInfo::exists(database));
            QVERIFY(!QFileInfo::exists(db::buildingFileName(database)));
        }
        ProgramRun next(home.path());
        QVERIFY(next.start());
        QCOMPARE(next.endWith(SIGTERM), 0);
        QVERIFY(QFileInfo(database).size() > 1100 * 1024);
    }
};

QTEST_GUILESS_MAIN(TestStartMessages)
#include "tst_startmessages.moc"
