/*
 * Makes panes from class names through a fixed table of factories, and builds the one panel
 * controller of the run. sharedController() first makes the resources available, because the
 * declarations are read from them, and then gives the controller makePane() as its means of
 * creating panes. A new pane class needs an entry in the table before a declaration can name it.
 */
#include "editor/Panes/PW_Inspectors.h"

#include "editor/Panes/PW_AlignmentInspector.h"
#include "editor/Panes/PW_Alphabet_TextInspector.h"
#include "editor/Panes/PW_BoundsInspector.h"
#include "editor/Panes/PW_ColumnsInspector.h"
#include "editor/Panes/PW_FieldPaneHost.h"
#include "editor/Panes/PW_FillInspector.h"
#include "editor/Panes/PW_FontInspector.h"
#include "editor/Panes/PW_FontNameInspector.h"
#include "editor/Panes/PW_LayersInspector.h"
#include "editor/Panes/PW_MarginsInspector.h"
#include "editor/Panes/PW_StrokeInspector.h"
#include "platform/Interface/PanePanelController.h"

#include <QLoggingCategory>
#include <functional>
#include <utility>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the unnamed
// one below.
static void initializeEditorResources()
{
    Q_INIT_RESOURCE(GNEditorResources);
}

namespace {

using Maker = std::function<std::unique_ptr<Pane>()>;

// Pairs a name with a factory and makes no pane yet. The name is separate text, not derived from
// T, so it must be kept equal to what the declarations use.
template<class T>
std::pair<QString, Maker> entry(const char *name)
{
    return {QString::fromLatin1(name), [] { return std::make_unique<T>(); }};
}

const QList<std::pair<QString, Maker>> &propertyPaneClasses()
{
    static const QList<std::pair<QString, Maker>> classes{
        entry<PW_BoundsInspector>("PW_BoundsInspector"),
        entry<PW_MarginsInspector>("PW_MarginsInspector"),
        entry<PW_ColumnsInspector>("PW_ColumnsInspector"),
        entry<PW_AlignmentInspector>("PW_AlignmentInspector"),
        entry<PW_Alphabet_TextInspector>("PW_Alphabet_TextInspector"),
        entry<PW_FontNameInspector>("PW_FontNameInspector"),
        entry<PW_FontInspector>("PW_FontInspector"),
        entry<PW_FillInspector>("PW_FillInspector"),
        entry<PW_StrokeInspector>("PW_StrokeInspector"),
        entry<PW_FieldPaneHost>("PW_FieldPaneHost"),
        entry<PW_LayersInspector>("PW_LayersInspector"),
    };
    return classes;
}

} // namespace

std::unique_ptr<Pane> PW_Inspectors::makePane(const QString &className)
{
    // The match is exact, including case. Each call makes a new pane, which the caller owns.
    for (const auto &[name, make] : propertyPaneClasses())
        if (name == className)
            return make();
    return nullptr;
}

QStringList PW_Inspectors::propertyPaneClassNames()
{
    QStringList names;
    for (const auto &[name, make] : propertyPaneClasses())
        names.append(name);
    return names;
}

void PW_Inspectors::initializeResources()
{
    static const bool done = [] {
        initializeEditorResources();
        return true;
    }();
    Q_UNUSED(done);
}

PanePanelController &PW_Inspectors::sharedController()
{
    // The controller is never deleted and so lasts until the process ends. When no declarations
    // can be read, the warning is logged and a controller is still made, from the empty list.
    static PanePanelController *controller = [] {
        initializeResources();
        QString error;
        auto declarations = PaneDeclaration::listFromFile(kDeclarationsPath, &error);
        if (declarations.isEmpty())
            qWarning().noquote() << "the pane declarations cannot be read:" << error;
        return new PanePanelController(declarations, &PW_Inspectors::makePane, kDefaultsKey);
    }();
    return *controller;
}
