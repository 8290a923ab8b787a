#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Helpers for tests that talk to the scripting service through a real
// session bus of their own.
class DBusTestSupport
{
public:
    // True in the run that dbus-run-session started (childVariable is set).
    static bool isPrivateBusRun(const char *childVariable);
    // Runs this test program again under dbus-run-session with only the
    // named test, and checks that run passed. Skips when dbus-run-session is
    // not installed.
    static void rerunUnderPrivateBus(const char *childVariable, const QString &testName);

    // Sends a call to the catalog's scripting service and serves the event
    // loop until the answer comes, since the service answering it lives on
    // this very thread. (A QDBusInterface would ask for the introspection
    // data with a blocking call, which this thread could not answer.)
    // The client waits timeoutMsecs at most (the tests' hang limit unless
    // given).
    static QDBusMessage callAndWait(const QDBusConnection &client, const QString &method,
                                    const QVariantList &arguments, int timeoutMsecs = -1);
    // Runs a program while this thread keeps serving the bus. A "gdbus call"
    // waits for its reply up to the tests' hang limit, not D-Bus's 25 seconds.
    static QString runServing(const QString &program, const QStringList &arguments, int *exitCode);
};
