/*
 * Checks that the alignment buttons move the selected fields of the document a page view shows,
 * with one undo step for each click that moves something. The pane is never handed the document:
 * the test links them only through the view and the shared selection manager, which outlives a
 * test and is therefore reset first.
 */
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/Panes/PW_AlignmentInspector.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(AlignmentPaneTest, ButtonsAlignTheSelectionThroughThePageView)
{
    GNSelectedLayoutFieldManager::defaultManager().reset();
    auto document = GNPrintPagewrightDocument::make();
    GNPrinterLayoutFieldView view;
    view.setDocument(document);
    const auto layer = document->currentLayoutLayer();
    auto first = GNPrinterLayoutField::make<GNPrinterLayoutField>();
    first->setBounds(QRectF(10, 10, 50, 20));
    auto second = GNPrinterLayoutField::make<GNPrinterLayoutField>();
    second->setBounds(QRectF(80, 40, 30, 30));
    layer->insertLayoutField(first, 0);
    layer->clearSelection();
    layer->insertLayoutField(second, 1);
    layer->clearSelection();
    // Drops whatever the set-up registered, so the undo counts below start from 0.
    document->undoManager()->removeAllActions();

    PW_AlignmentInspector propertyPane;
    QWidget *panel = propertyPane.propertyPaneView();
    auto *left = panel->findChild<QPushButton *>("mHorizontalLeftAlignButton");
    ASSERT_NE(left, nullptr);

    // One field selected: nothing to line up.
    layer->selectLayoutField(first);
    left->click();
    EXPECT_EQ(second->bounds().x(), 80);
    EXPECT_EQ(document->undoManager()->undoCount(), 0);

    layer->selectLayoutField(second);
    left->click();
    EXPECT_EQ(second->bounds().x(), 10);
    panel->findChild<QPushButton *>("mVerticalBottomAlignButton")->click();
    // The first field is the reference: its lower edge is at 10 + 20 = 30, so the second, 30 high,
    // moves to 30 - 30 = 0. Lining up with the lowest edge, 70, would have left it at 40.
    EXPECT_EQ(second->bounds().y(), 0);
    EXPECT_EQ(document->undoManager()->undoCount(), 2);
    EXPECT_EQ(document->undoManager()->undoActionName(), "Align Bottom Edges");

    // No document: the buttons do nothing.
    GNSelectedLayoutFieldManager::defaultManager().reset();
    panel->findChild<QPushButton *>("mHorizontalRightAlignButton")->click();
    EXPECT_EQ(second->bounds().x(), 10);
}

} // namespace
