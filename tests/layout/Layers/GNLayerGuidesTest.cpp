/*
 * Checks how a layer stores its guides, finds them near a point, and lets the mouse create and
 * drag them. Vertical and horizontal guides live in separate arrays, and most checks compare the
 * positions in those arrays before and after a gesture or an undo. Gestures come from the layer
 * and are fed events through play(), after which the undo stack should hold one named step, or
 * none if nothing changed. Locks on the guides and on the whole layer are tried separately.
 */
#include "platform/Foundation/PlatformException.h"
#include "platform/Foundation/UndoManager.h"

#include "LayoutEditingTestSupport.h"

namespace {

using Guide = GNPrinterLayoutLayerGuide;

class GuidesTest : public LayerEditingTest
{
protected:
    // Direction is set twice, on the guide and in the call that picks the array, and the two must
    // agree. Guides added this way go to the end of their array.
    std::shared_ptr<Guide> addGuide(int position, bool vertical)
    {
        auto guide = std::make_shared<Guide>();
        guide->setVerticalGuide(vertical);
        guide->setGuidePosition(position);
        layer->addGuide(guide, vertical);
        return guide;
    }
    // Keeps the array order, so a comparison also shows where a guide was inserted.
    QList<int> positions(const QList<GNPrinterLayoutLayoutLayer::GuidePtr> &guides) const
    {
        QList<int> result;
        for (const auto &g : guides)
            result.append(g->position());
        return result;
    }
};

TEST_F(GuidesTest, SnappingTakesTheNearestGuideWithinTheTolerance)
{
    addGuide(100, true);
    addGuide(104, true);
    addGuide(200, false);
    // The cases below are built around this tolerance of 6. The guide must be nearer than that:
    // 110 is exactly 6 from 104 and finds nothing.
    EXPECT_EQ(layer->snapToTolerance(), 6.0f);
    struct Case { QPointF in; QPointF out; bool found; };
    const Case cases[] = {
        {{102, 0}, {100, 0}, true},   // equal distances: the earlier guide
        {{106, 0}, {104, 0}, true},
        {{110, 0}, {110, 0}, false},  // exactly the tolerance away
        {{50, 203}, {50, 200}, true}, // only the horizontal guide
        {{103, 198}, {104, 200}, true},
    };
    // The axes snap independently: (103, 198) takes x from the guide at 104 and y from the one at
    // 200, while (50, 203) keeps its x.
    for (const auto &c : cases) {
        bool found = false;
        EXPECT_EQ(layer->snapToGuide(c.in, found), c.out) << c.in.x() << "," << c.in.y();
        EXPECT_EQ(found, c.found) << c.in.x() << "," << c.in.y();
    }
    // The flag is left alone when nothing is found.
    bool found = true;
    // As a miss does not write false, a caller has to set the flag to false before asking.
    EXPECT_EQ(layer->snapToGuide({300, 300}, found), QPointF(300, 300));
    EXPECT_TRUE(found);
    // 102 is 2 away from both 100 and 104, and the first in the array wins. The horizontal guide
    // at 200 is 50 from 150, far outside the tolerance, so there the answer is null.
    EXPECT_EQ(layer->nearestVerticalGuideToPosition(102), layer->verticalGuides().at(0));
    EXPECT_EQ(layer->nearestHorizontalGuideToPosition(150), nullptr);
}

TEST_F(GuidesTest, AGuideFromARulerLandsOnAWholeUnitAndUndoesFromItsOwnArray)
{
    addGuide(10, true);
    addGuide(30, false);
    // The fraction is cut, so 72.8 gives 72. Unlike addGuide, a guide pulled from a ruler goes to
    // the front of its array.
    auto gesture = layer->beginDraggingNewGuide({72.8, 400}, true);
    play(gesture, {release({72.8, 400})});
    EXPECT_EQ(positions(layer->verticalGuides()), (QList<int>{72, 10}));
    EXPECT_TRUE(layer->verticalGuides().first()->verticalGuide());
    EXPECT_EQ(layer->verticalGuides().first()->layer(), layer);
    // One step in all: the two addGuide calls above left none of their own, and undoing this one
    // removes just the new guide.
    EXPECT_EQ(doc->undo.undoCount(), 1);
    EXPECT_EQ(doc->undo.undoActionName(), QStringLiteral("Create guide"));
    doc->undo.undo();
    EXPECT_EQ(positions(layer->verticalGuides()), QList<int>{10});
    EXPECT_EQ(positions(layer->horizontalGuides()), QList<int>{30});
    doc->undo.redo();
    EXPECT_EQ(positions(layer->verticalGuides()), (QList<int>{72, 10}));

    // A horizontal one, made and dragged in one go: one step, undone whole
    // from the horizontal guides.
    play(layer->beginDraggingNewGuide({5, 50.5}, false), {drag({5, 60.2}), drag({5, 80.9}), release({5, 80.9})});
    EXPECT_EQ(positions(layer->horizontalGuides()), (QList<int>{80, 30}));
    EXPECT_EQ(doc->undo.undoCount(), 2);
    EXPECT_EQ(doc->undo.undoActionName(), QStringLiteral("Create guide"));
    doc->undo.undo();
    EXPECT_EQ(positions(layer->horizontalGuides()), QList<int>{30});
    EXPECT_EQ(positions(layer->verticalGuides()), (QList<int>{72, 10}));
}

TEST_F(GuidesTest, AWholeGuideDragIsOneSetPositionStep)
{
    auto guide = addGuide(100, true);
    doc->undo.removeAllActions();
    // The press is 3 from the guide, within the tolerance. The guide then follows the pointer
    // itself and keeps no offset from the press: 120.2 gives 120, not 117.
    auto gesture = layer->beginDraggingGuideWithEvent(press({103, 500}));
    ASSERT_TRUE(gesture);
    EXPECT_EQ(layer->dragGuide(), guide);
    play(gesture, {drag({110, 500}), drag({130.6, 20}), drag({120.2, 20}), release({120.2, 20})});
    EXPECT_EQ(guide->position(), 120);
    EXPECT_EQ(layer->dragGuide(), nullptr);
    EXPECT_EQ(doc->undo.undoCount(), 1);
    EXPECT_EQ(doc->undo.undoActionName(), QStringLiteral("Set Position"));
    // The positions passed on the way, 110 and 130, belong to the same step, so one undo goes
    // straight back to 100.
    doc->undo.undo();
    EXPECT_EQ(guide->position(), 100);
    doc->undo.redo();
    EXPECT_EQ(guide->position(), 120);

    // Dragged off the top-left, the position is truncated towards zero.
    play(layer->beginDraggingGuideWithEvent(press({120, 0})), {drag({-3.7, 0}), release({-3.7, 0})});
    // Rounding down would give -4 here.
    EXPECT_EQ(guide->position(), -3);
}

TEST_F(GuidesTest, PickingAGuideWithoutDraggingItRenamesNothing)
{
    addGuide(100, true);
    auto box = addField({300, 300, 10, 10});
    box->setNumberColumns(3); // an earlier step
    ASSERT_EQ(doc->undo.undoActionName(), QStringLiteral("Set Number Columns"));
    // The press picks the guide from 1 point away, and the release comes without a drag. A gesture
    // that opened an undo step or set an action name at the press would change the two values
    // checked next.
    play(layer->beginDraggingGuideWithEvent(press({101, 10})), {release({101, 10})});
    EXPECT_EQ(doc->undo.undoCount(), 1);
    EXPECT_EQ(doc->undo.undoActionName(), QStringLiteral("Set Number Columns"));
    // Nothing near: no guide, no gesture.
    EXPECT_FALSE(layer->beginDraggingGuideWithEvent(press({150, 150})));
}

TEST_F(GuidesTest, HorizontalGuidesArePickedFirst)
{
    auto vertical = addGuide(100, true);
    auto horizontal = addGuide(200, false);
    // This press is 1 from the vertical guide and 2 from the horizontal one, so the order of
    // search decides, not the distance. At y = 300 below, the horizontal guide is out of reach and
    // the vertical one is taken.
    EXPECT_TRUE(layer->mouseDown(press({101, 202}), false));
    EXPECT_EQ(layer->dragGuide(), horizontal);
    layer->mouseUp(release({101, 202}));
    EXPECT_TRUE(layer->mouseDown(press({101, 300}), false));
    EXPECT_EQ(layer->dragGuide(), vertical);
}

TEST_F(GuidesTest, LockedLayersAndLockedGuidesRefusePicks)
{
    auto guide = addGuide(100, true);
    layer->setLockGuides(true);
    EXPECT_FALSE(layer->beginDraggingGuideWithEvent(press({100, 10})));
    // Locked guides still let the user make a new one.
    EXPECT_TRUE(layer->beginDraggingNewGuide({40, 10}, true));
    // The guide joins the array when its drag begins, before any further event, so the count is
    // already 2.
    EXPECT_EQ(layer->verticalGuides().size(), 2);

    // The guide lock is taken off first, so that the refusals below can come only from the lock on
    // the layer.
    layer->setLockGuides(false);
    layer->setLocked(true);
    EXPECT_FALSE(layer->mouseDown(press({100, 10}), false));
    EXPECT_FALSE(layer->beginDraggingNewGuide({60, 10}, true));
    EXPECT_FALSE(layer->createVerticalGuideAndBeginDraggingFromPoint({60, 10}));
    EXPECT_EQ(layer->verticalGuides().size(), 2);
    EXPECT_EQ(guide->position(), 100);
}

TEST_F(GuidesTest, RemovingAGuideUndoesToTheSamePlace)
{
    addGuide(10, true);
    addGuide(20, true);
    addGuide(30, true);
    addGuide(40, false);
    // Clears the stack so that the undo below can reverse nothing but the removal.
    doc->undo.removeAllActions();
    // Index 1 of the vertical array is the guide at 20. Undo has to put it back between 10 and 30,
    // not at the end, and leave the horizontal array untouched.
    layer->removeGuideAtIndex(1, true);
    EXPECT_EQ(positions(layer->verticalGuides()), (QList<int>{10, 30}));
    doc->undo.undo();
    EXPECT_EQ(positions(layer->verticalGuides()), (QList<int>{10, 20, 30}));
    EXPECT_EQ(positions(layer->horizontalGuides()), QList<int>{40});
    doc->undo.redo();
    EXPECT_EQ(positions(layer->verticalGuides()), (QList<int>{10, 30}));
}

TEST_F(GuidesTest, AGuideStripSpansThePage)
{
    doc->pageSize = QSizeF(600, 800);
    auto vertical = addGuide(100, true);
    auto horizontal = addGuide(250, false);
    // A strip is 2 points thick and centred on the position, so 100 covers 99 to 101. Its length
    // comes from the page size, the height for a vertical guide and the width for a horizontal
    // one.
    EXPECT_EQ(layer->guideRect(vertical), QRectF(99, 0, 2, 800));
    EXPECT_EQ(layer->guideRect(horizontal), QRectF(0, 249, 600, 2));
    EXPECT_THROW(layer->guideRect(nullptr), PlatformException);
    EXPECT_THROW(layer->insertGuide(nullptr, 0), PlatformException);
}

} // namespace
