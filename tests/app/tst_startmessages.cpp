// Start-ups that cannot go on say why in words a user can act on, leave nothing half made
// behind, and the next start that can go on does.
#include "db/databasefile.h"
#include "fileoverrides.h"
#include "programrun.h"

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
