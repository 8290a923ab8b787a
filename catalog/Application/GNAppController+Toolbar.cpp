// The main window's toolbar, its menus and their validation, and the
// window commands (set details, user guide, the commands that open other
// windows).

#include "GNAppController.h"

#include "GNEmptySetNameDialog.h"
#include "GNSmartSetNameDialog.h"
#include "platform/Interface/HelpWindow.h"
#include "platform/Foundation/UndoManager.h"
#include "catalog/UI/GNFontListTable.h"
#include "catalog/UI/GNSetDetailsView.h"
#include "catalog/UI/GNSourceListView.h"
#include "catalog/UI/GNToolbarIcons.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetsManager.h"
#include "ui_GN_MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QUrl>

namespace {
// One clickable toolbar button. The identifier serves as its object name, as its icon's name and
// as the key that validation goes by; label and tool tip are translated when the button is made.
struct ToolbarItem
{
    const char *identifier;
    const char *label;
    const char *toolTip;
    void (GNAppController::*action)();
};

// An identifier in the default list that has neither a row here nor a branch of its own in
// setupToolbar produces no button and no warning.
const ToolbarItem kToolbarItems[] = {
    {"NewSetItem", "Add Set", "Add set", &GNAppController::chooseFolder},
    {"AddFontItem", "Add Font", "Add font to set", &GNAppController::chooseFont},
    {"PrintItem", "Print", "Print", &GNAppController::printDocument},
    {"SlideShowItem", "Slide Show", "View fonts in slide show format", &GNAppController::handleSlideShowNotification},
    {"QuickViewItem", "Quick View", "Quick view of selected fonts", &GNAppController::handleQuickViewNotification},
    {"AutoscrollItem", "Autoscroll", "Autoscroll font name list", &GNAppController::handleAutoscrollNotification},
};
const QString kSearchItem = QStringLiteral("SearchItem");
const QString kSeparator = QStringLiteral("SeparatorItem");
const QString kFlexibleSpace = QStringLiteral("FlexibleSpaceItem");
} // namespace

void GNAppController::setupMainWindowViews()
{
    mUndoManager = std::make_unique<UndoManager>();
    // Every change in the undo manager revalidates the menus and toolbar, which is also where the
    // Undo and Redo titles are renewed.
    mUndoManager->setChangeHandler([this] { validateUserInterfaceItems(); });
    setupSetTable();
    setupFontList();
    setupMenus();
    setupToolbar(mMainWindow);

    // With factor 0 the first pane keeps its width when the window is resized, and the second
    // takes up the difference.
    mUi->mMainSplitter->setStretchFactor(0, 0);
    mUi->mMainSplitter->setStretchFactor(1, 1);
    mUi->mMainSplitter->setSizes({230, 870});
    mUi->mContentSplitter->setStretchFactor(0, 3);
    mUi->mContentSplitter->setStretchFactor(1, 2);
    mUi->mFacesSplitter->setStretchFactor(0, 1);
    mUi->mFacesSplitter->setStretchFactor(1, 0);
    mUi->mFontFacesScroller->setBackgroundRole(QPalette::Base);

    // The add-set pull-down: its items send the add-set commands.
    mAddSetTypePopupButton = mUi->mAddSetTypePopupButton;
    // The pull-down holds the same action objects as the main menu, so enabling and triggering
    // stay common to both and nothing more is connected here.
    auto *addMenu = new QMenu(mAddSetTypePopupButton);
    addMenu->addAction(mUi->mAddEmptySetAction);
    addMenu->addAction(mUi->mAddSmartSetAction);
    addMenu->addAction(mUi->mChooseFolderAction);
    mAddSetTypePopupButton->setMenu(addMenu);
    mAddSetTypePopupButton->setIcon(GNToolbarIcons::icon(QStringLiteral("newSetAction")));
    mAddSetTypePopupButton->setIconSize(QSize(16, 16));
    mCollapseSetsDetails = mUi->mCollapseSetsDetails;
    mCollapseSetsDetails->setIcon(GNToolbarIcons::icon(QStringLiteral("setDetails")));
    connect(mCollapseSetsDetails, &QToolButton::clicked, this, &GNAppController::collapseSetDetails);
}

void GNAppController::setupMenus()
{
    // Choosing a folder, choosing a font and quitting are left out because initUIElements connects
    // them; a row for one of them here would run its command twice per click.
    const struct
    {
        QAction *action;
        void (GNAppController::*command)();
    } commands[] = {
        {mUi->mAddEmptySetAction, &GNAppController::addEmptySet},
        {mUi->mAddSmartSetAction, &GNAppController::addSmartSet},
        {mUi->mRunPageLayoutAction, &GNAppController::runPageLayout},
        {mUi->mPrintDocumentAction, &GNAppController::printDocument},
        {mUi->mCollapseSetDetailsAction, &GNAppController::collapseSetDetails},
        {mUi->mAutoscrollAction, &GNAppController::handleAutoscrollNotification},
        {mUi->mSlideShowAction, &GNAppController::handleSlideShowNotification},
        {mUi->mQuickViewAction, &GNAppController::handleQuickViewNotification},
        {mUi->mEditSetPropertiesAction, &GNAppController::editSetProperties},
        {mUi->mFontPropertiesAction, &GNAppController::editFontProperties},
        {mUi->mShowWindowAction, &GNAppController::showWindow},
        {mUi->mGuideAction, &GNAppController::glyphnestGuide},
        {mUi->mAboutAction, &GNAppController::orderFrontCustomAboutPanel},
        {mUi->mPreferencesAction, &GNAppController::showPreferencePanel},
    };
    for (const auto &entry : commands)
        connect(entry.action, &QAction::triggered, this, entry.command);
    connect(mUi->mUndoAction, &QAction::triggered, this, [this] { mUndoManager->undo(); });
    connect(mUi->mRedoAction, &QAction::triggered, this, [this] { mUndoManager->redo(); });
    // Focus decides first: with the set list focused, the set is cut even if fonts are selected.
    // Otherwise selected fonts go first, and the set is the fallback.
    connect(mUi->mDeleteAction, &QAction::triggered, this, [this] {
        if (mSetsTable && mSetsTable->hasFocus())
            mSetsTable->cutSetEntry();
        else if (mFontListTable && !mFontListTable->selectedSourceRows().isEmpty())
            mFontListTable->cutFontEntry();
        else if (mSetsTable)
            mSetsTable->cutSetEntry();
    });
    connect(mUi->mFindAction, &QAction::triggered, this, [this] {
        if (mSearchFieldOutlet) {
            mSearchFieldOutlet->setFocus(Qt::ShortcutFocusReason);
            // Selecting the old text lets the next key typed replace it.
            mSearchFieldOutlet->selectAll();
        }
    });
    mUi->mAutoscrollAction->setCheckable(true);
    // Validation runs just before a menu opens, so changes that did not trigger it themselves
    // still show correctly. The search is recursive, so submenus are included, but a menu added
    // later would need its own connection.
    for (QMenu *menu : mUi->mMenuBar->findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, &GNAppController::validateUserInterfaceItems);
}

QStringList GNAppController::toolbarDefaultItemIdentifiers()
{
    // The order here is the order of the items on the toolbar.
    return {QStringLiteral("NewSetItem"), QStringLiteral("AddFontItem"), kSeparator, QStringLiteral("PrintItem"),
            kSeparator, QStringLiteral("SlideShowItem"), QStringLiteral("QuickViewItem"),
            QStringLiteral("AutoscrollItem"), kFlexibleSpace, kSearchItem};
}

QStringList GNAppController::toolbarAllowedItemIdentifiers()
{
    return {kSeparator, QStringLiteral("SpaceItem"), kFlexibleSpace, QStringLiteral("CustomizeToolbarItem"),
            QStringLiteral("PrintItem"), kSearchItem, QStringLiteral("NewSetItem"), QStringLiteral("AddFontItem")};
}

void GNAppController::setupToolbar(QMainWindow *window)
{
    if (!window)
        return;
    mMainToolbar = new QToolBar(tr("Toolbar"), window);
    // Qt identifies a toolbar by its object name when a main window's state is saved or restored.
    mMainToolbar->setObjectName(QStringLiteral("mainToolbar"));
    mMainToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mMainToolbar->setIconSize(QSize(28, 28));
    mMainToolbar->setMovable(false);
    mMainToolbar->setFloatable(false);
    window->addToolBar(Qt::TopToolBarArea, mMainToolbar);
    window->setUnifiedTitleAndToolBarOnMac(true);

    for (const QString &identifier : toolbarDefaultItemIdentifiers()) {
        if (identifier == kSeparator) {
            mMainToolbar->addSeparator();
        } else if (identifier == kFlexibleSpace) {
            // An empty widget that takes all the spare width and so pushes what follows, the
            // search field, to the far end.
            auto *space = new QWidget(mMainToolbar);
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            mMainToolbar->addWidget(space);
        } else if (identifier == kSearchItem) {
            // The window's search field moves into the toolbar.
            mSearchFieldOutlet->setParent(nullptr);
            mSearchFieldOutlet->setMinimumWidth(30);
            mSearchFieldOutlet->setMaximumWidth(400);
            mSearchFieldOutlet->setFixedWidth(220);
            mSearchFieldOutlet->setToolTip(tr("Search For Fonts"));
            mSearchFieldOutlet->setPlaceholderText(tr("Search"));
            mSearchFieldOutlet->setClearButtonEnabled(true);
            // The toolbar takes ownership of the field and wraps it in an action. Naming that
            // action lets toolbarItem find it and keeps it enabled in validateToolbarItem.
            QAction *item = mMainToolbar->addWidget(mSearchFieldOutlet);
            item->setObjectName(kSearchItem);
            item->setText(tr("Search"));
            // Searching follows each change of the text, including a press of the clear button.
            connect(mSearchFieldOutlet, &QLineEdit::textChanged, this, &GNAppController::searchUsingToolbarSearchField);
        } else {
            for (const ToolbarItem &spec : kToolbarItems) {
                if (identifier != QLatin1String(spec.identifier))
                    continue;
                auto *item = new QAction(GNToolbarIcons::icon(identifier), tr(spec.label), mMainToolbar);
                // toolbarItem and validateToolbarItem know an item by this name alone. Separators
                // and spacers get none, which is how validation tells them apart.
                item->setObjectName(identifier);
                item->setToolTip(tr(spec.toolTip));
                connect(item, &QAction::triggered, this, spec.action);
                mMainToolbar->addAction(item);
            }
        }
    }
    // Keeps the search field six pixels away from the toolbar's edge.
    auto *margin = new QWidget(mMainToolbar);
    margin->setFixedWidth(6);
    mMainToolbar->addWidget(margin);
    // AutoscrollItem must stay both in the default list and in kToolbarItems: toolbarItem returns
    // null for an item that was not made, and the result is used directly.
    toolbarItem(QStringLiteral("AutoscrollItem"))->setCheckable(true);
}

QAction *GNAppController::toolbarItem(const QString &identifier) const
{
    if (!mMainToolbar)
        return nullptr;
    // Names are compared one by one; the first match wins, and an unknown name gives null.
    for (QAction *item : mMainToolbar->actions())
        if (item->objectName() == identifier)
            return item;
    return nullptr;
}

bool GNAppController::validateToolbarItem(QAction *item) const
{
    if (!item)
        return false;
    const QString identifier = item->objectName();
    // Searching and adding work without a selected set, so these items stay enabled.
    if (identifier == kSearchItem || identifier == QLatin1String("NewSetItem") ||
        identifier == QLatin1String("AddFontItem"))
        return true;
    if (identifier == QLatin1String("SlideShowItem") || identifier == QLatin1String("QuickViewItem") ||
        identifier == QLatin1String("AutoscrollItem") || identifier == QLatin1String("PrintItem"))
        return GNSetsManager::sharedInstance().selectedSetEntry() != nullptr;
    // A new toolbar item stays disabled until it is listed in one of the tests above.
    return false;
}

QAction *GNAppController::menuItem(const QString &command) const
{
    // Maps command names to actions, so callers such as validateMenuItem need not know the form's
    // member names.
    const QHash<QString, QAction *> items{
        {QStringLiteral("showWindow"), mUi->mShowWindowAction},
        {QStringLiteral("printDocument"), mUi->mPrintDocumentAction},
        {QStringLiteral("runPageLayout"), mUi->mRunPageLayoutAction},
        {QStringLiteral("addSmartSet"), mUi->mAddSmartSetAction},
        {QStringLiteral("addEmptySet"), mUi->mAddEmptySetAction},
        {QStringLiteral("chooseFolder"), mUi->mChooseFolderAction},
        {QStringLiteral("chooseFont"), mUi->mChooseFontAction},
        {QStringLiteral("editSetProperties"), mUi->mEditSetPropertiesAction},
        {QStringLiteral("editFontProperties"), mUi->mFontPropertiesAction},
        {QStringLiteral("undo"), mUi->mUndoAction},
        {QStringLiteral("redo"), mUi->mRedoAction},
        {QStringLiteral("delete"), mUi->mDeleteAction},
        {QStringLiteral("find"), mUi->mFindAction},
        {QStringLiteral("collapseSetDetails"), mUi->mCollapseSetDetailsAction},
        {QStringLiteral("toggleAutoscroll"), mUi->mAutoscrollAction},
        {QStringLiteral("handleSlideShowNotification"), mUi->mSlideShowAction},
        {QStringLiteral("handleQuickViewNotification"), mUi->mQuickViewAction},
        {QStringLiteral("showPreferencePanel"), mUi->mPreferencesAction},
        {QStringLiteral("glyphnestGuide"), mUi->mGuideAction},
        {QStringLiteral("orderFrontCustomAboutPanel"), mUi->mAboutAction},
        {QStringLiteral("terminate"), mUi->mQuitAction},
    };
    // An unknown command gives a null pointer.
    return items.value(command);
}

// Decides for the actions that validateMenuItem has not settled itself; showing the window and
// printing are answered there and do not get this far.
bool GNAppController::validateWindowMenuItem(QAction *item) const
{
    const GNSetsManager &manager = GNSetsManager::sharedInstance();
    const bool hasSet = manager.selectedSetEntry() != nullptr;
    if (item == mUi->mUndoAction)
        return mUndoManager && mUndoManager->canUndo();
    if (item == mUi->mRedoAction)
        return mUndoManager && mUndoManager->canRedo();
    if (item == mUi->mDeleteAction || item == mUi->mEditSetPropertiesAction || item == mUi->mAutoscrollAction ||
        item == mUi->mSlideShowAction || item == mUi->mQuickViewAction)
        return hasSet;
    // Goes by the selected font rows, not by the selected set: a set with no font picked leaves
    // the command disabled.
    if (item == mUi->mFontPropertiesAction)
        return mFontListTable && !mFontListTable->selectedSourceRows().isEmpty();
    // An action without a rule stays enabled, the opposite of the toolbar's default.
    return true;
}

void GNAppController::validateUserInterfaceItems()
{
    if (!mUi || !mUi->mMenuBar)
        return;
    // The search also returns the toolbar's actions and those Qt makes internally. Only names of
    // the form "m...Action" are menu commands; an action named otherwise is never validated here.
    for (QAction *item : mMainWindow->findChildren<QAction *>()) {
        if (item->objectName().startsWith(QLatin1Char('m')) && item->objectName().endsWith(QLatin1String("Action")))
            item->setEnabled(validateMenuItem(item));
    }
    if (mUndoManager) {
        mUi->mUndoAction->setText(mUndoManager->undoMenuItemTitle());
        mUi->mRedoAction->setText(mUndoManager->redoMenuItemTitle());
    }
    mUi->mCollapseSetDetailsAction->setText(mSetDetailsCollapsed ? tr("Show Set Details") : tr("Hide Set Details"));
    // Setting the check mark from code does not emit triggered, so this cannot start or stop the
    // autoscrolling.
    mUi->mAutoscrollAction->setChecked(mIsAutoscrolling);
    if (mMainToolbar) {
        // Nameless items are skipped because validateToolbarItem answers false for them, which
        // would disable the separators and spacers.
        for (QAction *item : mMainToolbar->actions())
            if (!item->objectName().isEmpty())
                item->setEnabled(validateToolbarItem(item));
        if (QAction *autoscroll = toolbarItem(QStringLiteral("AutoscrollItem")))
            autoscroll->setChecked(mIsAutoscrolling);
    }
}

// Called from eventFilter for keys pressed in the search field, so that Up and Down move through
// the font list while the text cursor stays in the field. True means the key is used up; false
// lets the field handle it.
bool GNAppController::searchFieldKeyPress(QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !mFontListTable)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Down && key->key() != Qt::Key_Up)
        return false;
    const int rows = mFontListTable->model()->rowCount();
    // With no rows there is nothing to select, but the arrow key is still used up.
    if (rows == 0)
        return true;
    const QModelIndex current = mFontListTable->currentIndex();
    // With no current row either key picks row 0. Among 10 rows, Down on row 4 gives 5, Down on
    // row 9 gives 10, which is clamped to 9, and Up on row 0 gives -1, clamped to 0.
    int row = current.isValid() ? current.row() + (key->key() == Qt::Key_Down ? 1 : -1) : 0;
    row = std::clamp(row, 0, rows - 1);
    mFontListTable->selectRow(row);
    return true;
}

void GNAppController::collapseSetDetails()
{
    if (!mSetsDetailView)
        return;
    // The flag is the one source for the view, the button and the menu title, so it is flipped
    // first and the rest are set from it.
    mSetDetailsCollapsed = !mSetDetailsCollapsed;
    mSetsDetailView->setVisible(!mSetDetailsCollapsed);
    // The button is checked while the details are visible. Setting it here keeps it right when the
    // command came from the menu.
    if (mCollapseSetsDetails)
        mCollapseSetsDetails->setChecked(!mSetDetailsCollapsed);
    // Changes the menu title between "Show Set Details" and "Hide Set Details".
    validateUserInterfaceItems();
}

QString GNAppController::proposedSetName(int categoryType)
{
    // A missing category counts as an empty one.
    const auto category = GNSetsManager::sharedInstance().categoryOfType(categoryType);
    const int count = category ? category->numberOfSetEntries() : 0;
    // The number comes from how many entries there are, not from their names: none gives
    // "Untitled", one gives "Untitled 2", two give "Untitled 3".
    return count == 0 ? QStringLiteral("Untitled") : QStringLiteral("Untitled %1").arg(count + 1);
}

void GNAppController::addEmptySet()
{
    auto *dialog = new GNEmptySetNameDialog(this, mMainWindow);
    // The suggestion is filled in before the sheet opens, and the user can change it there.
    dialog->setNameFieldText(proposedSetName(GNSetEntryData::UserSets));
    dialog->beginSheet();
}

void GNAppController::addSmartSet()
{
    auto *dialog = new GNSmartSetNameDialog(this, mMainWindow);
    // Counted within the smart sets category, so smart sets and ordinary sets are numbered
    // independently.
    dialog->setNameFieldText(proposedSetName(GNSetEntryData::SmartSets));
    dialog->beginSheet();
}

void GNAppController::showWindow()
{
    if (!mMainWindow)
        return;
    // Showing alone would not bring forward a window that is already visible but covered; raising
    // puts it on top and activating asks for the keyboard focus.
    mMainWindow->show();
    mMainWindow->raise();
    mMainWindow->activateWindow();
}

void GNAppController::glyphnestGuide()
{
    // The page is read from the resources built into the program, so it does not depend on an
    // installed help file.
    HelpWindow::showGuide(QStringLiteral(":/help/GlyphnestGuide.html"), tr("Glyphnest Guide"));
}
