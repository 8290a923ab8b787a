#pragma once

#include <QApplication>

class QSocketNotifier;

// The catalog program's application object. An exception of the platform's
// kind that reaches the event loop from a command, a timer or a view is
// logged and dropped, so the program goes on; any other exception passes on.
// SIGTERM, SIGINT and SIGHUP ask the program to quit in the ordinary way
// (terminationRequested), so the catalog is still saved.
class GNApplication : public QApplication
{
    Q_OBJECT
public:
    GNApplication(int &argc, char **argv);
    ~GNApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

Q_SIGNALS:
    void terminationRequested();

private:
    void watchTerminationSignals();

    QSocketNotifier *mSignalNotifier = nullptr;
};
