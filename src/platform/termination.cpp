/*
 * Turns termination signals into event-loop work instead of a handler. blockSignals() masks them,
 * and quitOnSignals() opens a signalfd and a notifier that ends the application when one arrives.
 * pending() lets work outside any loop poll for them. exec() marks while the main loop runs, so
 * the notifier can choose between quit() and exit(1).
 */
#include "termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

bool g_mainLoopRunning = false;

} // namespace

namespace termination {

void blockSignals()
{
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void quitOnSignals()
{
    // Static so the capture-less lambda can read it, and so a second call opens no second
    // descriptor.
    static int fd = -1;
    if (fd >= 0)
        return;
    const sigset_t set = terminationSignals();
    fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0)
        return;
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        signalfd_siginfo info;
        // The descriptor is non-blocking, so draining ends when read() fails; any number of queued
        // signals count as one request.
        while (::read(fd, &info, sizeof info) == sizeof info) {
        }
        // Before the main loop runs, quit() does nothing; the only loop then is a start-up
        // message's, which exit() ends.
        if (g_mainLoopRunning)
            QCoreApplication::quit();
        else
            QCoreApplication::exit(1);
    });
}

bool pending()
{
    sigset_t waiting;
    if (sigpending(&waiting) != 0)
        return false;
    const sigset_t set = terminationSignals();
    // Each signal number is tested in both sets; a blocked termination signal stays pending until
    // it is read from the descriptor.
    for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&set, sig) == 1 && sigismember(&waiting, sig) == 1)
            return true;
    return false;
}

int exec()
{
    g_mainLoopRunning = true;
    const int code = QCoreApplication::exec();
    g_mainLoopRunning = false;
    return code;
}

} // namespace termination
