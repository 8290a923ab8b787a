/*
 * Runs the main window's validation for menu and toolbar commands and compares the answers with
 * tables that give the expected state before and after a set is selected in the tree. The fixture
 * starts the controller, and the helpers look up a command by name and pass it to the controller's
 * validation. The tests depend on order: the pass without a set has to finish before a set is made
 * and selected, because the selection stays for the rest of the test. Undo titles, the toolbar's
 * default order and the collapsing of the set details are checked in the same window.
 */
#include "MainWindowTestSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QToolBar>

namespace {
class Validation : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
    }

    // Returns what validation answers now, which is not the same as reading the action's stored
    // enabled state; the undo checks below read that state directly.
    bool menuEnabled(const char *command) { return mController->validateMenuItem(mController->menuItem(QString::fromLatin1(command))); }
    bool toolbarEnabled(const char *identifier)
    {
        return mController->validateToolbarItem(mController->toolbarItem(QString::fromLatin1(identifier)));
    }
};
} // namespace

TEST_F(Validation, MenuItemsFollowTheSelectionTheWindowAndTheUndoStack)
{
    // Undo and redo are false in both columns, so making and selecting a set must leave no step on
    // the undo stack.
    const struct
    {
        const char *command;
        bool withoutSet, withSet;
    } items[] = {
        {"printDocument", false, true},   {"runPageLayout", true, true},  {"addSmartSet", true, true},
        {"addEmptySet", true, true},      {"chooseFolder", true, true},   {"chooseFont", true, true},
        {"editSetProperties", false, true}, {"undo", false, false},       {"redo", false, false},
        {"toggleAutoscroll", false, true}, {"handleSlideShowNotification", false, true},
        {"handleQuickViewNotification", false, true}, {"glyphnestGuide", true, true},
        {"showPreferencePanel", true, true}, {"terminate", true, true},
    };
    for (const auto &item : items)
        EXPECT_EQ(menuEnabled(item.command), item.withoutSet) << item.command << " without a set";
    selectInTree(makeSet(QStringLiteral("Set"), fontFiles(temp(QStringLiteral("f")))));
    for (const auto &item : items)
        EXPECT_EQ(menuEnabled(item.command), item.withSet) << item.command << " with a set";

    // The window command is there only while the window is not.
    EXPECT_TRUE(menuEnabled("showWindow"));
    mController->mainWindow()->show();
    EXPECT_FALSE(menuEnabled("showWindow"));

    // Undo names the step, and the menu shows it as soon as it exists.
    list().cutFontEntry();
    // No validation is called between the cut and this check, so the cut itself has to refresh the
    // action.
    EXPECT_TRUE(mController->menuItem(QStringLiteral("undo"))->isEnabled());
    EXPECT_EQ(mController->menuItem(QStringLiteral("undo"))->text(), QStringLiteral("Undo Delete font"));
    // The cut was the single step, so undoing it leaves nothing more to undo and the step moves to
    // redo.
    mController->undoManager()->undo();
    EXPECT_EQ(mController->menuItem(QStringLiteral("redo"))->text(), QStringLiteral("Redo Delete font"));
    EXPECT_FALSE(mController->menuItem(QStringLiteral("undo"))->isEnabled());
}

TEST_F(Validation, ToolbarItemsFollowTheSelection)
{
    // The lists are compared in order, with both separators counted.
    EXPECT_EQ(GNAppController::toolbarDefaultItemIdentifiers(),
              (QStringList{QStringLiteral("NewSetItem"), QStringLiteral("AddFontItem"), QStringLiteral("SeparatorItem"),
                           QStringLiteral("PrintItem"), QStringLiteral("SeparatorItem"), QStringLiteral("SlideShowItem"),
                           QStringLiteral("QuickViewItem"), QStringLiteral("AutoscrollItem"),
                           QStringLiteral("FlexibleSpaceItem"), QStringLiteral("SearchItem")}));
    const struct
    {
        const char *identifier;
        bool withoutSet, withSet;
    } items[] = {{"NewSetItem", true, true},      {"AddFontItem", true, true},    {"SearchItem", true, true},
                 {"PrintItem", false, true},      {"SlideShowItem", false, true}, {"QuickViewItem", false, true},
                 {"AutoscrollItem", false, true}};
    for (const auto &item : items) {
        // Stops the test here, since the helper in the next line passes the looked-up item
        // straight on to the controller.
        ASSERT_NE(mController->toolbarItem(QString::fromLatin1(item.identifier)), nullptr) << item.identifier;
        EXPECT_EQ(toolbarEnabled(item.identifier), item.withoutSet) << item.identifier;
        // The action's own state is read after the validation call and has to agree with its
        // answer.
        EXPECT_EQ(mController->toolbarItem(QString::fromLatin1(item.identifier))->isEnabled(), item.withoutSet)
            << item.identifier;
    }
    // A set without fonts is enough: printing and the views depend on a set being selected, not on
    // its contents.
    selectInTree(makeSet(QStringLiteral("Set"), {}));
    for (const auto &item : items) {
        EXPECT_EQ(toolbarEnabled(item.identifier), item.withSet) << item.identifier;
        EXPECT_EQ(mController->toolbarItem(QString::fromLatin1(item.identifier))->isEnabled(), item.withSet)
            << item.identifier;
    }
    EXPECT_EQ(mController->mainToolbar()->objectName(), QStringLiteral("mainToolbar"));
}

TEST_F(Validation, CollapsingTheSetDetailsTwiceRestoresTheTree)
{
    mController->mainWindow()->resize(900, 600);
    // The window has to be on screen, because isVisible() is false for a child of a hidden window
    // and the last check would then fail.
    mController->mainWindow()->show();
    const QRect before = tree().geometry();
    mController->collapseSetDetails();
    EXPECT_TRUE(mController->isSetDetailsCollapsed());
    EXPECT_FALSE(mController->setsDetailView()->isVisible());
    mController->collapseSetDetails();
    // Qt applies layout changes through posted events, so the tree has its final geometry only
    // once these have run.
    QApplication::processEvents();
    EXPECT_EQ(tree().geometry(), before);
    EXPECT_TRUE(mController->setsDetailView()->isVisible());
}
