// The database file itself: created on first start, readable by Firebird's own tools,
// refused with a clear message when it cannot be used.
#include "data/undatamodule1.h"
#include "error.h"
#include "paths.h"
#include "testdb.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <unistd.h>

namespace {

// Run as a child process: try to load the data module over the given root and print what
// happened. Used to play "a second copy of the program".
int probeOpen(const QString &root)
{
    // Setting the root before the module is built makes the child look at the same database file
    // that the parent test already holds open. The exit code and stdout are the whole report: 0
    // with OPENED, or 3 with the error's message, which secondCopyIsToldTheFileIsInUse reads back.
    AppPaths::setRoot(root);
    try {
        // The module exists only inside the try, so any tavarel::Error thrown while it is being
        // built lands in the catch below.
        TDataModule1 module;
        printf("OPENED\n");
        return 0;
    } catch (const tavarel::Error &e) {
        printf("%s\n", e.message().toUtf8().constData());
        return 3;
    }
}

// Runs the engine's command-line tool on the file as SYSDBA with a UTF8 connection and feeds it
// the script on stdin. Stdout and stderr are joined so that the engine's own complaints show up in
// the assertion text.
QString isql(const QString &file, const QString &script)
{
    QProcess p;
    p.start("isql-fb", {"-user", "SYSDBA", "-charset", "UTF8", file});
    p.waitForStarted();
    p.write(script.toUtf8());
    // Closing stdin ends the script, so isql can finish instead of waiting for more input until
    // the 30 second limit.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Builds a TDataModule1 over whatever root AppPaths holds at the moment and returns the message of
// a thrown tavarel::Error. An empty string means the module opened and was destroyed again, so a
// caller that expects a failure sees its contains checks fail.
QString openError()
{
    try {
        TDataModule1 module;
    } catch (const tavarel::Error &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestDatabaseFile : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesWhatFirebirdsOwnToolReads()
    {
        QTemporaryDir dir;
        // The root folder name carries non-ASCII characters, so the path has to reach the engine,
        // the folder creation and isql unchanged.
        AppPaths::setRoot(dir.path() + "/Tavarel com acentuação");
        {
            // The module lives only until the closing brace, so it is gone before isql opens the
            // file. secondCopyIsToldTheFileIsInUse shows that an open module keeps other users
            // out.
            TDataModule1 module;
            QVERIFY(module.Datamodule1.isOpen());
        }
        QVERIFY(QFileInfo::exists(AppPaths::backupDir()));
        QVERIFY(QFileInfo::exists(AppPaths::manualDir()));
        const QString out = isql(AppPaths::databaseFile(), "show tables;\nshow generators;\n"
                                                           "select usuario from usuario;\n");
        // The word boundary keeps PLANODECONTAS from passing only because PLANODECONTAS2 is in the
        // output; a plain contains would accept it.
        for (const char *table : {"USUARIO", "CAIXA", "CONTAS", "EMPRESAS", "PLANODECONTAS",
                                  "PLANODECONTAS2", "PPA", "PPACAMPOS", "CADASTRO"})
            QVERIFY2(QRegularExpression(QString("\\b%1\\b").arg(table)).match(out).hasMatch(), qPrintable(out));
        for (const char *gen : {"GEN_USUARIO_ID", "GEN_CAIXA_ID", "GEN_EMPRESAS_ID", "GEN_PLANODECONTAS_ID",
                                "GEN_PLANODECONTAS2_ID", "GEN_CADASTRO_ID"})
            QVERIFY2(out.contains(gen), qPrintable(out));
        // The select on usuario must list the starting user.
        QVERIFY2(out.contains("lumio"), qPrintable(out));
        // The character set is UTF-8, so accented texts are stored as typed.
        const QString charset = isql(AppPaths::databaseFile(),
                                     "select rdb$character_set_name from rdb$database;\n");
        QVERIFY2(charset.contains("UTF8"), qPrintable(charset));
    }

    void secondCopyIsToldTheFileIsInUse()
    {
        // The parent opens the module first, then starts this same test binary with
        // TAVAREL_PROBE_ROOT set, which main sends to probeOpen instead of the test slots.
        TestRoot root;
        root.openDataModule();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVAREL_PROBE_ROOT", root.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        // Exit code 3 is probeOpen's catch branch, so the child got a tavarel::Error rather than
        // an open module or a crash.
        QCOMPARE(child.exitCode(), 3);
        QVERIFY2(out.contains(root.databaseFile()), qPrintable(out));
        QVERIFY2(out.contains("já está aberto por outra cópia"), qPrintable(out));
        // The first copy goes on working.
        auto *c = DataModule1->caixa;
        // A full insert, post, close and reopen cycle shows that the refused second copy left the
        // first copy's connection able to write and read back.
        c->open();
        c->insert();
        DataModule1->caixaDATACAIXA->setAsDate(QDate::currentDate());
        DataModule1->caixaCODIGOEMPRESA->setAsInteger(1);
        DataModule1->caixaPAGAMENTO->setAsString("S");
        c->post();
        c->close();
        c->open();
        QCOMPARE(c->recordCount(), 1);
    }

    void unusableFilesGiveAMessageNamingTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("expected");
        // The empty file and the unreadable file both start as zero bytes; the only difference
        // between them is the readable column.
        QTest::newRow("damaged") << QByteArray("not a database at all") << true << "não é um banco de dados válido";
        QTest::newRow("empty file") << QByteArray() << true << "não é um banco de dados válido";
        // The row is added only for a non-root effective user, because root could open the file
        // despite the cleared permissions.
        if (geteuid() != 0) // root reads any file
            QTest::newRow("unreadable") << QByteArray() << false << "Sem permissão";
    }
    void unusableFilesGiveAMessageNamingTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, readable);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        AppPaths::setRoot(dir.path());
        QFile f(AppPaths::databaseFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (!readable)
            f.setPermissions(QFileDevice::Permissions());
        const QString message = openError();
        QVERIFY2(message.contains(AppPaths::databaseFile()), qPrintable(message));
        QVERIFY2(message.contains(expected), qPrintable(message));
        // The user's file is left as it was.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    // Files cut short, a header page of random bytes behind a valid start, a folder under
    // the database's name: each is told in Portuguese with what to do, never in the engine's
    // English, and left as it was.
    void damagedDatabaseIsToldInWords_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");
        // Both the cut rows and the random header row expect this sentence; the cut rows also
        // require the clause after it.
        const QString damaged = "está danificado ou não é um banco de dados válido do Tavarel";
        const QString cut = damaged + ": ele termina antes do fim do banco de dados";
        // The row names treat 8192 bytes as one page, so these two rows keep one page and two
        // pages of the file.
        QTest::newRow("cut after the header page") << "cut 8192" << cut;
        QTest::newRow("cut after two pages") << "cut 16384" << cut;
        QTest::newRow("cut in half") << "cut half" << cut;
        QTest::newRow("random header page") << "random header" << damaged;
        QTest::newRow("folder in its place") << "folder" << "há uma pasta, e não um arquivo. Mova ou renomeie essa pasta";
    }
    void damagedDatabaseIsToldInWords()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        TestRoot root;
        const QString path = root.databaseFile();
        QByteArray content = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // A fresh TestRoot database must be larger than four 8192-byte pages so that "cut 16384"
        // really shortens it; "cut half" shortens any non-empty file.
        QVERIFY(content.size() > 4 * 8192);
        // "cut half" has to be tested before the startsWith branch: mid(4) of it is "half", toInt
        // gives 0, and the file would be truncated to nothing. "cut 8192" gives mid(4) = "8192",
        // so the file keeps 8192 bytes.
        if (damage == "cut half")
            content.truncate(content.size() / 2);
        else if (damage.startsWith("cut "))
            content.truncate(damage.mid(4).toInt());
        else if (damage == "random header")
            for (int i = 20; i < 8192; ++i) // past what tells a database file at a glance
                content[i] = char(QRandomGenerator::global()->bounded(256));
        // The original file is removed first so that the folder case can create a directory at the
        // same path. The DENTRO entry inside it makes the folder non-empty.
        QVERIFY(QFile::remove(path));
        if (damage == "folder") {
            QVERIFY(QDir().mkpath(path + "/DENTRO"));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(content), qint64(content.size()));
        }

        const QString message = openError();
        // The path is compared in native separators because that is the form the message has to
        // show the user.
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        QVERIFY2(message.contains(expected), qPrintable(message));
        // Each message also has to point the user at the backup folder, BKP under the root.
        QVERIFY2(message.contains("cópia mais recente da pasta de backup " + QDir::toNativeSeparators(root.path() + "/BKP")),
                 qPrintable(message));
        // The checks ignore case, so engine wording such as "Error" or "Directory" also fails the
        // test.
        for (const char *english : {"I/O", "error", "operation", "File size", "valid database", "directory"})
            QVERIFY2(!message.contains(QLatin1String(english), Qt::CaseInsensitive), qPrintable(message));
        // After the refused open, the folder still holds only DENTRO and the file still holds the
        // damaged bytes.
        if (damage == "folder") {
            QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"DENTRO"});
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == content);
        }
    }

    // A file cut short while the program works: the rows of a list that were not read yet
    // are gone. The list is closed and the user told so in words; the engine's own text goes
    // to stderr only.
    void listReadFromAFileCutShortIsToldInWords()
    {
        TestRoot root;
        root.openDataModule();
        db::Connection &c = DataModule1->Datamodule1;
        // A single EXECUTE BLOCK inserts 20000 rows of about 95 characters of history each on the
        // server side, so the table spans many pages of the file.
        c.execute("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20000) DO BEGIN "
                  "INSERT INTO CAIXA (ID_CAIXA, DATACAIXA, CODIGOEMPRESA, ENTRADA, SAIDA, PAGAMENTO, HISTORICO) "
                  "VALUES (GEN_ID(GEN_CAIXA_ID, 1), CURRENT_DATE, 1, :I, 0, 'S', "
                  "LPAD('', 90, 'X') || :I); I = I + 1; END END");
        root.closeDataModule(); // nothing of it in the engine's cache
        root.openDataModule();
        db::Dataset *caixa = DataModule1->caixa;
        caixa->setSql("SELECT * FROM CAIXA");
        caixa->open();
        // The dataset has read some rows but not all of them. That is the precondition that makes
        // the later recordCount go back to the file for more.
        QVERIFY(caixa->fetchedCount() >= 1);
        QVERIFY(!caixa->allFetched());
        // Resizing to 64 pages (64 * 8192 = 524288 bytes) under the live connection leaves the
        // unread rows beyond the end of the file.
        QVERIFY(QFile::resize(root.databaseFile(), 64 * 8192));

        QString message;
        try {
            // recordCount has to fetch every remaining row, and that read is what meets the cut
            // file.
            caixa->recordCount();
        } catch (const tavarel::DatabaseError &e) {
            message = e.message();
        }
        QVERIFY2(message.startsWith("caixa: a leitura dos registros falhou e a lista foi fechada: o arquivo do banco "
                                    "de dados não pôde ser lido"),
                 qPrintable(message));
        QVERIFY2(message.contains("cópia mais recente da pasta de backup"), qPrintable(message));
        // "recusou" joins the English words, so the message has to describe the unreadable file
        // rather than a refusal.
        for (const char *english : {"I/O", "error", "operation", "recusou"})
            QVERIFY2(!message.contains(QLatin1String(english), Qt::CaseInsensitive), qPrintable(message));
        // After the failure the dataset must be closed, not left active on a partial list.
        QVERIFY(!caixa->active());
    }

    // The database needs only the root folder: a good database opens though the backup and
    // manual folders cannot be made, and nothing is put in their place.
    void goodDatabaseOpensWithoutItsSideFolders_data()
    {
        QTest::addColumn<bool>("readOnlyRoot");
        // In this row each side folder is replaced by an empty plain file of the same name. In the
        // read-only row the folders are only removed and the root is made unwritable.
        QTest::newRow("files under the side folders' names") << false;
        if (geteuid() != 0) // root writes in any folder
            QTest::newRow("read-only root") << true;
    }
    void goodDatabaseOpensWithoutItsSideFolders()
    {
        QFETCH(bool, readOnlyRoot);
        TestRoot root;
        for (const QString &folder : {AppPaths::backupDir(), AppPaths::manualDir()}) {
            QVERIFY(QDir(folder).removeRecursively());
            if (!readOnlyRoot) {
                // Opening for writing creates an empty file where the folder was; the QFile closes
                // at the end of the block.
                QFile f(folder);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        // Hidden entries are listed too, so any file or folder the open adds or removes under the
        // root shows up in the comparison at the end.
        const QStringList before = QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        if (readOnlyRoot)
            QVERIFY(QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::ExeOwner));
        QString failure;
        try {
            root.openDataModule();
        } catch (const tavarel::Error &e) {
            failure = e.message();
        }
        // Write permission is restored before any check, because a failing QCOMPARE returns from
        // the slot at once and would leave the root unwritable.
        QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(failure, QString());
        QVERIFY(DataModule1->Datamodule1.isOpen());
        DataModule1->usuarios->open();
        QCOMPARE(DataModule1->usuariosUSUARIO->asString(), QString("lumio"));
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        // Neither side path became a directory: the placeholder files are still files and the
        // removed folders are still absent.
        for (const QString &folder : {AppPaths::backupDir(), AppPaths::manualDir()})
            QVERIFY(!QFileInfo(folder).isDir());
    }

    void folderThatCannotBeCreated()
    {
        QTemporaryDir dir;
        // An empty regular file named blocker stands on the path, so no folder can be created
        // below it.
        QFile blocker(dir.path() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppPaths::setRoot(dir.path() + "/blocker/Tavarel"); // a file stands where a folder must be
        const QString message = openError();
        QVERIFY2(message.contains("BASEDADOS.FDB"), qPrintable(message));
        // The refused open must not leave a database file behind.
        QVERIFY(!QFileInfo::exists(AppPaths::databaseFile()));
    }
};

int main(int argc, char **argv)
{
    // The same binary is both the test runner and the second copy that
    // secondCopyIsToldTheFileIsInUse starts. The environment variable picks probeOpen, and each
    // branch makes its own QCoreApplication.
    if (qEnvironmentVariableIsSet("TAVAREL_PROBE_ROOT")) {
        QCoreApplication app(argc, argv);
        return probeOpen(qEnvironmentVariable("TAVAREL_PROBE_ROOT"));
    }
    QCoreApplication app(argc, argv);
    TestDatabaseFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_databasefile.moc"
