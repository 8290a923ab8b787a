/*
 * Turns termination signals into an ordinary Qt signal and stops exceptions at event delivery. The
 * signal handler writes a byte to one end of a socket pair, and a notifier on the other end emits
 * terminationRequested from the event loop. Events pass through notify into
 * callReportingExceptions, which logs what was thrown and reports it through whileNotReporting.
 */
#include "GNApplication.h"

#include "catalog/Debugging/GNExceptionReporter.h"
#include "platform/Foundation/CaughtException.h"
#include "platform/Foundation/PlatformException.h"

#include <QDebug>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The signal handler only writes a byte here; the event loop reads it.
int gSignalSockets[2] = {-1, -1};

void onTerminationSignal(int)
{
    // Only async-signal-safe calls are allowed in a handler: write is one, while emitting a Qt
    // signal here could deadlock or corrupt memory.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalSockets[0], &byte, 1);
}
} // namespace

GNApplication::GNApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Glyphnest"));
    setOrganizationName(QStringLiteral("Glyphnest"));
    watchTerminationSignals();
}

GNApplication::~GNApplication()
{
    // The notifier goes away with this object, so from here on a signal gets its default action
    // again.
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        std::signal(sig, SIG_DFL);
}

void GNApplication::watchTerminationSignals()
{
    // The sockets must exist before the handler is installed, which writes to them. On failure the
    // handler is never installed and the default action stays.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalSockets) != 0) {
        qWarning("Termination signals will end the program without saving.");
        return;
    }
    mSignalNotifier = new QSocketNotifier(gSignalSockets[1], QSocketNotifier::Read, this);
    connect(mSignalNotifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        // Taking the byte out keeps the notifier from firing again for the same signal.
        [[maybe_unused]] const ssize_t read = ::read(gSignalSockets[1], &byte, 1);
        Q_EMIT terminationRequested();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Restartable system calls interrupted by the handler resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

bool GNApplication::notify(QObject *receiver, QEvent *event)
{
    return callReportingExceptions([&] { return QApplication::notify(receiver, event); });
}

bool GNApplication::callReportingExceptions(const std::function<bool()> &call)
{
    try {
        return call();
    } catch (const PlatformException &e) {
        reportUncaughtException(e);
    } catch (...) {
        const CaughtException caught = CaughtException::current();
        qWarning().noquote() << "Uncaught:" << caught.name() << caught.reason();
        whileNotReporting([&] { GNExceptionReporter::reportException(caught.name(), caught.reason()); });
    }
    return false;
}

void GNApplication::reportUncaughtException(const PlatformException &exception)
{
    qWarning().noquote() << "Uncaught:" << exception.name() << exception.reason() << exception.file() << exception.line();
    whileNotReporting([&] { GNExceptionReporter::reportException(exception); });
}

void GNApplication::whileNotReporting(const std::function<void()> &report)
{
    // The user sees that the command failed; an exception thrown while the
    // report is up is only logged.
    static bool reporting = false;
    // A report that runs its own event loop comes back through notify, so a second exception can
    // arrive here before the first report returns.
    if (reporting)
        return;
    reporting = true;
    report();
    reporting = false;
}
