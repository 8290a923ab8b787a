#include "GNAppController.h"

#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntrySetCatagory.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Scripting/ScriptCommand.h"
#include "platform/Scripting/ScriptableApplication.h"
#include "platform/Scripting/ScriptingEngine.h"
#include "platform/Scripting/ScriptingService.h"

// Scripts reach the catalog on the session bus as org.glyphnest.Glyphnest:
// the application's "orderedSetCatagories" are the three categories, and
// from there orderedSets and orderedFonts lead to every set and font.
bool GNAppController::startScripting()
{
    if (mScriptingService && mScriptingService->isRunning())
        return true;
    GNSetEntry::installSelectCommand();
    auto application = std::make_shared<ScriptableApplication>();
    application->addElements(QStringLiteral("orderedSetCatagories"), [] {
        return ScriptableObject::scriptableList(GNSetsManager::sharedInstance().sets());
    });
    installPrintScriptCommands(*application);
    // A second start on this catalog asks for the window to come forward.
    application->addCommand(QStringLiteral("activate"), [this](ScriptCommand &) {
        if (mMainWindow) {
            mMainWindow->show();
            mMainWindow->raise();
            mMainWindow->activateWindow();
        }
        return QVariant();
    });
    auto engine = std::make_shared<ScriptingEngine>(application);
    // Bringing the window forward changes nothing a print reads.
    engine->allowWhileBusy(QStringLiteral("activate"));
    GNSetEntrySetCatagory::setScriptingEngine(engine);
    delete mScriptingService.data();
    mScriptingService = new ScriptingService(engine, this);
    updateScriptsBusyReason();
    // Without a session bus, or with another catalog holding the name, the
    // program runs without scripting.
    return mScriptingService->start(ScriptingService::CatalogServiceName);
}

ScriptingService *GNAppController::scriptingService() const { return mScriptingService.data(); }

void GNAppController::setScriptsWaitForCatalog(bool waiting)
{
    mScriptsWaitForCatalog = waiting;
    updateScriptsBusyReason();
}

void GNAppController::updateScriptsBusyReason()
{
    if (!mScriptingService)
        return;
    // A print answered as stopped only lets go of its document.
    const bool printing = isPrinting() && !mStoppedPrintAnswered;
    mScriptingService->engine()->setBusyReason(printing                 ? kPrintingBusyText
                                               : mScriptsWaitForCatalog ? kStartingBusyText
                                                                        : QString());
}
