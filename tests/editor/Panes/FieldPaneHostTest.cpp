/*
 * Checks that the pane host shows the settings pane belonging to the selected field's kind, and
 * that such panes edit their field with undo and let go of it once it is freed. The kind panes are
 * shared instances that outlive a host and a test, so they can still hold a field while another
 * pane is shown. Control lookups search the widget in view, which therefore has to be set again
 * whenever a test turns to another pane.
 */
#include "PaneTestSupport.h"

#include "editor/Panes/PW_BorderedFontNameInspector.h"
#include "editor/Panes/PW_BoundsInspector.h"
#include "editor/Panes/PW_DecorativeFontNameInspector.h"
#include "editor/Panes/PW_FieldPaneHost.h"
#include "editor/Panes/PW_FieldInspectorNAView.h"
#include "editor/Panes/PW_FillInspector.h"
#include "editor/Panes/PW_FolderInspector.h"
#include "editor/Panes/PW_FontNameInspector.h"
#include "editor/Panes/PW_SingleLineInspector.h"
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
    // With nothing selected the host falls back to the pane without settings, which also serves
    // the kinds that have none.
    EXPECT_EQ(host.embeddedPaneView(), PW_FieldInspectorNAView::sharedInstance().baseView());
    const auto na = PW_FieldInspectorNAView::sharedInstance().baseView();
    ASSERT_NE(na->findChild<QLabel *>("noteLabel"), nullptr);
    QLabel *note = na->findChild<QLabel *>("noteLabel");
    EXPECT_EQ(note->text(), "No field is selected.");

    // All the fields are added while this list is built, so the loop below changes nothing but the
    // selection. Two bordered kinds share one pane, and the plain font list and the circle, having
    // none of their own, expect the fallback.
    const std::pair<std::shared_ptr<GNPrinterLayoutField>, QWidget *> cases[] = {
        {addField<GNPrintPagewrightFontListWithAlphabetBordered>(), PW_BorderedFontNameInspector::sharedInstance().baseView()},
        {addField<GNPrintPagewrightFontListWithTextBlockBordered>(), PW_BorderedFontNameInspector::sharedInstance().baseView()},
        {addField<GNPrintPagewrightFontListWithTextSingleLine>(), PW_SingleLineInspector::sharedInstance().baseView()},
        {addField<GNPrintPagewrightFontListWithAlphabetDecorative>(), PW_DecorativeFontNameInspector::sharedInstance().baseView()},
        {addField<GNPrintPagewrightFolder>(), PW_FolderInspector::sharedInstance().baseView()},
        {addField<GNPrintPagewrightFontList>(), na},
        {addField<GNPrintPagewrightCircle>(), na},
    };
    for (const auto &[field, pane] : cases) {
        select(field);
        EXPECT_EQ(host.embeddedPaneView(), pane) << field->layoutFieldType().toStdString();
        // The right pointer alone would not show that the shared view was moved into this host;
        // its parent does.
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
    view = PW_BorderedFontNameInspector::sharedInstance().baseView();
    enter(edit("mStrokeLineWeightEditField"), "3");
    EXPECT_EQ(bordered->borderStrokeWidth(), 3);
    EXPECT_EQ(undo().undoActionName(), "Set Border Stroke Width");
    outlet<QRadioButton>(view, "mHasDividingLinesRadioButton")->click();
    // The dividing lines and the frame are two choices of one setting, so picking the lines turns
    // frameBorder off.
    EXPECT_FALSE(bordered->frameBorder());
    EXPECT_TRUE(outlet<QRadioButton>(view, "mHasDividingLinesRadioButton")->isChecked());
    chooseColor(well("mStrokeColorwell"), Qt::red);
    EXPECT_EQ(bordered->borderStrokeColor(), QColor(Qt::red));
    undo().undo();
    // The undo changes the field and not the control, so the well loses its red only if the pane
    // refreshes from the field.
    EXPECT_NE(well("mStrokeColorwell")->color(), QColor(Qt::red));

    auto singleLine = addField<GNPrintPagewrightFontListWithTextSingleLine>();
    select(singleLine);
    view = PW_SingleLineInspector::sharedInstance().baseView();
    spin("mNameColumnWidthStepper")->stepUp();
    // Compared with the field's own value, so the test does not depend on the width a new field
    // starts with.
    EXPECT_EQ(edit("mNameColumnWidthTextField")->text(), QString::number(singleLine->fontNameColumnWidth()));
    EXPECT_EQ(undo().undoActionName(), "Set Name Column Width");
    // The popup's index is itself the stored value, here 2, so reordering its items would change
    // what is stored in a field.
    choose(popup("mVerticalAlignmentPopup"), 2);
    EXPECT_EQ(singleLine->verticalJustification(), 2);

    auto decorative = addField<GNPrintPagewrightFontListWithAlphabetDecorative>();
    select(decorative);
    view = PW_DecorativeFontNameInspector::sharedInstance().baseView();
    EXPECT_EQ(popup("mLineHorizontalAlignmentPopup")->itemText(2), "Right");
    EXPECT_EQ(popup("mLineHorizontalAlignmentPopup")->currentIndex(), decorative->horizontalLineAlignment());
    choose(popup("mLineHorizontalAlignmentPopup"), 0);
    EXPECT_EQ(decorative->horizontalLineAlignment(), 0);
    EXPECT_EQ(undo().undoActionName(), "Set Horizontal Line Alignment");

    // The bordered pane still holds its field while hidden, and refreshes
    // from it; a change of another field leaves its controls alone.
    view = PW_BorderedFontNameInspector::sharedInstance().baseView();
    EXPECT_EQ(PW_BorderedFontNameInspector::sharedInstance().fieldBeingInspected(), bordered);
    bordered->setBorderStrokeWidth(5);
    EXPECT_EQ(edit("mStrokeLineWeightEditField")->text(), "5");
    decorative->setVerticalLineAlignment(0);
    EXPECT_EQ(edit("mStrokeLineWeightEditField")->text(), "5");
}

// The panes must not keep a deleted field alive, nor reach for it afterwards. The field is shown
// first, so that they have something to hold, then every owner is dropped and each pane is made to
// refresh.
TEST_F(FieldPaneHostTest, AFieldFreedWhileShownIsNeverTouched)
{
    PW_FieldPaneHost host;
    host.propertyPaneView();
    PW_BoundsInspector bounds;
    bounds.propertyPaneView();
    PW_FillInspector fill;
    fill.propertyPaneView();
    PW_FontNameInspector fontName;
    fontName.propertyPaneView();
    auto weak = std::weak_ptr<GNPrinterLayoutField>();
    {
        auto bordered = addField<GNPrintPagewrightFontListWithAlphabetBordered>();
        // Only this weak pointer leaves the block. The local shared pointer ends with it, so the
        // expiry checked below proves that no pane owns the field.
        weak = bordered;
        select(bordered);
        ASSERT_EQ(PW_BorderedFontNameInspector::sharedInstance().fieldBeingInspected(), bordered);
        // Deleted, and the undo step that kept it dropped (its document closed).
        layer->removeLayoutField(bordered);
        undo().removeAllActions();
    }
    ASSERT_TRUE(weak.expired());
    // Every pane and the hidden pane refresh from what they hold.
    auto other = addField<GNPrintPagewrightCircle>();
    // A change of another field sends the panes a notification while the one they showed is gone.
    other->setTopMargin(4, true);
    PW_BorderedFontNameInspector::sharedInstance().updateInspectorUI();
    bounds.inspectObjects();
    fill.updateInspectorUI();
    fontName.updateInspectorUI();
    EXPECT_EQ(PW_BorderedFontNameInspector::sharedInstance().fieldBeingInspected(), nullptr);
    view = PW_BorderedFontNameInspector::sharedInstance().baseView();
    enter(edit("mStrokeLineWeightEditField"), "7"); // an action with the field gone does nothing
    // The one step is the circle's top margin, set after the undo stack was emptied; typing 7
    // added none.
    EXPECT_EQ(undo().undoCount(), 1);
}

} // namespace
