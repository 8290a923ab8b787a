#pragma once

#include "editor/Application/GNPrintPagewrightAppController.h"
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/Documents/GNPrintPagewrightWindowController.h"

#include <QCoreApplication>
#include <QEvent>

namespace EditorTestSupport {

// Ends a test's editor: every open document counts as saved, so quitting
// asks nothing, and the closed windows are deleted.
inline void quitWithoutQuestions(GNPrintPagewrightAppController &app)
{
    if (!app.isTerminating()) {
        for (auto *window : app.windows())
            window->document()->markSaved();
        app.quit();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace EditorTestSupport
