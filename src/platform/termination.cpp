#include "termination.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QSocketNotifier>

#include <fcntl.h>
#include <ibase.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

// Called by the engine on SIGTERM or SIGINT, before it shuts itself down. We refuse its
// shutdown (the open database would be left half-closed, and every later call to the
// engine would hang) and end the program through the event loop instead, which closes the
// database in order. Only async-signal-safe work here.
int onEngineShutdown(const int reason, const int mask, void *)
{
    if (reason != fb_shutrsn_signal || !(mask & fb_shut_confirmation))
        return 0; // go on with the engine's own handling
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &c, 1);
    return 1; // refused
}

} // namespace

namespace termination {

void quitOnSignals()
{
    if (g_pipe[0] >= 0 || ::pipe(g_pipe) != 0)
        return;
    ::fcntl(g_pipe[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(g_pipe[1], F_SETFD, FD_CLOEXEC);
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(g_pipe[0], &c, 1);
        QCoreApplication::quit();
    });

    using Register = ISC_STATUS (*)(ISC_STATUS *, FB_SHUTDOWN_CALLBACK, const int, void *);
    QLibrary fbclient;
    fbclient.setFileNameAndVersion(QStringLiteral("fbclient"), 2);
    if (auto reg = reinterpret_cast<Register>(fbclient.resolve("fb_shutdown_callback"))) {
        ISC_STATUS_ARRAY status = {};
        reg(status, onEngineShutdown, fb_shut_confirmation, nullptr);
    }
}

} // namespace termination
