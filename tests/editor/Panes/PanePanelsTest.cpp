/*
 * Takes pane declarations from property lists to panels on screen: PaneDeclaration parses the
 * entries, PanePanelController gathers them into one panel per group, and PW_Inspectors::makePane
 * supplies the pane behind each class name. The first test reads the editor's own declarations,
 * while the others build small lists in memory. Controllers share nothing but the defaults stored
 * under their key and the panes that exist once per process, so the tests end one controller
 * before they look at what it left behind.
 */
#include "editor/Panes/PW_BoundsInspector.h"
#include "editor/Panes/PW_FieldInspectorNAView.h"
#include "editor/Panes/PW_Inspectors.h"
#include "platform/Interface/PaneDeclaration.h"
#include "platform/Interface/PanePanelController.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Foundation/UserDefaults.h"

#include <QLayout>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The class name doubles as the identifier, so a test can look a pane up by the one name. An empty
// visibility leaves the key out altogether, which is how an entry without that setting reads.
QVariantMap declaration(const QString &className, const QString &group, int order, const QString &visibility = {})
{
    QVariantMap entry{{"ClassName", className}, {"Identifier", className}, {"Group", group}, {"Order", order}};
    if (!visibility.isEmpty())
        entry.insert("Visibility", visibility);
    return entry;
}

TEST(PanePanelsTest, TheEditorDeclaresEveryPaneOnceInItsPanels)
{
    PW_Inspectors::initializeResources();
    QString error;
    const auto declarations = PaneDeclaration::listFromFile(PW_Inspectors::kDeclarationsPath, &error);
    ASSERT_EQ(declarations.size(), 11) << error.toStdString();
    QStringList classes;
    for (const auto &entry : declarations) {
        classes.append(entry.className);
        EXPECT_NE(PW_Inspectors::makePane(entry.className), nullptr) << entry.className.toStdString();
        EXPECT_FALSE(entry.displayName.isEmpty());
    }
    // Sorting both lists makes the comparison blind to order but not to repeats: a class declared
    // twice would still make them differ.
    classes.sort();
    QStringList known = PW_Inspectors::propertyPaneClassNames();
    known.sort();
    EXPECT_EQ(classes, known);
    EXPECT_EQ(declarations.first().displayName, "Bounds");
    EXPECT_EQ(declarations.first().shortcut, QKeySequence("Ctrl+Alt+1"));
    EXPECT_EQ(PW_Inspectors::makePane("QWidget"), nullptr);
}

TEST(PanePanelsTest, PanelsGroupInOrderSkipUnknownClassesAndRememberTheirState)
{
    // Margins come first in the list but second by Order, so only sorting can put bounds on top.
    // Of the five entries the bare string is dropped in parsing, which leaves four; NoSuchPane is
    // still among them and drops out only when the controller finds no pane for it.
    const QVariantList plist{declaration("PW_MarginsInspector", "Geometry", 1),
                             declaration("PW_BoundsInspector", "Geometry", 0),
                             declaration("NoSuchPane", "Geometry", 2),
                             declaration("PW_FillInspector", "Paint", 0, "Hidden"),
                             QVariant(QStringLiteral("not a dictionary"))};
    const auto declarations = PaneDeclaration::listFromPropertyList(plist);
    ASSERT_EQ(declarations.size(), 4);
    const QString key = QStringLiteral("TestPanePanels");
    QRect savedFrame;
    {
        PanePanelController panels(declarations, &PW_Inspectors::makePane, key);
        EXPECT_EQ(panels.groups(), QStringList({"Geometry", "Paint"}));
        EXPECT_EQ(panels.propertyPane("NoSuchPane"), nullptr);
        panels.showPanels();
        QWidget *geometry = panels.panel("Geometry");
        ASSERT_NE(geometry, nullptr);
        EXPECT_TRUE(geometry->isVisible());
        EXPECT_FALSE(panels.panel("Paint")->isVisible());
        // Sections in their order: bounds above margins.
        QWidget *bounds = panels.propertyPane("PW_BoundsInspector")->propertyPaneView();
        QWidget *margins = panels.propertyPane("PW_MarginsInspector")->propertyPaneView();
        EXPECT_EQ(bounds->parentWidget(), geometry);
        EXPECT_LT(geometry->layout()->indexOf(bounds), geometry->layout()->indexOf(margins));

        panels.sectionHeader("PW_MarginsInspector")->setChecked(false);
        EXPECT_FALSE(margins->isVisible());
        panels.togglePanel("Paint");
        EXPECT_TRUE(panels.panel("Paint")->isVisible());
        geometry->move(40, 50);
        // Read back instead of taken as (40, 50), because move() places a window's frame while
        // geometry() leaves the frame out.
        savedFrame = geometry->geometry();
        panels.savePanelGroups();
    }
    // The saved state has to outlast both the first controller and this reset. Paint shown and
    // margins folded are each the opposite of how the panels first opened, so neither can pass by
    // default.
    UserDefaults::resetStandardUserDefaults();
    PanePanelController again(declarations, &PW_Inspectors::makePane, key);
    again.showPanels();
    EXPECT_TRUE(again.panel("Paint")->isVisible());
    EXPECT_FALSE(again.sectionHeader("PW_MarginsInspector")->isChecked());
    EXPECT_TRUE(again.sectionHeader("PW_BoundsInspector")->isChecked());
    EXPECT_EQ(again.panel("Geometry")->geometry().topLeft(), savedFrame.topLeft());
}

TEST(PanePanelsTest, ClosingThePanelsLeavesTheSharedPanesWhole)
{
    {
        PanePanelController panels(
            PaneDeclaration::listFromPropertyList(QVariantList{declaration("PW_FieldPaneHost", "Field", 0)}),
            &PW_Inspectors::makePane, QStringLiteral("TestFieldPanel"));
        panels.showPanels();
        ASSERT_EQ(PW_FieldInspectorNAView::sharedInstance().baseView()->window(), panels.panel("Field"));
    }
    // The view belongs to the shared instance but sat inside the panel, and Qt deletes child
    // widgets with their parent. It must therefore be taken out before the panel goes, which the
    // null parent shows.
    QWidget *pane = PW_FieldInspectorNAView::sharedInstance().baseView();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->parentWidget(), nullptr);
}

} // namespace
