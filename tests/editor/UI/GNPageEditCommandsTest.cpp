// The page view's edit commands on the current layer, each one undo step
// under its own name.

#include "PageViewTestSupport.h"

#include "platform/Coding/PropertyList.h"
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace EditorTestSupport;
using Command = GNPrinterLayoutFieldView::Command;
using FieldPtr = std::shared_ptr<GNPrinterLayoutField>;

// Index 0 of a layer's field list is the front. The tests count on each new field going in behind
// the earlier ones without an undo step of its own, so field i of addFields() starts at layer
// index i and the undo stack starts empty.
class PageEditCommands : public PageViewFixture
{
protected:
    // count fields of 10 × 10 in a row, 20 apart.
    QList<FieldPtr> addFields(int count)
    {
        QList<FieldPtr> list;
        for (int i = 0; i < count; ++i)
            list.append(addField(*mDocument, QRectF(20 * i, 0, 10, 10)));
        return list;
    }
    // Fields are selected in the order of the list, and that order matters: the align and
    // same-size commands take the first one selected as their reference.
    void select(const QList<FieldPtr> &fields)
    {
        layer()->clearSelection();
        for (const auto &f : fields)
            layer()->selectLayoutField(f);
    }
    // The result follows the order of the given fields, not the stacking, so {0, 1} also shows
    // that the first of a pair is still in front of the second.
    QList<qsizetype> indexesOf(const QList<FieldPtr> &fields) const
    {
        QList<qsizetype> list;
        for (const auto &f : fields)
            list.append(layer()->indexOfLayoutField(f));
        return list;
    }
    QString undoName() const { return mDocument->undoManager()->undoActionName(); }
};

TEST_F(PageEditCommands, StackingOrderTable)
{
    // The selected fields are given by their starting index and looked up again by identity
    // afterwards. A null undo name marks a command that changes nothing and so must leave nothing
    // to undo.
    struct Case
    {
        const char *name;
        Command command;
        QList<int> selected;
        QList<qsizetype> after;
        const char *undoName;
    };
    // With seven fields, bringing 2 and 5 to the front gives the order 2, 5, 0, 1, 3, 4, 6. A
    // neighbouring pair moves as a block, so 1 and 2 become 0 and 1 with field 0 behind them. Once
    // the pair is at the front, its second field must not overtake the first, which is why {0, 1}
    // stays put.
    const Case cases[] = {
        {"to front keeps the order", Command::BringToFront, {2, 5}, {0, 1}, "Bring To Front"},
        {"to back keeps the order", Command::SendToBack, {2, 5}, {5, 6}, "Send To Back"},
        {"forward one place", Command::BringForward, {3}, {2}, "Bring Forward"},
        {"forward at the front stays", Command::BringForward, {0}, {0}, nullptr},
        {"adjacent pair forward together", Command::BringForward, {1, 2}, {0, 1}, "Bring Forward"},
        {"pair at the front stays", Command::BringForward, {0, 1}, {0, 1}, nullptr},
        {"backward one place", Command::SendBackward, {3}, {4}, "Send Backward"},
        {"backward at the back stays", Command::SendBackward, {6}, {6}, nullptr},
        {"adjacent pair backward together", Command::SendBackward, {4, 5}, {5, 6}, "Send Backward"},
        {"apart pair forward", Command::BringForward, {2, 5}, {1, 4}, "Bring Forward"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Run again for each case, so that the indexes count from an empty layer and canUndo()
        // can't be true because of an earlier case.
        SetUp();
        const auto fields = addFields(7);
        QList<FieldPtr> chosen;
        for (int i : c.selected)
            chosen.append(fields.at(i));
        select(chosen);
        // Kept as a copy of the whole list, so that undo is checked for the unselected fields too
        // and not just for the moved ones.
        const auto before = layer()->layoutFields();
        mView->runCommand(c.command);
        EXPECT_EQ(indexesOf(chosen), c.after);
        if (c.undoName) {
            EXPECT_EQ(undoName(), QString::fromLatin1(c.undoName));
            mDocument->undoManager()->undo();
            EXPECT_EQ(layer()->layoutFields(), before);
        } else {
            EXPECT_FALSE(mDocument->undoManager()->canUndo());
        }
    }
}

TEST_F(PageEditCommands, AlignAndSameSizeAgainstTheFirstSelected)
{
    struct Case
    {
        Command command;
        QRectF expected; // of the second field
        const char *name;
    };
    // The reference spans 100 to 200 across and 100 to 150 down; the other field is 40 × 20. Right
    // edges give 200 - 40 = 160 and bottom edges 150 - 20 = 130. Centres give 150 - 20 = 130
    // across and 125 - 10 = 115 down. Aligning changes one coordinate and keeps the size, while
    // the same-size commands keep the top left corner.
    const Case cases[] = {
        {Command::AlignLeftEdges, QRectF(100, 300, 40, 20), "Align Left Edges"},
        {Command::AlignTopEdges, QRectF(10, 100, 40, 20), "Align Top Edges"},
        {Command::AlignRightEdges, QRectF(160, 300, 40, 20), "Align Right Edges"},
        {Command::AlignBottomEdges, QRectF(10, 130, 40, 20), "Align Bottom Edges"},
        {Command::AlignHorizontalCenters, QRectF(130, 300, 40, 20), "Align Horizontal Centers"},
        {Command::AlignVerticalCenters, QRectF(10, 115, 40, 20), "Align Vertical Centers"},
        {Command::MakeSameWidth, QRectF(10, 300, 100, 20), "Make Same Width"},
        {Command::MakeSameHeight, QRectF(10, 300, 40, 50), "Make Same Height"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto reference = addField(*mDocument, QRectF(100, 100, 100, 50));
        auto other = addField(*mDocument, QRectF(10, 300, 40, 20));
        // Selected second in the layer but first in time: the reference.
        select({reference, other});
        EXPECT_TRUE(mView->validateCommand(c.command));
        mView->runCommand(c.command);
        EXPECT_EQ(reference->bounds(), QRectF(100, 100, 100, 50));
        EXPECT_EQ(other->bounds(), c.expected);
        EXPECT_EQ(undoName(), QString::fromLatin1(c.name));
        mDocument->undoManager()->undo();
        EXPECT_EQ(other->bounds(), QRectF(10, 300, 40, 20));
        // One field is too few.
        select({other});
        EXPECT_FALSE(mView->validateCommand(c.command));
    }
}

TEST_F(PageEditCommands, GridSnapsAllFourEdges)
{
    // On a grid of 72, each edge goes to its nearest line. Left 40 and right 90 both go to 72,
    // which leaves no width; top 100 goes to 72 and bottom 130 to 144, which makes the height 72.
    auto field = addField(*mDocument, QRectF(40, 100, 50, 30));
    select({field});
    mView->gridSelectedLayoutFields();
    // The width of exactly zero becomes 1 in the field base.
    EXPECT_EQ(field->bounds().topLeft(), QPointF(72, 72));
    EXPECT_EQ(field->bounds().height(), 72);
    EXPECT_LE(field->bounds().width(), 1);
    EXPECT_EQ(undoName(), QStringLiteral("Grid Selected LayoutFields"));
}

TEST_F(PageEditCommands, NudgesAreOneStepEachAndShiftMovesByTheGrid)
{
    auto field = addField(*mDocument, QRectF(100, 100, 10, 10));
    select({field});
    // A plain arrow moves by 1 and a shifted one by 72, so 101 becomes 29. Each expected point
    // builds on the press before it, so the rows can't be reordered.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QPointF at;
    } presses[] = {{Qt::Key_Right, {}, {101, 100}},
                   {Qt::Key_Down, {}, {101, 101}},
                   {Qt::Key_Left, Qt::ShiftModifier, {29, 101}},
                   {Qt::Key_Up, Qt::ShiftModifier, {29, 29}}};
    for (const auto &press : presses) {
        QKeyEvent event(QEvent::KeyPress, press.key, press.modifiers);
        // Sent straight to the view, so the outcome doesn't depend on which widget has the focus.
        QApplication::sendEvent(mView.get(), &event);
        EXPECT_EQ(field->bounds().topLeft(), press.at);
        EXPECT_EQ(undoName(), QStringLiteral("Nudge"));
    }
    // Presses in a row are not merged, although they share a name. Undoing once therefore takes
    // back the last one alone, and the top returns from 29 to 101.
    EXPECT_EQ(mDocument->undoManager()->undoCount(), 4);
    mDocument->undoManager()->undo();
    EXPECT_EQ(field->bounds().topLeft(), QPointF(29, 101));

    // Typing does nothing but beep.
    ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, {}, QStringLiteral("a"));
    QApplication::sendEvent(mView.get(), &typed);
    EXPECT_EQ(responder.beepCount(), 1);
}

TEST_F(PageEditCommands, DeleteAndCutThenPasteCascadeThroughTheRegistry)
{
    auto fields = addFields(3);
    // The first and third fields, at x 0 and 40, are cut, and the middle one stays as the single
    // field left.
    select({fields.at(0), fields.at(2)});
    mView->cut();
    EXPECT_EQ(undoName(), QStringLiteral("Cut"));
    ASSERT_EQ(layer()->layoutFields().size(), 1);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasFormat(GNPrintPagewrightDocument::kPasteboardMimeType));
    // The PDF and PNG forms let other programs paste the selection as a picture; the format
    // checked above is the one that brings fields back.
    EXPECT_TRUE(data->data(QStringLiteral("application/pdf")).startsWith("%PDF"));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/png")));

    // Each paste of the same contents lands 10 further right and down than the last. Having
    // started at x 0 and 40, the two fields are at 20 and 60 after the second paste.
    for (int n = 1; n <= 3; ++n) {
        mView->paste();
        EXPECT_EQ(undoName(), QStringLiteral("Paste"));
        ASSERT_EQ(layer()->layoutFields().size(), 1 + 2 * n);
        // The first copied field is in front, moved n × 10.
        EXPECT_EQ(layer()->layoutFields().at(0)->bounds(), QRectF(10 * n, 10 * n, 10, 10));
        EXPECT_EQ(layer()->layoutFields().at(1)->bounds(), QRectF(40 + 10 * n, 10 * n, 10, 10));
        // Only the newly pasted pair is selected, not the pairs from earlier rounds.
        EXPECT_EQ(layer()->selectedLayoutFields().size(), 2);
    }
    mDocument->undoManager()->undo();
    EXPECT_EQ(layer()->layoutFields().size(), 5);

    // Contents from elsewhere land first where they were.
    auto other = GNPrintPagewrightDocument::make();
    auto theirs = addField(*other, QRectF(300, 300, 5, 5));
    other->currentLayoutLayer()->selectLayoutField(theirs);
    // The selected-field manager is one for all documents. It is pointed at the other document
    // while that one's selection is written out, and back at this one before anything is pasted.
    GNSelectedLayoutFieldManager::defaultManager().setLayoutFieldsDocument(other);
    auto foreign = std::make_unique<QMimeData>();
    foreign->setData(GNPrintPagewrightDocument::kPasteboardMimeType, other->drawDocumentData(true));
    GNSelectedLayoutFieldManager::defaultManager().setLayoutFieldsDocument(mDocument);
    ASSERT_TRUE(mView->pasteFromMimeData(foreign.get()));
    EXPECT_EQ(layer()->layoutFields().at(0)->bounds(), QRectF(300, 300, 5, 5));
    // New contents start the offsets over: none on the first paste and 10 on the second, whereas
    // the cut fields above were already moved by 10 on their first.
    ASSERT_TRUE(mView->pasteFromMimeData(foreign.get()));
    EXPECT_EQ(layer()->layoutFields().at(0)->bounds(), QRectF(310, 310, 5, 5));
}

TEST_F(PageEditCommands, PasteTakesOnlyKnownKindsAndOnlyOurType)
{
    addFields(1);
    // Taken after the field is added, so the comparison below sees only what the pastes do.
    const int undoSteps = mDocument->undoManager()->undoCount();
    const QVariantMap dict = layoutOfUnknownKind(*mDocument);
    ScriptedUserInteraction responder([](const QString &m) { ADD_FAILURE() << m.toStdString(); });
    // Fields of no kind placed: the paste says so.
    responder.answerAlert(QStringLiteral("OK"), QStringLiteral("no field"));
    QMimeData alien;
    alien.setData(GNPrintPagewrightDocument::kPasteboardMimeType, PropertyList::writeOpenStep(dict));
    EXPECT_FALSE(mView->pasteFromMimeData(&alien));
    responder.verify();
    QMimeData text;
    // The text looks like a layout, but it is offered as plain text, and the type decides. It is
    // refused without an alert, as no answer is scripted for one and an unexpected message fails
    // the test.
    text.setText(QStringLiteral("{ LayoutLayersList = (); }"));
    EXPECT_FALSE(mView->pasteFromMimeData(&text));
    EXPECT_EQ(layer()->layoutFields().size(), 1);
    EXPECT_EQ(mDocument->undoManager()->undoCount(), undoSteps);

    responder.answerAlert(QStringLiteral("OK"), QStringLiteral("could not be read"));
    QMimeData broken;
    // The right type with contents that can't be parsed, a dictionary that is never closed, is
    // refused with a different alert from that for unknown kinds.
    broken.setData(GNPrintPagewrightDocument::kPasteboardMimeType, QByteArray("{ unfinished"));
    EXPECT_FALSE(mView->pasteFromMimeData(&broken));
}

TEST_F(PageEditCommands, AColourDroppedOnAFieldFillsIt)
{
    auto field = addField(*mDocument, QRectF(100, 100, 50, 50));
    // The point lies inside the field, which spans 100 to 150 both ways. The dropped colour's
    // alpha of 20 is discarded: the expected fill is opaque. The drop also turns the fill on, as a
    // colour alone would not show.
    EXPECT_TRUE(mView->dropColorAtPoint(QColor(0, 128, 0, 20), QPointF(120, 120)));
    EXPECT_EQ(field->fillColor(), QColor(0, 128, 0));
    EXPECT_TRUE(field->drawsFill());
    EXPECT_EQ(undoName(), QStringLiteral("Set Fill Color"));
    // No field lies under this point, so the drop is turned down.
    EXPECT_FALSE(mView->dropColorAtPoint(Qt::red, QPointF(400, 400)));
}

TEST_F(PageEditCommands, ValidationFollowsTheSelection)
{
    const auto fields = addFields(2);
    select({});
    for (Command c : {Command::Delete, Command::Cut, Command::Copy, Command::BringToFront, Command::GridSelection,
                      Command::MakeNaturalSize, Command::AlignLeftEdges})
        EXPECT_FALSE(mView->validateCommand(c));
    // The clipboard is shared by the whole process and may still hold fields from an earlier test.
    // Plain words replace them, so Paste has nothing it can take.
    QGuiApplication::clipboard()->setText(QStringLiteral("words"));
    EXPECT_FALSE(mView->validateCommand(Command::Paste));
    EXPECT_TRUE(mView->validateCommand(Command::SelectAll));
    mView->selectAll();
    EXPECT_EQ(layer()->selectedLayoutFields().size(), 2);
    // The align and same-size commands need at least two selected fields, which selecting all of
    // the two just provides.
    for (Command c : {Command::Delete, Command::Cut, Command::Copy, Command::AlignLeftEdges, Command::MakeSameWidth})
        EXPECT_TRUE(mView->validateCommand(c));
    mView->copy();
    EXPECT_TRUE(mView->validateCommand(Command::Paste));
    mView->deleteSelection();
    EXPECT_EQ(undoName(), QStringLiteral("Delete"));
    EXPECT_TRUE(layer()->layoutFields().isEmpty());
    mDocument->undoManager()->undo();
    // Shared pointers compare by identity, so undo has to bring back the very same field objects
    // in their old order, not equal copies.
    EXPECT_EQ(layer()->layoutFields(), fields);
}
