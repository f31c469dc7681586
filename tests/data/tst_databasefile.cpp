// The database file itself: created on first start, readable by Firebird's own tools,
// refused with a clear message when it cannot be used.
#include "data/undatamodule1.h"
#include "error.h"
#include "paths.h"
#include "testdb.h"

#include <QProcess>
#include <QtTest>
#include <unistd.h>

namespace {

// Run as a child process: try to load the data module over the given root and print what
// happened. Used to play "a second copy of the program".
int probeOpen(const QString &root)
{
    AppPaths::setRoot(root);
    try {
        TDataModule1 module;
        printf("OPENED\n");
        return 0;
    } catch (const tavarel::Error &e) {
        printf("%s\n", e.message().toUtf8().constData());
        return 3;
    }
}

QString isql(const QString &file, const QString &script)
{
    QProcess p;
    p.start("isql-fb", {"-user", "SYSDBA", "-charset", "UTF8", file});
    p.waitForStarted();
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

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
        AppPaths::setRoot(dir.path() + "/Tavarel com acentuação");
        {
            TDataModule1 module;
            QVERIFY(module.Datamodule1.isOpen());
        }
        QVERIFY(QFileInfo::exists(AppPaths::backupDir()));
        QVERIFY(QFileInfo::exists(AppPaths::manualDir()));
        const QString out = isql(AppPaths::databaseFile(), "show tables;\nshow generators;\n"
                                                           "select usuario from usuario;\n");
        for (const char *table : {"USUARIO", "CAIXA", "CONTAS", "EMPRESAS", "PLANODECONTAS",
                                  "PLANODECONTAS2", "PPA", "PPACAMPOS", "CADASTRO"})
            QVERIFY2(QRegularExpression(QString("\\b%1\\b").arg(table)).match(out).hasMatch(), qPrintable(out));
        for (const char *gen : {"GEN_USUARIO_ID", "GEN_CAIXA_ID", "GEN_EMPRESAS_ID", "GEN_PLANODECONTAS_ID",
                                "GEN_PLANODECONTAS2_ID", "GEN_CADASTRO_ID"})
            QVERIFY2(out.contains(gen), qPrintable(out));
        QVERIFY2(out.contains("lumio"), qPrintable(out));
        // The character set is UTF-8, so accented texts are stored as typed.
        const QString charset = isql(AppPaths::databaseFile(),
                                     "select rdb$character_set_name from rdb$database;\n");
        QVERIFY2(charset.contains("UTF8"), qPrintable(charset));
    }

    void secondCopyIsToldTheFileIsInUse()
    {
        TestRoot root;
        root.openDataModule();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVAREL_PROBE_ROOT", root.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(child.exitCode(), 3);
        QVERIFY2(out.contains(root.databaseFile()), qPrintable(out));
        QVERIFY2(out.contains("já está aberto por outra cópia"), qPrintable(out));
        // The first copy goes on working.
        auto *c = DataModule1->caixa;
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
        QTest::newRow("damaged") << QByteArray("not a database at all") << true << "não é um banco de dados válido";
        QTest::newRow("empty file") << QByteArray() << true << "não é um banco de dados válido";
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

    void folderThatCannotBeCreated()
    {
        QTemporaryDir dir;
        QFile blocker(dir.path() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppPaths::setRoot(dir.path() + "/blocker/Tavarel"); // a file stands where a folder must be
        const QString message = openError();
        QVERIFY2(message.contains("BASEDADOS.FDB"), qPrintable(message));
        QVERIFY(!QFileInfo::exists(AppPaths::databaseFile()));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("TAVAREL_PROBE_ROOT")) {
        QCoreApplication app(argc, argv);
        return probeOpen(qEnvironmentVariable("TAVAREL_PROBE_ROOT"));
    }
    QCoreApplication app(argc, argv);
    TestDatabaseFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_databasefile.moc"
