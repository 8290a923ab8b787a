/*
 * Assembles the object tree and the "align" command that scripts reach, and puts them on the bus
 * on request. The open documents come from a callback and are wrapped anew each time the list is
 * built. The constructor only prepares the engine; nothing is served before start().
 */
#include "editor/Application/GNPrintPagewrightScripting.h"

#include "editor/Application/GNPrintPagewrightAlignCommand.h"
#include "editor/Application/GNScriptableLayoutDocument.h"
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "platform/Scripting/ScriptableApplication.h"
#include "platform/Scripting/ScriptingEngine.h"
#include "platform/Scripting/ScriptingService.h"

GNPrintPagewrightScripting::GNPrintPagewrightScripting(DocumentsProvider documents, QObject *parent)
    : QObject(parent)
{
    auto application = std::make_shared<ScriptableApplication>();
    application->addElements(QStringLiteral("orderedDocuments"), [documents] {
        QList<ScriptableObjectPtr> list;
        if (documents)
            for (const auto &document : documents())
                list.append(std::make_shared<GNScriptableLayoutDocument>(document));
        return list;
    });
    mEngine = std::make_shared<ScriptingEngine>(application);
    // Held weakly because the engine is built around the application that receives this command; a
    // strong capture could keep both alive for good.
    std::weak_ptr<ScriptingEngine> engine = mEngine;
    application->addCommand(QStringLiteral("align"), [engine](ScriptCommand &command) -> QVariant {
        const auto live = engine.lock();
        return live ? GNPrintPagewrightAlignCommand::performDefaultImplementation(command, *live) : QVariant();
    });
}

GNPrintPagewrightScripting::~GNPrintPagewrightScripting() = default;

bool GNPrintPagewrightScripting::start()
{
    if (mService && mService->isRunning())
        return true;
    // A service that is not running is replaced by a fresh one; on the first call the pointer is
    // null and the delete does nothing.
    delete mService.data();
    mService = new ScriptingService(mEngine, this);
    return mService->start(ScriptingService::EditorServiceName);
}
