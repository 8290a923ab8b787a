// Smart sets and scripting as the catalog program runs them: a new smart
// set opens the rule editor on the main window, its rules and fonts go
// through the catalog file and back, and the set tree is served on the
// session bus.

#include "AppTestSupport.h"

#include "../../core/Sets/PlayedRuleEditor.h"
#include "core/Sets/GNSetEntryData_SmartSet.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "platform/Scripting/ScriptingService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include "DBusTestSupport.h"

#include <gtest/gtest.h>

namespace {

using C = QBSearchCriterion;

// Marks the second run of the D-Bus test: isPrivateBusRun and rerunUnderPrivateBus are both given
// this name, so the test can tell which of its two runs it is in.
const char *const ChildVariable = "GN_CATALOG_SCRIPTING_DBUS_CHILD";

// A user set holding the fixture fonts.
std::shared_ptr<GNSetEntry> addUserSet(const QString &name, const QStringList &fonts)
{
    // The category is looked up by name among those start-up makes, so start() has to come before
    // any call of this function.
    const auto userSets = GNSetsManager::sharedInstance().setEntryByName(GNAppController::kUserSetsName);
    // The new set is tied to its category from both sides: here it is given its parent, and
    // addSetEntry below puts it among the parent's children. The fonts in the loop are tied to the
    // set in the same way.
    auto set = GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(name), userSets);
    userSets->addSetEntry(set);
    for (const QString &relative : fonts) {
        auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(TestSupport::fixturePath(relative)), false);
        GNFontFilesManager::sharedInstance().addFont(file);
        auto data = GNSetEntryData_Font::initWithFont(GNFont::initWithFontFile(file));
        set->addSetEntry(GNSetEntrySetFont::initWithData(data, set));
    }
    return set;
}

// Runs the catalog with a scripted rule editor in place of the shared one, so a test can read what
// the editor was opened with and press OK from code.
class CatalogSmartSets : public AppControllerTest
{
protected:
    void SetUp() override
    {
        AppControllerTest::SetUp();
        QBSearchEditor::setSharedQBSearchQueryController(editor);
    }
    void TearDown() override
    {
        // The shared editor is global to the process, so it is cleared here; otherwise the next
        // test would meet the editor of this one.
        QBSearchEditor::setSharedQBSearchQueryController(nullptr);
        AppControllerTest::TearDown();
    }

    // GoogleTest builds a new fixture object for each test, so shown and shownOn never carry over
    // from an earlier test.
    std::shared_ptr<PlayedRuleEditor> editor = std::make_shared<PlayedRuleEditor>();
};

} // namespace

// Three fonts lie in two user sets. The rule has to find the two Sans files across both sets and
// pass over the Serif one, which gives the count of 2 before and after the restart.
TEST_F(CatalogSmartSets, ANewSmartSetIsFoundAndSurvivesARestart)
{
    GNAppController &first = start();
    addUserSet(QStringLiteral("Specimens"), {QStringLiteral("fonts/GnfixSans.ttf"), QStringLiteral("fonts/GnfixSerif.otf")});
    addUserSet(QStringLiteral("Suitcases"), {QStringLiteral("fonts/GnfixSans.dfont")});

    const auto created = first.createSmartSet(QStringLiteral("Sans"));
    ASSERT_TRUE(created);
    const auto smartSets = category(GNAppController::kSmartSetsName);
    // value(0) gives a null entry when the category is empty, so a missing set fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(smartSets->setEntries().value(0), created);
    EXPECT_EQ(created->nodeParent(), smartSets);
    // The rule editor opens on the main window with the new set's name.
    EXPECT_TRUE(editor->shown);
    EXPECT_EQ(editor->shownOn, first.mainWindow());
    EXPECT_EQ(editor->nameOfSet(), QStringLiteral("Sans"));
    // Only the value is filled in. The new set already has one criterion, and its field and match
    // kind stay as they were, which the checks after the restart see as "name" and Contains.
    editor->searchQuery()->criterionAtIndex(0)->setObjectValue(QStringLiteral("Sans"));
    // Accepting the editor runs the search before it returns, so the fonts can be counted on the
    // next line.
    editor->ok();
    ASSERT_EQ(created->numberOfSetEntries(), 2);

    // The search marked the catalog changed, so quitting writes it; the next
    // run reads the rules and the fonts back without searching.
    restart();
    // Everything is looked up again from the category, since the entries held from before the
    // restart belong to the earlier run.
    const auto node = category(GNAppController::kSmartSetsName)->setEntryAtIndex(0);
    ASSERT_TRUE(node);
    const auto data = std::dynamic_pointer_cast<GNSetEntryData_SmartSet>(node->setEntryData());
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->searchQuery());
    ASSERT_EQ(data->searchQuery()->criteriaCount(), 1);
    const auto rule = data->searchQuery()->criterionAtIndex(0);
    EXPECT_EQ(rule->identifier(), QStringLiteral("name"));
    EXPECT_EQ(rule->matchKind(), C::Contains);
    EXPECT_EQ(rule->objectValue(), QVariant(QStringLiteral("Sans")));
    ASSERT_EQ(node->numberOfSetEntries(), 2);
    EXPECT_EQ(node->setEntryAtIndex(0)->setEntryData()->name(), QStringLiteral("Gnfix Sans"));
    // The parent link has to be rebuilt on reading, not just the list of children.
    EXPECT_EQ(node->setEntryAtIndex(0)->nodeParent(), node);
}

TEST_F(CatalogSmartSets, WithoutASmartSetsCategoryNoSmartSetIsMade)
{
    // Launching has not finished: the catalog has no categories yet.
    mController = std::make_unique<GNAppController>();
    EXPECT_EQ(mController->createSmartSet(QStringLiteral("Nowhere")), nullptr);
    EXPECT_FALSE(editor->shown);
}

namespace {



// Needs a started controller and a session bus. It returns void because the ASSERT macros leave
// the function with a plain return.
void serveTheCatalog(GNAppController &controller)
{
    // Start-up read the (missing) catalog, made the categories and started
    // serving them.
    ASSERT_TRUE(controller.scriptingService() && controller.scriptingService()->isRunning());
    const auto specimens = addUserSet(QStringLiteral("Specimens"),
                                      {QStringLiteral("fonts/GnfixSans.ttf"), QStringLiteral("fonts/GnfixSerif.otf")});
    GNSetsManager &manager = GNSetsManager::sharedInstance();

    // A connection under its own name makes the test a separate client, so its calls travel over
    // the bus to the service in this same process.
    const QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("gn-catalog-client"));
    ASSERT_TRUE(client.isConnected());

    // Select the second font of the set: the set and its row.
    QDBusMessage reply = DBusTestSupport::callAndWait(
        client, QStringLiteral("Command"),
        {QStringLiteral("orderedSetCatagories['User Sets']/orderedSets['Specimens']/orderedFonts[1]"),
         QStringLiteral("select"), QVariant::fromValue(QVariantMap())});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The names in the request come back as positions counted from zero: User Sets is category 2,
    // Specimens its set 0, and the Serif font, added second, is font 1.
    EXPECT_EQ(ScriptingService::fromDBusValue(reply.arguments().value(0)),
              QVariant(QStringLiteral("orderedSetCatagories[2]/orderedSets[0]/orderedFonts[1]")));
    EXPECT_EQ(manager.selectedSetEntry(), specimens);
    EXPECT_EQ(manager.selectedEntryFonts(), IndexSet{1});

    reply = DBusTestSupport::callAndWait(client, QStringLiteral("Get"),
                        {QStringLiteral("orderedSetCatagories[2]/orderedSets[0]/orderedFonts[1]"), QStringLiteral("type")});
    EXPECT_EQ(ScriptingService::fromDBusValue(reply.arguments().value(0)), QVariant(QStringLiteral("Open Type")));
    // Specimens is the only user set, so index 3 names nothing. The call must come back as a D-Bus
    // error whose text starts with the error number, not as an empty reply.
    reply = DBusTestSupport::callAndWait(client, QStringLiteral("Command"),
                        {QStringLiteral("orderedSetCatagories[2]/orderedSets[3]"), QStringLiteral("select"),
                         QVariant::fromValue(QVariantMap())});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(reply.errorMessage().startsWith(QStringLiteral("-1728: "))) << reply.errorMessage().toStdString();

    // The command of the README, as a person types it.
    const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
    ASSERT_FALSE(gdbus.isEmpty()) << "gdbus (libglib2.0-bin) is not installed";
    // The calls above left Specimens selected. Clearing it means the last check can pass only if
    // the gdbus command selects the set itself.
    manager.setSelectedSetEntry(nullptr);
    int exitCode = 0;
    const QString out = DBusTestSupport::runServing(gdbus,
                                   {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                    QStringLiteral("org.glyphnest.Glyphnest"), QStringLiteral("--object-path"),
                                    QStringLiteral("/Scripting"), QStringLiteral("--method"),
                                    QStringLiteral("org.glyphnest.Scripting.Command"),
                                    QStringLiteral("orderedSetCatagories[\"User Sets\"]/orderedSets[\"Specimens\"]"),
                                    QStringLiteral("select"), QStringLiteral("{}")},
                                   &exitCode);
    EXPECT_EQ(exitCode, 0) << out.toStdString();
    // gdbus prints the reply as GVariant text: the angle brackets mark a variant, and the trailing
    // comma a tuple of one value.
    EXPECT_EQ(out.trimmed(), QStringLiteral("(<'orderedSetCatagories[2]/orderedSets[0]'>,)"));
    EXPECT_EQ(manager.selectedSetEntry(), specimens);
}

} // namespace

class CatalogScriptingDBus : public AppControllerTest
{
};

// Runs twice: the outer run only starts this same test again under a private bus, and the inner
// run, which finds ChildVariable set, does the checking.
TEST_F(CatalogScriptingDBus, SelectsASetOfTheRunningCatalog)
{
    if (DBusTestSupport::isPrivateBusRun(ChildVariable)) {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        serveTheCatalog(start());
        return;
    }
    // The string repeats this test's suite and name, so renaming either means changing it here
    // too.
    DBusTestSupport::rerunUnderPrivateBus(ChildVariable, QStringLiteral("CatalogScriptingDBus.SelectsASetOfTheRunningCatalog"));
}
