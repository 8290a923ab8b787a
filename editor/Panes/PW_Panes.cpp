/*
 * Maps pane class names to functions that make the panes, and builds the one controller that uses
 * them. The first sharedController() call registers the resources, reads the declarations and
 * hands makePane() to the controller, which can then create panes by name. Each of these set-up
 * steps is held in a function-local static, so it happens once.
 */
#include "editor/Panes/PW_Panes.h"

#include "editor/Panes/PW_AlignmentPane.h"
#include "editor/Panes/PW_Alphabet_TextPane.h"
#include "editor/Panes/PW_BoundsPane.h"
#include "editor/Panes/PW_ColumnsPane.h"
#include "editor/Panes/PW_FieldPaneHost.h"
#include "editor/Panes/PW_FillPane.h"
#include "editor/Panes/PW_FontPane.h"
#include "editor/Panes/PW_FontNamePane.h"
#include "editor/Panes/PW_LayersPane.h"
#include "editor/Panes/PW_MarginsPane.h"
#include "editor/Panes/PW_StrokePane.h"
#include "platform/Interface/PanePanelController.h"

#include <QLoggingCategory>
#include <functional>
#include <utility>

// Kept outside any namespace because Q_INIT_RESOURCE does not work inside one.
static void initializeEditorResources()
{
    Q_INIT_RESOURCE(GNEditorResources);
}

namespace {

using Maker = std::function<std::unique_ptr<Pane>()>;

// The name is not derived from T: it is the key that lookups compare, so renaming a class means
// changing its string as well.
template<class T>
std::pair<QString, Maker> entry(const char *name)
{
    return {QString::fromLatin1(name), [] { return std::make_unique<T>(); }};
}

const QList<std::pair<QString, Maker>> &propertyPaneClasses()
{
    static const QList<std::pair<QString, Maker>> classes{
        entry<PW_BoundsPane>("PW_BoundsPane"),
        entry<PW_MarginsPane>("PW_MarginsPane"),
        entry<PW_ColumnsPane>("PW_ColumnsPane"),
        entry<PW_AlignmentPane>("PW_AlignmentPane"),
        entry<PW_Alphabet_TextPane>("PW_Alphabet_TextPane"),
        entry<PW_FontNamePane>("PW_FontNamePane"),
        entry<PW_FontPane>("PW_FontPane"),
        entry<PW_FillPane>("PW_FillPane"),
        entry<PW_StrokePane>("PW_StrokePane"),
        entry<PW_FieldPaneHost>("PW_FieldPaneHost"),
        entry<PW_LayersPane>("PW_LayersPane"),
    };
    return classes;
}

} // namespace

// Each match makes a new pane owned by the caller. The comparison is exact and case-sensitive, and
// an unknown name gives null.
std::unique_ptr<Pane> PW_Panes::makePane(const QString &className)
{
    for (const auto &[name, make] : propertyPaneClasses())
        if (name == className)
            return make();
    return nullptr;
}

// The names come in the order of the table above.
QStringList PW_Panes::propertyPaneClassNames()
{
    QStringList names;
    for (const auto &[name, make] : propertyPaneClasses())
        names.append(name);
    return names;
}

void PW_Panes::initializeResources()
{
    static const bool done = [] {
        initializeEditorResources();
        return true;
    }();
    Q_UNUSED(done);
}

PanePanelController &PW_Panes::sharedController()
{
    // Never deleted here, so the returned reference stays valid until the program ends.
    static PanePanelController *controller = [] {
        // Must come before the declarations are read, so that a path inside the resources can be
        // opened.
        initializeResources();
        QString error;
        auto declarations = PaneDeclaration::listFromFile(kDeclarationsPath, &error);
        // An empty list is only logged; the controller is still made, with no panes declared.
        if (declarations.isEmpty())
            qWarning().noquote() << "the pane declarations cannot be read:" << error;
        return new PanePanelController(declarations, &PW_Panes::makePane, kDefaultsKey);
    }();
    return *controller;
}
