// The set properties window over a running catalog: a set is renamed by
// closing its window, a smart set's rules are reopened from it, and a set
// that goes away while it is shown is left alone.

#include "CatalogWindowsSupport.h"

#include "catalog/UI/GNSetPropertiesController.h"
#include "catalog/UI/QBAdvancedSearchController.h"
#include "catalog/UI/QBSearchCriterionController.h"
#include "core/Sets/GNSetEntryData_SmartSet.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/QBSearchCriterion.h"
#include "core/Sets/QBSearchQuery.h"

#include <QLineEdit>

namespace {

class SetProperties : public AppControllerTest
{
protected:
    void TearDown() override
    {
        delete GNSetPropertiesController::sharedController();
        GNSetPropertiesController::setFontPropertiesOpener({});
        QBSearchEditor::setSharedQBSearchQueryController(nullptr);
        AppControllerTest::TearDown();
    }

    std::shared_ptr<GNSetEntry> folderSet(const QString &name)
    {
        return addUserSet(name, {QStringLiteral("fonts/GnfixSans.ttf"), QStringLiteral("fonts/GnfixSerif.otf")},
                          temp(QStringLiteral("fonts")));
    }

    // Records the notifications of one name.
    struct Recorder
    {
        explicit Recorder(const QString &name)
            : handle(NotificationCenter::defaultCenter().addObserver(name, [this](const Notification &n) { seen.append(n); }))
        {
        }
        NotificationObserverHandle handle;
        QList<Notification> seen;
    };
};

} // namespace

TEST_F(SetProperties, RenamingASetReachesTheCatalogFile)
{
    start();
    const auto set = folderSet(QStringLiteral("Specimens"));
    GNSetsManager::sharedInstance().setIsDirty(false);
    GNSetPropertiesController::showSetProperties(set, mController->mainWindow());
    GNSetPropertiesController *controller = GNSetPropertiesController::sharedController();
    EXPECT_EQ(controller->setNameField()->text(), QStringLiteral("Specimens"));
    EXPECT_EQ(controller->setPathField()->text(), temp(QStringLiteral("fonts")));
    EXPECT_EQ(controller->numberFontsField()->text(), QStringLiteral("2"));
    EXPECT_FALSE(controller->searchQueryButton()->isVisibleTo(controller->window()));
    GNSetFontsTableModel *model = controller->fontsModel();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->valueFor(GNSetFontsTableModel::StatusColumn, 0), QStringLiteral("ok"));
    EXPECT_EQ(model->valueFor(GNSetFontsTableModel::ClassificationColumn, 0), QStringLiteral("None"));
    EXPECT_EQ(model->valueFor(GNSetFontsTableModel::NameColumn, 0), QStringLiteral("GnfixSans-Regular"));
    EXPECT_EQ(model->valueFor(GNSetFontsTableModel::PathColumn, 1), TestSupport::fixturePath(QStringLiteral("fonts/GnfixSerif.otf")));

    Recorder reload(GNSetPropertiesController::ReloadTablesDataNotification);
    controller->setNameField()->setText(QStringLiteral("Book Faces"));
    controller->window()->close();
    EXPECT_EQ(set->setEntryData()->name(), QStringLiteral("Book Faces"));
    EXPECT_EQ(reload.seen.size(), 1);
    EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());

    mController->applicationWillTerminate();
    const QByteArray catalog = readFile(catalogPath());
    EXPECT_TRUE(catalog.contains("Book Faces"));
    EXPECT_FALSE(catalog.contains("Specimens"));
}

TEST_F(SetProperties, ASmartSetShowsItsRulesButtonAndReopensItsRules)
{
    start();
    folderSet(QStringLiteral("Specimens"));
    const auto editor = QBAdvancedSearchController::sharedQBSearchQueryController();
    const auto node = mController->createSmartSet(QStringLiteral("Serif"));
    qobject_cast<QLineEdit *>(editor->row(0)->control(QBSearchCriterionController::ValueTag))->setText(QStringLiteral("serif"));
    editor->performSearch();
    ASSERT_EQ(node->numberOfSetEntries(), 1);

    GNSetPropertiesController::showSetProperties(node);
    GNSetPropertiesController *controller = GNSetPropertiesController::sharedController();
    EXPECT_EQ(controller->setPathField()->text(), QStringLiteral("N/A"));
    EXPECT_TRUE(controller->searchQueryButton()->isVisibleTo(controller->window()));
    EXPECT_TRUE(controller->isSmartSet());

    // The button reopens the rules; confirming them refreshes the window and
    // tells the main window about the set.
    Recorder changed(GNSetPropertiesController::SetChangedNotification);
    Recorder update(GNSetPropertiesController::UpdateViewsForEntryNotification);
    controller->searchQueryButton()->click();
    ASSERT_TRUE(editor->window()->isVisible());
    ASSERT_EQ(editor->rowCount(), 1);
    qobject_cast<QLineEdit *>(editor->row(0)->control(QBSearchCriterionController::ValueTag))->setText(QStringLiteral("gnfix"));
    editor->performSearch();
    EXPECT_EQ(node->numberOfSetEntries(), 2);
    EXPECT_EQ(controller->fontsModel()->rowCount(), 2);
    EXPECT_EQ(controller->numberFontsField()->text(), QStringLiteral("2"));
    ASSERT_EQ(changed.seen.size(), 1);
    EXPECT_EQ(changed.seen[0].objectAs<GNSetEntry>(), node);
    ASSERT_EQ(update.seen.size(), 1);
    EXPECT_EQ(update.seen[0].objectAs<GNSetEntry>(), node);
}

TEST_F(SetProperties, ACategoryIsNotRenamedAndAGoneSetIsLeftAlone)
{
    start();
    const auto userSets = category(GNAppController::kUserSetsName);
    GNSetPropertiesController::showSetProperties(userSets);
    GNSetPropertiesController *controller = GNSetPropertiesController::sharedController();
    EXPECT_TRUE(controller->setNameField()->isReadOnly());
    EXPECT_FALSE(controller->searchQueryButton()->isVisibleTo(controller->window()));
    controller->setNameField()->setText(QStringLiteral("Mine"));
    controller->window()->close();
    EXPECT_EQ(userSets->setEntryData()->name(), GNAppController::kUserSetsName);

    // A set deleted while its window is open.
    auto set = folderSet(QStringLiteral("Doomed"));
    GNSetPropertiesController::showSetProperties(set);
    userSets->removeChild(set);
    set.reset();
    Recorder reload(GNSetPropertiesController::ReloadTablesDataNotification);
    controller->setNameField()->setText(QStringLiteral("Anything"));
    NotificationCenter::defaultCenter().postNotification(GNSetEntryData_SmartSet::SmartSetDataChangedNotification);
    controller->window()->close();
    EXPECT_EQ(reload.seen.size(), 1);
    EXPECT_EQ(childNames(userSets), QStringList());
}

TEST_F(SetProperties, DoubleClickingFontRowsOpensTheirPropertiesInRowOrder)
{
    start();
    const auto set = folderSet(QStringLiteral("Specimens"));
    QList<std::shared_ptr<GNSetEntry>> opened;
    GNSetPropertiesController::setFontPropertiesOpener([&](const std::shared_ptr<GNSetEntry> &font) { opened.append(font); });
    GNSetPropertiesController::showSetProperties(set);
    GNSetPropertiesController *controller = GNSetPropertiesController::sharedController();
    controller->fontsTable()->selectAll();
    controller->fontsTableDoubleClick();
    EXPECT_EQ(opened, set->setEntries());
}
