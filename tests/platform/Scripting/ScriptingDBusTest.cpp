// Scripting through a real session bus. The test starts itself again under
// dbus-run-session, which gives that run a private bus of its own; there the
// catalog model is served under its well-known name and driven through the
// bus by a second connection, and by gdbus when it is installed.

#include "ScriptingTestModel.h"

#include "platform/Scripting/ScriptingEngine.h"
#include "platform/Scripting/ScriptingService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include "DBusTestSupport.h"

#include <gtest/gtest.h>

namespace {

const char *const ChildVariable = "GN_SCRIPTING_DBUS_CHILD";



void serveAndCall()
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    FakeCatalog catalog;
    auto engine = std::make_shared<ScriptingEngine>(catalog.application);
    ScriptingService service(engine);
    ASSERT_TRUE(service.start(ScriptingService::CatalogServiceName));
    // A second program cannot take the name while the first holds it.
    ScriptingService second(engine);
    EXPECT_FALSE(second.start(ScriptingService::CatalogServiceName,
                              QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("gn-second"))));

    // A client connection of its own, so every call goes through the bus.
    const QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("gn-scripting-client"));
    ASSERT_TRUE(client.isConnected());

    // Select the third font of "My Set".
    const QString font = QStringLiteral("orderedSetCatagories[2]/orderedSets[\"My Set\"]/orderedFonts[2]");
    QDBusMessage reply = DBusTestSupport::callAndWait(client, QStringLiteral("Command"),
                                     {font, QStringLiteral("select"), QVariant::fromValue(QVariantMap())});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(ScriptingService::fromDBusValue(reply.arguments().value(0)),
              QVariant(QStringLiteral("orderedSetCatagories[2]/orderedSets[1]/orderedFonts[2]")));
    EXPECT_EQ(catalog.selection->selectedSet.lock(), catalog.mySet);
    EXPECT_EQ(catalog.selection->rows, IndexSet{2});

    // Rename, count, read back.
    reply = DBusTestSupport::callAndWait(client, QStringLiteral("Set"),
                        {QStringLiteral("orderedSetCatagories[2]/orderedSets[0]"), QStringLiteral("name"),
                         QVariant::fromValue(QDBusVariant(QStringLiteral("Renamed")))});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(catalog.userSets->children.at(0)->name, QStringLiteral("Renamed"));
    reply = DBusTestSupport::callAndWait(client, QStringLiteral("Count"),
                        {QStringLiteral("orderedSetCatagories['User Sets']"), QStringLiteral("orderedSets")});
    EXPECT_EQ(reply.arguments().value(0), QVariant(3));
    reply = DBusTestSupport::callAndWait(client, QStringLiteral("Get"), {QStringLiteral("orderedSetCatagories[2]/orderedSets[0]"),
                                                           QStringLiteral("name")});
    EXPECT_EQ(ScriptingService::fromDBusValue(reply.arguments().value(0)), QVariant(QStringLiteral("Renamed")));

    // Failures come back as the scripting error with the number in front.
    struct Failure
    {
        QString method;
        QVariantList arguments;
        const char *prefix;
    };
    const Failure failures[] = {
        {QStringLiteral("Get"), {QStringLiteral("orderedSetCatagories[9]"), QStringLiteral("name")}, "-1728: "},
        {QStringLiteral("Get"), {QStringLiteral("orderedSetCatagories[0]"), QStringLiteral("size")}, "-1708: "},
        {QStringLiteral("Set"),
         {QStringLiteral("orderedSetCatagories[0]"), QStringLiteral("name"),
          QVariant::fromValue(QDBusVariant(QStringList{QStringLiteral("a")}))},
         "-1700: "},
        {QStringLiteral("Command"),
         {QStringLiteral("orderedSetCatagories[0]"), QStringLiteral("rotate"),
          QVariant::fromValue(QVariantMap{{QStringLiteral("byDegrees"), 45}})},
         "-10000: "},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.method.toStdString() + " " + f.arguments.value(1).toString().toStdString());
        reply = DBusTestSupport::callAndWait(client, f.method, f.arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), ScriptingService::ErrorName);
        EXPECT_TRUE(reply.errorMessage().startsWith(QString::fromLatin1(f.prefix))) << reply.errorMessage().toStdString();
    }
    EXPECT_EQ(catalog.categories.at(0)->name, QStringLiteral("System Sets"));

    // The same with the desktop's own tool, as a person would type it.
    const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
    ASSERT_FALSE(gdbus.isEmpty()) << "gdbus (libglib2.0-bin) is not installed";
    int exitCode = 0;
    const QString out = DBusTestSupport::runServing(gdbus,
                                   {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                    ScriptingService::CatalogServiceName, QStringLiteral("--object-path"),
                                    ScriptingService::ObjectPath, QStringLiteral("--method"),
                                    QStringLiteral("org.glyphnest.Scripting.Command"),
                                    QStringLiteral("orderedSetCatagories[\"Smart Sets\"]"), QStringLiteral("select"),
                                    QStringLiteral("{}")},
                                   &exitCode);
    EXPECT_EQ(exitCode, 0) << out.toStdString();
    EXPECT_EQ(out.trimmed(), QStringLiteral("(<'orderedSetCatagories[1]'>,)"));
    EXPECT_EQ(catalog.selection->selectedSet.lock(), catalog.categories.at(1));

    DBusTestSupport::runServing(gdbus,
               {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                ScriptingService::CatalogServiceName, QStringLiteral("--object-path"), ScriptingService::ObjectPath,
                QStringLiteral("--method"), QStringLiteral("org.glyphnest.Scripting.Set"),
                QStringLiteral("orderedSetCatagories[2]/orderedSets[-1]"), QStringLiteral("name"),
                QStringLiteral("<'Typed in a shell'>")},
               &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(catalog.userSets->children.at(2)->name, QStringLiteral("Typed in a shell"));

    const QString error = DBusTestSupport::runServing(gdbus,
                                     {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                      ScriptingService::CatalogServiceName, QStringLiteral("--object-path"),
                                      ScriptingService::ObjectPath, QStringLiteral("--method"),
                                      QStringLiteral("org.glyphnest.Scripting.Get"),
                                      QStringLiteral("orderedSetCatagories[1]/orderedSets[0]"), QStringLiteral("name")},
                                     &exitCode);
    EXPECT_NE(exitCode, 0);
    EXPECT_TRUE(error.contains(QStringLiteral("org.glyphnest.Scripting.Error: -1728: "))) << error.toStdString();
}

} // namespace

TEST(ScriptingDBus, SelectsAFontThroughThePrivateSessionBus)
{
    if (DBusTestSupport::isPrivateBusRun(ChildVariable)) {
        serveAndCall();
        return;
    }
    DBusTestSupport::rerunUnderPrivateBus(ChildVariable, QStringLiteral("ScriptingDBus.SelectsAFontThroughThePrivateSessionBus"));
}
