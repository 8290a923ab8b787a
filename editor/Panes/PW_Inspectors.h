#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class Pane;
class PanePanelController;

// The editor's panes: the closed list of pane classes a
// declaration may name, and the panels made from the declarations
// (resource ":/editor/PW_Inspectors.plist"), kept for the whole run.
class PW_Inspectors
{
public:
    static inline const QString kDeclarationsPath = QStringLiteral(":/editor/PW_Inspectors.plist");
    static inline const QString kDefaultsKey = QStringLiteral("PW_PanePanels");

    // The panels of the run, made at the first call.
    static PanePanelController &sharedController();
    // A new pane of that class; null for a name not in the list.
    static std::unique_ptr<Pane> makePane(const QString &className);
    static QStringList propertyPaneClassNames();
    // Makes the editor's resources (":/editor/...") available; they live in
    // the shared library, so the linker has to be told to keep them.
    static void initializeResources();
};
