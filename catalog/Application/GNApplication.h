#pragma once

#include <QApplication>
#include <functional>

class PlatformException;
class QSocketNotifier;

// The catalog program's application object. An exception that reaches the
// event loop from a command, a timer or a view, of the platform's kind or
// any other (memory run out), is logged and reported to the user
// (GNExceptionReporter), and the program goes on.
// SIGTERM, SIGINT and SIGHUP ask the program to quit in the ordinary way
// (terminationRequested), so the catalog is still saved.
class GNApplication : public QApplication
{
    Q_OBJECT
public:
    GNApplication(int &argc, char **argv);
    ~GNApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;
    // Runs call as the event loop delivers an event: an exception it lets
    // through is logged and reported, and the answer is false.
    static bool callReportingExceptions(const std::function<bool()> &call);
    // What happens to a platform exception that reached the event loop: it
    // is logged and shown in the exception report.
    static void reportUncaughtException(const PlatformException &exception);

Q_SIGNALS:
    void terminationRequested();

private:
    void watchTerminationSignals();
    // Runs report unless a report is up already.
    static void whileNotReporting(const std::function<void()> &report);

    QSocketNotifier *mSignalNotifier = nullptr;
};
