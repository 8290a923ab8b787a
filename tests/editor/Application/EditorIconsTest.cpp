// The editor's icons as a user sees them: the tool palette's icons and
// names, the panes' headers and the preference panes.

#include "MenuAndIconSupport.h"

#include "editor/Application/GNPrintPagewrightToolPaletteController.h"
#include "editor/Panes/PW_Inspectors.h"
#include "editor/Preferences/GNPrintPagewrightPreferencesUIController.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Interface/Pane.h"
#include "platform/Interface/PaneDeclaration.h"
#include "platform/Interface/PanePanelController.h"
#include "platform/Coding/StringTable.h"

#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using MenuAndIconSupport::drawnPixels;

namespace {

// Turns an icon into bytes that can be compared, by drawing it at 32 by 32 with a device pixel
// ratio of 1, so the screen's scaling doesn't change the result.
QByteArray pixelsOf(const QIcon &icon)
{
    const QImage image = icon.pixmap(QSize(32, 32), 1.0).toImage();
    // The length is passed because pixel data may hold zero bytes. This constructor copies, so the
    // result outlives the local image.
    return QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
}

} // namespace

// Walks the whole palette grid and puts each icon's pixels in a set. Equal drawings collapse into
// one entry, so two tools sharing an icon would leave 27 drawings for 28 tools.
TEST(ToolPaletteIcons, EveryToolHasItsOwnIconAndItsKindsNameAsToolTip)
{
    auto *palette = GNPrintPagewrightToolPaletteController::sharedToolPaletteController();
    QSet<QByteArray> drawings;
    int tools = 0;
    for (int row = 0; row < GNPrintPagewrightToolPaletteController::kRows; ++row) {
        for (int column = 0; column < GNPrintPagewrightToolPaletteController::kColumns; ++column) {
            QToolButton *button = palette->buttonAtCell(row, column);
            ASSERT_TRUE(button);
            const QString className = GNPrintPagewrightToolPaletteController::classNameForCell(row, column);
            // A cell with an empty class name is the selection tool. For the others the class
            // prefix is cut off by length before the display name is looked up, so the class name
            // has to start with it.
            const QString name = className.isEmpty()
                                     ? QStringLiteral("Select")
                                     : StringTable::fieldClassName(className.mid(GNPrinterLayoutField::kClassPrefix.size()));
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(button->icon().isNull());
            // An icon can be non-null and still draw nothing, so the drawn pixels are counted too.
            EXPECT_GT(drawnPixels(button->icon(), 16), 16);
            EXPECT_EQ(button->toolTip(), name);
            // A display name, not the stored class key.
            EXPECT_FALSE(name.contains(QStringLiteral("GNPrintPagewright")));
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            drawings.insert(pixelsOf(button->icon()));
            ++tools;
        }
    }
    // Every cell counts, so a change to the grid's rows or columns must keep to this number or
    // change it here and below.
    EXPECT_EQ(tools, 28);
    // No two tools look alike.
    EXPECT_EQ(drawings.size(), 28);
}

TEST(PaneIcons, EveryPaneHeaderAndPreferencePaneCarriesAnIcon)
{
    PW_Inspectors::initializeResources();
    const auto declarations = PaneDeclaration::listFromFile(PW_Inspectors::kDeclarationsPath);
    // Stops here on a wrong count; with an empty list the loop below would pass without checking
    // anything.
    ASSERT_EQ(declarations.size(), 11);
    {
        PanePanelController panels(declarations, &PW_Inspectors::makePane, QStringLiteral("TestIconPanels"));
        for (const QString &group : panels.groups())
            ASSERT_TRUE(panels.panel(group));
        for (const auto &declaration : declarations) {
            QToolButton *header = panels.sectionHeader(declaration.className);
            ASSERT_TRUE(header) << declaration.className.toStdString();
            EXPECT_GT(drawnPixels(header->icon(), 16), 16) << declaration.className.toStdString();
            EXPECT_EQ(header->text(), declaration.displayName);
            // Folding from the arrow beside the header folds the section.
            auto *fold = header->parentWidget()->findChild<QToolButton *>(declaration.className + QStringLiteral("Fold"));
            // The arrow is found by object name, the class name followed by Fold, so renaming it
            // ends the test here.
            ASSERT_TRUE(fold);
            // A click toggles at once, without the event loop. The header must start checked,
            // meaning unfolded, and the second click brings that state back.
            fold->click();
            EXPECT_FALSE(header->isChecked());
            EXPECT_EQ(fold->arrowType(), Qt::RightArrow);
            fold->click();
            EXPECT_TRUE(header->isChecked());
        }
    }

    GNPrintPagewrightPreferencesUIController preferences;
    preferences.window();
    ASSERT_EQ(preferences.toolbar()->actions().size(), 3);
    for (QAction *pane : preferences.toolbar()->actions())
        EXPECT_GT(drawnPixels(pane->icon(), 32), 32) << pane->text().toStdString();
    GNPrintPagewrightPreferences::resetSharedInstance();
}
