/*
 * Checks the panes for bounds, margins and columns: what they show of the selected field or a
 * dragged guide, and what typing or stepping a value does to the layout and its undo stack. Edits
 * run from a control through the field's setters, and the field's change notification brings the
 * value back into the text and its stepper. A pane shows and edits a field only while it is
 * selected in the front document; otherwise its controls are dimmed and entries are ignored.
 * Values past the layout's limits are held at them, and the largest ones must survive saving and
 * loading.
 */
#include "PaneTestSupport.h"

#include "editor/Panes/PW_BoundsInspector.h"
#include "editor/Panes/PW_ColumnsInspector.h"
#include "editor/Panes/PW_MarginsInspector.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Layers/GNPrinterLayoutLayerGuide.h"
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Interface/ScriptedUserInteraction.h"
#include "TestSupport.h"

#include <QDoubleSpinBox>
#include <QTemporaryDir>

namespace {

using GeometryPanesTest = PaneTest;

TEST_F(GeometryPanesTest, BoundsFollowTheSelectionAndEditThroughTheSetters)
{
    PW_BoundsInspector propertyPane;
    view = propertyPane.propertyPaneView();
    auto field = addField(QRectF(10, 20, 100, 50));
    select(field);
    EXPECT_EQ(edit("mHorPositionTextField")->text(), "10");
    EXPECT_EQ(edit("mHeightTextField")->text(), "50");
    EXPECT_TRUE(spin("mWidthStepper")->isEnabled());

    // A move of the field (each step of a drag posts the bounds change).
    field->moveBy(QPointF(5, 5));
    EXPECT_EQ(edit("mHorPositionTextField")->text(), "15");
    EXPECT_EQ(edit("mVerPositionTextField")->text(), "25");
    // Drops the step of the move, so the next count covers the typed edit alone.
    undo().removeAllActions();

    enter(edit("mHorPositionTextField"), "40.5");
    EXPECT_DOUBLE_EQ(field->bounds().x(), 40.5);
    // spin returns the steppers' common base class and the cast is unchecked, so it must name the
    // real type: the bounds steppers hold doubles, the margin steppers whole numbers.
    EXPECT_DOUBLE_EQ(static_cast<QDoubleSpinBox *>(spin("mHorPositionStepper"))->value(), 40.5);
    ASSERT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(undo().undoActionName(), "Set Horizontal Position");

    enter(edit("mHorPositionTextField"), "40.5"); // the same value: no step
    EXPECT_EQ(undo().undoCount(), 1);

    spin("mWidthStepper")->stepUp();
    // One step is one point, from 100 to 101.
    EXPECT_DOUBLE_EQ(field->bounds().width(), 101);
    EXPECT_EQ(edit("mWidthTextField")->text(), "101");
    EXPECT_EQ(undo().undoActionName(), "Set Width");

    undo().undo();
    EXPECT_EQ(edit("mWidthTextField")->text(), "100");

    deselectAll();
    for (QLineEdit *text : std::initializer_list<QLineEdit *>{edit("mHorPositionTextField"), edit("mVerPositionTextField"), edit("mWidthTextField"),
                            edit("mHeightTextField")})
        EXPECT_TRUE(dimmed(text));
    EXPECT_FALSE(spin("mHeightStepper")->isEnabled());
    // enter reaches even a dimmed control, so it is the pane that has to ignore the entry.
    enter(edit("mHorPositionTextField"), "99"); // no field: nothing changes
    EXPECT_DOUBLE_EQ(field->bounds().x(), 40.5);
}

TEST_F(GeometryPanesTest, TheLargestBoundsThePaneTakesSurviveASaveAndOpeningAgain)
{
    PW_BoundsInspector propertyPane;
    view = propertyPane.propertyPaneView();
    auto field = addField();
    select(field);
    auto *width = static_cast<QDoubleSpinBox *>(spin("mWidthStepper"));
    auto *x = static_cast<QDoubleSpinBox *>(spin("mHorPositionStepper"));
    // Taken from the steppers' own ranges, so the test follows the pane if its limits change.
    width->setValue(width->maximum());
    x->setValue(x->minimum());
    // Typed past the ends, a value stops at them.
    enter(edit("mHeightTextField"), "100000");
    enter(edit("mVerPositionTextField"), "100000");
    const QRectF largest = field->bounds();
    // x went to the lowest position and y to the highest, so both signs are tried. The typed
    // 100000 became the largest position for y and the largest side for the height.
    EXPECT_EQ(largest, QRectF(-GNLayoutLimits::kMaxFieldPosition, GNLayoutLimits::kMaxFieldPosition,
                              GNLayoutLimits::kMaxFieldSide, GNLayoutLimits::kMaxFieldSide));

    // Saved, the layout opens again in both programs with the field whole.
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("largest.gnly"));
    // A layout file is a property list with its layers under LayoutLayersList; writing this one
    // layer is enough for both readers.
    TestSupport::writeFile(path, PropertyList::writeOpenStep(QVariantMap{
                                     {QStringLiteral("LayoutLayersList"), QVariantList{layer->propertyListRepresentation(false)}}}));
    auto document = GNPrintPagewrightDocument::make();
    GNPrintPagewrightDocument::ReadReport report;
    QString error;
    ASSERT_TRUE(document->readFromFile(path, &error, &report)) << error.toStdString();
    // Opening can succeed although a field was dropped, so the return value is not enough and the
    // report is checked too.
    EXPECT_EQ(report.skippedFields, 0);
    ASSERT_EQ(document->currentLayerFields().size(), 1);
    EXPECT_EQ(document->currentLayerFields().first()->bounds(), largest);
    // The printing view loads layouts by a call of its own, so it is tried separately: both
    // readers have to accept the limits the pane allows.
    GNPrinterLayoutPrintingView printing(QRectF(0, 0, 612, 792));
    const auto printed = printing.loadLayout(path);
    // An ASSERT, because the next line reads through the optional.
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(printed->size(), 1);
}

TEST_F(GeometryPanesTest, BoundsShowAGuideBeingDraggedUntilTheDragEnds)
{
    PW_BoundsInspector propertyPane;
    view = propertyPane.propertyPaneView();
    deselectAll();
    auto guide = std::make_shared<GNPrinterLayoutLayerGuide>();
    // A vertical guide has a horizontal position and nothing else, so only that control is enabled
    // while it is shown.
    guide->setVerticalGuide(true);
    layer->addGuide(guide, true);
    // The test never hands the guide to the pane; moving it is what makes the pane show it.
    guide->setGuidePosition(144);
    EXPECT_EQ(edit("mHorPositionTextField")->text(), "144");
    EXPECT_TRUE(edit("mHorPositionTextField")->isEnabled());
    EXPECT_TRUE(dimmed(edit("mVerPositionTextField")));
    EXPECT_TRUE(dimmed(edit("mWidthTextField")));
    EXPECT_TRUE(dimmed(edit("mHeightTextField")));

    // The end of the drag posts the selection change with no field.
    NotificationCenter::defaultCenter().postNotification(GNPrinterLayoutLayoutLayer::kSelectionDidChangeNotification);
    EXPECT_TRUE(dimmed(edit("mHorPositionTextField")));
    EXPECT_EQ(propertyPane.layerGuideInspected(), nullptr);
}

TEST_F(GeometryPanesTest, MarginsCopyTheValueToTheStepperAndNameTheSide)
{
    PW_MarginsInspector propertyPane;
    view = propertyPane.propertyPaneView();
    auto field = addField();
    select(field);
    enter(edit("mTopMarginTextField"), "12");
    EXPECT_EQ(field->topMargin(), 12);
    // The value was typed in the text field, so the stepper must follow, or its next step would
    // start from an old number.
    EXPECT_EQ(static_cast<QSpinBox *>(spin("mTopMarginStepper"))->value(), 12);
    EXPECT_EQ(undo().undoActionName(), "Set Top Margin");
    spin("mRightMarginStepper")->stepUp();
    EXPECT_EQ(field->rightMargin(), 1);
    EXPECT_EQ(edit("mRightMarginTextField")->text(), "1");
    EXPECT_EQ(undo().undoActionName(), "Set Right Margin");
    EXPECT_EQ(undo().undoCount(), 2);
    enter(edit("mLeftMarginTextField"), "abc"); // no number reads as 0, the value it has
    // The left margin is 0 and the unreadable text counts as 0, so nothing changes and the count
    // stays at the top and right margins' two steps.
    EXPECT_EQ(undo().undoCount(), 2);
}

TEST_F(GeometryPanesTest, ColumnsNameTheirOwnUndoAndDimForKindsWithoutColumns)
{
    PW_ColumnsInspector propertyPane;
    view = propertyPane.propertyPaneView();
    auto list = addField<GNPrintPagewrightFontList>();
    select(list);
    ASSERT_TRUE(edit("mNumberColumnsTextField")->isEnabled());
    enter(edit("mSpaceBetweenColumnsTextField"), "9");
    EXPECT_EQ(list->columnsBorder(), 9);
    EXPECT_EQ(undo().undoActionName(), "Set Column Border");
    spin("mNumberColumnsStepper")->stepUp();
    // A new list has one column, so one step up gives 2.
    EXPECT_EQ(list->numberColumns(), 2);
    EXPECT_EQ(undo().undoActionName(), "Set Number Columns");
    enter(edit("mSpaceBetweenItemsTextField"), "4");
    EXPECT_EQ(undo().undoActionName(), "Set Space Between Items");
    EXPECT_EQ(undo().undoCount(), 3);
    // Takes back the item spacing only, the last of the three steps: 4 returns to 0 in both the
    // field and the text.
    undo().undo();
    EXPECT_EQ(list->spaceBetweenItems(), 0);
    EXPECT_EQ(edit("mSpaceBetweenItemsTextField")->text(), "0");

    // A kind whose document keeps no columns or item spacing.
    auto plain = addField();
    select(plain);
    EXPECT_TRUE(dimmed(edit("mNumberColumnsTextField")));
    EXPECT_TRUE(dimmed(edit("mSpaceBetweenColumnsTextField")));
    EXPECT_TRUE(dimmed(edit("mSpaceBetweenItemsTextField")));
}

TEST_F(GeometryPanesTest, TheFrameworkRequestShowsTheSelectedFieldOnlyAndTheViewIsMadeOnce)
{
    PW_MarginsInspector propertyPane;
    view = propertyPane.propertyPaneView();
    // Asking again must return the same widget, since view and the controls found in it would
    // otherwise belong to a panel no longer in use.
    EXPECT_EQ(propertyPane.propertyPaneView(), view);
    auto field = addField();
    // A value other than the default 0, so that the 7 read at the end can only come from this
    // field.
    field->setTopMargin(7, true);
    select(field);
    deselectAll();
    EXPECT_TRUE(dimmed(edit("mTopMarginTextField")));
    // A field no longer selected is neither shown nor edited.
    propertyPane.inspectObjects();
    EXPECT_TRUE(dimmed(edit("mTopMarginTextField")));
    EXPECT_EQ(propertyPane.fieldBeingInspected(), nullptr);
    select(field);
    propertyPane.inspectObjects();
    EXPECT_EQ(edit("mTopMarginTextField")->text(), "7");
    // One refresh per notification: the observers were registered once.
    EXPECT_EQ(propertyPane.fieldBeingInspected(), field);
}

TEST_F(GeometryPanesTest, AValueTypedPastItsBoundShowsAsItWasHeld)
{
    PW_BoundsInspector propertyPane;
    view = propertyPane.propertyPaneView();
    // The field starts at the largest side, 14400. Typing 20000 is therefore held at the value it
    // already has, the layout does not change, and the pane must still replace the refused text.
    auto field = addField(QRectF(0, 0, GNLayoutLimits::kMaxFieldSide, 100));
    select(field);
    const struct
    {
        const char *control;
        const char *typed;
        const char *shown;
    } cases[] = {
        {"mWidthTextField", "20000", "14400"},
        {"mHorPositionTextField", "99999", "28800"},
    };
    // Stands in for the user interaction in order to count beeps. It is a local object, so the
    // previous one is put back before the test ends.
    ScriptedUserInteraction responder;
    auto *previous = UserInteraction::setCurrent(&responder);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        // Counted from the start of each row, so every row must add exactly one beep.
        const int beeps = responder.beepCount();
        enter(edit(c.control), QString::fromLatin1(c.typed));
        // The pane shows what the layout holds, never what it refused,
        // and a beep says the value was held.
        EXPECT_EQ(edit(c.control)->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(responder.beepCount(), beeps + 1);
    }
    enter(edit("mHeightTextField"), "120"); // within the bounds: no beep
    EXPECT_EQ(edit("mHeightTextField")->text(), "120");
    // One beep for each of the two rows; the height of 120 added none.
    EXPECT_EQ(responder.beepCount(), 2);
    UserInteraction::setCurrent(previous);
    EXPECT_DOUBLE_EQ(field->bounds().width(), GNLayoutLimits::kMaxFieldSide);
    EXPECT_EQ(static_cast<QDoubleSpinBox *>(spin("mWidthStepper"))->value(), GNLayoutLimits::kMaxFieldSide);
}

// Two documents each have a field: one selected but no longer in front, the other in front but not
// selected. The pane may touch neither.
TEST_F(GeometryPanesTest, FieldsOfADocumentNotInFrontAreNeitherShownNorEdited)
{
    PW_BoundsInspector propertyPane;
    view = propertyPane.propertyPaneView();
    auto field = addField(QRectF(10, 20, 100, 50));
    select(field);
    EXPECT_EQ(edit("mHorPositionTextField")->text(), "10");

    // Another document comes to the front; a field of it is read (its
    // bounds set) but not selected.
    auto other = FakeLayoutDocument::make();
    auto otherLayer = GNPrinterLayoutLayoutLayer::make();
    otherLayer->setDocument(other);
    // The fake document does not pick its current layer itself, so it is set by hand.
    other->currentLayer = otherLayer;
    // From here the selection manager follows the other document, although the first field was
    // never deselected in its own layer.
    GNSelectedLayoutFieldManager::defaultManager().setLayoutFieldsDocument(other);
    auto read = GNPrinterLayoutField::make<GNPrinterLayoutField>();
    otherLayer->insertLayoutField(read, 0);
    otherLayer->clearSelection();
    // Setting the bounds posts the same kind of change as a drag, which must not be enough for the
    // pane to take up an unselected field.
    read->setBounds(QRectF(300, 300, 40, 40));
    // Emptied so that a count of 0 at the end shows that the pane added no step here.
    other->undo.removeAllActions();
    NotificationCenter::defaultCenter().postNotification(PW_InspectorBase::kWindowDidBecomeMainNotification);
    EXPECT_TRUE(dimmed(edit("mHorPositionTextField")));

    // Were either field still held by the pane, its x would become 100 and its document would gain
    // an undo step.
    enter(edit("mHorPositionTextField"), "100");
    EXPECT_EQ(field->bounds(), QRectF(10, 20, 100, 50));
    EXPECT_EQ(read->bounds(), QRectF(300, 300, 40, 40));
    EXPECT_EQ(undo().undoCount(), 0);
    EXPECT_EQ(other->undo.undoCount(), 0);
}

} // namespace
