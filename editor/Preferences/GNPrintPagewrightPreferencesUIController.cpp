/*
 * Runs the editor's preferences window on top of a general window controller. It supplies what
 * that controller asks for: panes made by class name from a fixed list, the window with its
 * content view, and the final commit and save. One shared controller is made on demand and belongs
 * to the application object.
 */
#include "editor/Preferences/GNPrintPagewrightPreferencesUIController.h"

#include "editor/Panes/PW_Inspectors.h"
#include "editor/Preferences/GNPrintPagewrightGeneralPreferences.h"
#include "editor/Preferences/GNPrintPagewrightGuidesAndGridsPreferences.h"
#include "editor/Preferences/GNPrintPagewrightUpdatesPreferences.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Interface/PreferencePane.h"
#include "ui_GNPrintPagewrightPreferencesUI.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QShortcut>
#include <functional>

namespace {

// The closed list of pane classes that the pane list may name.
const PreferencesWindowController::PaneClassList &paneClasses()
{
    using C = PreferencesWindowController;
    // A pane is looked up by these strings, so each must match the name used in the pane list. A
    // new pane class has to be added here before it can be made.
    static const C::PaneClassList classes = {
        C::paneClass<GNPrintPagewrightGeneralPreferences>("GNPrintPagewrightGeneralPreferences"),
        C::paneClass<GNPrintPagewrightGuidesAndGridsPreferences>("GNPrintPagewrightGuidesAndGridsPreferences"),
        C::paneClass<GNPrintPagewrightUpdatesPreferences>("GNPrintPagewrightUpdatesPreferences"),
    };
    return classes;
}

} // namespace

GNPrintPagewrightPreferencesUIController::GNPrintPagewrightPreferencesUIController(const QString &paneListPath,
                                                                                   QObject *parent)
    : PreferencesWindowController(paneListPath, parent)
{
    // The base constructor has already run at this point, so nothing it does can rely on this
    // call.
    PW_Inspectors::initializeResources();
}

GNPrintPagewrightPreferencesUIController::~GNPrintPagewrightPreferencesUIController() = default;

GNPrintPagewrightPreferencesUIController *GNPrintPagewrightPreferencesUIController::sharedController()
{
    // A QPointer turns null when its object is deleted, so a call after that makes a new
    // controller instead of returning a dangling one. The application object should exist by the
    // first call, since it becomes the parent.
    static QPointer<GNPrintPagewrightPreferencesUIController> shared;
    if (!shared)
        shared = new GNPrintPagewrightPreferencesUIController(DefaultPaneListPath, QCoreApplication::instance());
    return shared;
}

std::unique_ptr<PreferencePane> GNPrintPagewrightPreferencesUIController::makePane(const QString &className)
{
    return makePaneOfClass(paneClasses(), className);
}

// Forwards to the static makePane, so panes made for the window and panes made directly come from
// the same list.
std::unique_ptr<PreferencePane> GNPrintPagewrightPreferencesUIController::createPane(const QString &className) const
{
    return makePane(className);
}

QStringList GNPrintPagewrightPreferencesUIController::paneClassNames()
{
    return classNames(paneClasses());
}

QMainWindow *GNPrintPagewrightPreferencesUIController::loadWindow(QWidget **contentView)
{
    mUi = std::make_unique<Ui::GNPrintPagewrightPreferencesUI>();
    auto *window = new QMainWindow();
    mUi->setupUi(window);
    *contentView = mUi->mContentView;
    // Escape and Close (Ctrl+W) close it, as they close a dialog.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
        // The window is the parent, so the shortcuts are deleted with it.
        auto *shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        // Goes through the window's ordinary close, so the keys take the same path as its close
        // button.
        connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
    return window;
}

void GNPrintPagewrightPreferencesUIController::commitAndSavePreferences()
{
    // The commit comes first so that the save includes the values edited in the panes.
    GNPrintPagewrightPreferences::sharedInstance()->commitDisplayedValues();
    GNPrintPagewrightPreferences::saveDefaults();
}
