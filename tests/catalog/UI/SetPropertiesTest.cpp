// The set properties window over a running catalog: a set is renamed by
// closing its window, a smart set's rules are reopened from it, and a set
// that goes away while it is shown is left alone.

#include "CatalogWindowsSupport.h"
#include "TestSupport.h"

#include "catalog/UI/GNSetPropertiesController.h"
#include "catalog/UI/QBAdvancedSearchController.h"
#include "catalog/UI/QBSearchCriterionController.h"
#include "core/Sets/GNSetEntryData_SmartSet.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/QBSearchCriterion.h"
#include "core/Sets/QBSearchQuery.h"

#include "catalog/UI/GNSetTreeModel.h"
#include "platform/Scripting/ScriptingEngine.h"
#include "platform/Scripting/ScriptingService.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

namespace {

// These tests share one properties window, reached through the controller's static functions, and
// the smart set tests use the shared rule sheet beside it. Changes pass between windows, set, tree
// and catalog by notifications, so a test makes a change in one place and then looks for it in the
// others.
class SetProperties : public AppControllerTest
{
protected:
    void TearDown() override
    {
        // The window, the opener and the rule sheet are all shared, so they are cleared after each
        // test and before the base class tears down.
        delete GNSetPropertiesController::sharedController();
        // A test's opener may refer to that test's local variables, as the one for double clicks
        // does, so it mustn't outlive the test.
        GNSetPropertiesController::setFontPropertiesOpener({});
        QBSearchEditor::setSharedQBSearchQueryController(nullptr);
        AppControllerTest::TearDown();
    }

    std::shared_ptr<GNSetEntry> folderSet(const QString &name)
    {
        // The last argument is the folder that the properties window later shows as the set's
        // path.
        return addUserSet(name, {QStringLiteral("fonts/GnfixSans.ttf"), QStringLiteral("fonts/GnfixSerif.otf")},
                          temp(QStringLiteral("fonts")));
    }

    // A smart set "Serif" of the fonts whose name holds "serif", made as the
    // user makes it through the rule sheet.
    std::shared_ptr<GNSetEntry> serifSmartSet(QBAdvancedSearchController &editor)
    {
        // Creating the set opens the shared sheet, so the editor passed in has to be that one;
        // row(0) is the name rule a new smart set starts with.
        const auto node = mController->createSmartSet(QStringLiteral("Serif"));
        auto *value = qobject_cast<QLineEdit *>(editor.row(0)->control(QBSearchCriterionController::ValueTag));
        // No editingFinished is sent here: performSearch has to pick up text from a field the user
        // hasn't left.
        value->setText(QStringLiteral("serif"));
        editor.performSearch();
        return node;
    }

    // Types name over the window's name field, as the user does, without
    // leaving the field.
    static void typeName(GNSetPropertiesController *controller, const QString &name)
    {
        QLineEdit *field = controller->setNameField();
        // With all the text selected, the first key replaces the old name. The new one stays an
        // unfinished entry until the field is left or the window closes.
        field->selectAll();
        QTest::keyClicks(field, name);
    }

    ScriptReply scriptedName(const std::shared_ptr<GNSetEntry> &node) const
    {
        const ScriptingEngine &engine = *mController->scriptingService()->engine();
        // Asks for the name the way a script would, through the specifier of the set. Without a
        // specifier the reply is empty, so a comparison fails and nothing is dereferenced.
        const auto specifier = engine.objectSpecifier(node);
        return specifier ? engine.get(specifier->toString(), QStringLiteral("name")) : ScriptReply{};
    }

    // Records the notifications of one name.
    struct Recorder
    {
        // The observer writes through this recorder's own address, so a recorder stays where it
        // was made and isn't copied or moved.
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
    // Making the set may have marked the catalog as changed. Cleared here, the flag tested below
    // can only come from the steps that follow.
    GNSetsManager::sharedInstance().setIsDirty(false);
    GNSetPropertiesController::showSetProperties(set, mController->mainWindow());
    GNSetPropertiesController *controller = GNSetPropertiesController::sharedController();
    EXPECT_EQ(controller->setNameField()->text(), QStringLiteral("Specimens"));
    EXPECT_EQ(controller->setPathField()->text(), temp(QStringLiteral("fonts")));
    EXPECT_EQ(controller->numberFontsField()->text(), QStringLiteral("2"));
    // The set was made from files and has no rules, so the button for editing rules is hidden.
    EXPECT_FALSE(controller->searchQueryButton()->isVisibleTo(controller->window()));
    GNSetFontsTableModel *model = controller->fontsModel();
    // The rows follow the order in which the fonts were given: row 0 is the sans font and row 1
    // the serif one.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->valueFor(GNSetFontsTableModel::StatusColumn, 0), QStringLiteral("ok"));
    EXPECT_EQ(model->valueFor(GNSetFontsTableModel::ClassificationColumn, 0), QStringLiteral("None"));
    EXPECT_EQ(model->valueFor(GNSetFontsTableModel::NameColumn, 0), QStringLiteral("GnfixSans-Regular"));
    EXPECT_EQ(model->valueFor(GNSetFontsTableModel::PathColumn, 1), TestSupport::fixturePath(QStringLiteral("fonts/GnfixSerif.otf")));

    // Recording starts after the window is shown, so that just the rename and the closing are
    // counted.
    Recorder reload(GNSetPropertiesController::ReloadTablesDataNotification);
    typeName(controller, QStringLiteral("Book Faces"));
    // The field still has the focus, so closing has to take the unfinished name.
    controller->window()->close();
    EXPECT_EQ(set->setEntryData()->name(), QStringLiteral("Book Faces"));
    EXPECT_EQ(reload.seen.size(), 1);
    EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());

    // Quitting writes the catalog, which is then read back as plain bytes. The old name must be
    // gone from it, so the set was renamed and not stored twice.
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
    const auto node = serifSmartSet(*editor);
    // Of the two fonts only the serif one has "serif" in its name.
    ASSERT_EQ(node->numberOfSetEntries(), 1);

    GNSetPropertiesController::showSetProperties(node);
    GNSetPropertiesController *controller = GNSetPropertiesController::sharedController();
    // A smart set gathers its fonts by rules and has no folder to show.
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
    // Both font names contain "gnfix", so the set grows from one font to two, and the window's
    // table and count must follow without being opened again.
    qobject_cast<QLineEdit *>(editor->row(0)->control(QBSearchCriterionController::ValueTag))->setText(QStringLiteral("gnfix"));
    editor->performSearch();
    EXPECT_EQ(node->numberOfSetEntries(), 2);
    EXPECT_EQ(controller->fontsModel()->rowCount(), 2);
    EXPECT_EQ(controller->numberFontsField()->text(), QStringLiteral("2"));
    // The main window, showing the set again, tells the panels once more.
    ASSERT_GE(changed.seen.size(), 1);
    for (const auto &seen : changed.seen)
        EXPECT_EQ(seen.objectAs<GNSetEntry>(), node);
    // Exactly one is expected here, and the assertion also guards the index used next.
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
    // A read-only field stops the user's keys but not setText, so this puts another name in the
    // field on purpose: closing must leave a category's name alone whatever the field says.
    controller->setNameField()->setText(QStringLiteral("Mine"));
    controller->window()->close();
    EXPECT_EQ(userSets->setEntryData()->name(), GNAppController::kUserSetsName);

    // A set deleted while its window is open.
    auto set = folderSet(QStringLiteral("Doomed"));
    GNSetPropertiesController::showSetProperties(set);
    // The parent's reference goes here and the test's own on the next line. The window must not
    // rely on the set still being there.
    userSets->removeChild(set);
    set.reset();
    Recorder reload(GNSetPropertiesController::ReloadTablesDataNotification);
    controller->setNameField()->setText(QStringLiteral("Anything"));
    // The window is now reached in two ways with its set gone: by a notice that smart set data
    // changed, and by closing with a name waiting in the field.
    NotificationCenter::defaultCenter().postNotification(GNSetEntryData_SmartSet::SmartSetDataChangedNotification);
    controller->window()->close();
    // One reload is posted over both steps together, even without a set to rename.
    EXPECT_EQ(reload.seen.size(), 1);
    // The waiting name didn't bring the set back.
    EXPECT_EQ(childNames(userSets), QStringList());
}

TEST_F(SetProperties, DoubleClickingFontRowsOpensTheirPropertiesInRowOrder)
{
    start();
    const auto set = folderSet(QStringLiteral("Specimens"));
    QList<std::shared_ptr<GNSetEntry>> opened;
    // The opener stands in for the font windows and collects the fonts it is asked to open, in
    // order.
    GNSetPropertiesController::setFontPropertiesOpener([&](const std::shared_ptr<GNSetEntry> &font) { opened.append(font); });
    GNSetPropertiesController::showSetProperties(set);
    GNSetPropertiesController *controller = GNSetPropertiesController::sharedController();
    // A double click acts on the whole selection, so with every row selected each font of the set
    // is opened.
    controller->fontsTable()->selectAll();
    controller->fontsTableDoubleClick();
    EXPECT_EQ(opened, set->setEntries());
}

TEST_F(SetProperties, ARenameInTheRuleSheetOutlivesClosingTheWindow)
{
    start();
    folderSet(QStringLiteral("Specimens"));
    const auto editor = QBAdvancedSearchController::sharedQBSearchQueryController();
    const auto node = serifSmartSet(*editor);
    GNSetPropertiesController::showSetProperties(node, mController->mainWindow());
    GNSetPropertiesController *controller = GNSetPropertiesController::sharedController();
    ASSERT_EQ(controller->setNameField()->text(), QStringLiteral("Serif"));

    // Edit Rules…, a new name in the sheet, OK: every window shows it.
    controller->searchQueryButton()->click();
    ASSERT_TRUE(editor->window()->isVisible());
    EXPECT_EQ(editor->setNameTextField()->text(), QStringLiteral("Serif"));
    editor->setNameTextField()->setText(QStringLiteral("Book Serifs"));
    // OK in the sheet renames the set while the properties window is still open behind it.
    editor->performSearch();
    // The window takes its name field as the set's name when it closes. If the field still said
    // "Serif", closing would undo the rename made in the sheet.
    EXPECT_EQ(controller->setNameField()->text(), QStringLiteral("Book Serifs"));
    EXPECT_TRUE(controller->window()->windowTitle().startsWith(QStringLiteral("Book Serifs")));
    EXPECT_EQ(mController->setTreeModel()->indexForEntry(node).data().toString(), QStringLiteral("Book Serifs"));

    // Closing the window keeps it, for the tree and for scripts.
    controller->window()->close();
    EXPECT_EQ(node->setEntryData()->name(), QStringLiteral("Book Serifs"));
    EXPECT_EQ(mController->setTreeModel()->indexForEntry(node).data().toString(), QStringLiteral("Book Serifs"));
    EXPECT_EQ(scriptedName(node).result, QVariant(QStringLiteral("Book Serifs")));

    // The sheet, opened again from the window, shows the window's rename.
    GNSetPropertiesController::showSetProperties(node, mController->mainWindow());
    typeName(controller, QStringLiteral("Old Style"));
    // click() doesn't move the focus, so the field isn't left by it. The new name has to be taken
    // before the sheet opens, or the sheet would show the old one.
    controller->searchQueryButton()->click();
    EXPECT_EQ(editor->setNameTextField()->text(), QStringLiteral("Old Style"));
    // Cancel drops what was done in the sheet, but the rename was made in the window before that
    // and stays.
    editor->cancel();
    controller->window()->close();
    EXPECT_EQ(scriptedName(node).result, QVariant(QStringLiteral("Old Style")));
}

TEST_F(SetProperties, TheDetailsPanelAndTheTreeFollowTheWindowAndAddedFonts)
{
    start();
    // Paint events only reach a view that is on screen.
    mController->mainWindow()->show();
    const auto set = folderSet(QStringLiteral("Specimens"));
    mController->reloadTablesData();
    // Brings the set into the details panel. Of the panel's rows, 0 holds the name and 1 the
    // number of fonts.
    NotificationCenter::defaultCenter().postNotification(GNSetPropertiesController::UpdateViewsForEntryNotification,
                                                         set);
    GNSetDetailsView *details = mController->setsDetailView();
    ASSERT_EQ(details->rows().value(1).second, QStringLiteral("2"));
    GNSetPropertiesController::showSetProperties(set, mController->mainWindow());
    GNSetPropertiesController *controller = GNSetPropertiesController::sharedController();

    // The panel redraws (a paint reaches it) whenever what it shows changes.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The comparison adds 1 for a paint and 0 for any other event.
            paints += event->type() == QEvent::Paint;
            // False lets the event go on to the panel, which must still draw itself.
            return false;
        }
    } counter;
    details->installEventFilter(&counter);
    // Sets the count to zero, lets the events run and tells whether a paint came. Events are run
    // twice, as handling the first lot can ask for a paint that arrives with the second.
    auto repainted = [&] {
        counter.paints = 0;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return counter.paints > 0;
    };
    // Opening the windows causes paints of its own. They are worked off first, for at most five
    // rounds, stopping at the first round without one; otherwise they could pass for the redraws
    // tested below.
    for (int round = 0; round < 5 && repainted(); ++round) {
    }
    ASSERT_FALSE(repainted()) << "the panel is at rest";

    // File ▸ Add Fonts… into the shown set.
    mResponder->answerChooseFiles({copyFixture(QStringLiteral("GnfixSans.dfont"), temp(QStringLiteral("more")))});
    // The action adds to the set on show without a dialog, as the file to choose was given to the
    // responder beforehand.
    mController->chooseFontAction()->trigger();
    EXPECT_EQ(details->rows().value(1).second, QStringLiteral("3"));
    // No events have run since the font was added, so a paint seen now answers that change.
    EXPECT_TRUE(repainted());
    EXPECT_EQ(controller->numberFontsField()->text(), QStringLiteral("3"));
    EXPECT_EQ(controller->fontsModel()->rowCount(), 3);

    // A name typed in the window is the set's once the field is left.
    GNSetsManager::sharedInstance().setIsDirty(false);
    typeName(controller, QStringLiteral("Book Faces"));
    // Return finishes the entry and leaves the window open, so here the name is taken without
    // closing.
    QTest::keyClick(controller->setNameField(), Qt::Key_Return);
    EXPECT_EQ(set->setEntryData()->name(), QStringLiteral("Book Faces"));
    EXPECT_TRUE(GNSetsManager::sharedInstance().isDirty());
    EXPECT_EQ(details->rows().value(0).second, QStringLiteral("Book Faces"));
    EXPECT_TRUE(repainted());
    EXPECT_EQ(mController->setTreeModel()->indexForEntry(set).data().toString(), QStringLiteral("Book Faces"));
    EXPECT_EQ(scriptedName(set).result, QVariant(QStringLiteral("Book Faces")));
    details->removeEventFilter(&counter);
}

TEST_F(SetProperties, EscapeAndCloseKeysCloseTheWindowTakingTheName)
{
    start();
    const auto set = folderSet(QStringLiteral("Specimens"));
    GNSetPropertiesController *controller = GNSetPropertiesController::sharedController();
    // Each text serves twice, as the label in a failure message and as the name typed. The rounds
    // thus use different names, and the second can't pass on what the first one left.
    const std::pair<QKeySequence, const char *> keys[] = {{QKeySequence(Qt::Key_Escape), "Escape"},
                                                          {QKeySequence(QKeySequence::Close), "Ctrl+W"}};
    for (const auto &[key, name] : keys) {
        SCOPED_TRACE(name);
        GNSetPropertiesController::showSetProperties(set, mController->mainWindow());
        QDialog *window = controller->window();
        // Shortcuts work only in an active window, so the test waits for that before sending keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestSupport::kHangMsecs));
        typeName(controller, QString::fromLatin1(name));
        // The keys go to the name field, where the user would be typing, and must still close the
        // window from there.
        QTest::keySequence(controller->setNameField(), key);
        EXPECT_FALSE(window->isVisible());
        // Escape usually drops a dialog's changes; here it takes the name, just as closing does.
        EXPECT_EQ(set->setEntryData()->name(), QString::fromLatin1(name));
    }
}

// A name of spaces, or none, typed over the set's name: the window says why
// in the words a script is refused with and shows the set's name again;
// the set keeps its name and the catalog is unchanged.
TEST_F(SetProperties, ANameOfSpacesOrNoneIsRefusedWithTheScriptsWords)
{
    start();
    const auto set = folderSet(QStringLiteral("Specimens"));
    GNSetsManager::sharedInstance().setIsDirty(false);
    GNSetPropertiesController::showSetProperties(set, mController->mainWindow());
    GNSetPropertiesController *controller = GNSetPropertiesController::sharedController();
    QLineEdit *field = controller->setNameField();
    const std::pair<const char *, const char *> refused[] = {{"   ", "A name can't be only spaces."},
                                                             {"", "A name can't be empty."}};
    for (const auto &[typed, told] : refused) {
        SCOPED_TRACE(typed);
        field->setFocus();
        field->selectAll();
        // Sending an empty text presses no key and would leave the selected name standing, so the
        // empty case deletes the selection with Backspace.
        if (*typed)
            QTest::keyClicks(field, QString::fromLatin1(typed));
        else
            QTest::keyClick(field, Qt::Key_Backspace);
        // The answer is prepared before Return, which is the key that raises the alert.
        mResponder->answerAlert(QStringLiteral("OK"), QString::fromLatin1(told));
        QTest::keyClick(field, Qt::Key_Return);
        mResponder->verify();
        EXPECT_EQ(set->setEntryData()->name(), QStringLiteral("Specimens"));
        // The field goes back to the set's name, so closing later doesn't meet the refused text
        // again.
        EXPECT_EQ(field->text(), QStringLiteral("Specimens"));
    }
    // Two refusals have gone by since the flag was cleared, and neither may count as a change.
    EXPECT_FALSE(GNSetsManager::sharedInstance().isDirty());
    // A real name still goes.
    typeName(controller, QStringLiteral("Book Faces"));
    // A refusal leaves nothing behind that would block the next rename.
    controller->window()->close();
    EXPECT_EQ(set->setEntryData()->name(), QStringLiteral("Book Faces"));
}

TEST_F(SetProperties, FilePathsStayOnOneLineElidedInTheMiddle)
{
    start();
    // The path is long and full of dashes, at which a wrapping cell would break the line.
    const QString folder = temp(QStringLiteral("a-long-folder-name/with-many-dashes-in-it/and-yet-another-level"));
    const QString path =
        copyFixture(QStringLiteral("GnfixSans.ttf"), folder, QStringLiteral("Gnfix-Sans-Regular-2.ttf"));
    const auto set = folderSet(QStringLiteral("Specimens"));
    // The chosen file is added to the selected set, so the set is selected before the action runs.
    GNSetsManager::sharedInstance().setSelectedSetEntry(set);
    mResponder->answerChooseFiles({path});
    mController->chooseFontAction()->trigger();
    GNSetPropertiesController::showSetProperties(set, mController->mainWindow());
    GNSetPropertiesController *controller = GNSetPropertiesController::sharedController();
    QTableView *table = controller->fontsTable();
    // The set's own two fonts have rows 0 and 1, so the added one is at row 2.
    const QModelIndex cell = controller->fontsModel()->index(2, GNSetFontsTableModel::PathColumn);
    ASSERT_EQ(cell.data().toString(), path);
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), path) << "the whole path as tool tip";
    // One line, shortened in the middle, never wrapped at its dashes.
    EXPECT_FALSE(table->wordWrap());
    EXPECT_EQ(table->textElideMode(), Qt::ElideMiddle);
    // Two lines of text would need at least twice the font's height, so a row below that has room
    // for one line only.
    EXPECT_LT(table->rowHeight(2), 2 * table->fontMetrics().height());
}
