#include "editor/Preferences/GNPrintPagewrightPreferencesUIController.h"

#include "editor/Inspectors/PW_Inspectors.h"
#include "editor/Preferences/GNPrintPagewrightGeneralPreferences.h"
#include "editor/Preferences/GNPrintPagewrightGuidesAndGridsPreferences.h"
#include "editor/Preferences/GNPrintPagewrightUpdatesPreferences.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "ui_GNPrintPagewrightPreferencesUI.h"

#include <QCoreApplication>
#include <functional>

namespace {

using PaneMaker = std::function<std::unique_ptr<GNPreferencePane>()>;

template<class Pane>
std::pair<QString, PaneMaker> paneClass(const char *name)
{
    return {QString::fromLatin1(name), [] { return std::make_unique<Pane>(); }};
}

const std::vector<std::pair<QString, PaneMaker>> &paneClasses()
{
    static const std::vector<std::pair<QString, PaneMaker>> classes = {
        paneClass<GNPrintPagewrightGeneralPreferences>("GNPrintPagewrightGeneralPreferences"),
        paneClass<GNPrintPagewrightGuidesAndGridsPreferences>("GNPrintPagewrightGuidesAndGridsPreferences"),
        paneClass<GNPrintPagewrightUpdatesPreferences>("GNPrintPagewrightUpdatesPreferences"),
    };
    return classes;
}

} // namespace

GNPrintPagewrightPreferencesUIController::GNPrintPagewrightPreferencesUIController(const QString &paneListPath,
                                                                                   QObject *parent)
    : GNPreferencesWindowController(paneListPath, parent)
{
    PW_Inspectors::initializeResources();
}

GNPrintPagewrightPreferencesUIController::~GNPrintPagewrightPreferencesUIController() = default;

GNPrintPagewrightPreferencesUIController *GNPrintPagewrightPreferencesUIController::sharedController()
{
    static QPointer<GNPrintPagewrightPreferencesUIController> shared;
    if (!shared)
        shared = new GNPrintPagewrightPreferencesUIController(DefaultPaneListPath, QCoreApplication::instance());
    return shared;
}

std::unique_ptr<GNPreferencePane> GNPrintPagewrightPreferencesUIController::makePane(const QString &className)
{
    for (const auto &[name, make] : paneClasses())
        if (name == className)
            return make();
    return nullptr;
}

QStringList GNPrintPagewrightPreferencesUIController::paneClassNames()
{
    QStringList names;
    for (const auto &entry : paneClasses())
        names.append(entry.first);
    return names;
}

QMainWindow *GNPrintPagewrightPreferencesUIController::loadWindow(QWidget **contentView)
{
    mUi = std::make_unique<Ui::GNPrintPagewrightPreferencesUI>();
    auto *window = new QMainWindow();
    mUi->setupUi(window);
    *contentView = mUi->mContentView;
    return window;
}

void GNPrintPagewrightPreferencesUIController::commitAndSavePreferences()
{
    GNPrintPagewrightPreferences::sharedInstance()->commitDisplayedValues();
    GNPrintPagewrightPreferences::saveDefaults();
}
