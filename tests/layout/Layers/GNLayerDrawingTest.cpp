/*
 * Paints a layer into a small white image and samples single pixels to see what was drawn: knobs,
 * a rubber band, guides and list columns. Fields or guides go onto the fixture's layer, render()
 * paints the layer, and pixel() reads points worked out from the geometry. A gesture is left open
 * between events so that its band can be painted in mid-drag. The last test checks the outset of
 * the drawing bounds by arithmetic alone.
 */
#include "layout/Fields/GNLayoutKnobs.h"

#include "LayoutEditingTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

namespace {

class DrawingTest : public LayerEditingTest
{
protected:
    // The background is white, so a pixel that stays white was not painted. Renders saved by one
    // test share its name, and the suffix keeps them apart: two calls with the same suffix write
    // the same file.
    QImage render(const QString &suffix = {})
    {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        layer->draw(painter, QRectF(0, 0, 320, 240), doc.get());
        // The painter has to finish before the image is saved or returned, as the image is its
        // paint device until then.
        painter.end();
        if (qEnvironmentVariableIsSet("GN_SAVE_RENDERS"))
            image.save(qEnvironmentVariable("GN_SAVE_RENDERS") + "/" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix + ".png");
        return image;
    }
    // The cast cuts fractions, so 39.9 reads column 39. The point must lie inside the image.
    static QRgb pixel(const QImage &image, QPointF p) { return image.pixel(int(p.x()), int(p.y())); }
};

TEST_F(DrawingTest, ASelectedFieldShowsItsEightHandles)
{
    auto selected = addField({40, 40, 100, 60});
    auto plain = addField({180, 40, 100, 60});
    layer->selectLayoutField(selected);
    const QImage image = render();
    const QRgb knob = GNPrinterLayoutField::knobColor().rgb();
    const QRgb shadow = QGuiApplication::palette().color(QPalette::Shadow).rgb();
    // With equal colours the loop below could not tell a knob from its shadow.
    ASSERT_NE(knob, shadow);
    for (int k = 1; k <= 8; ++k) {
        const QPointF at = GNLayoutKnobs::knobPosition(selected->bounds(), k);
        // For the knob at (40, 40) this reads (39, 39) for the knob and (42, 42) for the shadow,
        // which shows at the lower right.
        EXPECT_EQ(pixel(image, at - QPointF(1, 1)), knob) << "knob " << k;
        EXPECT_EQ(pixel(image, at + QPointF(2, 2)), shadow) << "knob " << k;
        const QPointF other = GNLayoutKnobs::knobPosition(plain->bounds(), k);
        EXPECT_NE(pixel(image, other - QPointF(1, 1)), knob) << "knob " << k;
    }
    // While a move hides the knobs, none is drawn.
    layer->setKnobsHidden(true);
    EXPECT_NE(pixel(render(QStringLiteral("-hidden")), QPointF(39, 39)), knob);
}

TEST_F(DrawingTest, ARubberBandShowsTheFieldsAsTheyWillEnd)
{
    // The band from (20, 20) to (120, 100) encloses the first field and stops short of the second
    // at x = 200. Shift on the press keeps the second selected.
    auto under = addField({40, 40, 60, 40});
    auto selected = addField({200, 40, 60, 40});
    layer->selectLayoutField(selected);
    const QRgb knob = GNPrinterLayoutField::knobColor().rgb();
    auto gesture = layer->selectAndTrackMouseWithEvent(press({20, 20}, Qt::ShiftModifier));
    gesture->handleEvent(drag({120, 100}));
    QImage image = render(QStringLiteral("-selecting"));
    EXPECT_EQ(pixel(image, {39, 39}), knob);   // under the band: shown selected
    EXPECT_EQ(pixel(image, {199, 39}), knob);  // selected before
    EXPECT_EQ(pixel(image, {70, 20}), knob);   // the band's frame
    // Until the release the selection is only previewed; this event commits it.
    gesture->handleEvent(release({120, 100}));
    EXPECT_TRUE(layer->layoutFieldIsSelected(under));

    // A deselecting band over a selected field shows it unselected.
    gesture = layer->selectAndTrackMouseWithEvent(press({20, 20}, Qt::ShiftModifier | Qt::AltModifier));
    gesture->handleEvent(drag({120, 100}));
    image = render(QStringLiteral("-deselecting"));
    EXPECT_NE(pixel(image, {39, 39}), knob);
    EXPECT_EQ(pixel(image, {199, 39}), knob);
    gesture->handleEvent(release({120, 100}));
    EXPECT_FALSE(layer->layoutFieldIsSelected(under));
    EXPECT_NE(pixel(render(), {70, 20}), knob); // the band is gone
}

TEST_F(DrawingTest, GuidesAreDrawnInTheLayerColourOnlyWhenShown)
{
    // Neither guide has its own direction flag set here: the bool given to addGuide is enough to
    // make one run down x = 30 and the other across y = 200. The point (160, 120) lies on neither,
    // so it must stay white.
    auto vertical = std::make_shared<GNPrinterLayoutLayerGuide>();
    vertical->setGuidePosition(30);
    layer->addGuide(vertical, true);
    auto horizontal = std::make_shared<GNPrinterLayoutLayerGuide>();
    horizontal->setGuidePosition(200);
    layer->addGuide(horizontal, false);
    doc->pageSize = QSizeF(320, 240);
    const QImage image = render();
    EXPECT_NE(pixel(image, {30, 120}), QColor(Qt::white).rgb());
    EXPECT_NE(pixel(image, {160, 200}), QColor(Qt::white).rgb());
    EXPECT_EQ(pixel(image, {160, 120}), QColor(Qt::white).rgb());
    layer->setShowGuides(false);
    EXPECT_EQ(pixel(render(), {30, 120}), QColor(Qt::white).rgb());
    layer->setShowGuides(true);
    layer->setVisible(false);
    EXPECT_EQ(pixel(render(), {30, 120}), QColor(Qt::white).rgb());
}

TEST_F(DrawingTest, AListFieldPreviewsItsColumns)
{
    // Two columns share the 206 points, so the second starts at 20 + 103 = 123 and the first is
    // clipped at 117. That leaves x = 120 in the gap.
    auto list = addField<GNTestListField>({20, 20, 206, 100});
    list->setTopMargin(0, false);
    const QImage image = render();
    // 100 / 10 × 2 = 20 items, 10 per column; columns 103 wide, the first
    // clipped 6 short of the second.
    EXPECT_EQ(list->itemsDrawn, 20);
    EXPECT_EQ(pixel(image, {60, 25}), QColor(Qt::darkGreen).rgb());
    EXPECT_EQ(pixel(image, {60, 115}), QColor(Qt::darkGreen).rgb());
    EXPECT_EQ(pixel(image, {140, 25}), QColor(Qt::darkGreen).rgb());
    EXPECT_EQ(pixel(image, {120, 25}), QColor(Qt::white).rgb()); // in the gap
}

TEST_F(DrawingTest, DrawingBoundsOutsetWithTheStroke)
{
    // The outset is 4 a side at first and 7 with a stroke 10 wide, so the width becomes 20 + 2 × 7
    // = 34. With the stroke switched off the outset is 4 again, though the width is still set to
    // 10.
    auto box = addField({10, 10, 20, 20});
    EXPECT_EQ(box->drawingBounds(), QRectF(6, 6, 28, 28));
    box->setStrokeLineWidth(10);
    EXPECT_EQ(box->drawingBounds(), QRectF(3, 3, 34, 34));
    box->setDrawsStroke(false);
    EXPECT_EQ(box->drawingBounds(), QRectF(6, 6, 28, 28));
}

} // namespace
