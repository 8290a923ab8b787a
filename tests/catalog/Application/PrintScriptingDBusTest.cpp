// The two print commands of the catalog's scripting service, driven through
// a private session bus (the test starts itself again under
// dbus-run-session), and once with gdbus as the README shows.

#include "AppTestSupport.h"
#include "DBusTestSupport.h"
#include "PrintTestFonts.h"

#include "layout/Printing/GNChoosePrinterLayoutManager.h"
#include "layout/Printing/GNShippedLayouts.h"
#include "platform/Printing/PrintInfo.h"
#include "platform/Scripting/ScriptingService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStandardPaths>

namespace {

const char *const PrintChildVariable = "GN_PRINT_SCRIPTING_DBUS_CHILD";

class PrintScriptingDBus : public AppControllerTest
{
protected:
    void TearDown() override
    {
        PrintInfo::setPrinterAvailableOverride(std::nullopt);
        GNChoosePrinterLayoutManager::resetSharedInstance();
        GNChoosePrinterLayoutManager::setResourceFolder(QString());
        AppControllerTest::TearDown();
    }

    QDBusMessage command(const QDBusConnection &client, const QString &name, const QVariantMap &arguments)
    {
        return DBusTestSupport::callAndWait(client, QStringLiteral("Command"),
                                            {QString(), name, QVariant::fromValue(arguments)});
    }

    void printThroughTheBus()
    {
        ASSERT_TRUE(GNShippedLayouts::writeAll(temp(QStringLiteral("Resources"))));
        GNChoosePrinterLayoutManager::setResourceFolder(temp(QStringLiteral("Resources")));
        PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        PrintInfo::setPrinterAvailableOverride(false);
        GNAppController &controller = start();
        ASSERT_TRUE(controller.scriptingService() && controller.scriptingService()->isRunning());
        auto set = PrintTestFonts::setOfFiles({TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")),
                                               TestSupport::fixturePath(QStringLiteral("fonts/GnfixSerif.otf"))},
                                              QStringLiteral("Specimens"));
        category(GNAppController::kUserSetsName)->addSetEntry(set);
        GNSetsManager::sharedInstance().setSelectedSetEntry(set);

        const QDBusConnection client =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("gn-print-client"));
        ASSERT_TRUE(client.isConnected());
        const QString layout = temp(QStringLiteral("Resources/Font List.gnly"));
        const QString pdf = temp(QStringLiteral("printed.pdf"));

        QDBusMessage reply = command(client, QStringLiteral("printWithLayout"),
                                     {{QStringLiteral("layoutFiles"), QStringList{layout}},
                                      {QStringLiteral("toFile"), pdf}});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const QVariantMap answer = ScriptingService::fromDBusValue(reply.arguments().value(0)).toMap();
        EXPECT_EQ(answer.value(QStringLiteral("pages")).toInt(), 1);
        EXPECT_TRUE(QFileInfo::exists(pdf));
        const QString fonts = TestSupport::runTool(QStringLiteral("pdffonts"), {pdf});
        EXPECT_TRUE(fonts.contains(QStringLiteral("GnfixSerif-Regular"))) << fonts.toStdString();

        // What cannot be printed answers a script error and prints nothing.
        struct Failure
        {
            const char *what;
            QString command;
            QVariantMap arguments;
            const char *prefix;
            const char *text;
        };
        const Failure failures[] = {
            {"no layout file", QStringLiteral("printWithLayout"), {{QStringLiteral("toFile"), pdf}}, "-1715: ", "layout"},
            {"an empty list", QStringLiteral("printWithLayout"),
             {{QStringLiteral("layoutFiles"), QStringList{}}, {QStringLiteral("toFile"), pdf}}, "-1715: ", "layout"},
            {"a relative file", QStringLiteral("printWithLayout"),
             {{QStringLiteral("layoutFiles"), QStringList{layout}}, {QStringLiteral("toFile"), QStringLiteral("x.pdf")}},
             "-1700: ", "absolute"},
            {"no printer and no file", QStringLiteral("printWithLayout"),
             {{QStringLiteral("layoutFiles"), QStringList{layout}}}, "-10000: ", "No printer is available"},
            {"a layout that is not there", QStringLiteral("printWithLayout"),
             {{QStringLiteral("layoutFiles"), QStringList{temp(QStringLiteral("gone.gnly"))}},
              {QStringLiteral("toFile"), temp(QStringLiteral("never.pdf"))}},
             "-10000: ", "gone.gnly"},
            // A PDF that cannot be written whole is a failure, never pages.
            {"a full disk", QStringLiteral("printWithLayout"),
             {{QStringLiteral("layoutFiles"), QStringList{layout}}, {QStringLiteral("toFile"), QStringLiteral("/dev/full")}},
             "-10000: ", "No space left on device"},
            // The default layout, both defaults unset: an error, no alert.
            {"no default layout", QStringLiteral("printWithDefaultLayout"),
             {{QStringLiteral("toFile"), temp(QStringLiteral("never.pdf"))}}, "-10000: ",
             "default layouts could not be found"},
        };
        for (const Failure &f : failures) {
            SCOPED_TRACE(f.what);
            reply = command(client, f.command, f.arguments);
            ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
            EXPECT_TRUE(reply.errorMessage().startsWith(QLatin1String(f.prefix))) << reply.errorMessage().toStdString();
            EXPECT_TRUE(reply.errorMessage().contains(QLatin1String(f.text))) << reply.errorMessage().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(temp(QStringLiteral("never.pdf"))));
        // No script waited on a person.
        EXPECT_TRUE(mResponder->asked().isEmpty());

        // The README's command.
        const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
        ASSERT_FALSE(gdbus.isEmpty()) << "gdbus (libglib2.0-bin) is not installed";
        const QString readme = temp(QStringLiteral("readme.pdf"));
        int exitCode = 0;
        const QString out = DBusTestSupport::runServing(
            gdbus,
            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("org.glyphnest.Glyphnest"),
             QStringLiteral("--object-path"), QStringLiteral("/Scripting"), QStringLiteral("--method"),
             QStringLiteral("org.glyphnest.Scripting.Command"), QString(), QStringLiteral("printWithLayout"),
             QStringLiteral("{'layoutFiles': <['%1']>, 'toFile': <'%2'>}").arg(layout, readme)},
            &exitCode);
        EXPECT_EQ(exitCode, 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("'pages': <1>"))) << out.toStdString();
        EXPECT_TRUE(QFileInfo::exists(readme));
    }
};

TEST_F(PrintScriptingDBus, PrintsTheSelectedSetThroughALayoutToAPdf)
{
    if (DBusTestSupport::isPrivateBusRun(PrintChildVariable)) {
        printThroughTheBus();
        return;
    }
    DBusTestSupport::rerunUnderPrivateBus(PrintChildVariable,
                                          QStringLiteral("PrintScriptingDBus.PrintsTheSelectedSetThroughALayoutToAPdf"));
}

} // namespace
