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

namespace {

// The lines of a run's stderr that hold the text.
QStringList linesWith(const QString &output, const QString &text)
{
    QStringList found;
    for (const QString &line : output.split('\n'))
        if (line.contains(text))
            found << line;
    return found;
}

} // namespace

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

    // A fault of a file in the engine's lock folder names that file and the folder, and says
    // to empty it; it never names the database, which is sound. A fault of the database file
    // names the database. Each failure is made for real in a lock folder of its own. A folder
    // in place of one of the engine's files is met by the look into the lock folder before the
    // engine starts, and the engine's words are then never asked for.
    void engineFailureAtStartNamesTheCulprit_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("lockFile"); // the file of the lock folder at fault; empty: none
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("namesDatabase");
        QTest::addColumn<QString>("reason"); // in words, as the message gives it
        const QString emptyIt = "Feche as outras cópias do Tavarel em execução, esvazie a pasta ";
        const QString folderThere = "guarda algo que não é um arquivo comum";
        QTest::newRow("trace memory is a folder") << "folder" << "fb12_trace" << emptyIt << false << folderThere;
        QTest::newRow("start-up lock is a folder") << "folder" << "fb_init" << emptyIt << false << folderThere;
        QTest::newRow("database's lock file is a folder") << "folder" << "fb_lock_" << emptyIt << false << folderThere;
        QTest::newRow("trace file removed under a running copy")
            << "removed" << "fb_trace_" << emptyIt << false << "o arquivo ou a pasta não existe";
        QTest::newRow("lock folder read-only") << "read-only folder" << QString()
                                               << "a pasta deve ser sua e você deve poder gravar nela" << false
                                               << "sem permissão de acesso";
        QTest::newRow("database read-only") << "read-only database" << QString()
                                            << "Sem permissão para ler e gravar o banco de dados" << true << QString();
    }
    void engineFailureAtStartNamesTheCulprit()
    {
        QFETCH(QString, failure);
        QFETCH(QString, lockFile);
        QFETCH(QString, expected);
        QFETCH(bool, namesDatabase);
        QFETCH(QString, reason);
        const bool denied = failure.startsWith("read-only");
        if (denied && ::geteuid() == 0 && !fileoverrides::canDrop())
            QSKIP("running as root without CAP_SETPCAP: the program cannot be denied a file");
        QTemporaryDir home, locks;
        const QString folder = locks.path() + "/lock";
        const QString database = home.path() + "/Tavarel/BASEDADOS.FDB";
        QVERIFY(QDir().mkpath(home.path() + "/Tavarel"));
        {
            TestRoot good;
            QVERIFY(QFile::copy(good.databaseFile(), database));
        }
        QVERIFY(QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner));

        // Another copy at work in the same lock folder, on a database of its own or (for the
        // database's lock file) on this one before: the names of the engine's files are its
        // own business, so they are read from the folder.
        QTemporaryDir otherHome;
        ProgramRun other(lockFile == "fb_lock_" ? home.path() : otherHome.path());
        other.setEnvironment("FIREBIRD_LOCK", folder);
        auto lockFolderHolds = [&](const QString &prefix) {
            return !QDir(folder).entryList({prefix + "*"}, QDir::Files | QDir::System).isEmpty();
        };
        QString culprit = lockFile;
        if (failure == "removed" || lockFile == "fb_lock_") {
            QVERIFY(other.start());
            QVERIFY2(QTest::qWaitFor([&] { return lockFolderHolds(lockFile); }, 60000), qPrintable(other.errorOutput()));
            culprit = QDir(folder).entryList({lockFile + "*"}, QDir::Files | QDir::System).first();
            if (failure == "removed") {
                QVERIFY(QFile::remove(folder + "/" + culprit));
            } else {
                QCOMPARE(other.endWith(SIGTERM), 0);
                QVERIFY(QDir().mkpath(folder + "/" + culprit));
            }
        } else if (failure == "folder") {
            QVERIFY(QDir().mkpath(folder + "/" + culprit));
        } else if (failure == "read-only folder") {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            QVERIFY(QFile::setPermissions(database, QFile::ReadOwner));
        }

        ProgramRun run(home.path());
        run.setEnvironment("FIREBIRD_LOCK", folder);
        if (denied && ::geteuid() == 0)
            run.setChildSetup(fileoverrides::dropInChild);
        QVERIFY(run.start());
        QVERIFY2(run.waitForErrorOutput(expected), qPrintable(run.errorOutput()));
        QCOMPARE(run.endWith(SIGTERM), 1);
        if (other.pid() > 0)
            QCOMPARE(other.endWith(SIGTERM), 0);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QString output = run.errorOutput();
        const QStringList messages = linesWith(output, expected);
        QCOMPARE(messages.size(), 1);
        const QString message = messages.first();
        QCOMPARE(message.contains(database), namesDatabase);
        const bool refusedBeforeEngine = failure == "folder";
        if (refusedBeforeEngine)
            QVERIFY2(message.contains("a pasta " + folder + " " + reason + " (" + culprit + ")."), qPrintable(message));
        else if (!reason.isEmpty())
            QVERIFY2(message.contains(": " + reason + "."), qPrintable(message));
        if (!culprit.isEmpty() && !refusedBeforeEngine)
            QVERIFY2(message.contains("o arquivo " + culprit + " da pasta " + folder + ","), qPrintable(message));
        else if (!namesDatabase && !refusedBeforeEngine)
            QVERIFY2(message.contains("a pasta " + folder + ","), qPrintable(message));
        for (const char *english : {"error", "directory", "operation", "denied", "No such"})
            QVERIFY2(!message.contains(QLatin1String(english), Qt::CaseInsensitive), qPrintable(message));
        QVERIFY(QFileInfo(database).isFile());
        if (refusedBeforeEngine) {
            QVERIFY2(!output.contains("Firebird ("), qPrintable(output));
            QVERIFY(QFileInfo(folder + "/" + culprit).isDir()); // the folder's contents left as they were
            return;
        }
        // The engine's own words, for whoever looks into it, on a line of their own.
        const QStringList engine = linesWith(output, "Firebird (" + database + "): ");
        QCOMPARE(engine.size(), 1);
        QVERIFY2(engine.first().contains(culprit.isEmpty() ? (namesDatabase ? database : folder) : culprit),
                 qPrintable(engine.first()));
        QVERIFY(QFileInfo(database).isFile());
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
