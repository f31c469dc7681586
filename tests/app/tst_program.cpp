// The program itself, started as a user would start it, on a fresh home folder.
#include <QProcess>
#include <QtTest>

#include <csignal>

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesItsFolderAndEndsOnTerminate()
    {
        QTemporaryDir home;
        const QString binary = qEnvironmentVariable("TAVAREL_TEST_BINARY_DIR") + "/tavarel";
        QVERIFY2(QFileInfo::exists(binary), qPrintable(binary));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(binary, {});
        QVERIFY(program.waitForStarted());

        const QString database = home.path() + "/Tavarel/BASEDADOS.FDB";
        QVERIFY2(QTest::qWaitFor([&] { return QFileInfo::exists(database); }, 30000), "no database created");
        QVERIFY(QFileInfo(home.path() + "/Tavarel/BKP").isDir());
        QVERIFY(QFileInfo(home.path() + "/Tavarel/Manual").isDir());

        // One SIGTERM, whenever it comes, ends the program cleanly; the database engine must
        // neither swallow it nor hang on its way out.
        ::kill(program.processId(), SIGTERM);
        QVERIFY2(program.waitForFinished(20000), "still running after SIGTERM");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
