// The real program started on a fonts folder with a file that is no font
// and a link to nothing: while the start's import alert waits for a person
// nobody is, scripts are served over the session bus.

#include "DBusTestSupport.h"
#include "TestSupport.h"
#include "catalog/Application/GNAppController.h"
#include "platform/Scripting/ScriptingService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The glyphnest program of this build: beside the test program or a level
// or two above it.
QString glyphnestProgram()
{
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 3; ++up) {
        const QFileInfo program(dir.filePath(QStringLiteral("glyphnest")));
        if (program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
        if (!dir.cdUp())
            break;
    }
    return QString();
}

QDBusMessage count(const QString &specifier, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(ScriptingService::CatalogServiceName, ScriptingService::ObjectPath,
                                                       ScriptingService::InterfaceName, QStringLiteral("Count"));
    call << specifier << key;
    return QDBusConnection::sessionBus().call(call, QDBus::Block, TestSupport::kHangMsecs);
}

} // namespace

TEST(StartAlertScripting, ScriptsAreAnsweredWhileTheStartsImportAlertWaits)
{
    const char *const child = "GN_START_ALERT_DBUS_CHILD";
    if (!DBusTestSupport::isPrivateBusRun(child)) {
        DBusTestSupport::rerunUnderPrivateBus(
            child, QStringLiteral("StartAlertScripting.ScriptsAreAnsweredWhileTheStartsImportAlertWaits"));
        return;
    }
    const QString program = glyphnestProgram();
    ASSERT_FALSE(program.isEmpty()) << "no glyphnest program near " << QCoreApplication::applicationDirPath().toStdString();

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString root = home.filePath(QStringLiteral("root"));
    const QString fonts = root + QStringLiteral("/usr/share/fonts");
    ASSERT_TRUE(QDir().mkpath(fonts));
    TestSupport::writeFile(fonts + QStringLiteral("/Notes.ttf"), "Notes, not a font.\n");
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("gone.otf")), fonts + QStringLiteral("/Gone.otf")));

    // The user lists the system's fonts, so the start imports the folders.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("config"))));
    TestSupport::writeFile(home.filePath(QStringLiteral("config/Glyphnest.plist")),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>FontSetsTable_ListSystemFonts</key><true/></dict></plist>\n");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QString::fromLatin1(GNAppController::kFontFoldersRootVariable), root);
    QProcess glyphnest;
    glyphnest.setProcessEnvironment(environment);
    glyphnest.setProcessChannelMode(QProcess::MergedChannels);
    glyphnest.start(program, {});
    ASSERT_TRUE(glyphnest.waitForStarted(TestSupport::kHangMsecs));

    // The start reports the bad file just before its alert goes up.
    QByteArray told;
    while (!told.contains("Listed as a bad font") && glyphnest.state() == QProcess::Running)
        if (glyphnest.waitForReadyRead(TestSupport::kHangMsecs))
            told += glyphnest.readAll();
    ASSERT_TRUE(told.contains("Listed as a bad font")) << told.toStdString();

    // Answered from the loop of the alert: the start has not got past it,
    // so the catalog it writes after the alert is not there yet.
    for (int time = 0; time < 2; ++time) {
        const QDBusMessage reply = count(QString(), QStringLiteral("orderedSetCatagories"));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments().value(0).toInt(), 3);
    }
    const QDBusMessage sets = count(QStringLiteral("orderedSetCatagories[\"System Sets\"]"), QStringLiteral("orderedSets"));
    ASSERT_EQ(sets.type(), QDBusMessage::ReplyMessage) << sets.errorMessage().toStdString();
    EXPECT_EQ(sets.arguments().value(0).toInt(), 1);
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("data/Glyphnest/GlyphnestFonts.xml"))));
    told += glyphnest.readAll();
    EXPECT_TRUE(told.contains("Gone.otf")) << told.toStdString();

    glyphnest.kill();
    glyphnest.waitForFinished(TestSupport::kHangMsecs);
}
