// The layout chooser: where its list comes from, how it is saved, the
// pop-up menu of the print panel's tab and the list panel.

#include "TestSupport.h"
#include "layout/Printing/GNChoosePrinterLayoutManager.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Interface/ScriptedUserInteraction.h"
#include "platform/Foundation/UserDefaults.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Chooser, user defaults and resource folder are shared by the whole process, so SetUp() and
// TearDown() both put them back. In the tests that need layout files or a saved list, these are
// written before the first sharedInstance() call, because the chooser takes its list from them.
class LayoutChooser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs without its folder.
        ASSERT_TRUE(mTemp.isValid());
        // The file goes before the reset, so that the fresh defaults find no list left by an
        // earlier run.
        QFile::remove(UserDefaults::standardFilePath());
        UserDefaults::resetStandardUserDefaults();
        GNChoosePrinterLayoutManager::resetSharedInstance();
        QDir(mTemp.path()).mkpath(QStringLiteral("Resources"));
        // With a folder of its own, a test has as shipped layouts just those it writes there.
        GNChoosePrinterLayoutManager::setResourceFolder(temp(QStringLiteral("Resources")));
    }
    void TearDown() override
    {
        GNChoosePrinterLayoutManager::resetSharedInstance();
        // The temporary folder is deleted with the fixture, after TearDown(), so the chooser must
        // not go on pointing into it.
        GNChoosePrinterLayoutManager::setResourceFolder(QString());
        UserDefaults::resetStandardUserDefaults();
        QFile::remove(UserDefaults::standardFilePath());
    }
    QString temp(const QString &relative) const { return mTemp.filePath(relative); }
    // A file standing for a layout; the chooser only looks at names.
    QString layoutFile(const QString &relative)
    {
        const QString path = temp(relative);
        // Writing a file does not create its folders, so parents such as "mine" are made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        TestSupport::writeFile(path, QByteArray("not read here"));
        return path;
    }
    // Fetches the shared chooser on each call, so it also works after resetSharedInstance().
    static QStringList displayNames()
    {
        QStringList names;
        for (const auto &layout : GNChoosePrinterLayoutManager::sharedInstance().layouts())
            names.append(layout->displayName());
        return names;
    }
    static void saveList(const QVariantList &records)
    {
        UserDefaults::standardUserDefaults().setObject(records, GNChoosePrinterLayoutManager::kPrintLayoutsKey);
    }
    // Tests compare whole saved lists with these maps, so the keys must be exactly the ones the
    // chooser writes: one missing or extra key makes the lists unequal.
    static QVariantMap record(const QString &name, const QString &path)
    {
        return {{QStringLiteral("displayName"), name}, {QStringLiteral("filePath"), path}};
    }
    // What the next run of the program reads.
    static QVariant savedListAfterRestart()
    {
        // Dropping the defaults held in memory forces a read from the file, so a value that was
        // set but never written out would not be found. The result is an invalid QVariant when
        // nothing is saved under the key.
        UserDefaults::resetStandardUserDefaults();
        return UserDefaults::standardUserDefaults().objectForKey(GNChoosePrinterLayoutManager::kPrintLayoutsKey);
    }

    QTemporaryDir mTemp;
    // Whatever message reaches this callback is recorded as a failure, but the test runs on.
    ScriptedUserInteraction mResponder{[](const QString &m) { ADD_FAILURE() << m.toStdString(); }};
};

TEST_F(LayoutChooser, WithoutASavedListTakesTheLayoutDocumentsOfTheResourceFolder)
{
    layoutFile(QStringLiteral("Resources/Specimen.gnly"));
    layoutFile(QStringLiteral("Resources/Font List.gnly"));
    layoutFile(QStringLiteral("Resources/Shouting.GNLY"));
    layoutFile(QStringLiteral("Resources/Notes.txt"));
    // A folder named like a layout document is none.
    QDir(temp(QStringLiteral("Resources"))).mkpath(QStringLiteral("Folder.gnly"));

    // Two of the five entries remain. They come in name order, not in the order written above, and
    // the extension must match in lower case, which leaves out Shouting.GNLY.
    EXPECT_EQ(displayNames(), (QStringList{QStringLiteral("Font List.gnly"), QStringLiteral("Specimen.gnly")}));
    EXPECT_EQ(GNChoosePrinterLayoutManager::sharedInstance().layouts().at(0)->getPath(),
              temp(QStringLiteral("Resources/Font List.gnly")));
}

TEST_F(LayoutChooser, SavedListKeepsItsOrderAndDropsLayoutsWhoseFilesAreGone)
{
    layoutFile(QStringLiteral("Resources/Shipped.gnly"));
    const QString second = layoutFile(QStringLiteral("mine/Second.gnly"));
    const QString first = layoutFile(QStringLiteral("mine/First.gnly"));
    // Two of these four entries survive: the second names no existing file and the last is a
    // string, not a map. Second before First is the reverse of name order, so a sorted list would
    // fail the test.
    saveList({record(QStringLiteral("Two"), second), record(QStringLiteral("Gone"), temp(QStringLiteral("gone.gnly"))),
              record(QStringLiteral("One"), first), QStringLiteral("not a record")});

    // The names come from the files; the shipped layouts are not added.
    EXPECT_EQ(displayNames(), (QStringList{QStringLiteral("Second.gnly"), QStringLiteral("First.gnly")}));
}

TEST_F(LayoutChooser, AnEmptySavedListStaysEmpty)
{
    layoutFile(QStringLiteral("Resources/Shipped.gnly"));
    // An empty saved list is not the same as none: falling back to the resource folder would bring
    // up Shipped.gnly.
    saveList({});
    EXPECT_TRUE(displayNames().isEmpty());
}

TEST_F(LayoutChooser, PopUpHoldsTheFixedItemsAndOneItemPerLayout)
{
    for (const char *name : {"A.gnly", "B.gnly", "C.gnly"})
        layoutFile(QStringLiteral("Resources/") + QLatin1String(name));
    GNChoosePrinterLayoutManager &chooser = GNChoosePrinterLayoutManager::sharedInstance();
    // The test owns this widget, and the pop-up is found inside it, so it has to outlive every use
    // of popup below.
    std::unique_ptr<QWidget> accessory(chooser.loadAccessoryView());
    ASSERT_TRUE(accessory);
    QComboBox *popup = chooser.layoutsPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(accessory->findChild<QComboBox *>(QStringLiteral("mPrinterLayoutsPopUp")), popup);

    chooser.setupPopUp(popup);
    // Two fixed items and three layouts make five. Each layout item carries its index in the list
    // as data: item 3 holds 1, which is B.
    ASSERT_EQ(popup->count(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(popup->itemData(2 + i).toInt(), i);
    // The pop-up names the layouts, without their files' extension.
    EXPECT_EQ(popup->itemText(3), QStringLiteral("B"));
    EXPECT_EQ(popup->currentIndex(), 0);

    // The view loads the chosen layout (these files are no layouts, so it
    // says which one it could not read); the label names it.
    auto view = std::make_shared<GNPrinterLayoutPrintingView>(QRectF(0, 0, 612, 792));
    // The view has to be set before a choice is made, because the loop below reads from it which
    // file was tried.
    chooser.setPrintingLayoutView(view);
    struct Choice
    {
        int item;
        const char *layout;
    };
    // Item 4 is layout 4 - 2 = 2, C. It comes first so that the fixed items 0 and 1, both expected
    // to end at the first layout, have to move away from it to A.
    for (const Choice &choice : {Choice{4, "C.gnly"}, Choice{0, "A.gnly"}, Choice{1, "A.gnly"}, Choice{2, "A.gnly"},
                                 Choice{3, "B.gnly"}}) {
        SCOPED_TRACE(choice.item);
        chooser.layoutListSelected(choice.item);
        ASSERT_TRUE(view->lastLoadError());
        EXPECT_EQ(QFileInfo(view->lastLoadError()->path).fileName(), QLatin1String(choice.layout));
        // The label shows the title, without extension, so the extension is added back to compare
        // it with the file name.
        EXPECT_EQ(chooser.layoutNameLabel()->text() + QStringLiteral(".gnly"), QLatin1String(choice.layout));
    }
    // Past the list nothing changes.
    chooser.layoutListSelected(7);
    // The last index is 4, so 7 chooses nothing and B stays from item 3, the last choice of the
    // loop.
    EXPECT_EQ(chooser.layoutNameLabel()->text(), QStringLiteral("B"));

    // Filled again after a removal: the fixed items and the layouts left.
    chooser.handleCustomizeList();
    // The table is used only after handleCustomizeList() has opened the panel. Row 0 is A.
    chooser.layoutsTable()->selectRow(0);
    chooser.handleRemoveLayoutButton();
    chooser.handleCustomizeOKButton();
    // setupPopUp() is not called again here: the pop-up filled earlier must follow the removal by
    // itself, going from five items to four.
    EXPECT_EQ(popup->count(), 4);
    EXPECT_EQ(popup->itemText(2), QStringLiteral("B"));
    EXPECT_EQ(popup->itemText(3), QStringLiteral("C"));
    EXPECT_FALSE(chooser.customizePanel()->isVisible());
}

TEST_F(LayoutChooser, AddingAndRemovingLayoutsSavesTheList)
{
    layoutFile(QStringLiteral("Resources/Shipped.gnly"));
    const QString mine = layoutFile(QStringLiteral("mine/Mine.gnly"));
    const QString other = layoutFile(QStringLiteral("mine/Other.gnly"));
    GNChoosePrinterLayoutManager &chooser = GNChoosePrinterLayoutManager::sharedInstance();
    int posted = 0;
    // Counts notifications, to show that one action posts one however many layouts it touches.
    const auto observer = NotificationCenter::defaultCenter().addObserver(
        GNChoosePrinterLayoutManager::kLayoutListChangedNotification, [&posted](const Notification &) { ++posted; });

    chooser.handleCustomizeList();
    ASSERT_TRUE(chooser.customizePanel());
    EXPECT_TRUE(chooser.customizePanel()->isVisible());
    // The answer is queued before the handler runs, since the handler asks for files while it is
    // running.
    mResponder.answerChooseFiles({mine, other});
    chooser.handleAddLayoutButton();
    EXPECT_EQ(mResponder.asked().last().text, QStringLiteral("Please choose a printer layout."));
    EXPECT_EQ(chooser.layoutsTable()->rowCount(), 3);
    // The list names it as the pop-up does; the saved list keeps file names.
    EXPECT_EQ(chooser.layoutsTable()->item(2, 0)->text(), QStringLiteral("Other"));
    // Two files were added in one go, yet only one notification is posted.
    EXPECT_EQ(posted, 1);
    // The first change saves the whole list, the shipped layout included, so the next run reads
    // this list instead of the resource folder.
    EXPECT_EQ(savedListAfterRestart(),
              QVariant(QVariantList{record(QStringLiteral("Shipped.gnly"), temp(QStringLiteral("Resources/Shipped.gnly"))),
                                    record(QStringLiteral("Mine.gnly"), mine), record(QStringLiteral("Other.gnly"), other)}));

    // A cancelled panel adds nothing.
    mResponder.answerChooseFiles({});
    chooser.handleAddLayoutButton();
    EXPECT_EQ(chooser.layouts().size(), 3);

    // Rows 0 and 2 go; the removal is kept for the next run.
    chooser.layoutsTable()->selectRow(0);
    // A second selectRow() would replace the first selection, so row 2 is added through the
    // selection model. With both selected, the removal must allow for shifting rows: once row 0 is
    // gone, the old row 2 is row 1.
    chooser.layoutsTable()->selectionModel()->select(chooser.layoutsTable()->model()->index(2, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    chooser.handleRemoveLayoutButton();
    EXPECT_EQ(displayNames(), QStringList{QStringLiteral("Mine.gnly")});
    EXPECT_EQ(posted, 2);
    // From here the list is read through displayNames(), which fetches a new chooser, and no
    // longer through the reference taken above. Shipped.gnly still lies in the resource folder but
    // must not come back.
    GNChoosePrinterLayoutManager::resetSharedInstance();
    EXPECT_EQ(savedListAfterRestart(), QVariant(QVariantList{record(QStringLiteral("Mine.gnly"), mine)}));
    EXPECT_EQ(displayNames(), QStringList{QStringLiteral("Mine.gnly")});
}

TEST_F(LayoutChooser, AnotherLayoutPrintsOnceWithoutJoiningTheList)
{
    layoutFile(QStringLiteral("Resources/Shipped.gnly"));
    const QString once = layoutFile(QStringLiteral("elsewhere/Once.gnly"));
    GNChoosePrinterLayoutManager &chooser = GNChoosePrinterLayoutManager::sharedInstance();
    std::unique_ptr<QWidget> accessory(chooser.loadAccessoryView());
    auto view = std::make_shared<GNPrinterLayoutPrintingView>(QRectF(0, 0, 612, 792));
    chooser.setPrintingLayoutView(view);

    mResponder.answerChooseFiles({once});
    chooser.handleUseTempLayout();
    EXPECT_EQ(mResponder.asked().last().text, QStringLiteral("Choose layout"));
    ASSERT_TRUE(view->lastLoadError());
    EXPECT_EQ(view->lastLoadError()->path, once);
    EXPECT_EQ(chooser.layoutNameLabel()->text(), QStringLiteral("Once"));
    EXPECT_EQ(displayNames(), QStringList{QStringLiteral("Shipped.gnly")});
    // An invalid value means that no list was written at all, so the next run still takes the
    // layouts of the resource folder.
    EXPECT_FALSE(savedListAfterRestart().isValid());

    // Cancelled: the view keeps what it has.
    mResponder.answerChooseFiles({});
    chooser.handleUseTempLayout();
    EXPECT_EQ(view->lastLoadError()->path, once);
}

TEST_F(LayoutChooser, WithoutItsInterfaceFilesTheChooserShowsNothing)
{
    // This switch is static and outlasts the chooser, so it is turned on again at the end. The
    // checks between are EXPECT, not ASSERT, so that a failure cannot return before that line.
    GNChoosePrinterLayoutManager::setInterfaceFilesAvailable(false);
    GNChoosePrinterLayoutManager &chooser = GNChoosePrinterLayoutManager::sharedInstance();
    EXPECT_EQ(chooser.loadAccessoryView(), nullptr);
    chooser.handleCustomizeList();
    EXPECT_EQ(chooser.customizePanel(), nullptr);
    GNChoosePrinterLayoutManager::setInterfaceFilesAvailable(true);
}

TEST(GNSetsPrinterLayoutRef, PathNamesTheLayoutOnlyWhenTheFileIsThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Catalogue.gnly"));
    TestSupport::writeFile(path, QByteArray("x"));

    GNSetsPrinterLayoutRef layout;
    layout.setDisplayName(QStringLiteral("Kept"));
    // An empty path leaves the name alone, so a layout can have a name without a file.
    layout.setPath(QString());
    EXPECT_EQ(layout.displayName(), QStringLiteral("Kept"));
    EXPECT_TRUE(layout.getPath().isNull());
    layout.setPath(dir.filePath(QStringLiteral("missing.gnly")));
    EXPECT_EQ(layout.displayName(), QStringLiteral("Kept"));
    EXPECT_TRUE(layout.getPath().isNull());
    // The path asked for is kept even though getPath() gives null for it, so a caller can still
    // tell which file was missing.
    EXPECT_EQ(layout.requestedPath(), dir.filePath(QStringLiteral("missing.gnly")));

    // Once the file exists, its name replaces the one set by hand: "Kept" becomes
    // "Catalogue.gnly".
    layout.setPath(path);
    EXPECT_EQ(layout.displayName(), QStringLiteral("Catalogue.gnly"));
    EXPECT_EQ(layout.getPath(), path);
}

TEST(GNSetsPrinterLayoutRef, TitleIsTheNameWithoutTheLayoutExtension)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Font List.gnly", "Font List"}, // the shipped layouts' names
        {"Kept", "Kept"},                // a saved name without extension
        {"Old.GNLY", "Old.GNLY"},        // not a layout extension
        {"a.gnly.gnly", "a.gnly"},       // only the last one
        {".gnly", ".gnly"},              // nothing would be left
    };
    for (const auto &[name, title] : cases) {
        GNSetsPrinterLayoutRef layout;
        layout.setDisplayName(QString::fromUtf8(name));
        // For "a.gnly.gnly" the five characters of one extension go and "a.gnly" is left; the
        // result is not stripped again.
        EXPECT_EQ(layout.title(), QString::fromUtf8(title)) << name;
        // The title is worked out for display only, because the saved list needs the full name.
        EXPECT_EQ(layout.displayName(), QString::fromUtf8(name)) << "the stored name is kept";
    }
}

} // namespace
