#include "catalog/Preferences/GNPreferencesUIController.h"

#include "catalog/Preferences/GNClassificationPanePreferences.h"
#include "catalog/Preferences/GNFontListPanePreferences.h"
#include "catalog/Preferences/GNFontPropertiesPanePreferences.h"
#include "catalog/Preferences/GNPreferencePane.h"
#include "catalog/Preferences/GNPrintLayoutPanePreferences.h"
#include "catalog/Preferences/GNQuickViewPanePreferences.h"
#include "catalog/Preferences/GNSlideShowPanePreferences.h"
#include "catalog/Preferences/GNUpdatesPanePreferences.h"
#include "core/Preferences/GNPreferences.h"
#include "ui_GNPreferencesUI.h"

#include <QCoreApplication>

#include <functional>

// The pane list and its images are compiled into the library.
static void initPreferencesResources()
{
    Q_INIT_RESOURCE(GNPreferences);
}

namespace {

using PaneMaker = std::function<std::unique_ptr<GNPreferencePane>()>;

template<class Pane>
std::pair<QString, PaneMaker> paneClass(const char *name)
{
    return {QString::fromLatin1(name), [] { return std::make_unique<Pane>(); }};
}

// The closed list of pane classes that the pane list may name.
const std::vector<std::pair<QString, PaneMaker>> &paneClasses()
{
    static const std::vector<std::pair<QString, PaneMaker>> classes = {
        paneClass<GNClassificationPanePreferences>("GNClassificationPanePreferences"),
        paneClass<GNFontListPanePreferences>("GNFontListPanePreferences"),
        paneClass<GNFontPropertiesPanePreferences>("GNFontPropertiesPanePreferences"),
        paneClass<GNQuickViewPanePreferences>("GNQuickViewPanePreferences"),
        paneClass<GNSlideShowPanePreferences>("GNSlideShowPanePreferences"),
        paneClass<GNPrintLayoutPanePreferences>("GNPrintLayoutPanePreferences"),
        paneClass<GNUpdatesPanePreferences>("GNUpdatesPanePreferences"),
    };
    return classes;
}

} // namespace

GNPreferencesUIController::GNPreferencesUIController(const QString &paneListPath, QObject *parent)
    : GNPreferencesWindowController(paneListPath, parent)
{
    initPreferencesResources();
}

GNPreferencesUIController::~GNPreferencesUIController() = default;

GNPreferencesUIController *GNPreferencesUIController::sharedController()
{
    static QPointer<GNPreferencesUIController> shared;
    if (!shared)
        shared = new GNPreferencesUIController(DefaultPaneListPath, QCoreApplication::instance());
    return shared;
}

std::unique_ptr<GNPreferencePane> GNPreferencesUIController::makePane(const QString &className)
{
    for (const auto &[name, make] : paneClasses())
        if (name == className)
            return make();
    return nullptr;
}

QStringList GNPreferencesUIController::paneClassNames()
{
    QStringList names;
    for (const auto &entry : paneClasses())
        names.append(entry.first);
    return names;
}

QMainWindow *GNPreferencesUIController::loadWindow(QWidget **contentView)
{
    mUi = std::make_unique<Ui::GNPreferencesUI>();
    auto *window = new QMainWindow();
    mUi->setupUi(window);
    *contentView = mUi->mContentView;
    return window;
}

void GNPreferencesUIController::commitAndSavePreferences()
{
    GNPreferences::sharedInstance()->commitDisplayedValues();
    GNPreferences::saveDefaults();
}
