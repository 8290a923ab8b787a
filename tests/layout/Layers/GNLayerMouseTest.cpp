/*
 * Drives a layer with made-up mouse events and checks what each press turns into: a move, a
 * resize, the creation of a field, a click or a rubber band. The layer hands back a gesture, which
 * receives the drags and the release, directly or through play(). Bounds, selection and undo stack
 * are then compared with values worked out by hand. A gesture that changes the page should leave
 * one closed undo step, while changes of selection leave none. Fields added with addField go
 * behind the earlier ones, so the first one added is the front-most.
 */
#include "layout/Layers/GNLayoutCreateFieldGesture.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/UndoManager.h"

#include "LayoutEditingTestSupport.h"

namespace {

using MouseTest = LayerEditingTest;

TEST_F(MouseTest, MoveSnapsTheSelectionOriginToTheGridAsOneStep)
{
    doc->snapToGrid = true; // 72 / 8: a step of 9
    auto box = addField({10, 10, 20, 20});
    // The pointer travels (18, 26), which proposes the origin (28, 36). The nearest grid point,
    // with a step of 9, is (27, 36).
    play(layer->selectAndTrackMouseWithEvent(press({15, 15})),
         {drag({18, 20}), drag({33, 41}), release({33, 41})});
    EXPECT_EQ(box->bounds(), QRectF(27, 36, 20, 20));
    EXPECT_TRUE(layer->layoutFieldIsSelected(box));
    EXPECT_FALSE(layer->knobsHidden());
    EXPECT_EQ(doc->undo.undoCount(), 1);
    EXPECT_EQ(doc->undo.undoActionName(), QStringLiteral("Move"));
    // Level 0 means that the group opened for the drag was closed again. Left open, it would
    // swallow whatever is edited next.
    EXPECT_EQ(doc->undo.groupingLevel(), 0);
    doc->undo.undo();
    EXPECT_EQ(box->bounds(), QRectF(10, 10, 20, 20));
    doc->undo.redo();
    EXPECT_EQ(box->bounds(), QRectF(27, 36, 20, 20));
}

TEST_F(MouseTest, AClickInsideTheTwoPointSquareMovesNothing)
{
    // An empty step named "Earlier" is put on the stack first, so that a click that opened a step
    // or renamed the last one would show.
    auto box = addField({10, 10, 20, 20});
    doc->undo.beginUndoGrouping();
    doc->undo.registerCall(nullptr, [] {});
    doc->undo.setActionName(QStringLiteral("Earlier"));
    doc->undo.endUndoGrouping();
    auto gesture = layer->selectAndTrackMouseWithEvent(press({15, 15}));
    // The pointer is 1.9 away on each axis but about 2.7 in a straight line. That this still
    // counts as a click shows that the axes are tested separately, against a square and not a
    // circle.
    gesture->handleEvent(drag({16.9, 13.1}));
    // Knobs are hidden only once a move has really begun.
    EXPECT_FALSE(layer->knobsHidden());
    gesture->handleEvent(release({16.5, 15}));
    EXPECT_EQ(box->bounds(), QRectF(10, 10, 20, 20));
    EXPECT_EQ(doc->undo.undoCount(), 1);
    EXPECT_EQ(doc->undo.undoActionName(), QStringLiteral("Earlier"));
}

TEST_F(MouseTest, MoveTakesAGuideOnOneAxisAndKeepsTheGridOnTheOther)
{
    doc->snapToGrid = true;
    auto guide = std::make_shared<GNPrinterLayoutLayerGuide>();
    guide->setGuidePosition(38);
    layer->addGuide(guide, false); // horizontal, near the proposed y of 36
    auto box = addField({10, 10, 20, 20});
    // The drag proposes (28, 36). The guide at 38 is 2 away and takes y, overriding the grid,
    // while x has no guide and goes to 27.
    play(layer->selectAndTrackMouseWithEvent(press({15, 15})), {drag({33, 41}), release({33, 41})});
    EXPECT_EQ(box->bounds(), QRectF(27, 38, 20, 20));
}

TEST_F(MouseTest, WithoutGridOrRulersTheGuidePullsThePointer)
{
    auto guide = std::make_shared<GNPrinterLayoutLayerGuide>();
    guide->setGuidePosition(100);
    layer->addGuide(guide, true);
    auto box = addField({50, 50, 20, 20});
    // The press is 5 inside the box on both axes. The pointer at 103 is pulled to 100, so the box
    // starts at 95; unsnapped, it would start at 98.
    play(layer->selectAndTrackMouseWithEvent(press({55, 55})), {drag({103, 60}), release({103, 60})});
    // The pointer lands on x = 100, and the box keeps its offset from it.
    EXPECT_EQ(box->bounds(), QRectF(95, 55, 20, 20));
}

TEST_F(MouseTest, WithRulersTheOriginLandsOnTheGuideAndIsEchoed)
{
    doc->rulers = true;
    auto guide = std::make_shared<GNPrinterLayoutLayerGuide>();
    guide->setGuidePosition(100);
    layer->addGuide(guide, true);
    auto box = addField({10, 10, 20, 20});
    // With rulers the origin is what snaps, not the pointer: 107 less the offset of 5 proposes
    // 102, which goes to the guide at 100. By the rule without rulers, 107 would be 7 from the
    // guide and out of reach.
    play(layer->selectAndTrackMouseWithEvent(press({15, 15})), {drag({107, 20}), release({107, 20})});
    EXPECT_EQ(box->bounds(), QRectF(100, 15, 20, 20));
    // Three echoes, since the release at the last drag point adds no second "continue". The first
    // carries the bounds from before the move, the second the snapped ones.
    ASSERT_EQ(doc->echoes.size(), 3);
    EXPECT_EQ(doc->echoes.at(0), qMakePair(QStringLiteral("begin"), QRectF(10, 10, 20, 20)));
    EXPECT_EQ(doc->echoes.at(1), qMakePair(QStringLiteral("continue"), QRectF(100, 15, 20, 20)));
    EXPECT_EQ(doc->echoes.at(2).first, QStringLiteral("stop"));
}

TEST_F(MouseTest, TwoSelectedFieldsMoveTogetherAndUndoTogether)
{
    auto a = addField({10, 10, 20, 20});
    auto b = addField({100, 100, 10, 10});
    layer->selectLayoutField(a);
    // Shift adds the second field to the selection at the press, and the same gesture then moves
    // both by (10, 20).
    play(layer->selectAndTrackMouseWithEvent(press({105, 105}, Qt::ShiftModifier)),
         {drag({115, 125}), release({115, 125})});
    EXPECT_EQ(a->bounds(), QRectF(20, 30, 20, 20));
    EXPECT_EQ(b->bounds(), QRectF(110, 120, 10, 10));
    EXPECT_EQ(doc->undo.undoCount(), 1);
    doc->undo.undo();
    EXPECT_EQ(a->bounds(), QRectF(10, 10, 20, 20));
    EXPECT_EQ(b->bounds(), QRectF(100, 100, 10, 10));
}

TEST_F(MouseTest, AMoveCutShortStillEndsAsOneClosedStep)
{
    auto box = addField({10, 10, 20, 20});
    // The events stop before a release: the grab was lost.
    play(layer->selectAndTrackMouseWithEvent(press({15, 15})), {drag({25, 35})});
    EXPECT_EQ(box->bounds(), QRectF(20, 30, 20, 20));
    EXPECT_EQ(doc->undo.groupingLevel(), 0);
    EXPECT_EQ(doc->undo.undoCount(), 1);
    EXPECT_FALSE(layer->knobsHidden());
    EXPECT_FALSE(box->isManipulatingBounds());
}

TEST_F(MouseTest, AMoveDroppedMidwayEndsWhereItIs)
{
    auto box = addField({10, 10, 20, 20});
    {
        // The inner block exists to destroy the gesture while the move is still open. Its end has
        // to close the undo group, show the knobs and clear the manipulating flag, and the box
        // stays where the last drag put it.
        auto gesture = layer->selectAndTrackMouseWithEvent(press({15, 15}));
        gesture->handleEvent(drag({25, 35}));
        EXPECT_TRUE(layer->knobsHidden());
    }
    EXPECT_EQ(box->bounds(), QRectF(20, 30, 20, 20));
    EXPECT_FALSE(layer->knobsHidden());
    EXPECT_FALSE(box->isManipulatingBounds());
    EXPECT_EQ(doc->undo.groupingLevel(), 0);
    EXPECT_EQ(doc->undo.undoActionName(), QStringLiteral("Move"));
}

TEST_F(MouseTest, KnobDraggedAcrossTheOppositeEdgeTurnsIntoItsMirror)
{
    {
        auto alone = GNPrinterLayoutField::make<GNTestBoxField>();
        alone->setBounds({100, 100, 60, 60});
        // Knob 8 is the lower right corner. Pulled to x = 40, past the left edge at 100, it makes
        // the box span 40 to 100 and is now the lower left corner, knob 6. The caller must go on
        // with the returned number.
        EXPECT_EQ(alone->resizeByMovingKnob(8, {40, 130}), 6);
        EXPECT_EQ(alone->bounds(), QRectF(40, 100, 60, 30));
        EXPECT_EQ(alone->flipsH, 1);
        EXPECT_EQ(alone->flipsV, 0);
    }
    auto box = addField({100, 100, 60, 60});
    layer->selectLayoutField(box);
    // The same drag as above, now through the layer, where the gesture has to remember the new
    // knob between events.
    auto gesture = layer->selectAndTrackMouseWithEvent(press({160, 160}));
    gesture->handleEvent(drag({40, 130}));
    EXPECT_EQ(box->bounds(), QRectF(40, 100, 60, 30));
    EXPECT_EQ(box->flipsH, 1);
    // Knob 6 now: the left edge follows the pointer.
    gesture->handleEvent(drag({30, 130}));
    gesture->handleEvent(release({30, 130}));
    // The right edge stays at 100, so moving the left one to 30 makes the width 70. Still dragging
    // as knob 8 would move the wrong edge.
    EXPECT_EQ(box->bounds(), QRectF(30, 100, 70, 30));
    EXPECT_EQ(doc->undo.undoCount(), 1);
    EXPECT_EQ(doc->undo.undoActionName(), QStringLiteral("Resize"));
    doc->undo.undo();
    EXPECT_EQ(box->bounds(), QRectF(100, 100, 60, 60));
}

TEST_F(MouseTest, ShiftHoldsTheKnobOnTheDiagonal)
{
    auto box = addField({0, 0, 50, 20});
    layer->selectLayoutField(box);
    // The larger extent sets both sides: 80 by 30 becomes 80 by 80. The field's old proportions of
    // 50 to 20 are not kept.
    play(layer->selectAndTrackMouseWithEvent(press({50, 20})),
         {drag({80, 30}, Qt::ShiftModifier), release({80, 30}, Qt::ShiftModifier)});
    EXPECT_EQ(box->bounds(), QRectF(0, 0, 80, 80));
}

TEST_F(MouseTest, KnobsOfAnUnselectedFieldAreNotPicked)
{
    auto box = addField({100, 100, 60, 60});
    // Knob 8's corner of an unselected field: the press selects and moves.
    play(layer->selectAndTrackMouseWithEvent(press({159, 159})), {drag({169, 169}), release({169, 169})});
    EXPECT_EQ(box->bounds(), QRectF(110, 110, 60, 60));
    EXPECT_EQ(doc->undo.undoActionName(), QStringLiteral("Move"));
}

TEST_F(MouseTest, CreationDragsOutAFieldAtTheFrontAsOneStep)
{
    auto back = addField({300, 300, 10, 10});
    auto gesture = layer->createLayoutFieldOfClass(GNTestBoxField::staticClassName(), press({100, 100}));
    ASSERT_TRUE(gesture);
    ASSERT_TRUE(layer->creatingLayoutField());
    // Held here because the layer forgets the field being created once the gesture ends.
    auto created = std::dynamic_pointer_cast<GNTestBoxField>(layer->creatingLayoutField());
    // Both drags lie left of the starting point, yet the field is flipped once, when it first
    // crosses over. The box then spans 40 to 100.
    play(gesture, {drag({70, 130}), drag({40, 160}), release({40, 160})});
    EXPECT_FALSE(layer->creatingLayoutField());
    ASSERT_EQ(layer->layoutFields().size(), 2);
    EXPECT_EQ(layer->layoutFields().first(), created);
    EXPECT_EQ(created->bounds(), QRectF(40, 100, 60, 60));
    EXPECT_EQ(created->flipsH, 1);
    EXPECT_EQ(layer->selectedLayoutFields(), QList<GNPrinterLayoutLayoutLayer::FieldPtr>{created});
    EXPECT_EQ(GNSelectedLayoutFieldManager::defaultManager().selectedField(), created);
    // A kind the class-name table does not know is named by its class.
    EXPECT_EQ(doc->undo.undoCount(), 1);
    EXPECT_EQ(doc->undo.undoActionName(), QStringLiteral("Create GNTestBoxField"));
    // Undo also takes the field out of the selection, so nothing selected is left that the layer
    // no longer holds. Redo brings back the same object, again at the front.
    doc->undo.undo();
    EXPECT_EQ(layer->layoutFields(), QList<GNPrinterLayoutLayoutLayer::FieldPtr>{back});
    EXPECT_TRUE(layer->selectedLayoutFields().isEmpty());
    doc->undo.redo();
    EXPECT_EQ(layer->layoutFields().first(), created);
}

TEST_F(MouseTest, CreationSnapsAndConstrains)
{
    struct Case
    {
        const char *what;
        bool grid;
        QPointF from, to;
        Qt::KeyboardModifiers modifiers;
        QRectF bounds;
    };
    // On the grid of 9, 13 goes down to 9 and 14 up to 18, so the second case is 9 by 18. A click
    // without a drag still gives a field of 1 by 1. In the taller square the width becomes the
    // whole number 50 while the height keeps 50.5.
    const Case cases[] = {
        {"a click", false, {12.5, 20}, {12.5, 20}, {}, {12.5, 20, 1, 1}},
        {"grid of 9", true, {0, 0}, {13, 14}, {}, {0, 0, 9, 18}},
        {"snapped click", true, {13, 14}, {13, 14}, {}, {9, 18, 1, 1}},
        {"Shift square", false, {0, 0}, {50, 20}, Qt::ShiftModifier, {0, 0, 50, 50}},
        {"Shift square, taller", false, {0, 0}, {20, 50.5}, Qt::ShiftModifier, {0, 0, 50, 50.5}},
    };
    for (const auto &c : cases) {
        // Set before the press, because the starting point is snapped as well: the third case
        // starts at (9, 18).
        doc->snapToGrid = c.grid;
        auto gesture = layer->createLayoutFieldOfClass(GNTestBoxField::staticClassName(), press(c.from));
        // Fields from earlier cases stay on the layer, so each new one also has to get in front of
        // them.
        auto field = layer->creatingLayoutField();
        play(gesture, {drag(c.to, c.modifiers), release(c.to, c.modifiers)});
        EXPECT_EQ(field->bounds(), c.bounds) << c.what;
        EXPECT_EQ(layer->layoutFields().first(), field) << c.what;
    }
}

TEST_F(MouseTest, ShiftTellsALineWhichWayItRuns)
{
    auto gesture = layer->createLayoutFieldOfClass(GNTestLineField::staticClassName(), press({0, 0}));
    auto line = std::dynamic_pointer_cast<GNTestLineField>(layer->creatingLayoutField());
    play(gesture, {drag({50, 20}, Qt::ShiftModifier), drag({10, 40}, Qt::ShiftModifier), drag({60, 30}),
                   release({60, 30})});
    // One Shift drag wider than tall records H, and one taller than wide records V. Without Shift
    // both h and v are recorded, once for the last drag and once for the release.
    EXPECT_EQ(line->calls, (QStringList{"H", "V", "h", "v", "h", "v"}));
    // A line is not made square.
    EXPECT_EQ(line->bounds(), QRectF(0, 0, 60, 30));
}

TEST_F(MouseTest, CreationNamesKnownKindsFromTheClassNameTable)
{
    EXPECT_EQ(GNLayoutCreateFieldGesture::creationActionName(QStringLiteral("GNPrintPagewrightCircle")),
              QStringLiteral("Create Circle"));
    EXPECT_EQ(GNLayoutCreateFieldGesture::creationActionName(QStringLiteral("GNPrintPagewrightFontList")),
              QStringLiteral("Create Font List"));
    // A class that is not a layout field yields no gesture, so a caller must test the result
    // before using it.
    EXPECT_FALSE(layer->createLayoutFieldOfClass(QStringLiteral("QObject"), press({0, 0})));
}

TEST_F(MouseTest, ALockedLayerRefusesPicksAndTools)
{
    auto box = addField({10, 10, 20, 20});
    layer->setLocked(true);
    play(layer->selectAndTrackMouseWithEvent(press({15, 15})), {drag({40, 40}), release({40, 40})});
    EXPECT_EQ(box->bounds(), QRectF(10, 10, 20, 20));
    EXPECT_TRUE(layer->selectedLayoutFields().isEmpty());
    EXPECT_FALSE(layer->createLayoutFieldOfClass(GNTestBoxField::staticClassName(), press({0, 0})));
    // Nothing was recorded, so the refused move did not leave an empty step behind either.
    EXPECT_EQ(doc->undo.undoCount(), 0);
}

// ---- Selection ----

TEST_F(MouseTest, ClickingAnotherFieldClearsThenSelectsIt)
{
    auto a = addField({10, 10, 20, 20});
    auto b = addField({100, 10, 20, 20});
    layer->selectLayoutField(a);
    QList<QPair<QString, const void *>> posted;
    // Subscribed after the first field is selected, so that this selection is not counted below.
    auto observer = NotificationCenter::defaultCenter().addObserver(
        GNPrinterLayoutLayoutLayer::kSelectionDidChangeNotification,
        [&](const Notification &n) { posted.append({n.name, n.sender}); });
    play(layer->selectAndTrackMouseWithEvent(press({105, 15})), {release({105, 15})});
    EXPECT_EQ(layer->selectedLayoutFields(), QList<GNPrinterLayoutLayoutLayer::FieldPtr>{b});
    // Two notifications arrive in order: clearing the old selection is sent by the layer, and
    // selecting the new field by that field. Observers have to expect both kinds of sender.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted.at(0).second, layer.get());
    EXPECT_EQ(posted.at(1).second, b.get());
    EXPECT_EQ(doc->undo.undoCount(), 0);
}

TEST_F(MouseTest, ShiftClickOnASelectedFieldDeselectsItAndMovesNothing)
{
    auto a = addField({10, 10, 20, 20});
    auto b = addField({100, 10, 20, 20});
    layer->selectLayoutField(a);
    layer->selectLayoutField(b);
    // The press takes the first field out of the selection, and the drags after it are ignored.
    // The second field is still selected and must not be moved by them.
    play(layer->selectAndTrackMouseWithEvent(press({15, 15}, Qt::ShiftModifier)),
         {drag({200, 300}), drag({400, 500}), release({400, 500})});
    EXPECT_EQ(layer->selectedLayoutFields(), QList<GNPrinterLayoutLayoutLayer::FieldPtr>{b});
    EXPECT_EQ(a->bounds(), QRectF(10, 10, 20, 20));
    EXPECT_EQ(b->bounds(), QRectF(100, 10, 20, 20));
    EXPECT_EQ(doc->undo.undoCount(), 0);
}

TEST_F(MouseTest, FieldUnderPointIsTheFrontMostHitOne)
{
    auto oval = addField<GNTestOvalField>({0, 0, 100, 100});
    auto box = addField({50, 50, 100, 100}); // behind the oval
    // The point is the centre of the oval and the upper left corner of the box, so both are hit
    // and the one in front wins.
    EXPECT_EQ(layer->layoutFieldUnderPoint({50, 50}), oval);
    // The oval's corner is outside its path: the box behind is hit.
    EXPECT_EQ(layer->layoutFieldUnderPoint({95, 95}), box);
    EXPECT_EQ(layer->layoutFieldUnderPoint({5, 5}), nullptr);
    // Half-open bounds: the right and bottom edges are outside.
    EXPECT_EQ(layer->layoutFieldUnderPoint({149.9, 149.9}), box);
    EXPECT_EQ(layer->layoutFieldUnderPoint({150, 100}), nullptr);
    // A selected field is hit on its knobs, outside its bounds too.
    EXPECT_EQ(layer->layoutFieldUnderPoint({152, 152}), nullptr);
    layer->selectLayoutField(box);
    // The corner is at (150, 150), so this point lies 2 outside the bounds, where the lower right
    // knob reaches. It missed before the field was selected.
    EXPECT_EQ(layer->layoutFieldUnderPoint({152, 152}), box);
}

TEST_F(MouseTest, RubberBandSelectsWhatItMeets)
{
    auto a = addField({10, 10, 20, 20});
    auto b = addField({50, 10, 20, 20});
    auto c = addField({200, 200, 10, 10});
    auto gesture = layer->selectAndTrackMouseWithEvent(press({0, 0}));
    gesture->handleEvent(drag({80, 40}));
    // The band's rectangle and its fields can be read while the drag goes on, and are emptied at
    // the release.
    EXPECT_EQ(layer->rubberbandRect(), QRectF(0, 0, 80, 40));
    EXPECT_EQ(layer->rubberbandLayoutFields(), (QList<GNPrinterLayoutLayoutLayer::FieldPtr>{a, b}));
    EXPECT_TRUE(layer->selectedLayoutFields().isEmpty()); // only shown as selected while dragging
    // The band meets drawing bounds, which reach 4 beyond b's left edge at 50.
    gesture->handleEvent(drag({47, 40}));
    EXPECT_EQ(layer->rubberbandLayoutFields(), (QList<GNPrinterLayoutLayoutLayer::FieldPtr>{a, b}));
    // Bounds that only touch do not count: the second field's drawing bounds begin at exactly 46.
    gesture->handleEvent(drag({46, 40}));
    EXPECT_EQ(layer->rubberbandLayoutFields(), QList<GNPrinterLayoutLayoutLayer::FieldPtr>{a});
    // The release is evaluated at its own point. The last drag had left the second field out, yet
    // ending at (80, 40) selects both.
    gesture->handleEvent(release({80, 40}));
    EXPECT_EQ(layer->selectedLayoutFields(), (QList<GNPrinterLayoutLayoutLayer::FieldPtr>{a, b}));
    EXPECT_TRUE(layer->rubberbandRect().isNull());
    EXPECT_TRUE(layer->rubberbandLayoutFields().isEmpty());
    EXPECT_FALSE(layer->layoutFieldIsSelected(c));
    EXPECT_EQ(doc->undo.undoCount(), 0);
}

TEST_F(MouseTest, RubberBandWithShiftAddsAndWithAltDeselects)
{
    auto a = addField({10, 10, 20, 20});
    auto b = addField({50, 10, 20, 20});
    auto c = addField({200, 200, 10, 10});
    layer->selectLayoutField(c);
    // Shift keeps the selection and adds the band's fields.
    play(layer->selectAndTrackMouseWithEvent(press({0, 0}, Qt::ShiftModifier)), {drag({40, 40}), release({40, 40})});
    EXPECT_EQ(layer->selectedLayoutFields(), (QList<GNPrinterLayoutLayoutLayer::FieldPtr>{c, a}));
    layer->selectLayoutField(b);
    // Shift and Alt over a and b deselect both.
    play(layer->selectAndTrackMouseWithEvent(press({0, 0}, Qt::ShiftModifier | Qt::AltModifier)),
         {drag({100, 40}), release({100, 40})});
    EXPECT_EQ(layer->selectedLayoutFields(), QList<GNPrinterLayoutLayoutLayer::FieldPtr>{c});
    // The deselecting flag counts only together with a band that is still there, so the two are
    // tested as a pair.
    EXPECT_FALSE(layer->rubberbandIsDeselecting() && !layer->rubberbandRect().isNull());
    // A band released where it started leaves the selection alone.
    play(layer->selectAndTrackMouseWithEvent(press({0, 0}, Qt::ShiftModifier)),
         {drag({100, 40}), drag({0, 0}), release({0, 0})});
    EXPECT_EQ(layer->selectedLayoutFields(), QList<GNPrinterLayoutLayoutLayer::FieldPtr>{c});
    // Without Shift a press on empty space clears the selection.
    play(layer->selectAndTrackMouseWithEvent(press({500, 500})), {release({500, 500})});
    EXPECT_TRUE(layer->selectedLayoutFields().isEmpty());
}

} // namespace
