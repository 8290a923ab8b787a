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
#include "platform/Interface/InspectorPanelController.h"

#include <QLoggingCategory>
#include <functional>
#include <utility>

static void initializeEditorResources()
{
    Q_INIT_RESOURCE(GNEditorResources);
}

namespace {

using Maker = std::function<std::unique_ptr<Inspector>()>;

template<class T>
std::pair<QString, Maker> entry(const char *name)
{
    return {QString::fromLatin1(name), [] { return std::make_unique<T>(); }};
}

const QList<std::pair<QString, Maker>> &inspectorClasses()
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

std::unique_ptr<Inspector> PW_Inspectors::makeInspector(const QString &className)
{
    for (const auto &[name, make] : inspectorClasses())
        if (name == className)
            return make();
    return nullptr;
}

QStringList PW_Inspectors::inspectorClassNames()
{
    QStringList names;
    for (const auto &[name, make] : inspectorClasses())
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

InspectorPanelController &PW_Inspectors::sharedController()
{
    static InspectorPanelController *controller = [] {
        initializeResources();
        QString error;
        auto declarations = InspectorDeclaration::listFromFile(kDeclarationsPath, &error);
        if (declarations.isEmpty())
            qWarning().noquote() << "the inspector declarations cannot be read:" << error;
        return new InspectorPanelController(declarations, &PW_Inspectors::makeInspector, kDefaultsKey);
    }();
    return *controller;
}
