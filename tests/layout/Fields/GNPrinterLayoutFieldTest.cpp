/*
 * Checks how a layout field's setters behave inside and outside a document: the value stored, the
 * undo step registered, the notification posted and the redraw requested. The fixture puts a field
 * in a layer of a fake document, clears what that set-up left behind and then records the names of
 * the field's notifications. One table drives the common contract for the setters, and separate
 * tests cover those with side effects, such as a colour that turns its fill on. Others cover
 * bounds dragged as one manipulation, the limits on sizes and texts, a field with no document, and
 * the defaults.
 */
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Foundation/NotificationCenter.h"

#include "FakeLayoutDocument.h"

#include <QColor>
#include <QList>
#include <QVariant>
#include <functional>

#include <gtest/gtest.h>

namespace {

using Field = GNPrinterLayoutField;

// A field of the editor: in a layer of a document with an undo manager.
class FieldInDocumentTest : public ::testing::Test
{
protected:
    // Order matters: the undo stack, the fake's request counts and the posted list are cleared
    // after the field is inserted, so a test sees only what it causes itself. One test also calls
    // this by hand to start afresh.
    void SetUp() override
    {
        doc = FakeLayoutDocument::make();
        layer = GNPrinterLayoutLayoutLayer::make();
        layer->setDocument(doc);
        doc->currentLayer = layer;
        field = Field::make<Field>();
        layer->insertLayoutField(field, 0);
        doc->undo.removeAllActions();
        doc->forgetRequests();
        posted.clear();
        // The empty name matches any notification, and passing the field as sender keeps out those
        // of other objects.
        observer = NotificationCenter::defaultCenter().addObserver(
            {}, [this](const Notification &n) { posted.append(n.name); }, field.get());
    }

    std::shared_ptr<FakeLayoutDocument> doc;
    std::shared_ptr<GNPrinterLayoutLayoutLayer> layer;
    std::shared_ptr<Field> field;
    // The callback writes to posted through this, so the registration must not outlive the
    // fixture.
    NotificationObserverHandle observer;
    QList<QString> posted;
};

// One row of the setter table. Values travel as QVariant so that a single loop can handle ints,
// floats, flags, strings, colours and rectangles.
struct SetterCase
{
    // The exact name the undo step must carry; it also labels the row in failure messages.
    const char *action;
    std::function<QVariant(const Field &)> get;
    std::function<void(Field &, const QVariant &)> set;
    // Must differ from a new field's value, or the row fails before its setter is tried.
    QVariant newValue;
    // Redraws (didChange) rather than only recomputing the item height.
    bool redraws = true;
    // Setting the value held changes nothing (the fill colour still turns
    // the fill on: tested on its own).
    bool sameValueIsSilent = true;
};

// Shared by the position, size and bounds rows. Reading the whole rectangle shows whether a setter
// touched a side it should leave alone: setHorPosition(10) on the default bounds must give (10, 0,
// 1, 1).
QVariant rect(const Field &f)
{
    return f.bounds();
}

// Built on the first call and kept. The last two members of a row are optional and positional: a
// lone false after the new value means no redraw, while "true, false" marks the fill colour as not
// silent. Colours are wrapped in QColor so that the variant holds the type the getter returns. The
// margin rows pass true to ask for an undo step.
const QList<SetterCase> &setterCases()
{
    static const QList<SetterCase> cases = {
        {"Set Number Columns", [](const Field &f) { return QVariant(f.numberColumns()); },
         [](Field &f, const QVariant &v) { f.setNumberColumns(v.toInt()); }, 3},
        {"Set Columns Border", [](const Field &f) { return QVariant(f.columnsBorder()); },
         [](Field &f, const QVariant &v) { f.setColumnsBorder(v.toInt()); }, 9},
        {"Set Space Between Items", [](const Field &f) { return QVariant(f.spaceBetweenItems()); },
         [](Field &f, const QVariant &v) { f.setSpaceBetweenItems(v.toInt()); }, 4, false},
        {"Set Font Name in Actual Face", [](const Field &f) { return QVariant(f.fontNameInActualFace()); },
         [](Field &f, const QVariant &v) { f.setFontNameInActualFace(v.toBool()); }, false},
        {"Set Font Name in All Caps", [](const Field &f) { return QVariant(f.fontNameInAllCaps()); },
         [](Field &f, const QVariant &v) { f.setFontNameInAllCaps(v.toBool()); }, true},
        {"Set Font Name Font", [](const Field &f) { return QVariant(f.fontNameFont()); },
         [](Field &f, const QVariant &v) { f.setFontNameFont(v.toString()); }, QStringLiteral("Times-Roman")},
        {"Set Font Name Font Size", [](const Field &f) { return QVariant(f.fontNameFontSize()); },
         [](Field &f, const QVariant &v) { f.setFontNameFontSize(v.toInt()); }, 20},
        {"Set Font Name Justification", [](const Field &f) { return QVariant(f.fontNameJustification()); },
         [](Field &f, const QVariant &v) { f.setFontNameJustification(v.toInt()); }, 2},
        {"Set Font Name Color", [](const Field &f) { return QVariant(f.fontNameColor()); },
         [](Field &f, const QVariant &v) { f.setFontNameColor(v.value<QColor>()); }, QColor(Qt::red)},
        {"Set Show Font Type", [](const Field &f) { return QVariant(f.showFontType()); },
         [](Field &f, const QVariant &v) { f.setShowFontType(v.toBool()); }, true},
        {"Set Show Font Style", [](const Field &f) { return QVariant(f.showFontStyle()); },
         [](Field &f, const QVariant &v) { f.setShowFontStyle(v.toBool()); }, true},
        {"Set Space After Name", [](const Field &f) { return QVariant(f.spaceAfterName()); },
         [](Field &f, const QVariant &v) { f.setSpaceAfterName(v.toInt()); }, 5},
        {"Set Text Font Size", [](const Field &f) { return QVariant(f.textFontSize()); },
         [](Field &f, const QVariant &v) { f.setTextFontSize(v.toInt()); }, 30, false},
        {"Set Text Justification", [](const Field &f) { return QVariant(f.textJustification()); },
         [](Field &f, const QVariant &v) { f.setTextJustification(v.toInt()); }, 1},
        {"Set Text Color", [](const Field &f) { return QVariant(f.textColor()); },
         [](Field &f, const QVariant &v) { f.setTextColor(v.value<QColor>()); }, QColor(Qt::green)},
        {"Set Leading", [](const Field &f) { return QVariant(f.multiLineLeading()); },
         [](Field &f, const QVariant &v) { f.setMultiLineLeading(v.toInt()); }, 7, false},
        {"Set Top Margin", [](const Field &f) { return QVariant(f.topMargin()); },
         [](Field &f, const QVariant &v) { f.setTopMargin(v.toInt(), true); }, 4},
        {"Set Bottom Margin", [](const Field &f) { return QVariant(f.bottomMargin()); },
         [](Field &f, const QVariant &v) { f.setBottomMargin(v.toInt(), true); }, 5},
        {"Set Left Margin", [](const Field &f) { return QVariant(f.leftMargin()); },
         [](Field &f, const QVariant &v) { f.setLeftMargin(v.toInt(), true); }, 6},
        {"Set Right Margin", [](const Field &f) { return QVariant(f.rightMargin()); },
         [](Field &f, const QVariant &v) { f.setRightMargin(v.toInt(), true); }, 7},
        {"Draws Fill", [](const Field &f) { return QVariant(f.drawsFill()); },
         [](Field &f, const QVariant &v) { f.setDrawsFill(v.toBool()); }, true},
        {"Fill Color", [](const Field &f) { return QVariant(f.fillColor()); },
         [](Field &f, const QVariant &v) { f.setFillColor(v.value<QColor>()); }, QColor(Qt::red), true, false},
        {"Draws Stroke", [](const Field &f) { return QVariant(f.drawsStroke()); },
         [](Field &f, const QVariant &v) { f.setDrawsStroke(v.toBool()); }, false},
        {"Stroke Color", [](const Field &f) { return QVariant(f.strokeColor()); },
         [](Field &f, const QVariant &v) { f.setStrokeColor(v.value<QColor>()); }, QColor(Qt::blue)},
        {"Stroke Line Width", [](const Field &f) { return QVariant(f.strokeLineWidth()); },
         [](Field &f, const QVariant &v) { f.setStrokeLineWidth(v.toFloat()); }, 3.5f},
        {"Set Line Cap", [](const Field &f) { return QVariant(f.lineCapStyle()); },
         [](Field &f, const QVariant &v) { f.setLineCapStyle(v.toUInt()); }, 1u},
        {"Set Line Join", [](const Field &f) { return QVariant(f.lineJoinStyle()); },
         [](Field &f, const QVariant &v) { f.setLineJoinStyle(v.toUInt()); }, 2u},
        {"Set Line Dash", [](const Field &f) { return QVariant(f.dashed()); },
         [](Field &f, const QVariant &v) { f.setDashed(v.toBool()); }, true},
        {"Set Dash 1", [](const Field &f) { return QVariant(f.dash1()); },
         [](Field &f, const QVariant &v) { f.setDash1(v.toFloat()); }, 1.0f},
        {"Set Dash 2", [](const Field &f) { return QVariant(f.dash2()); },
         [](Field &f, const QVariant &v) { f.setDash2(v.toFloat()); }, 2.0f},
        {"Set Dash 3", [](const Field &f) { return QVariant(f.dash3()); },
         [](Field &f, const QVariant &v) { f.setDash3(v.toFloat()); }, 3.0f},
        {"Set Gap 1", [](const Field &f) { return QVariant(f.gap1()); },
         [](Field &f, const QVariant &v) { f.setGap1(v.toFloat()); }, 4.0f},
        {"Set Gap 2", [](const Field &f) { return QVariant(f.gap2()); },
         [](Field &f, const QVariant &v) { f.setGap2(v.toFloat()); }, 5.0f},
        {"Set Gap 3", [](const Field &f) { return QVariant(f.gap3()); },
         [](Field &f, const QVariant &v) { f.setGap3(v.toFloat()); }, 6.0f},
        {"List All Faces", [](const Field &f) { return QVariant(f.listAllFaces()); },
         [](Field &f, const QVariant &v) { f.setListAllFaces(v.toBool(), false); }, true},
        {"Set Horizontal Position", rect, [](Field &f, const QVariant &v) { f.setHorPosition(v.toRectF().x()); },
         QRectF(10, 0, 1, 1)},
        {"Set Vertical Position", rect, [](Field &f, const QVariant &v) { f.setVerPosition(v.toRectF().y()); },
         QRectF(0, 20, 1, 1)},
        {"Set Width", rect, [](Field &f, const QVariant &v) { f.setWidthPosition(v.toRectF().width()); },
         QRectF(0, 0, 30, 1)},
        {"Set Height", rect, [](Field &f, const QVariant &v) { f.setHeightPosition(v.toRectF().height()); },
         QRectF(0, 0, 1, 40)},
        {"Set Bounds", rect, [](Field &f, const QVariant &v) { f.setBounds(v.toRectF()); }, QRectF(5, 6, 70, 80)},
    };
    return cases;
}

} // namespace

TEST_F(FieldInDocumentTest, EveryUndoableSetterRegistersOneNamedStepThatUndoesAndRedoes)
{
    for (const SetterCase &c : setterCases()) {
        SCOPED_TRACE(c.action);
        // Each row gets a new document and field, so the counts below start from zero and no
        // earlier row's step can be undone by mistake.
        SetUp();
        const QVariant before = c.get(*field);
        ASSERT_NE(before, c.newValue);

        // The same value: nothing registered, posted or redrawn.
        if (c.sameValueIsSilent) {
            c.set(*field, before);
            EXPECT_FALSE(doc->undo.canUndo());
            EXPECT_TRUE(posted.isEmpty());
            EXPECT_EQ(doc->wholeRedisplays, 0);
        }

        c.set(*field, c.newValue);
        EXPECT_EQ(c.get(*field), c.newValue);
        // Exactly one step, even where a setter changes a second setting, as the fill colour does.
        EXPECT_EQ(doc->undo.undoCount(), 1);
        EXPECT_EQ(doc->undo.undoActionName(), QString::fromLatin1(c.action));
        EXPECT_TRUE(posted.contains(Field::kInfoDidChangeNotification));
        // Compares both ways: a row with redraws false must not ask for a whole redisplay, though
        // it still has to post the notification above.
        EXPECT_EQ(doc->wholeRedisplays > 0, c.redraws);

        doc->undo.undo();
        EXPECT_EQ(c.get(*field), before);
        // The name must move to the redo side with the step, and back again after the redo.
        EXPECT_EQ(doc->undo.redoActionName(), QString::fromLatin1(c.action));
        doc->undo.redo();
        EXPECT_EQ(c.get(*field), c.newValue);
        EXPECT_EQ(doc->undo.undoActionName(), QString::fromLatin1(c.action));
    }
}

TEST_F(FieldInDocumentTest, FillColourTurnsTheFillOnAndItsUndoTurnsItBackOff)
{
    ASSERT_FALSE(field->drawsFill());
    // The default fill colour, which is fully transparent.
    const QColor clear = field->fillColor();
    field->setFillColor(Qt::red);
    EXPECT_TRUE(field->drawsFill());
    // Colour and switch change together and count as one step, so a single undo has to restore
    // both.
    EXPECT_EQ(doc->undo.undoCount(), 1);
    doc->undo.undo();
    EXPECT_EQ(field->fillColor(), clear);
    EXPECT_FALSE(field->drawsFill());
    doc->undo.redo();
    EXPECT_TRUE(field->drawsFill());
    EXPECT_EQ(field->fillColor(), QColor(Qt::red));

    // The colour already held still switches the fill on; none switches it off.
    field->setDrawsFill(false);
    // Red is already held, so a setter that returned early on an equal value would leave the fill
    // off.
    field->setFillColor(Qt::red);
    EXPECT_TRUE(field->drawsFill());
    field->setFillColor(QColor());
    EXPECT_FALSE(field->drawsFill());
}

TEST_F(FieldInDocumentTest, StrokeWidthRulesAndTheirUndo)
{
    field->setDrawsStroke(false);
    // Zero is a valid width and turns the stroke on. One undo then brings back both the default
    // width of 1 and the stroke being off.
    field->setStrokeLineWidth(0);
    EXPECT_TRUE(field->drawsStroke());
    EXPECT_EQ(field->strokeLineWidth(), 0.0f);
    doc->undo.undo();
    EXPECT_FALSE(field->drawsStroke());
    EXPECT_EQ(field->strokeLineWidth(), 1.0f);

    // A negative width is stored as 0 and leaves the stroke off, so 0 and -2 give the same width
    // but opposite switches.
    field->setStrokeLineWidth(-2);
    EXPECT_FALSE(field->drawsStroke());
    EXPECT_EQ(field->strokeLineWidth(), 0.0f);

    // A stroke colour turns the stroke on as well, and its undo must restore the black and the
    // switch together.
    field->setStrokeColor(Qt::green);
    EXPECT_TRUE(field->drawsStroke());
    doc->undo.undo();
    EXPECT_FALSE(field->drawsStroke());
    EXPECT_EQ(field->strokeColor(), QColor(Qt::black));
}

TEST_F(FieldInDocumentTest, ListAllFacesUndoRestoresSingleFamilyPaging)
{
    field->setControlsPagingSingleFamily(true);
    // With false, listing all faces ends single-family paging. The undo must therefore put back
    // two values, not just the list flag.
    field->setListAllFaces(true, false);
    EXPECT_FALSE(field->controlsPagingSingleFamily());
    doc->undo.undo();
    EXPECT_FALSE(field->listAllFaces());
    EXPECT_TRUE(field->controlsPagingSingleFamily());

    // With true the paging flag stays as it was, and the undo must not disturb it.
    field->setListAllFaces(true, true);
    EXPECT_TRUE(field->controlsPagingSingleFamily());
    doc->undo.undo();
    EXPECT_TRUE(field->controlsPagingSingleFamily());
    EXPECT_FALSE(field->listAllFaces());
}

TEST_F(FieldInDocumentTest, UndoingOneDashLengthLeavesTheOthers)
{
    field->setDash1(1);
    field->setGap1(2);
    field->setDash2(3);
    field->setGap3(9);
    // Takes back gap 3 alone. An undo that restored a saved copy of the whole pattern could also
    // lose lengths set in between.
    doc->undo.undo();
    // The pattern alternates, starting with dash 1, gap 1, dash 2, hence 1, 2, 3. The last entry
    // is 0 again instead of 9.
    EXPECT_EQ(field->dashPattern(), (QList<qreal>{1, 2, 3, 0, 0, 0}));
}

TEST_F(FieldInDocumentTest, BoundsMinimumSizeAndOneStepPerManipulation)
{
    field->setBounds(QRectF(10, 10, 0, -5));
    // A zero side is raised to 1, but a negative one is kept: the height stays -5.
    EXPECT_EQ(field->bounds(), QRectF(10, 10, 1, -5));
    doc->undo.removeAllActions();

    posted.clear();
    // Between start and stop, each setBounds() takes effect and posts at once, but no undo step is
    // registered until the stop.
    field->startBoundsManipulation();
    field->setBounds(QRectF(20, 20, 50, 50));
    field->setBounds(QRectF(30, 30, 50, 50));
    EXPECT_FALSE(doc->undo.canUndo());
    EXPECT_EQ(posted.count(Field::kBoundsChangedNotification), 2);
    field->stopBoundsManipulation();
    EXPECT_EQ(doc->undo.undoCount(), 1);
    EXPECT_EQ(doc->undo.undoActionName(), QStringLiteral("Set Bounds"));
    doc->undo.undo();
    // Back to the bounds held at the start, not to the (20, 20, 50, 50) passed through on the way.
    EXPECT_EQ(field->bounds(), QRectF(10, 10, 1, -5));

    // A manipulation that ends where it began registers nothing, even though the bounds changed in
    // between.
    field->startBoundsManipulation();
    field->setBounds(QRectF(1, 1, 5, 5));
    field->setBounds(QRectF(10, 10, 1, -5));
    field->stopBoundsManipulation();
    EXPECT_FALSE(doc->undo.canUndo());
}

// Runs each way of entering bounds with values far too large and expects them cut to the limits.
// fieldProblem() then has to accept the field as it would be written.
TEST_F(FieldInDocumentTest, SizesPositionsAndTextsAreHeldToWhatAReaderTakesBack)
{
    const double side = GNLayoutLimits::kMaxFieldSide;
    const double far = GNLayoutLimits::kMaxFieldPosition;
    const struct
    {
        const char *how;
        // Calls the setters under test on a field reset to (10, 20, 100, 50), so a side a row
        // doesn't touch must keep its value from there.
        std::function<void(Field &)> enter;
        QRectF bounds;
    } table[] = {
        {"set whole", [](Field &f) { f.setBoundsWithinLimits(QRectF(-1e9, 5e5, 1e7, -1e7)); }, QRectF(-far, far, side, -side)},
        {"moved far", [](Field &f) { f.moveBy(QPointF(1e6, -1e6)); }, QRectF(far, -far, 100, 50)},
        {"a knob dragged far", [](Field &f) { f.resizeByMovingKnob(8, QPointF(1e6, 1e6)); }, QRectF(10, 20, side, side)},
        {"by the bounds pane", [](Field &f) { f.setHorPosition(1e5); f.setWidthPosition(-1e5); },
         QRectF(far, 20, -side, 50)},
        {"by a script", [](Field &f) { f.setYPosition(-1e5); f.setHeight(1e5); }, QRectF(10, -far, 100, side)},
        {"not a number", [](Field &f) { f.setBoundsWithinLimits(QRectF(qQNaN(), 20, qInf(), 50)); }, QRectF(0, 20, 1, 50)},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.how);
        field->setBounds(QRectF(10, 20, 100, 50));
        row.enter(*field);
        EXPECT_EQ(field->bounds(), row.bounds);
        EXPECT_TRUE(GNLayoutLimits::fieldProblem(field->propertyListRepresentation()).isEmpty());
    }

    // The print moves a field down its pages, far past where a layout may
    // put it: the bounds are taken as they come there.
    field->setBounds(QRectF(10, 99 * 792 + 20, 100, 50));
    EXPECT_EQ(field->bounds(), QRectF(10, 99 * 792 + 20, 100, 50));
    field->setBounds(QRectF(10, 20, 100, 50));

    // A pasted or scripted text is cut at the longest a reader takes, not
    // between the halves of a character.
    QString text(GNLayoutLimits::kMaxTextLength - 1, QLatin1Char('x'));
    text += QString::fromUcs4(U"\U0001F600") + QStringLiteral("more");
    field->setTextText(text);
    EXPECT_EQ(field->textText(), text.left(GNLayoutLimits::kMaxTextLength - 1));
    EXPECT_TRUE(GNLayoutLimits::fieldProblem(field->propertyListRepresentation()).isEmpty());
    // Plain letters have no pairs to protect, so the name is cut at exactly the limit.
    layer->setLayerName(QString(GNLayoutLimits::kMaxTextLength + 50, QLatin1Char('n')));
    EXPECT_EQ(layer->layerName().size(), GNLayoutLimits::kMaxTextLength);
}

TEST_F(FieldInDocumentTest, MarginsSetWithoutUndoRegisterNothing)
{
    field->setTopMargin(8, false);
    EXPECT_EQ(field->topMargin(), 8);
    EXPECT_FALSE(doc->undo.canUndo());
    // The top margin moves the area down by 8 and takes 8 off its height: 1 - 8 = -7. A margin
    // larger than the field gives a negative height, not zero.
    EXPECT_EQ(field->imageableBounds(), QRectF(0, 8, 1, -7));
}

// Without a document there is no undo manager, so each setter has to cope with a null one, and so
// does the stop of a manipulation.
TEST(GNPrinterLayoutFieldTest, AFieldWithoutADocumentStoresAndNotifiesOnly)
{
    auto field = Field::make<Field>();
    EXPECT_EQ(field->undoManager(), nullptr);
    int posts = 0;
    // Declared after posts, so it is destroyed first and the callback can't reach a counter that
    // is gone.
    auto observer = NotificationCenter::defaultCenter().addObserver(
        Field::kInfoDidChangeNotification, [&posts](const Notification &) { ++posts; }, field.get());
    field->setFillColor(Qt::red);
    field->setBounds(QRectF(1, 2, 3, 4));
    field->startBoundsManipulation();
    field->setBounds(QRectF(5, 6, 7, 8));
    field->stopBoundsManipulation();
    EXPECT_EQ(field->bounds(), QRectF(5, 6, 7, 8));
    // The three calls that change a value must post at least once each. More is allowed, since a
    // setter may post again for a second setting it changes.
    EXPECT_GE(posts, 3);
}

// These values are also what a loaded field keeps for a key that is absent or skipped, so changing
// one changes how incomplete property lists read.
TEST(GNPrinterLayoutFieldTest, ANewFieldHasTheDocumentedDefaults)
{
    auto field = Field::make<Field>();
    EXPECT_EQ(field->bounds(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(field->fillColor().alpha(), 0);
    EXPECT_FALSE(field->drawsFill());
    EXPECT_TRUE(field->drawsStroke());
    EXPECT_EQ(field->strokeColor(), QColor(Qt::black));
    EXPECT_EQ(field->strokeLineWidth(), 1.0f);
    EXPECT_EQ(field->numberColumns(), 1);
    EXPECT_EQ(field->columnsBorder(), 6);
    EXPECT_EQ(field->fontNameFont(), QStringLiteral("Helvetica"));
    EXPECT_EQ(field->fontNameFontSize(), 12);
    EXPECT_TRUE(field->fontNameInActualFace());
    EXPECT_EQ(field->multiLineLeading(), 2);
    EXPECT_EQ(field->textText(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n1234567890.,[]';"));
    EXPECT_EQ(field->numberPages(), 1);
    // Bits 1 to 8 are set and bit 0 is clear.
    EXPECT_EQ(field->knobMask(), 0x1FEu);

    // Zero columns is neither refused nor raised to 1, so code that divides by the usable count
    // has to allow for 0.
    field->setNumberColumns(0);
    EXPECT_EQ(field->usableNumberColumns(), 0);
}
