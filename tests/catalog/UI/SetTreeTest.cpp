/*
 * Drives the tree of font sets from four sides, namely its model, mouse and key events on the
 * widget, the controller's calls and the scripting engine, and checks that model, selection, font
 * list and saved catalog agree afterwards. The fixture starts the application and attaches a model
 * tester that aborts on an inconsistent row change, so the tests check the model's signals even
 * where they assert nothing about them. Sets hang under three category rows, and tests look
 * entries up through category() and indexForEntry() rather than by fixed positions. The tests
 * share the singleton sets manager, which holds the selected set and the dirty flag.
 */
#include "MainWindowTestSupport.h"

#include "core/Sets/GNSetEntryData_Set.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptingEngine.h"
#include "platform/Scripting/ScriptingService.h"

#include <QAbstractItemModelTester>
#include "catalog/UI/GNFileDrop.h"
#include "catalog/UI/GNSourceListDelegate.h"

#include <QApplication>
#include <QDropEvent>
#include <QMainWindow>
#include <QSignalSpy>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>

namespace {
// Adds a model tester and a row-count helper to the main window fixture. The tester lives exactly
// between start() and teardown unless a test drops it earlier, as the restart test has to.
class SetTree : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then start(), and the tester last, because it needs
        // treeModel() to exist. Fatal mode turns a broken model contract into an abort at the
        // change that caused it, not a later failed expectation.
        MainWindowTest::SetUp();
        start();
        mTester = std::make_unique<QAbstractItemModelTester>(&treeModel(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        // The tester goes before the base teardown, so it is no longer connected to the model
        // while the application is taken down. Resetting it twice does no harm.
        mTester.reset();
        MainWindowTest::TearDown();
    }

    // Counts the sets under a category as the view would see them, through the model and not
    // through the entry's own list. The name must be the category's current one, so this is no use
    // after a rename.
    int childRows(const QString &categoryName)
    {
        return treeModel().rowCount(treeModel().indexForEntry(category(categoryName)));
    }

    // Watches treeModel() without owning it, so it must be gone before that model is destroyed or
    // replaced.
    std::unique_ptr<QAbstractItemModelTester> mTester;
};
} // namespace

TEST_F(SetTree, ShowsTheCategoriesAndTheirSetsButNeverFonts)
{
    // Three font files go into this set, which is where the badge count of 3 below comes from.
    const auto fonts = makeSet(QStringLiteral("Fonts"), fontFiles(temp(QStringLiteral("f"))));
    const auto empty = mController->createEmptySet(QStringLiteral("Empty"));

    ASSERT_EQ(treeModel().rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = treeModel().index(row, 0);
        EXPECT_TRUE(index.data(GNSetTreeModel::IsCategoryRole).toBool());
        EXPECT_FALSE(index.flags() & Qt::ItemIsSelectable) << "a category is a header";
        // The data type is the row plus one: rows 0, 1 and 2 carry 1, 2 and 3. Reordering the
        // categories without their types would fail here.
        EXPECT_EQ(index.data(GNSetTreeModel::DataTypeRole).toInt(), row + 1);
    }
    EXPECT_EQ(treeModel().index(2, 0).data().toString(), QStringLiteral("User Sets"));
    EXPECT_EQ(childRows(QStringLiteral("User Sets")), 2);
    EXPECT_EQ(childRows(QStringLiteral("System Sets")), 0);

    const QModelIndex set = treeModel().indexForEntry(fonts);
    EXPECT_EQ(set.data().toString(), QStringLiteral("Fonts"));
    // A set with three fonts still reports no children. If fonts became rows, the tree would offer
    // to expand a set.
    EXPECT_EQ(treeModel().rowCount(set), 0) << "fonts are the list's, not rows of the tree";
    EXPECT_TRUE(set.flags() & Qt::ItemIsSelectable);
    // The badges: the number of fonts, 0 for an empty set.
    EXPECT_EQ(set.data(GNSetTreeModel::CountRole).toInt(), 3);
    EXPECT_EQ(treeModel().indexForEntry(empty).data(GNSetTreeModel::CountRole).toInt(), 0);
    // The inverse of indexForEntry() must return the same shared entry, not an equal copy, since
    // the pointers are compared.
    EXPECT_EQ(treeModel().entryForIndex(set), fonts);
}

TEST_F(SetTree, DropRules)
{
    // The sets here are built straight from data objects, because the rule depends on the kind of
    // data behind an entry. No font folder has to exist on disk for this.
    const auto systemFolderSet = GNSetEntry::initWithData(
        std::make_shared<GNSetEntryData_Set>(QStringLiteral("/usr/share/fonts")), category(QStringLiteral("System Sets")));
    const auto userSet = mController->createEmptySet(QStringLiteral("Mine"));
    const auto smartSet = GNSetEntry::initWithData(
        std::make_shared<GNSetEntryData>(QStringLiteral("Smart"), false, GNSetEntryData::SmartSets),
        category(QStringLiteral("Smart Sets")));
    using Drop = GNSetTreeModel::DropAction;
    // One row for each kind of target. A null target stands for a drop that hits no entry, and the
    // text in the first field names the failing row in the output.
    const struct
    {
        const char *what;
        std::shared_ptr<GNSetEntry> target;
        Drop action;
    } rules[] = {
        {"between the roots", nullptr, Drop::Beep},
        {"System Sets", category(QStringLiteral("System Sets")), Drop::Nothing},
        {"Smart Sets", category(QStringLiteral("Smart Sets")), Drop::Nothing},
        {"User Sets", category(QStringLiteral("User Sets")), Drop::NewUserSet},
        {"a user set", userSet, Drop::IntoSet},
        {"a system font set", systemFolderSet, Drop::IntoSet},
        {"a smart set", smartSet, Drop::Nothing},
    };
    // dropActionFor() is static and takes just the target, so the rule can be checked without mime
    // data or a running drag.
    for (const auto &rule : rules)
        EXPECT_EQ(GNSetTreeModel::dropActionFor(rule.target), rule.action) << rule.what;
}

TEST_F(SetTree, DroppedFilesAndFoldersBecomeSetsOrJoinThem)
{
    // Three files serve the whole test: the first two are dropped on the set, the third is used
    // for both the refused and the mixed drop.
    const QStringList files = fontFiles(temp(QStringLiteral("files")));
    const auto mine = mController->createEmptySet(QStringLiteral("Mine"));

    // Two files on a set: each is added once.
    std::unique_ptr<QMimeData> two(uriList({files[0], files[1]}));
    // Row and column -1 with a valid parent is Qt's way of saying "on the item itself". The
    // can-drop question comes first because a view asks it before it delivers the drop.
    ASSERT_TRUE(treeModel().canDropMimeData(two.get(), Qt::CopyAction, -1, -1, treeModel().indexForEntry(mine)));
    ASSERT_TRUE(treeModel().dropMimeData(two.get(), Qt::CopyAction, -1, -1, treeModel().indexForEntry(mine)));
    EXPECT_EQ(fontPaths(mine), (QStringList{files[0], files[1]}));

    // Between the roots: a beep and nothing added.
    std::unique_ptr<QMimeData> one(uriList({files[2]}));
    // Row 3 under an invalid parent is the gap after the last of the three roots, so no entry is
    // the target.
    treeModel().dropMimeData(one.get(), Qt::CopyAction, 3, 0, QModelIndex());
    EXPECT_EQ(mResponder->beepCount(), 1);

    // A folder and a file on "User Sets": one new set named after the
    // folder, the file at once, the folder's fonts after the deferred load.
    const QString folder = temp(QStringLiteral("Dropped"));
    // The folder must hold a font before the drop, since the deferred load reads it later and the
    // last path check expects what it found.
    copyFixture(QStringLiteral("GnfixSerif.otf"), folder);
    std::unique_ptr<QMimeData> mixed(uriList({folder, files[2]}));
    treeModel().dropMimeData(mixed.get(), Qt::CopyAction, -1, -1, treeModel().indexForEntry(category(QStringLiteral("User Sets"))));
    const auto userSets = category(QStringLiteral("User Sets"));
    EXPECT_EQ(childNames(userSets), (QStringList{QStringLiteral("Mine"), QStringLiteral("Dropped")}));
    // The new set is appended: "Mine" is at 0, so "Dropped" is at 1.
    const auto dropped = userSets->setEntryAtIndex(1);
    EXPECT_EQ(fontPaths(dropped), QStringList{files[2]});
    // The folder is not read during the drop; a pending timer shows that the work was queued. It
    // is asserted because the next line hands it on.
    ASSERT_NE(mController->fontLoadingStartTimer(), nullptr);
    // Runs the timer's handler by hand, so the test neither waits nor depends on timing.
    mController->beginFontLoading(mController->fontLoadingStartTimer());
    // The loose file stays first and the folder's font follows it, although the folder came first
    // in the dropped list. The order follows the time of loading.
    EXPECT_EQ(fontPaths(dropped), (QStringList{files[2], folder + QStringLiteral("/GnfixSerif.otf")}));
    // The badge follows the deferred load too: 1 file at the drop plus 1 from the folder makes 2.
    EXPECT_EQ(treeModel().indexForEntry(dropped).data(GNSetTreeModel::CountRole).toInt(), 2);

    // On a smart set or "System Sets" nothing is added.
    std::unique_ptr<QMimeData> refused(uriList({files[0]}));
    treeModel().dropMimeData(refused.get(), Qt::CopyAction, -1, -1, treeModel().indexForEntry(category(QStringLiteral("System Sets"))));
    EXPECT_EQ(category(QStringLiteral("System Sets"))->numberOfSetEntries(), 0);
}

TEST_F(SetTree, UndoPutsADeletedSetBackWhereItWasWhateverIsSelected)
{
    mController->mainWindow()->show();
    const auto a = makeSet(QStringLiteral("A"), {});
    // B sits between two empty sets, so a wrong restore position shows in the order of names. Its
    // three fonts make the list's row count tell it apart from A and C.
    const auto b = makeSet(QStringLiteral("B"), fontFiles(temp(QStringLiteral("b"))));
    const auto c = makeSet(QStringLiteral("C"), {});
    const auto userSets = category(QStringLiteral("User Sets"));

    selectInTree(b);
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), b);
    EXPECT_EQ(list().model()->rowCount(), 3);
    tree().setFocus();
    // The key goes through the tree widget, so this covers the view's handling of Delete as well
    // as the controller's removal and its undo entry.
    QTest::keyClick(&tree(), Qt::Key_Delete);
    EXPECT_EQ(childNames(userSets), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // Deleting the selected set clears the selection instead of moving it to a neighbour, and the
    // font list empties with it.
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), nullptr);
    EXPECT_EQ(list().model()->rowCount(), 0);
    EXPECT_EQ(mController->undoManager()->undoMenuItemTitle(), QStringLiteral("Undo Delete set"));

    // Another set is selected by now; undo still acts on "User Sets".
    selectInTree(c);
    mController->undoManager()->undo();
    // B returns to index 1, between A and C, and is not appended at the end.
    EXPECT_EQ(childNames(userSets), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Undo also moves the selection from C to the restored set. Manager, tree and font list are
    // checked separately because each could lag behind the others.
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), b);
    EXPECT_EQ(tree().selectedEntry(), b);
    EXPECT_EQ(list().model()->rowCount(), 3);

    // Redo removes B, not the selected set.
    selectInTree(a);
    mController->undoManager()->redo();
    EXPECT_EQ(childNames(userSets), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    // Redo leaves the selection alone, since the set it removes is not the selected one. This
    // differs from the first deletion, where B was selected and the selection became null.
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), a);
    EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());
}

TEST_F(SetTree, EmptyingSystemSetsWhileOneIsShownLeavesNoViewOnIt)
{
    // The candidates must be set before addSystemSets(), so that the sets come from the temporary
    // folder and not from the fonts of the machine running the test.
    GNAppController::setFontFolderCandidates(GNAppController::SystemDomain, {temp(QStringLiteral("system"))});
    fontFiles(temp(QStringLiteral("system")));
    mController->addSystemSets(category(QStringLiteral("System Sets")));
    mController->reloadTablesData();
    auto shown = category(QStringLiteral("System Sets"))->setEntryAtIndex(0);
    ASSERT_NE(shown, nullptr);
    selectInTree(shown);
    // Choosing a font makes the faces view hold an entry too, which the next assertion confirms.
    // Without it the check for lingering references would cover fewer views.
    list().selectRow(1);
    ASSERT_NE(mController->fontFacesView()->setEntry(), nullptr);
    // A weak pointer observes the set without keeping it alive. The test's own strong pointer has
    // to be released next, or the entry could not expire whatever the views did.
    std::weak_ptr<GNSetEntry> watched = shown;
    shown.reset();

    // Passing false takes the system sets away while one of them is on display. The expiry check
    // right after it means the references must be dropped during this call, not at some later
    // event.
    mController->preferencesListSystemFontsChanged(false);
    EXPECT_TRUE(watched.expired()) << "no view keeps the removed set alive";
    EXPECT_EQ(childRows(QStringLiteral("System Sets")), 0);
    EXPECT_EQ(list().model()->rowCount(), 0);
    EXPECT_EQ(mController->fontFacesView()->setEntry(), nullptr);
    EXPECT_TRUE(mController->fontInfoView()->rows().isEmpty());
    // Painting every view after the removal touches nothing freed.
    mController->mainWindow()->show();
    mController->mainWindow()->grab();
}

TEST_F(SetTree, AClickShowsTheSetAndAClickOnAHeaderClosesIt)
{
    // A shown window of fixed size gives the rows real geometry; visualRect() is used below to aim
    // the clicks.
    mController->mainWindow()->resize(900, 600);
    mController->mainWindow()->show();
    const auto set = makeSet(QStringLiteral("Clicked"), fontFiles(temp(QStringLiteral("c"))));
    const QModelIndex index = treeModel().indexForEntry(set);
    tree().scrollTo(index);
    // Item views take mouse input on their viewport, and visualRect() is in viewport coordinates,
    // so the click is sent there and not to the tree itself.
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualRect(index).center());
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), set);
    EXPECT_EQ(list().model()->rowCount(), 3);
    EXPECT_EQ(tree().selectedEntry(), set) << "the selection outlives the reload the click causes";

    const QModelIndex header = treeModel().indexForEntry(category(QStringLiteral("User Sets")));
    // The header has to start expanded, otherwise the click would open it and the next check would
    // prove nothing about closing.
    ASSERT_TRUE(tree().isExpanded(header));
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, tree().visualRect(header).center());
    EXPECT_FALSE(tree().isExpanded(header));
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), set) << "a header is never selected";
}

TEST_F(SetTree, TheArrowKeysPassOverTheHeaders)
{
    mController->mainWindow()->show();
    GNAppController::setFontFolderCandidates(GNAppController::SystemDomain, {temp(QStringLiteral("system"))});
    fontFiles(temp(QStringLiteral("system")));
    mController->addSystemSets(category(QStringLiteral("System Sets")));
    const auto mine = makeSet(QStringLiteral("Mine"), {});
    const auto system = category(QStringLiteral("System Sets"))->setEntryAtIndex(0);
    // Reloading comes after both sets exist, and expanding after the reload, so that both rows are
    // visible. Arrow keys step through visible rows, not through closed branches.
    mController->reloadTablesData();
    tree().expandAll();
    selectInTree(system);
    tree().setFocus();
    // From top to bottom the rows are "System Sets", its set, "Smart Sets", "User Sets" and
    // "Mine". One key press therefore has to pass two headers.
    QTest::keyClick(&tree(), Qt::Key_Down);
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), mine) << "past \"Smart Sets\" and \"User Sets\"";
    QTest::keyClick(&tree(), Qt::Key_Down);
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), mine) << "the last set stays selected";
    QTest::keyClick(&tree(), Qt::Key_Up);
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), system);
    // Above the first set there is nothing but a header, so the selection stays, just as it does
    // below the last set.
    QTest::keyClick(&tree(), Qt::Key_Up);
    EXPECT_EQ(GNSetsManager::sharedInstance().selectedSetEntry(), system);
}

TEST_F(SetTree, AFileManagersDropIsTakenAsACopyNeverAMove)
{
    const auto mine = mController->createEmptySet(QStringLiteral("Mine"));
    const QString file = copyFixture(QStringLiteral("GnfixSerif.otf"), temp(QStringLiteral("desk")));
    std::unique_ptr<QMimeData> data(uriList({file}));

    // The file manager proposes a move; the views answer with a copy.
    QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    // The event allows both actions but proposes a move. Accepting it as it stands would confirm
    // the move, so the action has to be changed as well as the event accepted.
    move.setDropAction(Qt::MoveAction);
    GNFileDrop::acceptCopy(&move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);

    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    drop.setDropAction(Qt::MoveAction);
    // The drop passes through the model with the set's index, so this covers the actual adding of
    // the file and not just the answer to the file manager.
    EXPECT_TRUE(GNFileDrop::dropAsCopy(&drop, &treeModel(), treeModel().indexForEntry(mine)));
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "a move would let the file manager delete the file";
    EXPECT_EQ(fontPaths(mine), QStringList{file});

    // A drag that offers no copy, or no local file, is refused.
    QDragMoveEvent moveOnly(QPoint(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    GNFileDrop::acceptCopy(&moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/font.ttf"))});
    QDragMoveEvent notLocal(QPoint(5, 5), Qt::CopyAction, &remote, Qt::LeftButton, {});
    GNFileDrop::acceptCopy(&notLocal);
    EXPECT_FALSE(notLocal.isAccepted());
}

// Right-clicking a header opens the Properties menu over it; while the menu
// is open the header is drawn selected, as a set would be, and afterwards
// it looks as before. The selected set stays selected.
TEST_F(SetTree, AHeaderLooksSelectedWhileItsMenuIsOpen)
{
    mController->mainWindow()->resize(900, 600);
    mController->mainWindow()->show();
    const auto set = makeSet(QStringLiteral("Chosen"), fontFiles(temp(QStringLiteral("m"))));
    // The set is selected before the picture is taken, so "before" shows the header next to a
    // selected set and the two pictures differ by the menu alone.
    tree().selectEntry(set);
    const QModelIndex header = treeModel().indexForEntry(category(QStringLiteral("User Sets")));
    const QRect rect = tree().visualRect(header);
    const QImage before = tree().viewport()->grab(rect).toImage();
    // The band's blue, as the selected set is drawn.
    const auto blueRows = [](const QImage &image) {
        // Looks at one pixel in each row of the picture, at x = 2, close to the left edge. A pixel
        // of red 60 and blue 200 counts; a light grey of 200 in each channel does not, because its
        // red is too high.
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(2, y);
            if (c.blue() > 150 && c.red() < 110)
                ++rows;
        }
        return rows;
    };
    ASSERT_EQ(blueRows(before), 0);

    QImage during;
    QModelIndex target;
    // The menu is open while sendEvent() below is still running, so the checks are queued
    // beforehand and run from the menu's event loop. The target and picture are taken before the
    // menu is closed, and closing it lets sendEvent() return.
    QTimer::singleShot(0, [&] {
        target = tree().menuTarget();
        during = tree().viewport()->grab(rect).toImage();
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), tree().viewport()->mapToGlobal(rect.center()));
    QCoreApplication::sendEvent(tree().viewport(), &event);

    EXPECT_EQ(target, header);
    // A null picture means the queued function did not run while the menu was open; the pixel
    // count would then say nothing.
    ASSERT_FALSE(during.isNull());
    // More than half of the header's height must be blue, so a thin line or a focus frame is not
    // enough.
    EXPECT_GT(blueRows(during), rect.height() / 2);
    // The target lives just as long as the menu. If it stayed valid, the header would go on being
    // drawn as selected.
    EXPECT_FALSE(tree().menuTarget().isValid());
    EXPECT_EQ(blueRows(tree().viewport()->grab(rect).toImage()), 0);
    EXPECT_EQ(tree().selectedEntry(), set);
}

TEST_F(SetTree, AScriptedRenameShowsInTheTreeAtOnceAndIsSavedAtQuit)
{
    const auto fonts = makeSet(QStringLiteral("Fonts"), fontFiles(temp(QStringLiteral("f"))));
    mController->mainWindow()->show();
    const ScriptingEngine &engine = *mController->scriptingService()->engine();
    // Making the set above may have changed the catalog, so the flag is cleared here. Whatever is
    // dirty at the end comes from the renames.
    GNSetsManager::sharedInstance().setIsDirty(false);
    struct Rename
    {
        const char *what;
        QString specifier;
        std::shared_ptr<GNSetEntry> node;
        QString name;
    };
    // Index 2 counts from zero and is "User Sets", the third category; -1 is its last set, here
    // the sole one. Both nodes are looked up before the loop, so the second rename does not need
    // the old category name.
    const Rename renames[] = {
        {"a set", QStringLiteral("orderedSetCatagories[2]/orderedSets[-1]"), fonts,
         QStringLiteral("Display Faces")},
        {"a category", QStringLiteral("orderedSetCatagories[2]"), category(QStringLiteral("User Sets")),
         QStringLiteral("My Sets")},
    };
    for (const Rename &rename : renames) {
        SCOPED_TRACE(rename.what);
        const QModelIndex index = treeModel().indexForEntry(rename.node);
        ASSERT_TRUE(index.isValid());
        // A new spy for each rename holds just the signals of that rename.
        QSignalSpy changed(&treeModel(), &QAbstractItemModel::dataChanged);
        const ScriptReply reply = engine.set(rename.specifier, QStringLiteral("name"), rename.name);
        ASSERT_TRUE(reply.ok()) << reply.errorText().toStdString();
        EXPECT_EQ(index.data().toString(), rename.name);
        // The view hears that the row changed, so it draws the new name now.
        bool told = false;
        // A signal counts if its range lies under the same parent, contains the row and concerns
        // the displayed text. For row 2, a range of 0 to 2 with no roles counts, since an empty
        // role list means all roles; the same range with just the count role does not.
        for (const QList<QVariant> &signal : changed) {
            const auto from = signal.at(0).toModelIndex(), to = signal.at(1).toModelIndex();
            const auto roles = signal.at(2).value<QList<int>>();
            told |= from.parent() == index.parent() && from.row() <= index.row() && index.row() <= to.row() &&
                    (roles.isEmpty() || roles.contains(Qt::DisplayRole));
        }
        EXPECT_TRUE(told);
        // An empty name is refused; the tree keeps the name.
        EXPECT_EQ(engine.set(rename.specifier, QStringLiteral("name"), QString()).errorNumber,
                  ScriptErrorNumber::CantCoerce);
        EXPECT_EQ(index.data().toString(), rename.name);
    }
    // The renames alone make the catalog changed: quitting writes them.
    EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());
    // Quitting is what writes the file; the renames were not saved explicitly before this.
    mController->applicationWillTerminate();
    const QByteArray catalog = readFile(catalogPath());
    EXPECT_TRUE(catalog.contains("Display Faces"));
    EXPECT_TRUE(catalog.contains("My Sets"));
}

TEST_F(SetTree, TheSmartSetsHeaderShowsItHoldsSetsAfterARestart)
{
    mController->createSmartSet(QStringLiteral("Recent"));
    ASSERT_TRUE(mController->saveSetsToFile());
    // The tester is bound to the model of the first run, so it must go before restart(). The rest
    // of this test runs without one.
    mTester.reset();
    restart();
    mController->mainWindow()->resize(900, 600);
    mController->mainWindow()->show();
    ASSERT_EQ(childRows(QStringLiteral("Smart Sets")), 1);

    // The header's mark: pixels of the header's grey where it stands.
    const auto marked = [this](const QString &name) {
        const QModelIndex header = treeModel().indexForEntry(category(name));
        const QRect row = tree().visualRect(header);
        const QImage image = tree().viewport()->grab(row).toImage();
        // The grabbed picture starts at the row's corner, so the row is moved to (0, 0) before the
        // delegate is asked for the mark. A row at (0, 40) would otherwise give a rectangle below
        // the picture.
        const QRect mark = GNSourceListDelegate::disclosureRect(row.translated(-row.topLeft()));
        // Counts pixels with a lightness under 160: one of 120 adds 1, white at 255 adds nothing.
        // The loops include bottom() and right(), since QRect counts those as inside.
        int dark = 0;
        for (int y = mark.top(); y <= mark.bottom(); ++y)
            for (int x = mark.left(); x <= mark.right(); ++x)
                dark += image.pixelColor(x, y).lightness() < 160 ? 1 : 0;
        return dark;
    };
    // Closed, as it starts, yet marked as holding a set; a click opens it.
    const QModelIndex smart = treeModel().indexForEntry(category(QStringLiteral("Smart Sets")));
    EXPECT_FALSE(tree().isExpanded(smart));
    // A closed header with a child must still show its mark; this is read from the pixels, because
    // the model alone cannot tell what the delegate painted.
    EXPECT_GT(marked(QStringLiteral("Smart Sets")), 4);
    const QPoint at = tree().visualRect(smart).center();
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(tree().isExpanded(smart));
    EXPECT_GT(marked(QStringLiteral("Smart Sets")), 4);
    // An empty category shows no mark.
    ASSERT_EQ(childRows(QStringLiteral("User Sets")), 0);
    // Zero here also shows that the threshold does not pick up the background, which gives the
    // counts above their meaning.
    EXPECT_EQ(marked(QStringLiteral("User Sets")), 0);
}
