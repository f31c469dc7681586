// What the user is told when the engine fails on a file: the database named only when the
// fault is the database file's, the reason in words, the engine's own text on stderr alone.
// Where a failure can be made cheaply it is made for real (a full disk, an immutable file);
// the texts the engine gave then stand in for it where it cannot.
#include "data/undatamodule1.h"
#include "db/connection.h"
#include "db/enginefault.h"
#include "db/sqlparams.h"
#include "error.h"
#include "paths.h"
#include "testdb.h"

#include <QProcess>
#include <QSqlError>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr int kCannotMake = 77; // the child could not make the failure (no privilege for it)

bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Takes the rest of the disk the root lies on.
void fillDisk(const QString &root)
{
    const int fd = ::open(QFile::encodeName(root + "/enchimento").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const QByteArray block(64 * 1024, 'x');
    for (int size = block.size(); fd >= 0 && size > 0;) {
        const ssize_t written = ::write(fd, block.constData(), size_t(size));
        if (written < 0)
            break;
        size = written == block.size() ? size : size - int(written); // ever smaller tails
    }
    if (fd >= 0)
        ::close(fd);
}

// A list whose 500th row needs a sort of 20000 rows of 8 KB: far past what the engine sorts in
// memory (TempCacheLimit), so it goes to a file in the engine's temporary folder. The rows
// before it are read as usual.
const char *const kSortPastMemory =
    "WITH RECURSIVE "
    "LINHAS AS (SELECT 1 AS N, CAST('x' AS VARCHAR(8000)) AS V FROM RDB$DATABASE "
    "UNION ALL SELECT N + 1, V FROM LINHAS WHERE N < 1000), "
    "VEZES AS (SELECT 1 AS N FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM VEZES WHERE N < 20) "
    "SELECT L.N, CASE WHEN L.N = 500 THEN "
    "(SELECT FIRST 1 A.N FROM LINHAS A CROSS JOIN VEZES B ORDER BY 1 - A.N * B.N) END AS M FROM LINHAS L";

// Run as a child: opens the database under `root`, takes away what the engine needs to write
// to it (`how`), then writes until refused and prints what the user was told. "sort" reads a
// list instead, whose sort the engine cannot keep in its temporary folder.
int refuseInChild(const QString &how, const QString &root)
{
    AppPaths::setRoot(root);
    try {
        TDataModule1 module;
        db::Dataset *caixa = module.caixa;
        if (how == "sort") {
            caixa->setSql(kSortPastMemory);
            caixa->open();
            std::printf("%d registros lidos sem erro\n", caixa->recordCount());
            return 1;
        }
        caixa->open(); // before: reading starts with a write of its own
        if (how == "full") {
            fillDisk(root);
        } else if (!setImmutable(AppPaths::databaseFile(), true)) {
            std::printf("o arquivo não pôde ser tornado imutável (%s)\n", std::strerror(errno));
            return kCannotMake;
        }
        if (how == "key") {
            const int key = module.Datamodule1.nextGeneratorValue("GEN_CAIXA_ID");
            std::printf("chave %d tirada sem erro\n", key);
            return 1;
        }
        for (int i = 1; i <= 200000; ++i) {
            caixa->insert();
            module.caixaDATACAIXA->setAsDate(QDate(2024, 1 + i % 12, 1 + i % 28));
            module.caixaCODIGOEMPRESA->setAsInteger(1);
            module.caixaPAGAMENTO->setAsString("S");
            module.caixaTIPOLANCAMENTO->setAsString("C");
            module.caixaCONTA->setAsString(QString("CONTA %1").arg(i % 50));
            module.caixaHISTORICO->setAsString(QString(90, QChar('h')));
            module.caixaENTRADA->setAsFloat(i);
            module.caixaSAIDA->setAsFloat(0);
            caixa->post();
        }
        std::printf("nenhuma gravação foi recusada\n");
        return 1;
    } catch (const tavarel::Error &e) {
        std::printf("%s\n", e.message().toUtf8().constData());
        return 0;
    }
}

// The child's setup between fork and exec: a small disk of its own over `folder`, seen by
// it alone (a mount namespace of its own), gone when it ends.
std::function<void()> smallDiskOver(const QByteArray &folder)
{
    return [folder] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tavarel-cheio", folder.constData(), "tmpfs", 0, "size=6m,mode=0700") != 0)
            ::_exit(kCannotMake);
    };
}

void forbidEnglish(const QString &message)
{
    for (const char *english : {"error", "operation", "write", "procedure", "directory", "No such", "recusou"})
        QVERIFY2(!message.contains(QLatin1String(english), Qt::CaseInsensitive), qPrintable(message));
}

} // namespace

class TestEngineFailures : public QObject {
    Q_OBJECT
private slots:
    // A missing database and a folder in its place are the database's own faults.
    void openingNamesTheDatabase_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing database") << false << "O banco de dados %1 não foi encontrado.";
        QTest::newRow("database is a folder") << true << "No lugar do banco de dados %1 há uma pasta, e não um arquivo.";
    }
    void openingNamesTheDatabase()
    {
        QFETCH(bool, folder);
        QFETCH(QString, expected);
        TestRoot root;
        const QString path = root.path() + "/OUTRO.FDB";
        if (folder)
            QVERIFY(QDir().mkpath(path));
        db::Connection connection;
        try {
            connection.open(path);
            QFAIL("opened");
        } catch (const tavarel::DatabaseError &e) {
            QVERIFY2(e.message().startsWith(expected.arg(path)), qPrintable(e.message()));
            forbidEnglish(e.message());
        }
        QCOMPARE(QFileInfo(path).isDir(), folder);
    }

    // Writing stops with a message that names the database and says why; made for real.
    void refusedWriteIsToldInWords_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full while posting") << "full" << "não há espaço livre no disco";
        QTest::newRow("immutable file while posting") << "immutable" << "sem permissão de acesso";
        QTest::newRow("immutable file while drawing a key") << "key" << "sem permissão de acesso";
    }
    void refusedWriteIsToldInWords()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        TestRoot root;
        QString folder = root.path();
        QProcess child;
        if (how == "full") {
            folder += "/cheio";
            QVERIFY(QDir().mkpath(folder));
            child.setChildProcessModifier(smallDiskOver(QFile::encodeName(folder)));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVAREL_REFUSE", how);
        env.insert("TAVAREL_REFUSE_ROOT", folder);
        env.insert("TAVAREL_REFUSE_SOURCE", root.databaseFile());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(300000));
        setImmutable(root.databaseFile(), false);
        const QString told = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        const QString engine = QString::fromUtf8(child.readAllStandardError());
        if (child.exitCode() == kCannotMake)
            QSKIP(qPrintable(how == "full" ? QString("a small disk of its own needs root (a tmpfs mount)")
                                           : "an immutable file needs root on a file system that has the flag: " + told));
        QCOMPARE(child.exitCode(), 0);
        const QString database = folder + "/BASEDADOS.FDB";
        QVERIFY2(told.startsWith(QString("Não foi possível gravar no banco de dados %1: %2.").arg(database, reason)),
                 qPrintable(told));
        forbidEnglish(told);
        QVERIFY2(engine.contains("Firebird (" + database + "): I/O error during \"write\" operation for file \""
                                 + database + "\""),
                 qPrintable(engine));
    }

    // A list's read fails on the engine's temporary file (a sort past its memory, on a full
    // folder): the message names that folder and the reason, and leaves the database alone;
    // made for real.
    void listReadFailingOnTheTemporaryFolderNamesIt()
    {
        TestRoot root;
        const QString temporary = root.path() + "/temporaria";
        QVERIFY(QDir().mkpath(temporary));
        QProcess child;
        child.setChildProcessModifier(smallDiskOver(QFile::encodeName(temporary)));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVAREL_REFUSE", "sort");
        env.insert("TAVAREL_REFUSE_ROOT", root.path());
        env.insert("TAVAREL_REFUSE_SOURCE", root.databaseFile());
        env.insert("FIREBIRD_TMP", temporary);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(300000));
        const QString told = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        const QString engine = QString::fromUtf8(child.readAllStandardError());
        if (child.exitCode() == kCannotMake)
            QSKIP("a small temporary folder of its own needs root (a tmpfs mount)");
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(told.startsWith(QString("caixa: a leitura dos registros falhou e a lista foi fechada. O Firebird não "
                                         "conseguiu usar a pasta %1, onde guarda os arquivos temporários das consultas: "
                                         "não há espaço livre no disco. O banco de dados não foi alterado.")
                                     .arg(temporary)),
                 qPrintable(told));
        QVERIFY2(!told.contains(root.databaseFile()) && !told.contains("backup"), qPrintable(told));
        forbidEnglish(told);
        QVERIFY2(engine.contains("sort error"), qPrintable(engine));
    }

    // The texts the engine gave for failures that cannot all be made here (a read-only disk)
    // or not at every run (a lock folder's file going bad while the program works).
    void capturedEngineTextIsToldInWords_data()
    {
        QTest::addColumn<QString>("engineText"); // %DB% the database, %LOCK% the lock folder, %TMP% the temporary one
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("namesDatabase");
        QTest::newRow("no space while posting")
            << "I/O error during \"write\" operation for file \"%DB%\" - Error while trying to write to file - No "
               "space left on device - At procedure 'CAIXAMES_SOMAR' line: 8, col: 3 - At trigger 'CAIXA_MES' line: 3, col: 5"
            << "Não foi possível gravar no banco de dados %DB%: não há espaço livre no disco." << true;
        QTest::newRow("read-only disk while posting")
            << "I/O error during \"write\" operation for file \"%DB%\" - Error while trying to write to file - "
               "Read-only file system"
            << "Não foi possível gravar no banco de dados %DB%: o disco está protegido contra gravação." << true;
        QTest::newRow("lock file is a folder")
            << "I/O error during \"open\" operation for file \"%LOCK%/fb_lock_0a\" - Error while trying to open file "
               "- Is a directory"
            << "O Firebird não conseguiu usar o arquivo fb_lock_0a da pasta %LOCK%, onde guarda os arquivos de "
               "bloqueio do banco de dados: há uma pasta no lugar do arquivo. O banco de dados não foi alterado. "
               "Feche este programa e as outras cópias do Tavarel em execução, esvazie a pasta %LOCK%"
            << false;
        QTest::newRow("trace file missing")
            << "I/O error during \"open\" operation for file \"%LOCK%/fb_trace_28SwzB\" - Error while trying to open "
               "file - No such file or directory"
            << "O Firebird não conseguiu usar o arquivo fb_trace_28SwzB da pasta %LOCK%" << false;
        QTest::newRow("temporary file elsewhere")
            << "I/O error during \"write\" operation for file \"/var/tmp/fb_sort_Xq1\" - Error while trying to write "
               "to file - No space left on device"
            << "O Firebird não conseguiu usar o arquivo /var/tmp/fb_sort_Xq1: não há espaço livre no disco." << false;
        QTest::newRow("sort on a full temporary folder")
            << "sort error - No free space found in temporary directories - operating system directive write failed "
               "- No space left on device"
            << "O Firebird não conseguiu usar a pasta %TMP%, onde guarda os arquivos temporários das consultas: não "
               "há espaço livre no disco. O banco de dados não foi alterado."
            << false;
        QTest::newRow("a slash in a refused value is no file")
            << "violation of PRIMARY or UNIQUE KEY constraint \"PK_CAIXA\" on table \"CAIXA\" - Problematic key "
               "value is (\"HISTORICO\" = 'a /b')"
            << "O banco de dados recusou a operação: violation of PRIMARY" << false;
    }
    void capturedEngineTextIsToldInWords()
    {
        QFETCH(QString, engineText);
        QFETCH(QString, expected);
        QFETCH(bool, namesDatabase);
        TestRoot root; // its database is a real one; the engine's lock folder is set by then
        const QString locks = qEnvironmentVariable("FIREBIRD_LOCK");
        QVERIFY(!locks.isEmpty());
        for (QString *text : {&engineText, &expected})
            text->replace("%DB%", root.databaseFile()).replace("%LOCK%", locks).replace("%TMP%", db::engineTemporaryFolder());
        const QString told = db::refusal(QSqlError(QString(), engineText, QSqlError::StatementError));
        QVERIFY2(told.startsWith(expected), qPrintable(told));
        QCOMPARE(told.contains(root.databaseFile()), namesDatabase);
        if (!told.startsWith("O banco de dados recusou"))
            forbidEnglish(told);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TAVAREL_REFUSE")) {
        const QString root = qEnvironmentVariable("TAVAREL_REFUSE_ROOT");
        const QString database = root + "/BASEDADOS.FDB";
        if (!QFileInfo::exists(database) && !QFile::copy(qEnvironmentVariable("TAVAREL_REFUSE_SOURCE"), database))
            return 2;
        return refuseInChild(qEnvironmentVariable("TAVAREL_REFUSE"), root);
    }
    TestEngineFailures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginefailures.moc"
