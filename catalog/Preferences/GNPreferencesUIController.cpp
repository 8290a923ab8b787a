/*
 * Runs the catalog's preferences window: it supplies the window, the panes and the saving that
 * PreferencesWindowController leaves to a subclass. Panes are made by class name from a fixed
 * table, so a name in the pane list can only lead to a class listed here. The panes edit the
 * displayed values of GNPreferences, and commitAndSavePreferences() turns those into stored
 * preferences.
 */
#include "catalog/Preferences/GNPreferencesUIController.h"

#include "catalog/UI/GNAppLifetime.h"
#include "catalog/Preferences/GNClassificationPanePreferences.h"
#include "catalog/Preferences/GNFontListPanePreferences.h"
#include "catalog/Preferences/GNFontPropertiesPanePreferences.h"
#include "catalog/Preferences/GNPreferencePane.h"
#include "catalog/Preferences/GNPrintLayoutPanePreferences.h"
#include "catalog/Preferences/GNQuickViewPanePreferences.h"
#include "catalog/Preferences/GNSlideShowPanePreferences.h"
#include "catalog/Preferences/GNUpdatesPanePreferences.h"
#include "catalog/UI/GNWindowCloseKeys.h"
#include "catalog/UI/GNWindowKeptOnScreen.h"
#include "core/Preferences/GNPreferences.h"
#include "ui_GNPreferencesUI.h"

#include <QCoreApplication>

#include <functional>

// The pane list and its images are compiled into the library.
static void initPreferencesResources()
{
    // The macro must be used outside any namespace, because it declares the resource function at
    // the place of use; hence this global helper.
    Q_INIT_RESOURCE(GNPreferences);
}

namespace {

// The closed list of pane classes that the pane list may name.
const PreferencesWindowController::PaneClassList &paneClasses()
{
    using C = PreferencesWindowController;
    // Built once, at the first call, so the returned reference stays valid. A new pane needs its
    // header included above and an entry here whose text equals the class name in the pane list.
    static const C::PaneClassList classes = {
        C::paneClass<GNClassificationPanePreferences>("GNClassificationPanePreferences"),
        C::paneClass<GNFontListPanePreferences>("GNFontListPanePreferences"),
        C::paneClass<GNFontPropertiesPanePreferences>("GNFontPropertiesPanePreferences"),
        C::paneClass<GNQuickViewPanePreferences>("GNQuickViewPanePreferences"),
        C::paneClass<GNSlideShowPanePreferences>("GNSlideShowPanePreferences"),
        C::paneClass<GNPrintLayoutPanePreferences>("GNPrintLayoutPanePreferences"),
        C::paneClass<GNUpdatesPanePreferences>("GNUpdatesPanePreferences"),
    };
    return classes;
}

} // namespace

GNPreferencesUIController::GNPreferencesUIController(const QString &paneListPath, QObject *parent)
    : PreferencesWindowController(paneListPath, parent)
{
    initPreferencesResources();
}

GNPreferencesUIController::~GNPreferencesUIController() = default;

GNPreferencesUIController *GNPreferencesUIController::sharedController()
{
    // A QPointer does not own the controller, so its deletion is arranged through GNAppLifetime.
    // If it is deleted earlier, the pointer becomes null and the next call makes a new one.
    static QPointer<GNPreferencesUIController> shared;
    if (!shared) {
        shared = new GNPreferencesUIController(DefaultPaneListPath);
        GNAppLifetime::deleteAtExit(shared);
    }
    return shared;
}

std::unique_ptr<PreferencePane> GNPreferencesUIController::makePane(const QString &className)
{
    return makePaneOfClass(paneClasses(), className);
}

// The virtual hook of the base class, forwarded to the static makePane() so that both ways use the
// same table.
std::unique_ptr<PreferencePane> GNPreferencesUIController::createPane(const QString &className) const
{
    return makePane(className);
}

QStringList GNPreferencesUIController::paneClassNames()
{
    return classNames(paneClasses());
}

// Gives back two things: the window as the result and the widget for the panes through
// contentView, which must not be null.
QMainWindow *GNPreferencesUIController::loadWindow(QWidget **contentView)
{
    mUi = std::make_unique<Ui::GNPreferencesUI>();
    auto *window = new QMainWindow();
    mUi->setupUi(window);
    *contentView = mUi->mContentView;
    GNWindowCloseKeys::install(window);
    GNWindowKeptOnScreen::install(window);
    return window;
}

void GNPreferencesUIController::commitAndSavePreferences()
{
    // The order matters: the displayed values have to be committed before the save, or the save
    // would miss the latest edits.
    GNPreferences::sharedInstance()->commitDisplayedValues();
    GNPreferences::saveDefaults();
}
