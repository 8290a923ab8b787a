// Scripting through a real session bus. The test starts itself again under
// dbus-run-session, which gives that run a private bus of its own; there the
// catalog model is served under its well-known name and driven through the
// bus by a second connection, and by gdbus when it is installed.

#include "ScriptingTestModel.h"

#include "platform/Foundation/TextLimits.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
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
#include "TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The same name goes to isPrivateBusRun and rerunUnderPrivateBus in both tests, so the run that
// starts the child and the child itself agree on the sign that tells them apart.
const char *const ChildVariable = "GN_SCRIPTING_DBUS_CHILD";
const QString ThirdFontSpecifier = QStringLiteral("orderedSetCatagories[2]/orderedSets[\"My Set\"]/orderedFonts[2]");



// Serves the catalog and calls it from the same process, so each step can check the bus reply and
// then look straight into the model's own objects. The steps build on one another: the set renamed
// here stays renamed for the later reads. The gtest assertions that stop a function need it to
// return void, and they leave only this function.
void serveAndCall()
{
    // Without an address in the environment there is no private bus to talk to, so nothing below
    // would mean anything.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    FakeCatalog catalog;
    auto engine = std::make_shared<ScriptingEngine>(catalog.application);
    ScriptingService service(engine);
    ASSERT_TRUE(service.start(ScriptingService::CatalogServiceName));
    // A second program cannot take the name while the first holds it.
    ScriptingService second(engine);
    // Bus names are owned by a connection, not by a process. The second service therefore gets a
    // named connection of its own, which makes it a rival on the bus although it shares this
    // process and the engine.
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
    // The font was asked for by its set's name, and the answer gives the set by position:
    // orderedSets["My Set"] comes back as orderedSets[1]. A script that keeps the answer can still
    // use it after the set is renamed.
    EXPECT_EQ(ScriptingService::fromDBusValue(reply.arguments().value(0)),
              QVariant(QStringLiteral("orderedSetCatagories[2]/orderedSets[1]/orderedFonts[2]")));
    // The reply alone would not show that the command did anything, so the selection is read from
    // the model: the font's set is selected and the font's index, 2, is the one row.
    EXPECT_EQ(catalog.selection->selectedSet.lock(), catalog.mySet);
    EXPECT_EQ(catalog.selection->rows, IndexSet{2});

    // Rename, count, read back.
    reply = DBusTestSupport::callAndWait(client, QStringLiteral("Set"),
                        {QStringLiteral("orderedSetCatagories[2]/orderedSets[0]"), QStringLiteral("name"),
                         QVariant::fromValue(QDBusVariant(QStringLiteral("Renamed")))});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The first child is the set at orderedSets[0]; the new name arrived in a D-Bus variant and is
    // stored as plain text.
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
        // The prefix takes in the colon and the space, so a longer number that merely begins with
        // the same digits does not pass.
        const char *prefix;
    };
    // One case for each kind of failure: an index past the three categories, a property the object
    // does not have, a list where a name must be text, and a command whose handler rejects its
    // argument, 45 degrees.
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
        // The D-Bus error name is the same for the four cases; a caller tells them apart by the
        // number at the start of the message.
        EXPECT_EQ(reply.errorName(), ScriptingService::ErrorName);
        EXPECT_TRUE(reply.errorMessage().startsWith(QString::fromLatin1(f.prefix))) << reply.errorMessage().toStdString();
    }
    // The refused Set in the list above was aimed at this category's name, which must have stayed
    // as it was.
    EXPECT_EQ(catalog.categories.at(0)->name, QStringLiteral("System Sets"));

    // The same with the desktop's own tool, as a person would type it.
    const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
    // A missing gdbus ends this run as a failure, so the shell calls below are not skipped
    // unnoticed.
    ASSERT_FALSE(gdbus.isEmpty()) << "gdbus (libglib2.0-bin) is not installed";
    int exitCode = 0;
    // The service being called lives in this very process, so it has to go on answering while
    // gdbus runs; a plain blocking wait for the tool could leave its call without an answer.
    const QString out = DBusTestSupport::runServing(gdbus,
                                   {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                    ScriptingService::CatalogServiceName, QStringLiteral("--object-path"),
                                    ScriptingService::ObjectPath, QStringLiteral("--method"),
                                    QStringLiteral("org.glyphnest.Scripting.Command"),
                                    QStringLiteral("orderedSetCatagories[\"Smart Sets\"]"), QStringLiteral("select"),
                                    QStringLiteral("{}")},
                                   &exitCode);
    EXPECT_EQ(exitCode, 0) << out.toStdString();
    // gdbus prints the reply in GVariant text: the angle brackets mark a variant, and the round
    // brackets with the trailing comma a tuple of one value. The name "Smart Sets" has again
    // become the index 1.
    EXPECT_EQ(out.trimmed(), QStringLiteral("(<'orderedSetCatagories[1]'>,)"));
    EXPECT_EQ(catalog.selection->selectedSet.lock(), catalog.categories.at(1));

    // Set takes its value as a variant, hence the angle brackets around the quoted text. The index
    // -1 counts from the end, so with three sets it reaches index 2, the child checked below.
    DBusTestSupport::runServing(gdbus,
               {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                ScriptingService::CatalogServiceName, QStringLiteral("--object-path"), ScriptingService::ObjectPath,
                QStringLiteral("--method"), QStringLiteral("org.glyphnest.Scripting.Set"),
                QStringLiteral("orderedSetCatagories[2]/orderedSets[-1]"), QStringLiteral("name"),
                QStringLiteral("<'Typed in a shell'>")},
               &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(catalog.userSets->children.at(2)->name, QStringLiteral("Typed in a shell"));

    // Category 1 exists but has no set at index 0, so the failure comes from the second step of
    // the specifier. The text returned by runServing includes what gdbus says about the error.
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

// A command that answers later: it is suspended, the call's slot returns,
// and the answer goes out when the command is resumed. Meanwhile the event
// loop turns and other calls are answered; changes are refused while the
// program says it is busy.
void answerLater()
{
    // The catalog outlives the engine and the service, which are declared after it and so go
    // first.
    FakeCatalog catalog;
    // Empty until the handler below has run, so testing it as a bool tells whether the service has
    // taken the call. The handler writes to it by reference.
    ScriptCommand::Resumption resume;
    catalog.application->addCommand(QStringLiteral("later"), [&resume](ScriptCommand &command) {
        resume = command.suspendExecution();
        // This empty value is not the answer: the command is suspended by now, and the caller
        // hears nothing until resume is called.
        return QVariant();
    });
    auto engine = std::make_shared<ScriptingEngine>(catalog.application);
    ScriptingService service(engine);
    ASSERT_TRUE(service.start(ScriptingService::CatalogServiceName));
    const QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("gn-later-client"));
    ASSERT_TRUE(client.isConnected());

    // The message is built by hand and sent without waiting. DBusTestSupport::callAndWait would
    // wait here for an answer that only the resume further down can release.
    QDBusMessage call = QDBusMessage::createMethodCall(ScriptingService::CatalogServiceName, ScriptingService::ObjectPath,
                                                       ScriptingService::InterfaceName, QStringLiteral("Command"));
    // The empty specifier stands for the application, the object the command was added to.
    call.setArguments({QString(), QStringLiteral("later"), QVariant::fromValue(QVariantMap())});
    QDBusPendingCallWatcher pending(client.asyncCall(call, TestSupport::kHangMsecs));
    // The service has taken the call and returned from it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(resume); }, TestSupport::kHangMsecs));
    EXPECT_FALSE(pending.isFinished());

    // While the command waits, the bus is served: reading is answered,
    // changes are refused at once while the program is busy.
    engine->setBusyReason(QStringLiteral("Busy printing."));
    QDBusMessage reply = DBusTestSupport::callAndWait(client, QStringLiteral("Get"),
                                                      {QStringLiteral("orderedSetCatagories[2]"), QStringLiteral("name")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(ScriptingService::fromDBusValue(reply.arguments().value(0)), QVariant(QStringLiteral("User Sets")));
    reply = DBusTestSupport::callAndWait(client, QStringLiteral("Command"),
                                         {ThirdFontSpecifier, QStringLiteral("select"), QVariant::fromValue(QVariantMap())});
    // The busy reason becomes the message text, behind the number for a failed handler. The
    // program is busy only because setBusyReason said so; a suspended command does not set it.
    EXPECT_EQ(reply.errorMessage(), QStringLiteral("-10000: Busy printing."));
    EXPECT_FALSE(catalog.selection->selectedSet.lock());
    EXPECT_FALSE(pending.isFinished());
    // An empty reason lets changes in again. The same command is sent a second time below and must
    // reach its handler.
    engine->setBusyReason(QString());

    // Resumed: the caller gets the answer then.
    ScriptReply answer;
    answer.result = QVariantMap{{QStringLiteral("pages"), 12}};
    resume(answer);
    // The finished signal comes once. If the reply has already arrived, a loop connected only now
    // would wait for a signal that is past and would not quit.
    if (!pending.isFinished()) {
        QEventLoop loop;
        QObject::connect(&pending, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    reply = pending.reply();
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(ScriptingService::fromDBusValue(reply.arguments().value(0)).toMap().value(QStringLiteral("pages")), 12);

    // A late failure is the scripting error, as an early one is.
    resume = {};
    QDBusPendingCallWatcher failing(client.asyncCall(call, TestSupport::kHangMsecs));
    // This wait means something only because resume was emptied before the call went out; still
    // holding the first resumption, it would be true at once and the failure would go to the
    // answered call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(resume); }, TestSupport::kHangMsecs));
    ScriptReply failure;
    failure.errorNumber = ScriptErrorNumber::HandlerFailed;
    failure.errorMessage = QStringLiteral("The print was cancelled.");
    resume(failure);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failing.isFinished(); }, TestSupport::kHangMsecs));
    EXPECT_EQ(failing.reply().errorName(), ScriptingService::ErrorName);
    // The handler gave the number and the text apart; the service joins them as it does for an
    // error raised during the call.
    EXPECT_EQ(failing.reply().errorMessage(), QStringLiteral("-10000: The print was cancelled."));

    // Texts past their bounds are refused before anything is made of them.
    const QString huge(TextLimits::kMaxSpecifierLength + 1, QLatin1Char('x'));
    // Each text is a single character over its limit, so the cases also pin down where the limit
    // lies.
    const QString longKey(TextLimits::kMaxKeyLength + 1, QLatin1Char('k'));
    const struct
    {
        QString method;
        QVariantList arguments;
        // The word the error message must use for the text that was too long.
        const char *what;
    } bounded[] = {
        {QStringLiteral("Get"), {huge, QStringLiteral("name")}, "specifier"},
        {QStringLiteral("Get"), {QStringLiteral("orderedSetCatagories[2]"), longKey}, "property name"},
        {QStringLiteral("Set"), {QStringLiteral("orderedSetCatagories[2]"), longKey, QVariant::fromValue(QDBusVariant(1))},
         "property name"},
        {QStringLiteral("Count"), {QString(), longKey}, "relation name"},
        {QStringLiteral("Elements"), {QString(), longKey}, "relation name"},
        {QStringLiteral("Command"), {QString(), longKey, QVariant::fromValue(QVariantMap())}, "command name"},
    };
    for (const auto &b : bounded) {
        SCOPED_TRACE(b.method.toStdString() + " " + b.what);
        reply = DBusTestSupport::callAndWait(client, b.method, b.arguments);
        // Only the start of the message is compared, up to the name of the refused text. On a
        // mismatch no more than 200 characters are printed, so an echoed specifier cannot flood
        // the log.
        EXPECT_TRUE(reply.errorMessage().startsWith(QStringLiteral("-1700: The %1 is ").arg(QLatin1String(b.what))))
            << reply.errorMessage().left(200).toStdString();
        // The answer does not carry the text back.
        EXPECT_LT(reply.errorMessage().size(), 200);
    }
}

} // namespace

// Runs twice: the outer run has no private bus and only starts the child, and the child, known by
// the variable, does the work.
TEST(ScriptingDBus, ACommandCanAnswerLaterWhileTheBusIsServed)
{
    if (DBusTestSupport::isPrivateBusRun(ChildVariable)) {
        answerLater();
        return;
    }
    // The child picks its test by this text, so it has to be changed together with the test's name
    // above.
    DBusTestSupport::rerunUnderPrivateBus(ChildVariable, QStringLiteral("ScriptingDBus.ACommandCanAnswerLaterWhileTheBusIsServed"));
}

// Split into an outer run and a child like the test above; the early return keeps the child from
// starting a further one.
TEST(ScriptingDBus, SelectsAFontThroughThePrivateSessionBus)
{
    if (DBusTestSupport::isPrivateBusRun(ChildVariable)) {
        serveAndCall();
        return;
    }
    DBusTestSupport::rerunUnderPrivateBus(ChildVariable, QStringLiteral("ScriptingDBus.SelectsAFontThroughThePrivateSessionBus"));
}
