#include "PaneTestSupport.h"

#include "editor/Panes/PW_BorderedFontNamePane.h"
#include "editor/Panes/PW_BoundsPane.h"
#include "editor/Panes/PW_DecorativeFontNamePane.h"
#include "editor/Panes/PW_FieldPaneHost.h"
#include "editor/Panes/PW_FieldPaneNAView.h"
#include "editor/Panes/PW_FillPane.h"
#include "editor/Panes/PW_FolderPane.h"
#include "editor/Panes/PW_FontNamePane.h"
#include "editor/Panes/PW_SingleLinePane.h"
#include "layout/Fields/GNPrintPagewrightCircle.h"
#include "layout/Fields/GNPrintPagewrightFolder.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetBordered.h"
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetDecorative.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextBlockBordered.h"
#include "layout/Fields/GNPrintPagewrightFontListWithTextSingleLine.h"

#include <QLabel>
#include <QRadioButton>

namespace {

using FieldPaneHostTest = PaneTest;

TEST_F(FieldPaneHostTest, EmbedsThePaneOfTheSelectedKind)
{
    PW_FieldPaneHost host;
    host.propertyPaneView();
    EXPECT_EQ(host.embeddedPaneView(), PW_FieldPaneNAView::sharedInstance().baseView());
    const auto na = PW_FieldPaneNAView::sharedInstance().baseView();
    ASSERT_NE(na->findChild<QLabel *>("noteLabel"), nullptr);
    QLabel *note = na->findChild<QLabel *>("noteLabel");
    EXPECT_EQ(note->text(), "No field is selected.");

    const std::pair<std::shared_ptr<GNPrinterLayoutField>, QWidget *> cases[] = {
        {addField<GNPrintPagewrightFontListWithAlphabetBordered>(), PW_BorderedFontNamePane::sharedInstance().baseView()},
        {addField<GNPrintPagewrightFontListWithTextBlockBordered>(), PW_BorderedFontNamePane::sharedInstance().baseView()},
        {addField<GNPrintPagewrightFontListWithTextSingleLine>(), PW_SingleLinePane::sharedInstance().baseView()},
        {addField<GNPrintPagewrightFontListWithAlphabetDecorative>(), PW_DecorativeFontNamePane::sharedInstance().baseView()},
        {addField<GNPrintPagewrightFolder>(), PW_FolderPane::sharedInstance().baseView()},
        {addField<GNPrintPagewrightFontList>(), na},
        {addField<GNPrintPagewrightCircle>(), na},
    };
    for (const auto &[field, pane] : cases) {
        select(field);
        EXPECT_EQ(host.embeddedPaneView(), pane) << field->layoutFieldType().toStdString();
        EXPECT_EQ(pane->parentWidget(), host.contentView());
    }
    // The note names the kind as the tool palette does.
    EXPECT_EQ(note->text(), "Circle fields have no settings of their own.");
    deselectAll();
    EXPECT_EQ(host.embeddedPaneView(), na);
    EXPECT_EQ(note->text(), "No field is selected.");
}

TEST_F(FieldPaneHostTest, PanesEditTheirKindWithUndoAndIgnoreOtherKinds)
{
    PW_FieldPaneHost host;
    host.propertyPaneView();
    auto bordered = addField<GNPrintPagewrightFontListWithAlphabetBordered>();
    select(bordered);
    view = PW_BorderedFontNamePane::sharedInstance().baseView();
    enter(edit("mStrokeLineWeightEditField"), "3");
    EXPECT_EQ(bordered->borderStrokeWidth(), 3);
    EXPECT_EQ(undo().undoActionName(), "Set Border Stroke Width");
    outlet<QRadioButton>(view, "mHasDividingLinesRadioButton")->click();
    EXPECT_FALSE(bordered->frameBorder());
    EXPECT_TRUE(outlet<QRadioButton>(view, "mHasDividingLinesRadioButton")->isChecked());
    chooseColor(well("mStrokeColorwell"), Qt::red);
    EXPECT_EQ(bordered->borderStrokeColor(), QColor(Qt::red));
    undo().undo();
    EXPECT_NE(well("mStrokeColorwell")->color(), QColor(Qt::red));

    auto singleLine = addField<GNPrintPagewrightFontListWithTextSingleLine>();
    select(singleLine);
    view = PW_SingleLinePane::sharedInstance().baseView();
    spin("mNameColumnWidthStepper")->stepUp();
    EXPECT_EQ(edit("mNameColumnWidthTextField")->text(), QString::number(singleLine->fontNameColumnWidth()));
    EXPECT_EQ(undo().undoActionName(), "Set Name Column Width");
    choose(popup("mVerticalAlignmentPopup"), 2);
    EXPECT_EQ(singleLine->verticalJustification(), 2);

    auto decorative = addField<GNPrintPagewrightFontListWithAlphabetDecorative>();
    select(decorative);
    view = PW_DecorativeFontNamePane::sharedInstance().baseView();
    EXPECT_EQ(popup("mLineHorizontalAlignmentPopup")->itemText(2), "Right");
    EXPECT_EQ(popup("mLineHorizontalAlignmentPopup")->currentIndex(), decorative->horizontalLineAlignment());
    choose(popup("mLineHorizontalAlignmentPopup"), 0);
    EXPECT_EQ(decorative->horizontalLineAlignment(), 0);
    EXPECT_EQ(undo().undoActionName(), "Set Horizontal Line Alignment");

    // The bordered pane still holds its field while hidden, and refreshes
    // from it; a change of another field leaves its controls alone.
    view = PW_BorderedFontNamePane::sharedInstance().baseView();
    EXPECT_EQ(PW_BorderedFontNamePane::sharedInstance().fieldBeingInspected(), bordered);
    bordered->setBorderStrokeWidth(5);
    EXPECT_EQ(edit("mStrokeLineWeightEditField")->text(), "5");
    decorative->setVerticalLineAlignment(0);
    EXPECT_EQ(edit("mStrokeLineWeightEditField")->text(), "5");
}

TEST_F(FieldPaneHostTest, AFieldFreedWhileShownIsNeverTouched)
{
    PW_FieldPaneHost host;
    host.propertyPaneView();
    PW_BoundsPane bounds;
    bounds.propertyPaneView();
    PW_FillPane fill;
    fill.propertyPaneView();
    PW_FontNamePane fontName;
    fontName.propertyPaneView();
    auto weak = std::weak_ptr<GNPrinterLayoutField>();
    {
        auto bordered = addField<GNPrintPagewrightFontListWithAlphabetBordered>();
        weak = bordered;
        select(bordered);
        ASSERT_EQ(PW_BorderedFontNamePane::sharedInstance().fieldBeingInspected(), bordered);
        // Deleted, and the undo step that kept it dropped (its document closed).
        layer->removeLayoutField(bordered);
        undo().removeAllActions();
    }
    ASSERT_TRUE(weak.expired());
    // Every pane and the hidden pane refresh from what they hold.
    auto other = addField<GNPrintPagewrightCircle>();
    other->setTopMargin(4, true);
    PW_BorderedFontNamePane::sharedInstance().updatePaneUI();
    bounds.inspectObjects();
    fill.updatePaneUI();
    fontName.updatePaneUI();
    EXPECT_EQ(PW_BorderedFontNamePane::sharedInstance().fieldBeingInspected(), nullptr);
    view = PW_BorderedFontNamePane::sharedInstance().baseView();
    enter(edit("mStrokeLineWeightEditField"), "7"); // an action with the field gone does nothing
    EXPECT_EQ(undo().undoCount(), 1);
}

} // namespace
