#pragma once
// The built program started as a user starts it, on a home folder of the test's choosing.
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <functional>

class ProgramRun {
public:
    explicit ProgramRun(const QString &home, bool withHome = true)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (withHome)
            env.insert("HOME", home);
        else
            env.remove("HOME");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_process.setProcessEnvironment(env);
    }
    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(20000);
        }
    }

    // Changes to the child's environment, before start().
    void setEnvironment(const QString &name, const QString &value)
    {
        QProcessEnvironment env = m_process.processEnvironment();
        if (value.isNull())
            env.remove(name);
        else
            env.insert(name, value);
        m_process.setProcessEnvironment(env);
    }

    // Runs in the child between fork and exec (drop privileges, set a resource limit).
    void setChildSetup(const std::function<void()> &setup) { m_process.setChildProcessModifier(setup); }

    static QString binary() { return qEnvironmentVariable("TAVAREL_TEST_BINARY_DIR") + "/tavarel"; }

    bool start()
    {
        m_process.start(binary(), {});
        return m_process.waitForStarted(20000);
    }
    qint64 pid() const { return m_process.processId(); }
    void signal(int sig) const { ::kill(pid_t(m_process.processId()), sig); }

    // The program blocks the termination signals first thing in main(), to read them through
    // its event loop; from then on a signal is never lost or fatal, only deferred.
    bool waitForSignalsBlocked()
    {
        return QTest::qWaitFor([this] {
            QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
            if (!status.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("SigBlk:"))
                    return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
            return false;
        }, 20000);
    }

    // What the program wrote on stderr so far (a start-up message is written there too).
    QString errorOutput()
    {
        m_stderr += QString::fromUtf8(m_process.readAllStandardError());
        return m_stderr;
    }
    bool waitForErrorOutput(const QString &text)
    {
        return QTest::qWaitFor([&] {
            m_process.waitForReadyRead(50);
            return errorOutput().contains(text) || m_process.state() == QProcess::NotRunning;
        }, 60000) && errorOutput().contains(text);
    }

    // Ends it with the signal and returns its exit code; -1 when it did not end normally.
    int endWith(int sig)
    {
        if (!waitForSignalsBlocked())
            return -1;
        signal(sig);
        if (!m_process.waitForFinished(60000))
            return -1;
        errorOutput();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    int kill()
    {
        m_process.kill();
        m_process.waitForFinished(20000);
        return m_process.exitStatus() == QProcess::CrashExit ? -1 : m_process.exitCode();
    }

private:
    QProcess m_process;
    QString m_stderr;
};
