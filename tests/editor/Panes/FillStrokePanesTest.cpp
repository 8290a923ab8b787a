/*
 * Checks how the fill and stroke panes change a field's colours, width, line styles and dashes,
 * and which undo steps that leaves. Both panes live through a whole test and follow the same
 * selection, while view points at the one whose controls are being looked up. Most edits go
 * through scripted answers, but one test opens the real colour panel, answers it from a timer and
 * then paints the field to see the colour arrive.
 */
#include "PaneTestSupport.h"

#include "editor/Panes/PW_FillInspector.h"
#include "editor/Panes/PW_StrokeInspector.h"
#include "layout/Fields/GNPrintPagewrightCircle.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "platform/Interface/UserInteraction.h"

#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QPainter>
#include <QTimer>

namespace {

// Keeps both panes as members, so they are destroyed before the members of PaneTest. The base
// set-up has to run first, as the panes are made on top of what it prepares.
class FillStrokePanesTest : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        fillView = fill.propertyPaneView();
        strokeView = stroke.propertyPaneView();
    }
    QWidget *fillView = nullptr;
    QWidget *strokeView = nullptr;
    PW_FillInspector fill;
    PW_StrokeInspector stroke;
};

TEST_F(FillStrokePanesTest, TickingAndUntickingTheFill)
{
    view = fillView;
    auto circle = addField<GNPrintPagewrightCircle>();
    // An invalid colour means that the field has no fill colour; the well shows it as transparent.
    circle->setFillColor(QColor());
    undo().removeAllActions();
    select(circle);
    ASSERT_FALSE(circle->fillColor().isValid());
    EXPECT_EQ(well("mFillColorWell")->color(), QColor(Qt::transparent));
    EXPECT_FALSE(well("mFillColorWell")->isEnabled());

    check("mFillCheckbox")->click();
    EXPECT_TRUE(circle->drawsFill());
    // A field without a colour gets white when ticked. Colour and switch form a single step, as
    // the undo count shows.
    EXPECT_EQ(circle->fillColor(), QColor(Qt::white));
    EXPECT_EQ(undo().undoCount(), 1);
    EXPECT_EQ(undo().undoActionName(), "Draws Fill");
    EXPECT_TRUE(well("mFillColorWell")->isEnabled());

    // Unticking turns the fill off and it stays off.
    check("mFillCheckbox")->click();
    EXPECT_FALSE(circle->drawsFill());
    EXPECT_EQ(check("mFillCheckbox")->checkState(), Qt::Unchecked);
    EXPECT_EQ(undo().undoCount(), 2);

    // Picking a colour also turns the fill back on, again in one step.
    chooseColor(well("mFillColorWell"), Qt::red);
    EXPECT_TRUE(circle->drawsFill());
    EXPECT_EQ(check("mFillCheckbox")->checkState(), Qt::Checked);
    EXPECT_EQ(undo().undoActionName(), "Fill Color");

    // Three undos for three steps: the red, the unticking and the ticking. The last brings back
    // the invalid colour as well, not just the switch.
    undo().undo();
    undo().undo();
    undo().undo();
    EXPECT_FALSE(circle->drawsFill());
    EXPECT_FALSE(circle->fillColor().isValid());
    EXPECT_EQ(check("mFillCheckbox")->checkState(), Qt::Unchecked);
}

// The real colour panel, as a user meets it: a swatch picked for a field
// whose fill colour is the clear colour of a new field gives a fill that
// shows on the page.
TEST_F(FillStrokePanesTest, ASwatchPickedInTheColourPanelFillsOpaquely)
{
    view = fillView;
    // Without a scripted interaction the well opens the real dialog. The previous one is kept, to
    // be put back once the panel has closed.
    UserInteraction *scripted = UserInteraction::setCurrent(nullptr);
    auto circle = addField<GNPrintPagewrightCircle>(QRectF(0, 0, 40, 40));
    select(circle);
    check("mFillCheckbox")->click();
    ASSERT_TRUE(circle->drawsFill());
    ASSERT_EQ(circle->fillColor().alpha(), 0); // a new field's clear colour

    QColor offered;
    QColor picked;
    QTimer answer;
    answer.setInterval(10);
    // The click on the well returns only when the modal panel closes, so the answer has to come
    // from a timer that fires inside the panel's event loop. It ticks every 10 ms until the panel
    // is up.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before anything else, so that the answer is given once.
        answer.stop();
        offered = dialog->currentColor();
        // The panel's basic colours: the taller of its two grids of
        // swatches, eight columns of cells 28 wide and 24 high.
        QWidget *swatches = nullptr;
        // The swatch grid is a private Qt class, so it can only be found by its class name.
        for (QWidget *child : dialog->findChildren<QWidget *>())
            if (child->inherits("QWellArray") && (!swatches || child->height() > swatches->height()))
                swatches = child;
        // The click lands at x = 2 * 28 + 14 = 70, y = 12, the middle of its cell.
        if (swatches)
            QTest::mouseClick(swatches, Qt::LeftButton, {}, QPoint(2 * 28 + 14, 12)); // third column, first row
        picked = dialog->currentColor();
        dialog->accept();
    });
    answer.start();
    well("mFillColorWell")->click();
    // Put back before the checks on the result, since a failed ASSERT leaves the test at once.
    UserInteraction::setCurrent(scripted);

    ASSERT_TRUE(picked.isValid()) << "the colour panel did not open";
    EXPECT_EQ(offered.alpha(), 255);
    EXPECT_EQ(picked.alpha(), 255);
    EXPECT_EQ(circle->fillColor(), picked);
    EXPECT_EQ(undo().undoActionName(), "Fill Color");
    // The fill paints opaque pixels of that colour.
    QImage page(40, 40, QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    circle->drawInViewPrintSinglePage(painter, nullptr, {}, 1);
    painter.end();
    // rgb() drops the alpha, so this expects an opaque pixel. The point is the centre of the
    // field, away from its outline.
    EXPECT_EQ(page.pixelColor(20, 20), QColor(picked.rgb()));
    // The page began white, so a white swatch would pass the check above with nothing painted.
    EXPECT_NE(page.pixelColor(20, 20), QColor(Qt::white));
}

TEST_F(FillStrokePanesTest, StrokeColourWidthAndDashes)
{
    view = strokeView;
    auto circle = addField<GNPrintPagewrightCircle>();
    circle->setDrawsStroke(false);
    select(circle);
    EXPECT_FALSE(well("mStrokeColorWell")->isEnabled());

    // The well is disabled here, yet a colour delivered to it turns the stroke on, and one undo
    // takes back both.
    chooseColor(well("mStrokeColorWell"), Qt::blue);
    EXPECT_TRUE(circle->drawsStroke());
    EXPECT_EQ(check("mStrokeCheckbox")->checkState(), Qt::Checked);
    undo().undo();
    EXPECT_FALSE(circle->drawsStroke());

    // A negative width is held at 0. The stroke was already off after the undo, and entering a
    // width does not turn it on.
    enter(edit("mStrokeWidthTextField"), "-2");
    EXPECT_FALSE(circle->drawsStroke());
    EXPECT_EQ(circle->strokeLineWidth(), 0.0f);
    EXPECT_EQ(undo().undoActionName(), "Stroke Line Width");

    button("mLineCapRoundStyleButton")->click();
    EXPECT_EQ(circle->lineCapStyle(), 1u);
    button("mLineJoinBevelStyleButton")->click();
    EXPECT_EQ(circle->lineJoinStyle(), 2u);
    EXPECT_EQ(undo().undoActionName(), "Set Line Join");

    EXPECT_TRUE(dimmed(edit("mDashedLineDash1TextField")));
    check("mHasDashedLineCheckBox")->click();
    EXPECT_TRUE(circle->dashed());
    EXPECT_TRUE(edit("mDashedLineGap3TextField")->isEnabled());
    enter(edit("mDashedLineDash2TextField"), "3.5");
    EXPECT_EQ(circle->dash2(), 3.5f);
    EXPECT_EQ(undo().undoActionName(), "Set Dash 2");
    // Turning the dashes off dims their lengths without clearing them: 3.5 is back when they are
    // turned on again.
    check("mHasDashedLineCheckBox")->click();
    EXPECT_TRUE(dimmed(edit("mDashedLineDash2TextField")));
    check("mHasDashedLineCheckBox")->click();
    EXPECT_EQ(edit("mDashedLineDash2TextField")->text(), "3.5");

    // Unticking the stroke of a field with a colour turns it off.
    circle->setStrokeColor(Qt::black);
    check("mStrokeCheckbox")->click();
    EXPECT_FALSE(circle->drawsStroke());
}

TEST_F(FillStrokePanesTest, DimmedWithoutAFieldOrAFillAndStrokeSection)
{
    auto list = addField<GNPrintPagewrightFontList>();
    // The first pass has no field and the second a font list, which has no fill or stroke
    // settings. Both must end in the same dimmed state.
    for (const auto &field : {std::shared_ptr<GNPrinterLayoutField>(), std::shared_ptr<GNPrinterLayoutField>(list)}) {
        if (field)
            select(field);
        else
            deselectAll();
        view = fillView;
        EXPECT_EQ(check("mFillCheckbox")->checkState(), Qt::PartiallyChecked);
        EXPECT_FALSE(check("mFillCheckbox")->isEnabled());
        EXPECT_EQ(well("mFillColorWell")->color(), QColor(Qt::white));
        view = strokeView;
        EXPECT_FALSE(check("mStrokeCheckbox")->isEnabled());
        EXPECT_FALSE(check("mHasDashedLineCheckBox")->isEnabled());
        EXPECT_TRUE(dimmed(edit("mStrokeWidthTextField")));
        EXPECT_FALSE(button("mLineCapButtStyleButton")->isEnabled());
    }
}

} // namespace
