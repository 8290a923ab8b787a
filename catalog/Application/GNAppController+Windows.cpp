// The commands of the main window that open the program's other windows:
// font and set properties, quick views, the slide show, the preferences,
// the about panel, and the rule editor that new smart sets open.

#include "GNAppController.h"

#include "GNAboutPanelController.h"
#include "catalog/Preferences/GNPreferencesUIController.h"
#include "catalog/UI/GNFontListTable.h"
#include "catalog/UI/GNFontPropertiesController.h"
#include "catalog/UI/GNQuickViewController.h"
#include "catalog/UI/GNSetPropertiesController.h"
#include "catalog/UI/GNSlideShowController.h"
#include "catalog/UI/QBAdvancedSearchController.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData.h"
#include "core/Sets/GNSetsManager.h"

#include <QApplication>

void GNAppController::installWindowHooks()
{
    // Smart sets edit their rules in the rule sheet, unless an editor is
    // already in place (one a test plays, or one a previous run left).
    if (!QBSearchEditor::sharedQBSearchQueryController())
        mInstalledRuleEditor = QBAdvancedSearchController::sharedQBSearchQueryController();
    GNSetPropertiesController::setFontPropertiesOpener(
        [](const std::shared_ptr<GNSetEntry> &entry) { GNFontPropertiesController::openFontProperties(entry); });
}

void GNAppController::removeWindowHooks()
{
    if (mInstalledRuleEditor && QBSearchEditor::sharedQBSearchQueryController() == mInstalledRuleEditor)
        QBSearchEditor::setSharedQBSearchQueryController(nullptr);
    mInstalledRuleEditor.reset();
}

void GNAppController::fontsTableDoubleClick()
{
    if (!mFontListTable || !GNSetsManager::sharedInstance().selectedSetEntry())
        return;
    // A window of its own for every selected font.
    for (const auto &entry : mFontListTable->selectedEntries())
        if (entry->setEntryData())
            GNFontPropertiesController::openFontProperties(entry);
}

void GNAppController::editFontProperties()
{
    if (!mFontListTable || !GNSetsManager::sharedInstance().selectedSetEntry())
        return;
    const QList<std::shared_ptr<GNSetEntry>> entries = mFontListTable->selectedEntries();
    if (entries.isEmpty() || !entries.first()->setEntryData())
        return;
    // The command reuses one window, moving it to the font asked for.
    if (!mFontPropertiesController) {
        mFontPropertiesController = GNFontPropertiesController::openFontProperties(entries.first());
        return;
    }
    mFontPropertiesController->setSetEntry(entries.first());
    mFontPropertiesController->showWindow();
}

void GNAppController::editSetProperties()
{
    showSetProperties(GNSetsManager::sharedInstance().selectedSetEntry());
}

void GNAppController::showSetProperties(const std::shared_ptr<GNSetEntry> &entry)
{
    if (entry)
        GNSetPropertiesController::showSetProperties(entry, mMainWindow);
}

QList<std::shared_ptr<GNSetEntry>> GNAppController::quickViewEntries() const
{
    QList<std::shared_ptr<GNSetEntry>> entries;
    const std::shared_ptr<GNSetEntry> set = GNSetsManager::sharedInstance().selectedSetEntry();
    if (!mFontListTable || !set)
        return entries;
    for (int row : mFontListTable->selectedSourceRows())
        if (auto child = set->setEntryAtIndex(row))
            entries.append(child);
    return entries;
}

void GNAppController::handleQuickViewNotification()
{
    GNQuickViewController::showQuickViews(quickViewEntries());
}

void GNAppController::handleSlideShowNotification()
{
    GNSlideShowController::showSlideShow();
}

void GNAppController::showPreferencePanel()
{
    GNPreferencesUIController::sharedController()->showWindow();
}

void GNAppController::orderFrontCustomAboutPanel()
{
    GNAboutPanelController::showAboutPanel();
}
