// The engine's lock folder through the real program: never one that another user holds or
// can write in, and no trace files of killed runs piling up in it.
#include "programrun.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder the program picks for itself under the temporary folder.
QString sharedFolderIn(const QTemporaryDir &tmp)
{
    return tmp.path() + QStringLiteral("/tavarel-firebird-%1").arg(::getuid());
}

// A run of the program whose lock folder is chosen by the program (not given by the test
// runner) under a temporary folder of the test's own.
void prepare(ProgramRun &run, const QTemporaryDir &tmp)
{
    run.setEnvironment("FIREBIRD_LOCK", QString());
    run.setEnvironment("XDG_RUNTIME_DIR", QString());
    run.setEnvironment("TMPDIR", tmp.path());
}

QStringList privateFoldersIn(const QTemporaryDir &tmp)
{
    return QDir(tmp.path()).entryList({QFileInfo(sharedFolderIn(tmp)).fileName() + "-*"}, QDir::Dirs);
}

} // namespace

class TestEngineFolder : public QObject {
    Q_OBJECT
private slots:
    void foreignOrOpenFolderIsNotUsed_data()
    {
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<int>("mode");
        QTest::newRow("another user's folder") << true << 0700;
        QTest::newRow("own folder others can write in") << false << 0777;
        QTest::newRow("own folder the group can write in") << false << 0770;
    }
    void foreignOrOpenFolderIsNotUsed()
    {
        QFETCH(bool, otherOwner);
        QFETCH(int, mode);
        if (otherOwner && ::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        QTemporaryDir home, tmp;
        const QString shared = sharedFolderIn(tmp);
        QVERIFY(QDir().mkdir(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), mode_t(mode)), 0);
        if (otherOwner)
            QCOMPARE(::chown(QFile::encodeName(shared).constData(), 65534, 65534), 0);

        ProgramRun run(home.path());
        prepare(run, tmp);
        QVERIFY(run.start());
        QVERIFY2(run.waitForErrorOutput("o Tavarel usa"), qPrintable(run.errorOutput()));
        QCOMPARE(privateFoldersIn(tmp).size(), 1);
        const QString used = tmp.path() + "/" + privateFoldersIn(tmp).first();
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(used + "/fb_init"); }, 60000));
        QCOMPARE(QFileInfo(used).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
        QCOMPARE(run.endWith(SIGTERM), 0); // it works, in a folder of its own
        QVERIFY(QDir(shared).isEmpty());   // the other folder was never written to
        QVERIFY(privateFoldersIn(tmp).isEmpty()); // and its own is gone with it
    }

    // A killed run leaves its trace file; the next start removes it, but not the trace file
    // of a copy still running.
    void traceFilesOfKilledRunsAreRemoved()
    {
        QTemporaryDir home, otherHome, tmp;
        const QString shared = sharedFolderIn(tmp);
        auto traces = [&] { return QDir(shared).entryList({"fb_trace_*"}, QDir::Files); };
        {
            ProgramRun killed(home.path());
            prepare(killed, tmp);
            QVERIFY(killed.start());
            QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(home.path() + "/Tavarel/BASEDADOS.FDB"); }, 60000));
            QVERIFY(QTest::qWaitFor([&] { return !traces().isEmpty(); }, 60000));
            killed.kill();
        }
        const QStringList left = traces();
        QCOMPARE(left.size(), 1);

        ProgramRun running(otherHome.path());
        prepare(running, tmp);
        QVERIFY(running.start());
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(otherHome.path() + "/Tavarel/BASEDADOS.FDB"); }, 60000));
        QVERIFY(QTest::qWaitFor([&] { return !traces().contains(left.first()) && !traces().isEmpty(); }, 60000));
        const QStringList ofRunning = traces();

        ProgramRun next(home.path());
        prepare(next, tmp);
        QVERIFY(next.start());
        QCOMPARE(next.endWith(SIGTERM), 0);
        const QStringList afterNext = traces();
        for (const QString &name : ofRunning)
            QVERIFY2(afterNext.contains(name), "a running copy's trace file was removed");
        QCOMPARE(running.endWith(SIGTERM), 0);
        QCOMPARE(traces(), QStringList()); // clean ends leave nothing
    }
};

QTEST_GUILESS_MAIN(TestEngineFolder)
#include "tst_enginefolder.moc"
