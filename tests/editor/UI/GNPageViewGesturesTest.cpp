// Whole gestures on the page view through synthetic mouse events: creating
// a field with a tool (also zoomed), moving and rubber-band selection with
// the arrow, a guide dragged out of a ruler, the hidden-layer question, and
// every tool of the palette drawing its kind.

#include "../Documents/EditorTestSupport.h"

#include "editor/Application/GNPrintPagewrightToolPaletteController.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "editor/UI/GNRulerView.h"
#include "editor/UI/GNZoomingScrollView.h"
#include "layout/Layers/GNPrinterLayoutLayerGuide.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// Sets one layout preference as closing the preferences window would.
void setLayoutPreference(const QString &key, const QVariant &value)
{
    // The preferences are one shared object, so a value set here stays in force for later tests
    // until it is set again.
    auto *preferences = GNPrintPagewrightPreferences::sharedInstance();
    // Goes into the displayed values first; the commit on the next line puts it into force.
    preferences->displayedValues().insert(key, value);
    preferences->commitDisplayedValues();
}

} // namespace

// Puts a page view in a shown scroll view with rulers and drives it with mouse events given in
// page points. The events are sent, not posted, so the view has handled one when mouse() returns
// and a test can check the result at once.
class PageViewGestures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerTestKind();
        // The manager is shared between tests, so a selection left by an earlier one is cleared
        // before the new document appears.
        GNSelectedLayoutFieldManager::defaultManager().reset();
        mDocument = GNPrintPagewrightDocument::make();
        mScroll = std::make_unique<GNZoomingScrollView>();
        // Not deleted by the fixture: the scroll view receives it through setWidget, and mPage is
        // just a way to reach it.
        mPage = new GNPrinterLayoutFieldView;
        mScroll->setWidget(mPage);
        mPage->setDocument(mDocument);
        // The view asks for the tool when it needs it, so a test switches tools by assigning
        // mTool. An empty name stands for the arrow.
        mPage->setToolProvider([this] { return mTool; });
        mScroll->resize(900, 900);
        mScroll->show();
        mPage->showOrHideRulers();
        // Lets the pending show and layout events run, so positions mapped to the screen are
        // settled before the first mouse event.
        QCoreApplication::processEvents();
    }

    // Sends a mouse event at a page point to the page view.
    void mouse(QEvent::Type type, QPointF pagePoint, Qt::KeyboardModifiers modifiers = {})
    {
        // Page points are scaled to widget points here, so a test can give the same numbers at any
        // zoom: page (100, 100) is widget (200, 200) at zoom 2.
        const QPointF local = pagePoint * mPage->zoom();
        // Follows Qt's convention: a move names no button as its cause but lists the left one as
        // held, while a release names the left one and lists none as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, mPage->mapToGlobal(local), button, buttons, modifiers);
        QApplication::sendEvent(mPage, &event);
    }
    // A press, a move to the midpoint, a move to the end and a release, so the view sees a drag
    // under way before it ends. With equal points it amounts to a click.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {})
    {
        mouse(QEvent::MouseButtonPress, from, modifiers);
        mouse(QEvent::MouseMove, (from + to) / 2, modifiers);
        mouse(QEvent::MouseMove, to, modifiers);
        mouse(QEvent::MouseButtonRelease, to, modifiers);
    }
    std::shared_ptr<GNPrinterLayoutLayoutLayer> layer() const { return mDocument->currentLayoutLayer(); }

    QString mTool;
    std::shared_ptr<GNPrintPagewrightDocument> mDocument;
    std::unique_ptr<GNZoomingScrollView> mScroll;
    GNPrinterLayoutFieldView *mPage = nullptr;
};

TEST_F(PageViewGestures, AToolDragCreatesAFieldOneUndoStep)
{
    // The same page points must give the same field whatever the zoom: the drag covers widget
    // positions 100 to 200 across at factor 1, 200 to 400 at 2 and 50 to 100 at 0.5.
    for (float factor : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(factor);
        mScroll->setFactor(factor);
        mTool = EditorTestRect::staticClassName();
        const qsizetype before = layer()->layoutFields().size();
        const int steps = mDocument->undoManager()->undoCount();
        drag(QPointF(100, 100), QPointF(200, 160));
        ASSERT_EQ(layer()->layoutFields().size(), before + 1);
        // The newest field is the first in the list.
        const QRectF bounds = layer()->layoutFields().first()->bounds();
        EXPECT_NEAR(bounds.x(), 100, 1);
        EXPECT_NEAR(bounds.y(), 100, 1);
        EXPECT_NEAR(bounds.width(), 100, 1);
        EXPECT_NEAR(bounds.height(), 60, 1);
        EXPECT_EQ(mDocument->undoManager()->undoCount(), steps + 1);
        EXPECT_TRUE(mDocument->isModified());
        mDocument->undoManager()->undo();
        EXPECT_EQ(layer()->layoutFields().size(), before);
    }
}

TEST_F(PageViewGestures, TheArrowMovesAFieldAndSelectsByRubberBand)
{
    mScroll->setFactor(2.0f);
    auto a = addField(*mDocument, QRectF(100, 100, 50, 50));
    auto b = addField(*mDocument, QRectF(300, 100, 50, 50));
    // Pressed inside the first field, which moves by the pointer's way of (30, 20) and so from
    // (100, 100) to (130, 120). It was not selected beforehand; the press does that too.
    drag(QPointF(120, 120), QPointF(150, 140));
    EXPECT_EQ(a->bounds(), QRectF(130, 120, 50, 50));
    EXPECT_EQ(layer()->selectedLayoutFields(), QList<std::shared_ptr<GNPrinterLayoutField>>{a});
    // Adding the fields left no undo step of its own, so the one counted is the move.
    EXPECT_EQ(mDocument->undoManager()->undoCount(), 1);
    // A click without a drag changes nothing.
    drag(QPointF(140, 140), QPointF(140, 140));
    EXPECT_EQ(mDocument->undoManager()->undoCount(), 1);
    // A rubber band round both selects both.
    drag(QPointF(50, 50), QPointF(400, 400));
    EXPECT_EQ(layer()->selectedLayoutFields().size(), 2);
    EXPECT_EQ(b->bounds(), QRectF(300, 100, 50, 50));
    // Selecting is not an undo step, so this one undo reaches past the rubber band to the move.
    mDocument->undoManager()->undo();
    EXPECT_EQ(a->bounds(), QRectF(100, 100, 50, 50));
}

TEST_F(PageViewGestures, AKnobOfTheSelectedFieldResizesIt)
{
    mScroll->setFactor(2.0f);
    auto field = addField(*mDocument, QRectF(100, 100, 50, 50));
    // Selected through the layer and not by a click, so the drag on the knob is the first gesture
    // the view sees.
    layer()->selectLayoutField(field);
    // The lower-right knob sits on the corner.
    drag(QPointF(150, 150), QPointF(200, 180));
    // The corner follows the pointer by (50, 30) while the opposite one stays: 50 + 50 is 100
    // wide, 50 + 30 is 80 high.
    EXPECT_EQ(field->bounds(), QRectF(100, 100, 100, 80));
    EXPECT_EQ(mDocument->undoManager()->undoCount(), 1);
    mDocument->undoManager()->undo();
    EXPECT_EQ(field->bounds(), QRectF(100, 100, 50, 50));
}

TEST_F(PageViewGestures, APressInTheTopRulerDragsOutAHorizontalGuide)
{
    GNRulerView *ruler = mScroll->horizontalRuler();
    ASSERT_TRUE(ruler->isVisible());
    // Sends to the ruler throughout, even when the pointer is over the page, because Qt keeps
    // delivering a drag to the widget where the button went down. The page point is therefore
    // turned into a screen position and then into the ruler's own.
    auto send = [&](QEvent::Type type, QPointF pagePoint) {
        const QPoint global = mPage->mapToGlobal((pagePoint * mPage->zoom()).toPoint());
        const QPointF local = ruler->mapFromGlobal(global);
        QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QApplication::sendEvent(ruler, &event);
    };
    // A negative y lies above the page's top edge, where the horizontal ruler is.
    send(QEvent::MouseButtonPress, QPointF(200, -5));
    send(QEvent::MouseMove, QPointF(200, 100));
    send(QEvent::MouseMove, QPointF(200, 250));
    send(QEvent::MouseButtonRelease, QPointF(200, 250));
    ASSERT_EQ(layer()->horizontalGuides().size(), 1);
    // Screen positions are rounded to whole pixels, hence the tolerance of one.
    EXPECT_NEAR(layer()->horizontalGuides().first()->position(), 250, 1);
    EXPECT_TRUE(layer()->verticalGuides().isEmpty());
    EXPECT_TRUE(mDocument->undoManager()->canUndo());
    // The mouse-tracking lines of the drag stay in the rulers.
    EXPECT_FALSE(mScroll->verticalRuler()->rulerLines().isEmpty());
}

TEST_F(PageViewGestures, AHiddenOrLockedLayerAsksBeforeAnything)
{
    ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    mTool = EditorTestRect::staticClassName();
    layer()->setVisible(false);
    layer()->setLocked(true);
    // Queued before the drag, since the question comes up while the drag is being handled.
    responder.answerAlert(QStringLiteral("Cancel"), QStringLiteral("hidden or locked"));
    drag(QPointF(100, 100), QPointF(200, 200));
    EXPECT_FALSE(layer()->visible());
    EXPECT_TRUE(layer()->locked());
    // The question must also name the layer. Accepting it shows and unlocks the layer, but the
    // drag that raised it still draws nothing.
    responder.answerAlert(QStringLiteral("OK"), QStringLiteral("Layer 1"));
    drag(QPointF(100, 100), QPointF(200, 200));
    EXPECT_TRUE(layer()->visible());
    EXPECT_FALSE(layer()->locked());
    // Neither click made a field.
    EXPECT_TRUE(layer()->layoutFields().isEmpty());
    responder.verify();
}

TEST_F(PageViewGestures, EveryPaletteToolDrawsItsKindAndTheFileKeepsThem)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Gathered row by row, skipping cells that name no kind. The loop below relies on this order
    // to find a kind's cell again.
    QStringList kinds;
    for (int row = 0; row < GNPrintPagewrightToolPaletteController::kRows; ++row)
        for (int column = 0; column < GNPrintPagewrightToolPaletteController::kColumns; ++column)
            if (const QString name = GNPrintPagewrightToolPaletteController::classNameForCell(row, column); !name.isEmpty())
                kinds.append(name);
    ASSERT_EQ(kinds.size(), 27);
    auto *palette = GNPrintPagewrightToolPaletteController::sharedToolPaletteController();
    palette->updateEnabledTools();
    for (int i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds.at(i).toStdString());
        ASSERT_TRUE(GNPrinterLayoutFieldRegistry::shared().contains(kinds.at(i)));
        // The first cell holds no field kind, so kind i sits in cell i + 1, counted along the
        // rows. A gap further on would shift the rest, which the check of the current class below
        // would catch.
        const int row = (i + 1) / GNPrintPagewrightToolPaletteController::kColumns;
        const int column = (i + 1) % GNPrintPagewrightToolPaletteController::kColumns;
        ASSERT_TRUE(palette->buttonAtCell(row, column)->isEnabled());
        palette->selectToolAtCell(row, column);
        mTool = palette->currentLayoutFieldClass();
        ASSERT_EQ(mTool, kinds.at(i));
        // Three columns of fields down the page, apart from each other.
        const QPointF from(20 + 190 * (i % 3), 20 + 80 * (i / 3));
        // Fields of 150 by 60 on steps of 190 by 80 leave gaps of 40 and 20, so a press starts on
        // empty page and not on an earlier field. The last one, i = 26, ends at (550, 720).
        drag(from, from + QPointF(150, 60));
        // Nothing is undone here: the fields pile up so that the file written below holds one of
        // each kind.
        ASSERT_EQ(layer()->layoutFields().size(), i + 1);
        EXPECT_EQ(layer()->layoutFields().first()->layoutFieldType(), kinds.at(i));
    }
    // The palette is shared with other tests, so it is put back to the arrow.
    palette->selectArrowTool();
    mTool.clear();

    QString error;
    const QString path = temp.filePath(QStringLiteral("every-kind.gnly"));
    ASSERT_TRUE(mDocument->writeToFile(path, &error)) << error.toStdString();
    auto read = GNPrintPagewrightDocument::make();
    GNPrintPagewrightDocument::ReadReport report;
    ASSERT_TRUE(read->readFromFile(path, &error, &report)) << error.toStdString();
    EXPECT_EQ(report.skippedFields, 0);
    const auto written = layer()->layoutFields();
    const auto reopened = read->currentLayoutLayer()->layoutFields();
    ASSERT_EQ(reopened.size(), written.size());
    // Compared by position, so the order of the fields in the layer has to survive the file as
    // well.
    for (qsizetype i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written.at(i)->layoutFieldType().toStdString());
        EXPECT_EQ(reopened.at(i)->layoutFieldType(), written.at(i)->layoutFieldType());
        EXPECT_EQ(reopened.at(i)->bounds(), written.at(i)->bounds());
        // Compares what a kind stores beyond its type and bounds, without this test knowing the
        // properties of each kind.
        EXPECT_EQ(reopened.at(i)->propertyListRepresentation(), written.at(i)->propertyListRepresentation());
    }
}

TEST_F(PageViewGestures, FieldsSnapToGuidesFromTheUsersSnapDistance)
{
    auto field = addField(*mDocument, QRectF(100, 100, 50, 50));
    auto guide = std::make_shared<GNPrinterLayoutLayerGuide>();
    guide->setVerticalGuide(true);
    guide->setGuidePosition(200);
    layer()->addGuide(guide, true);
    const QString key = QStringLiteral("Pagewright_Guides_SnapToDistance");
    struct Case
    {
        int distance;
        double draggedTo; // where the drag leaves the left edge
        double landsAt;
    };
    const Case cases[] = {
        {10, 193, 200}, // 7 from the guide: within 10
        {4, 193, 193},  // the built-in 4 leaves it
        {4, 197, 200},
        {0, 199, 199},  // 0 turns snapping off
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.distance);
        setLayoutPreference(key, c.distance);
        // The pointer holds the field 20 right of its left edge. For 193 it goes to 213, a way of
        // 93, which would leave the edge at 100 + 93.
        drag(QPointF(120, 120), QPointF(120 + c.draggedTo - 100, 120));
        EXPECT_EQ(field->bounds().x(), c.landsAt);
        // Puts the field back at 100, from which the next case's drag is worked out; the assertion
        // stops the test if it is not there.
        mDocument->undoManager()->undo();
        ASSERT_EQ(field->bounds().x(), 100);
    }
    // The preference outlives the test, so the built-in distance is restored for those that
    // follow.
    setLayoutPreference(key, 4);
}

TEST_F(PageViewGestures, TheGridIsDrawnUnderOrOverTheFieldsAsChosen)
{
    auto field = addField(*mDocument, QRectF(72, 72, 144, 144));
    // Keeps the fill colour, which is preparation and not part of what is tested, out of the undo
    // history.
    mDocument->undoManager()->disableUndoRegistration();
    field->setFillColor(QColor(0, 0, 255));
    mDocument->undoManager()->enableUndoRegistration();
    mScroll->setFactor(1.0f);
    mPage->setShowsGrid(true);
    // Pixels inside the field that show the grid rather than the fill.
    auto gridPixelsInField = [&] {
        const QImage image = mPage->grab().toImage();
        int count = 0;
        for (int y = 80; y < 208; ++y)
            for (int x = 80; x < 208; ++x)
                if (image.pixelColor(x, y) != QColor(0, 0, 255))
                    ++count;
        return count;
    };
    const QString key = QStringLiteral("Pagewright_Grid_GridsInBack");
    setLayoutPreference(key, true);
    // With the grid behind, the opaque fill covers it completely.
    EXPECT_EQ(gridPixelsInField(), 0);
    setLayoutPreference(key, false);
    // One full line across the area is 128 pixels, so more than 100 means lines and not a few
    // stray pixels.
    EXPECT_GT(gridPixelsInField(), 100);
}
