// The engine's lock folder through the real program: never one that another user holds or
// can write in, and no trace files of killed runs piling up in it.
#include "fileoverrides.h"
#include "programrun.h"

#include <QtTest>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

const uid_t kNobody = 65534;

// In a mount namespace of the child's own, a file system with less room than the engine's
// lock table over each folder: the rest of the machine never sees it.
bool mountSmallFileSystems(const QList<QByteArray> &folders)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    for (const QByteArray &folder : folders)
        if (::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            return false;
    return true;
}

bool canMountSmallFileSystems(const QString &at)
{
    const QByteArray folder = QFile::encodeName(at);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(mountSmallFileSystems({folder}) ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether no process holds a lock on the folder or on a file in it: a killed run's locks
// outlive it for a few milliseconds.
bool lockedByNoOne(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::System);
    for (const QString &name : files) {
        const int file = ::open(QFile::encodeName(folder + "/" + name).constData(), O_RDONLY | O_CLOEXEC);
        free = free && file >= 0 && ::flock(file, LOCK_EX | LOCK_NB) == 0;
        if (file >= 0)
            ::close(file);
    }
    ::close(fd);
    return free;
}

QString modeText(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? QString::number(st.st_mode & 07777, 8) : QString();
}

} // namespace

class TestEngineFolder : public QObject {
    Q_OBJECT
private slots:
    // A folder another user holds, can write in, or has put something in is passed over on
    // every start, and named on stderr; one given in FIREBIRD_LOCK is refused. Its mode is
    // left as it was, and nothing is written in it or through a link planted there.
    void unfitFolderIsPassedOverEveryStart_data()
    {
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("planted"); // what someone else left inside
        QTest::addColumn<bool>("given");      // named in FIREBIRD_LOCK
        QTest::addColumn<QString>("reason");
        QTest::newRow("another user's folder") << true << 0700 << "" << false << "pertence a outro usuário";
        QTest::newRow("own folder others can write in")
            << false << 0777 << "" << false << "pode ser alterada por outros usuários";
        QTest::newRow("group-open folder with another user's file")
            << false << 0770 << "others file" << false << "guarda um arquivo de outro usuário (fb_init)";
        QTest::newRow("group-open folder with a link")
            << false << 0770 << "link" << false << "guarda uma ligação simbólica (fb_lock_planted)";
        QTest::newRow("group-open folder with fb12_trace linked to the user's file")
            << false << 0770 << "trace link" << false << "guarda uma ligação simbólica (fb12_trace)";
        QTest::newRow("closed folder with fb12_trace linked to the user's file")
            << false << 0700 << "trace link" << false << "guarda uma ligação simbólica (fb12_trace)";
        QTest::newRow("closed folder with fb12_trace hard-linked to the user's file")
            << false << 0700 << "trace hard link" << false << "guarda um arquivo com mais de um nome (fb12_trace)";
        QTest::newRow("given folder with fb12_trace linked to the user's file")
            << false << 0700 << "trace link" << true << "guarda uma ligação simbólica (fb12_trace)";
        QTest::newRow("given folder group-open with another user's file")
            << false << 0770 << "others file" << true << "guarda um arquivo de outro usuário (fb_init)";
    }
    void unfitFolderIsPassedOverEveryStart()
    {
        QFETCH(bool, otherOwner);
        QFETCH(int, mode);
        QFETCH(QString, planted);
        QFETCH(bool, given);
        QFETCH(QString, reason);
        if ((otherOwner || planted == "others file") && ::geteuid() != 0)
            QSKIP("only root can give a folder or a file to another user");
        QTemporaryDir home, tmp;
        const QString shared = sharedFolderIn(tmp);
        QVERIFY(QDir().mkdir(shared));
        // A file of the user's own that a planted link points at: 4,000 bytes of text.
        const QString victim = tmp.path() + "/notes.txt";
        const QByteArray victimText = QByteArray("the user's own words\n").repeated(200);
        {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(victimText) == victimText.size());
        }
        const QByteArray native = QFile::encodeName(shared);
        QStringList left; // what lies in the folder before the starts
        if (planted == "others file") {
            QFile file(shared + "/fb_init");
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(::chown(QFile::encodeName(file.fileName()).constData(), kNobody, kNobody), 0);
            left << "fb_init";
        } else if (planted == "link") {
            QVERIFY(QFile::link(victim, shared + "/fb_lock_planted"));
            left << "fb_lock_planted";
        } else if (planted == "trace link") {
            QVERIFY(QFile::link(victim, shared + "/fb12_trace"));
            left << "fb12_trace";
        } else if (planted == "trace hard link") {
            QCOMPARE(::link(QFile::encodeName(victim).constData(), (native + "/fb12_trace").constData()), 0);
            left << "fb12_trace";
        }
        QCOMPARE(::chmod(native.constData(), mode_t(mode)), 0);
        if (otherOwner)
            QCOMPARE(::chown(native.constData(), kNobody, kNobody), 0);
        const QString modeBefore = modeText(shared);

        for (int start = 1; start <= 2; ++start) {
            ProgramRun run(home.path());
            prepare(run, tmp);
            if (given)
                run.setEnvironment("FIREBIRD_LOCK", shared);
            QVERIFY(run.start());
            if (given) {
                // Refused, with the reason, and the start ends there.
                QVERIFY2(run.waitForErrorOutput("Não há onde guardar os arquivos de bloqueio do banco de dados: a pasta "
                                                + shared + " " + reason),
                         qPrintable(run.errorOutput()));
                QCOMPARE(run.endWith(SIGTERM), 1);
                QVERIFY(!QFileInfo::exists(home.path() + "/Tavarel/BASEDADOS.FDB"));
            } else {
                // Passed over, said why, and the program works in a folder of its own.
                QVERIFY2(run.waitForErrorOutput(shared + " " + reason + "; o Tavarel usa " + shared + "-"),
                         qPrintable(run.errorOutput()));
                QCOMPARE(privateFoldersIn(tmp).size(), 1);
                const QString used = tmp.path() + "/" + privateFoldersIn(tmp).first();
                QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(used + "/fb_init"); }, 60000));
                QCOMPARE(modeText(used), QString("700"));
                QCOMPARE(run.endWith(SIGTERM), 0);
                QVERIFY(privateFoldersIn(tmp).isEmpty()); // its own is gone with it
            }
            QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), left);
            QCOMPARE(modeText(shared), modeBefore);
            QFile file(victim);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(file.readAll() == victimText, "the file a planted link points at was written");
        }
    }

    // Runs that cannot use the shared folder work in one of their own. A killed run leaves
    // its folder behind; a later start removes it, but never the folder of a copy that is
    // running.
    void privateFoldersOfKilledRunsAreRemoved_data()
    {
        QTest::addColumn<bool>("engineAtWork"); // killed once the engine works in its folder
        QTest::newRow("killed at once") << false;
        QTest::newRow("killed with the engine at work") << true;
    }
    void privateFoldersOfKilledRunsAreRemoved()
    {
        QFETCH(bool, engineAtWork);
        QTemporaryDir home, otherHome, tmp;
        const QString shared = sharedFolderIn(tmp);
        QVERIFY(QDir().mkdir(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
        auto start = [&](ProgramRun &run) {
            prepare(run, tmp);
            return run.start() && run.waitForErrorOutput("o Tavarel usa " + shared + "-");
        };
        auto onlyFolder = [&] {
            const QStringList now = privateFoldersIn(tmp);
            return now.size() == 1 ? tmp.path() + "/" + now.first() : QString();
        };
        QString left;
        {
            ProgramRun killed(home.path());
            QVERIFY(start(killed));
            left = onlyFolder();
            QVERIFY(!left.isEmpty());
            if (engineAtWork)
                QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(left + "/fb_init"); }, 60000));
            killed.kill();
        }
        QVERIFY(QFileInfo(left).isDir());
        QVERIFY(QTest::qWaitFor([&] { return lockedByNoOne(left); }, 10000));

        ProgramRun running(otherHome.path());
        QVERIFY(start(running));
        QVERIFY2(!QFileInfo::exists(left), qPrintable(left));
        const QString ofRunning = onlyFolder();
        QVERIFY(!ofRunning.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(ofRunning + "/fb_init"); }, 60000));

        ProgramRun next(home.path());
        QVERIFY(start(next));
        QCOMPARE(next.endWith(SIGTERM), 0);
        QVERIFY(QFileInfo::exists(ofRunning + "/fb_init"));
        QCOMPARE(running.endWith(SIGTERM), 0);
        QCOMPARE(privateFoldersIn(tmp), QStringList());
    }

    // A runtime folder the engine cannot have: the program goes on in a folder of its own
    // under the temporary folder and says why, and leaves the runtime folder alone.
    void unusableRuntimeFolderIsPassedOver_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cannot be made") << "below a file" << "não pôde ser criada";
        QTest::newRow("another user's, open to all, in a runtime folder not ours")
            << "foreign" << "pertence a outro usuário";
    }
    void unusableRuntimeFolderIsPassedOver()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const bool foreign = kind == "foreign";
        if (foreign && ::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        if (foreign && !fileoverrides::canDrop())
            QSKIP("running as root without CAP_SETPCAP: the program cannot be denied a folder");
        // Everything the program reaches lies in a box it can walk into.
        QTemporaryDir box;
        QCOMPARE(::chmod(QFile::encodeName(box.path()).constData(), 0755), 0);
        const QString home = box.path() + "/home", tmp = box.path() + "/tmp", runtime = box.path() + "/run";
        QVERIFY(QDir().mkdir(home) && QDir().mkdir(tmp));
        QString untouched; // a folder the engine must never write in
        if (foreign) {
            // As after `su`: the runtime folder is the first user's, and so is the open
            // folder the engine made in it. The program runs as root without the overrides
            // that would let it write anywhere, as any other user would.
            QVERIFY(QDir().mkdir(runtime) && QDir().mkdir(runtime + "/tavarel-firebird"));
            QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
            QCOMPARE(::chmod(QFile::encodeName(runtime + "/tavarel-firebird").constData(), 0777), 0);
            for (const QString &theirs : {runtime, runtime + "/tavarel-firebird"})
                QCOMPARE(::chown(QFile::encodeName(theirs).constData(), kNobody, kNobody), 0);
            untouched = runtime + "/tavarel-firebird";
        } else {
            QFile file(runtime);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString used = tmp + QStringLiteral("/tavarel-firebird-%1").arg(::getuid());

        ProgramRun run(home);
        run.setEnvironment("FIREBIRD_LOCK", QString());
        run.setEnvironment("XDG_RUNTIME_DIR", runtime + (foreign ? "" : "/sub"));
        run.setEnvironment("TMPDIR", tmp);
        if (foreign)
            run.setChildSetup(fileoverrides::dropInChild);
        QVERIFY(run.start());
        QVERIFY2(run.waitForErrorOutput("o Tavarel usa " + used), qPrintable(run.errorOutput()));
        QVERIFY2(run.errorOutput().contains(reason), qPrintable(run.errorOutput()));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(used + "/fb_init"); }, 60000));
        QCOMPARE(modeText(used), QString("700"));
        QCOMPARE(run.endWith(SIGTERM), 0);
        if (!untouched.isEmpty())
            QVERIFY(QDir(untouched).isEmpty());
    }

    // The folder of our own the program accepts is the one the engine gets, from one start
    // to the next: the engine makes a missing lock folder open to the group, which the next
    // start would then refuse as "pertence a outro usuário ou pode ser alterada por outros".
    void ownRuntimeFolderIsUsedStartAfterStart_data()
    {
        QTest::addColumn<bool>("runtimeAtFirst"); // the runtime folder exists at the first start
        QTest::addColumn<bool>("leftOpen");       // a group-open lock folder is there from before
        QTest::newRow("runtime folder made after the first start") << false << false;
        QTest::newRow("group-open folder the engine made") << true << true;
    }
    void ownRuntimeFolderIsUsedStartAfterStart()
    {
        QFETCH(bool, runtimeAtFirst);
        QFETCH(bool, leftOpen);
        QTemporaryDir home, tmp, box;
        const QString runtime = box.path() + "/run", folder = runtime + "/tavarel-firebird";
        if (runtimeAtFirst)
            QVERIFY(QDir().mkdir(runtime));
        if (leftOpen) {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0770), 0);
        }
        auto start = [&](ProgramRun &run) {
            prepare(run, tmp);
            run.setEnvironment("XDG_RUNTIME_DIR", runtime);
            return run.start();
        };
        {
            ProgramRun first(home.path());
            QVERIFY(start(first));
            QCOMPARE(first.endWith(SIGTERM), 0);
        }
        QVERIFY(QDir().mkpath(runtime)); // the session makes it when the program did not
        ProgramRun next(home.path());
        QVERIFY(start(next));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(folder + "/fb_init"); }, 60000));
        QCOMPARE(modeText(folder), QString("700"));
        QCOMPARE(next.endWith(SIGTERM), 0);
        QVERIFY2(!next.errorOutput().contains("o Tavarel usa"), qPrintable(next.errorOutput()));
        QVERIFY(privateFoldersIn(tmp).isEmpty());
    }

    // A lock folder on a full file system: the engine would die of SIGBUS writing its mapped
    // lock file. The program goes on elsewhere when it can, and otherwise says why and ends.
    void fullLockFolder_data()
    {
        QTest::addColumn<QStringList>("full"); // "runtime", "tmp", "given"
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("runtime folder full, temporary folder with room")
            << QStringList{"runtime"} << "não tem espaço livre suficiente (são necessários 4 MB); o Tavarel usa" << 0;
        QTest::newRow("both full") << QStringList{"runtime", "tmp"}
                                   << "Não há onde guardar os arquivos de bloqueio do banco de dados: a pasta" << 1;
        QTest::newRow("given folder full") << QStringList{"given"}
                                           << "Não há onde guardar os arquivos de bloqueio do banco de dados: a pasta" << 1;
    }
    void fullLockFolder()
    {
        QFETCH(QStringList, full);
        QFETCH(QString, said);
        QFETCH(int, exitCode);
        QTemporaryDir home, tmp, runtime, given;
        if (!canMountSmallFileSystems(runtime.path()))
            QSKIP("a small file system cannot be mounted here (needs a private mount namespace: root or "
                  "user namespaces)");
        QList<QByteArray> mounted;
        const QMap<QString, QString> folders{{"runtime", runtime.path()}, {"tmp", tmp.path()}, {"given", given.path()}};
        for (const QString &name : full)
            mounted << QFile::encodeName(folders[name]);

        ProgramRun run(home.path());
        prepare(run, tmp);
        run.setEnvironment("XDG_RUNTIME_DIR", runtime.path());
        if (full.contains("given"))
            run.setEnvironment("FIREBIRD_LOCK", given.path());
        run.setChildSetup([mounted] {
            if (!mountSmallFileSystems(mounted))
                ::_exit(99);
        });
        QVERIFY(run.start());
        QVERIFY2(run.waitForErrorOutput(said), qPrintable(run.errorOutput()));
        if (exitCode == 0)
            QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(sharedFolderIn(tmp) + "/fb_init"); }, 60000));
        QCOMPARE(run.endWith(SIGTERM), exitCode);
        QCOMPARE(QFileInfo::exists(home.path() + "/Tavarel/BASEDADOS.FDB"), exitCode == 0);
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
