// The main window's commands open the program's other windows, and a user
// reaches each of them from there.

#include "MainWindowTestSupport.h"

#include "catalog/Preferences/GNFontListPanePreferences.h"
#include "catalog/Preferences/GNPreferencesUIController.h"
#include "catalog/Preferences/GNPrintLayoutPanePreferences.h"
#include "catalog/UI/GNFontPropertiesController.h"
#include "catalog/UI/GNQuickViewController.h"
#include "catalog/UI/GNSetPropertiesController.h"
#include "catalog/UI/QBAdvancedSearchController.h"
#include "GNSmartSetNameDialog.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

namespace {

// Starts each test with the main window on screen and one selected set of three fonts. The tests
// act through the controller, the list or simulated input and then look at which top-level windows
// and controllers are visible.
class WindowHooks : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
        // Simulated clicks and visible rows need a window that is on screen.
        mController->mainWindow()->show();
        mFiles = fontFiles(temp(QStringLiteral("fonts")));
        mSet = makeSet(QStringLiteral("Fonts"), mFiles);
        selectInTree(mSet);
    }
    void TearDown() override
    {
        // Runs before the base class tears down, because the loop compares each window with the
        // controller's main window.
        closeOtherWindows();
        MainWindowTest::TearDown();
    }

    // Every window but the main window goes; the shared ones are hidden.
    void closeOtherWindows()
    {
        // topLevelWidgets() returns a list of its own, so closing windows during the loop does not
        // disturb the iteration.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != mController->mainWindow() && window->isVisible())
                window->close();
        // A window that deletes itself on close does so through a deferred delete event. Sending
        // these events now makes the deletion happen before the next check, instead of waiting for
        // an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The windows on screen other than the main window, by object name or
    // class.
    QStringList shownWindows() const
    {
        QStringList names;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != mController->mainWindow() && window->isVisible())
                names.append(window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                            : window->objectName());
        // Qt gives the top-level widgets in no particular order, so the names are sorted to make
        // the list comparable.
        names.sort();
        return names;
    }

    // Gives a null string for a null entry or one whose data is not a font. Past that check the
    // chain down to the file reference is followed without tests, so font data must have its file.
    static QString pathOf(const std::shared_ptr<GNSetEntry> &entry)
    {
        const auto data = entry ? std::dynamic_pointer_cast<GNSetEntryData_Font>(entry->setEntryData()) : nullptr;
        return data ? data->font()->fontFile()->fileRef()->fullFilePath() : QString();
    }

    // The paths stand in the order of the set's entries: mFiles[2] is the file of the entry at
    // index 2, which the tests use to tell which font a window shows.
    QStringList mFiles;
    std::shared_ptr<GNSetEntry> mSet;
};

} // namespace

TEST_F(WindowHooks, EveryCommandShowsItsWindow)
{
    const struct
    {
        const char *command;
        QStringList windows;
    } cases[] = {
        {"editFontProperties", {QStringLiteral("mFontPropertiesWindow")}},
        {"editSetProperties", {QStringLiteral("mSetPropertiesWindow")}},
        {"handleQuickViewNotification", {QStringLiteral("mQuickViewWindow")}},
        {"handleSlideShowNotification", {QStringLiteral("mSlideShowWindow")}},
        {"showPreferencePanel", {QStringLiteral("mPrefWindow")}},
        {"orderFrontCustomAboutPanel", {QStringLiteral("GNAboutPanel")}},
        {"addSmartSet", {QStringLiteral("mSmartSetNameDialogPanel")}},
    };
    for (const auto &c : cases) {
        // Selected again in each round, so that the font commands have one font to work on
        // whatever the previous command did to the selection.
        list().selectRow(1);
        QAction *item = mController->menuItem(QString::fromLatin1(c.command));
        ASSERT_NE(item, nullptr) << c.command;
        // Brings the stored enabled states up to date before they are read. It matters for the
        // next step too, as trigger() does nothing on a disabled action.
        mController->validateUserInterfaceItems();
        EXPECT_TRUE(item->isEnabled()) << c.command;
        item->trigger();
        // Compares the full list, so a second window opened by the same command fails the case as
        // well.
        EXPECT_EQ(shownWindows(), c.windows) << c.command;
        closeOtherWindows();
    }
    // The double click opens a window per selected font.
    list().selectAll();
    // The signal names row 0 alone, yet three windows are expected: the handler has to go by the
    // selection and not by the index it is given.
    Q_EMIT list().doubleClicked(list().model()->index(0, 0));
    EXPECT_EQ(shownControllers<GNFontPropertiesController>().size(), 3);
}

TEST_F(WindowHooks, TheFontPropertiesCommandReusesOneWindow)
{
    list().selectRow(0);
    mController->editFontProperties();
    // Kept to compare addresses: the second command must show another font in this same
    // controller, with the count of shown controllers staying at one.
    GNFontPropertiesController *first = mController->fontPropertiesController();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pathOf(first->setEntry()), mFiles[0]);
    list().selectRow(2);
    mController->editFontProperties();
    EXPECT_EQ(mController->fontPropertiesController(), first);
    EXPECT_EQ(pathOf(first->setEntry()), mFiles[2]);
    EXPECT_EQ(shownControllers<GNFontPropertiesController>().size(), 1);
    // Closed, the next command opens a new one.
    first->window()->close();
    // Once the deferred deletion has run, the main controller must have dropped its pointer. The
    // local pointer may now refer to a deleted object and is not used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mController->fontPropertiesController(), nullptr);
    mController->editFontProperties();
    ASSERT_NE(mController->fontPropertiesController(), nullptr);
    EXPECT_TRUE(mController->fontPropertiesController()->window()->isVisible());
}

TEST_F(WindowHooks, ANewSmartSetIsProposedANameThenOpensTheRuleSheet)
{
    // The shared editor has to be of this class, since the loop below expects the window of the
    // advanced search to appear.
    ASSERT_NE(std::dynamic_pointer_cast<QBAdvancedSearchController>(QBSearchEditor::sharedQBSearchQueryController()),
              nullptr);
    const auto smartSets = category(QStringLiteral("Smart Sets"));
    // The second round builds on the first: the set named "Untitled" is still in the category, so
    // the next proposal has to be "Untitled 2".
    for (const char *proposed : {"Untitled", "Untitled 2"}) {
        mController->addSmartSet();
        auto *sheet = mController->mainWindow()->findChild<GNSmartSetNameDialog *>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->nameField()->text(), QString::fromLatin1(proposed));
        sheet->okClick();
        // Removes the accepted sheet at once. If it lived on as a child of the main window,
        // findChild() in the second round could return it with its old name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The new set is expected at the end of the category.
        EXPECT_EQ(childNames(smartSets).last(), QString::fromLatin1(proposed));
        EXPECT_TRUE(tree().isExpanded(treeModel().indexForEntry(smartSets)));
        EXPECT_TRUE(shownWindows().contains(QStringLiteral("QBAdvancedSearch"))) << shownWindows().join(u',').toStdString();
        closeOtherWindows();
    }
}

TEST_F(WindowHooks, SetPropertiesOpenFontPropertiesOfTheirFonts)
{
    mController->editSetProperties();
    GNSetPropertiesController *properties = GNSetPropertiesController::sharedController();
    EXPECT_EQ(properties->setEntry(), mSet);
    properties->fontsTable()->selectRow(1);
    properties->fontsTableDoubleClick();
    const auto opened = shownControllers<GNFontPropertiesController>();
    // The set's own properties window is open too, but it belongs to another controller class and
    // is not counted.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(pathOf(opened[0]->setEntry()), mFiles[1]);
}

// A user's path: picks the set, opens a font by double click, quick-views
// two rows of a filtered list, and changes a preference.
TEST_F(WindowHooks, AUserReachesTheFontWindowsAndPreferencesFromTheMainWindow)
{
    const QModelIndex setIndex = treeModel().indexForEntry(mSet);
    // Item views receive mouse events on their viewport, and visualRect() is in viewport
    // coordinates, so the centre of the rectangle can be used as it is.
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualRect(setIndex).center());
    ASSERT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), mSet);

    const QRect row1 = list().visualRect(list().model()->index(1, 0));
    // The single click selects the row first, as a user's would, so that the double click meets a
    // selection of one font.
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, row1.center());
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, row1.center());
    auto opened = shownControllers<GNFontPropertiesController>();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(pathOf(opened[0]->setEntry()), mFiles[1]);
    closeOtherWindows();

    // The search leaves the two sans fonts, the first and the last of the
    // set; both are selected and quick-viewed in the order listed.
    QTest::keyClicks(mController->searchField(), QStringLiteral("GnfixSa"));
    ASSERT_EQ(list().model()->rowCount(), 2);
    list().selectAll();
    ASSERT_NE(mController->menuItem(QStringLiteral("handleQuickViewNotification")), nullptr);
    mController->menuItem(QStringLiteral("handleQuickViewNotification"))->trigger();
    const auto views = shownControllers<GNQuickViewController>();
    // One view for each selected row.
    ASSERT_EQ(views.size(), 2);
    QStringList shown;
    for (const auto *view : views)
        shown.append(pathOf(view->setEntry()));
    // Both lists are sorted because this comparison is about which fonts are shown. Their order is
    // checked through quickViewEntries() below, where the entries at 0 and 2 of the set must come
    // in that sequence.
    shown.sort();
    QStringList expected{mFiles[0], mFiles[2]};
    expected.sort();
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(mController->quickViewEntries(), (QList{mSet->setEntryAtIndex(0), mSet->setEntryAtIndex(2)}));
    closeOtherWindows();

    // The preference takes effect when the window closes.
    mController->menuItem(QStringLiteral("showPreferencePanel"))->trigger();
    GNPreferencesUIController *preferences = GNPreferencesUIController::sharedController();
    preferences->selectPane(QStringLiteral("1_FontList"));
    auto *pane = dynamic_cast<GNFontListPanePreferences *>(preferences->pane(QStringLiteral("1_FontList")));
    ASSERT_NE(pane, nullptr);
    pane->autoscrollNumberRowsTextField()->setText(QStringLiteral("5"));
    // setText() does not emit editingFinished, which a line edit sends on Return or loss of focus,
    // so the test emits it for the pane to take the value.
    Q_EMIT pane->autoscrollNumberRowsTextField()->editingFinished();
    // Shows that the edit alone changes nothing yet; without it the check after closing could pass
    // on a value that had been 5 all along.
    EXPECT_NE(mController->autoscrollNumberRows(), 5);
    preferences->window()->close();
    EXPECT_EQ(mController->autoscrollNumberRows(), 5);
}

// A layout chosen in the preferences is the one Print then uses.
TEST_F(WindowHooks, TheDefaultLayoutsChosenInThePreferencesArePrintsDefaults)
{
    const QString list = temp(QStringLiteral("List.gnly"));
    const QString single = temp(QStringLiteral("Single.gnly"));
    // The smallest content will do, as the test compares the paths of the layouts and not what is
    // in them.
    writeFile(list, "<plist/>");
    writeFile(single, "<plist/>");
    mController->showPreferencePanel();
    GNPreferencesUIController *preferences = GNPreferencesUIController::sharedController();
    preferences->selectPane(QStringLiteral("6_PrintLayouts"));
    auto *pane = dynamic_cast<GNPrintLayoutPanePreferences *>(preferences->pane(QStringLiteral("6_PrintLayouts")));
    ASSERT_NE(pane, nullptr);
    // The answer has to be in place before the click, which asks for the file while it is being
    // handled.
    mResponder->answerChooseFiles({list});
    pane->listPrintLayoutFieldButton()->click();
    mResponder->answerChooseFiles({single});
    pane->singleFontPrintLayoutFieldButton()->click();
    preferences->window()->close();

    // With rows 0 the selection is cleared and the list layout is expected; with rows 1 one font
    // is selected and the single-font layout is expected.
    for (const auto &[rows, expected] : {std::pair{0, list}, std::pair{1, single}}) {
        if (rows)
            this->list().selectRow(0);
        else
            this->list().clearSelection();
        EXPECT_EQ(GNPrintLayoutPanePreferences::defaultLayoutPath(rows ? GNPrintLayoutPanePreferences::SingleFaceLayoutKey
                                                                        : GNPrintLayoutPanePreferences::ListLayoutKey),
                  expected);
        const auto layout = GNAppController::chooseDefaultLayout();
        ASSERT_NE(layout, nullptr) << rows;
        // Canonical paths resolve symbolic links, so a temporary folder reached through a link
        // still compares equal.
        EXPECT_EQ(QFileInfo(layout->getPath()).canonicalFilePath(), QFileInfo(expected).canonicalFilePath()) << rows;
    }
}

// A script that selects a font shows its row selected in the list.
TEST_F(WindowHooks, AFontSelectedByAScriptIsSelectedInTheList)
{
    // Starts from another row, so the script's selection has to replace this one: the check below
    // expects the third font alone.
    list().selectRow(0);
    const auto font = mSet->setEntryAtIndex(2);
    font->select(nullptr);
    EXPECT_EQ(list().selectedEntries(), QList{font});
    // The manager's selection has to follow as well; it holds positions in the set, here index 2.
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedEntryFonts(), IndexSet{2});
}
