// A posting the program was told is written survives the program being killed at any
// moment, and the file stays sound for the engine's own check (gfix -v -full).
#include "data/undatamodule1.h"
#include "error.h"
#include "paths.h"
#include "testdb.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

// Run as a child process: posts revenues one after another and prints the key of each once
// its Post has returned, until killed.
int postUntilKilled(const QString &root)
{
    AppPaths::setRoot(root);
    try {
        TDataModule1 module;
        db::Dataset *caixa = module.caixa;
        caixa->open();
        for (int i = 1;; ++i) {
            caixa->insert();
            module.caixaDATACAIXA->setAsDate(QDate::currentDate());
            module.caixaCODIGOEMPRESA->setAsInteger(1);
            module.caixaPAGAMENTO->setAsString("S");
            module.caixaTIPOLANCAMENTO->setAsString("C");
            module.caixaENTRADA->setAsString(QString("%1,25").arg(i));
            module.caixaSAIDA->setAsFloat(0);
            caixa->post();
            caixa->applyUpdates();
            std::printf("%d\n", module.caixaID_CAIXA->asInteger());
            std::fflush(stdout);
        }
    } catch (const tavarel::Error &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 3;
    }
}

// Each stored posting's key with its amount, in key order.
QList<QPair<int, double>> storedPostings()
{
    QList<QPair<int, double>> rows;
    db::Dataset *caixa = DataModule1->caixa;
    caixa->close();
    caixa->setSql("SELECT * FROM CAIXA ORDER BY ID_CAIXA");
    caixa->open();
    for (; !caixa->eof(); caixa->next())
        rows.append({DataModule1->caixaID_CAIXA->asInteger(), DataModule1->caixaENTRADA->asFloat()});
    caixa->close();
    return rows;
}

// The lines of gfix's full validation that report a fault. A killed transaction may leave the
// engine housekeeping that it counts as warnings (a pointer page to tidy, say) and clears on
// its own; those, and the summary heading over them, are no fault of ours.
QStringList validationFaults(const QByteArray &report)
{
    static const QRegularExpression warningCount(QStringLiteral("^Number of [a-z ]+ warnings\\s*:\\s*\\d+$"));
    QStringList faults;
    for (const QByteArray &raw : report.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line == QLatin1String("Summary of validation errors") || warningCount.match(line).hasMatch())
            continue;
        faults << line;
    }
    return faults;
}

} // namespace

class TestKillDuringPosting : public QObject {
    Q_OBJECT
private slots:
    void acknowledgedPostingsSurviveAKill_data()
    {
        QTest::addColumn<int>("acknowledged"); // postings seen before the kill
        QTest::newRow("after the first") << 1;
        QTest::newRow("after 25") << 25;
        QTest::newRow("after 120") << 120;
    }
    void acknowledgedPostingsSurviveAKill()
    {
        QFETCH(int, acknowledged);
        TestRoot root;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVAREL_POSTING_ROOT", root.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QByteArray out;
        QVERIFY2(QTest::qWaitFor([&] {
            child.waitForReadyRead(20);
            out += child.readAllStandardOutput();
            return out.count('\n') >= acknowledged || child.state() == QProcess::NotRunning;
        }, 120000), "too slow");
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(20000));
        out += child.readAllStandardOutput();
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, child.readAllStandardError().constData());

        // The last piece is empty after a whole line, or a line the kill cut short: not told.
        const QList<QByteArray> lines = out.split('\n');
        QList<int> told;
        for (int i = 0; i + 1 < lines.size(); ++i)
            told << lines[i].toInt();
        QVERIFY(told.size() >= acknowledged);

        QProcess gfix;
        gfix.start("gfix", {"-v", "-full", "-user", "SYSDBA", root.databaseFile()});
        QVERIFY(gfix.waitForFinished(60000));
        const QByteArray report = gfix.readAllStandardOutput() + gfix.readAllStandardError();
        QCOMPARE(gfix.exitCode(), 0);
        QVERIFY2(validationFaults(report).isEmpty(), report.constData());

        // Every acknowledged posting is there with the amount it was given; at most the one
        // in flight at the kill went in besides, whole.
        root.openDataModule();
        const QList<QPair<int, double>> stored = storedPostings();
        QVERIFY(stored.size() == told.size() || stored.size() == told.size() + 1);
        for (int i = 0; i < stored.size(); ++i) {
            if (i < told.size())
                QCOMPARE(stored[i].first, told[i]);
            QCOMPARE(stored[i].second, i + 1.25);
        }
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TAVAREL_POSTING_ROOT"))
        return postUntilKilled(qEnvironmentVariable("TAVAREL_POSTING_ROOT"));
    TestKillDuringPosting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killduringposting.moc"
