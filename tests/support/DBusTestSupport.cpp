/*
 * Lets a test run itself again in a child process with its own session bus, and exchange messages
 * there without blocking the thread that serves them. An environment variable named by the caller
 * tells the child run from the outer one. Both waiting helpers spin a local event loop, so a
 * service on this thread can answer meanwhile.
 */
#include "DBusTestSupport.h"
#include "TestSupport.h"

#include "platform/Scripting/ScriptingService.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

bool DBusTestSupport::isPrivateBusRun(const char *childVariable)
{
    // A variable set to an empty string counts as unset, so the rerun gives it the value 1.
    return !qEnvironmentVariableIsEmpty(childVariable);
}

void DBusTestSupport::rerunUnderPrivateBus(const char *childVariable, const QString &testName)
{
    const QString runner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (runner.isEmpty())
        GTEST_FAIL() << "dbus-run-session is not installed (scripts/install-deps.sh installs it)";

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    // The outer session's address is dropped so the child cannot inherit it; dbus-run-session
    // supplies the address of the bus it starts.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(runner, {QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                         QStringLiteral("--gtest_filter=") + testName});
    ASSERT_TRUE(child.waitForStarted(TestSupport::kHangMsecs));
    // A guard against a hung bus, not a measure of speed.
    if (!child.waitForFinished(TestSupport::kHangMsecs)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the run under dbus-run-session did not end: " << child.readAll().toStdString();
    }
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Exit code 0 is not enough, because a filter that matches no test also exits with 0; the
    // summary must report one passed test.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

QDBusMessage DBusTestSupport::callAndWait(const QDBusConnection &client, const QString &method,
                                          const QVariantList &arguments, int timeoutMsecs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(ScriptingService::CatalogServiceName, ScriptingService::ObjectPath,
                                                       ScriptingService::InterfaceName, method);
    call.setArguments(arguments);
    // D-Bus's own limit (25 seconds) is no hang guard on a busy machine.
    QDBusPendingCallWatcher watcher(client.asyncCall(call, timeoutMsecs > 0 ? timeoutMsecs : TestSupport::kHangMsecs));
    // An error or a timeout finishes the watcher too, so the loop ends without a proper answer and
    // the message returned is then an error.
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return watcher.reply();
}

QString DBusTestSupport::runServing(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QStringList withLimit = arguments;
    // The option goes right after the word call, in whole seconds: a limit of 120000 ms would
    // become --timeout=120. With no arguments, value(0) gives an empty string instead of reading
    // past the end.
    if (QFileInfo(program).fileName() == QLatin1String("gdbus") && withLimit.value(0) == QLatin1String("call"))
        withLimit.insert(1, QStringLiteral("--timeout=%1").arg(TestSupport::kHangMsecs / 1000));
    process.start(program, withLimit);
    // A start that fails at once may have emitted its signal already, and quit does nothing to a
    // loop not yet running, so entering it then would wait forever.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}
