#pragma once

#include <QApplication>

class PlatformException;
class QSocketNotifier;

// The catalog program's application object. An exception of the platform's
// kind that reaches the event loop from a command, a timer or a view is
// logged and reported to the user (GNExceptionReporter), and the program
// goes on; any other exception passes on.
// SIGTERM, SIGINT and SIGHUP ask the program to quit in the ordinary way
// (terminationRequested), so the catalog is still saved.
class GNApplication : public QApplication
{
    Q_OBJECT
public:
    GNApplication(int &argc, char **argv);
    ~GNApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;
    // What happens to a platform exception that reached the event loop: it
    // is logged and shown in the exception report.
    static void reportUncaughtException(const PlatformException &exception);

Q_SIGNALS:
    void terminationRequested();

private:
    void watchTerminationSignals();

    QSocketNotifier *mSignalNotifier = nullptr;
};
