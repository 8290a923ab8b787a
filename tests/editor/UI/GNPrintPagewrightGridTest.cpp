// The layout grid's lines and the zooming scroll view's factors.

#include "../Documents/EditorTestSupport.h"

#include "editor/UI/GNPrintPagewrightGrid.h"
#include "editor/UI/GNPrintPagewrightGridView.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "editor/UI/GNRulerView.h"
#include "editor/UI/GNZoomingScrollView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The first value counts as one of the list: steps(0, 72, 9) runs from 0 to 576, not to 648.
QList<qreal> steps(qreal from, qreal step, int count)
{
    QList<qreal> list;
    for (int i = 0; i < count; ++i)
        list.append(from + step * i);
    return list;
}

} // namespace

TEST(LayoutGrid, MajorAndDivisionLinesOfALetterPage)
{
    const auto lines = GNPrintPagewrightGrid::linesInRect(72, QRectF(0, 0, 612, 792), QPointF(0, 0), 8);
    // The page is 8.5 spacings wide, so the last line is at 576. Its height is exactly 11, and the
    // line on the far edge belongs to it, which makes 12.
    EXPECT_EQ(lines.majorX, steps(0, 72, 9));
    EXPECT_EQ(lines.majorY, steps(0, 72, 12));
    // Eight division steps of 9 after each major line, the last on the next
    // major line.
    ASSERT_EQ(lines.divisionX.size(), 9 * 8);
    EXPECT_EQ(lines.divisionX.mid(0, 8), steps(9, 9, 8));
    // That is 648, beyond the page's 612: the divisions after the last major line are not cut off
    // at the rectangle.
    EXPECT_EQ(lines.divisionX.last(), 576 + 72);
}

TEST(LayoutGrid, OriginDivisionsAndSpacingEdgeCases)
{
    struct Case
    {
        const char *name;
        float spacing;
        QRectF rect;
        QPointF origin;
        float divisions;
        int majorX;
        int divisionX;
        qreal firstMajorX;
    };
    // Major lines lie at the origin plus multiples of the spacing. From 2 in steps of 72 that
    // gives 2, 74 and 146 up to 202, three lines with eight divisions each. Between 100 and 200
    // there is just 144, as 216 is outside. A spacing counted as one gives 11 lines over 0 to 10.
    const Case cases[] = {
        {"preview origin", 72, QRectF(2, 2, 200, 100), QPointF(2, 2), 8, 3, 24, 2},
        {"no divisions", 72, QRectF(0, 0, 612, 792), QPointF(0, 0), 0, 9, 0, 0},
        {"negative divisions", 72, QRectF(0, 0, 612, 792), QPointF(0, 0), -3, 9, 0, 0},
        {"starts between majors", 72, QRectF(100, 0, 100, 10), QPointF(0, 0), 8, 1, 8, 144},
        {"spacing zero counts as one", 0, QRectF(0, 0, 10, 10), QPointF(0, 0), 1, 11, 11, 0},
        {"negative spacing counts as one", -72, QRectF(0, 0, 3, 3), QPointF(0, 0), 0, 4, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = GNPrintPagewrightGrid::linesInRect(c.spacing, c.rect, c.origin, c.divisions);
        EXPECT_EQ(lines.majorX.size(), c.majorX);
        EXPECT_EQ(lines.divisionX.size(), c.divisionX);
        // Stops here on an empty list, on which first() must not be called.
        ASSERT_FALSE(lines.majorX.isEmpty());
        EXPECT_EQ(lines.majorX.first(), c.firstMajorX);
        // Nothing before the first major line.
        for (qreal x : lines.divisionX)
            EXPECT_GT(x, lines.majorX.first());
    }
}

TEST(LayoutGrid, DrawsItsLinesInTheColour)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the picture's pixels are read.
        QPainter painter(&image);
        GNPrintPagewrightDrawGridWithSettingsInRect(painter, 50, Qt::red, QRectF(0, 0, 100, 100), QPointF(0, 0), 2);
    }
    // With a spacing of 50 and two divisions, 50 is a major line, 25 a division and 37 lies
    // between them. The lines are compared with white and not with red, so their exact shade may
    // differ.
    EXPECT_NE(image.pixelColor(50, 10), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(25, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(37, 10), QColor(Qt::white));
}

// Leaves the rulers as a new view has them, since one test checks that they start hidden. The page
// view goes to the scroll view through setWidget and is not deleted here.
class ZoomingScrollView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDocument = GNPrintPagewrightDocument::make();
        mScroll = std::make_unique<GNZoomingScrollView>();
        mPage = new GNPrinterLayoutFieldView;
        mScroll->setWidget(mPage);
        mPage->setDocument(mDocument);
        mScroll->resize(400, 400);
        mScroll->show();
    }
    std::shared_ptr<GNPrintPagewrightDocument> mDocument;
    std::unique_ptr<GNZoomingScrollView> mScroll;
    GNPrinterLayoutFieldView *mPage = nullptr;
};

TEST_F(ZoomingScrollView, FactorsScaleThePageAndThePopUpShowsTheFactorInForce)
{
    QComboBox *popup = mScroll->factorPopUpButton();
    ASSERT_EQ(popup->count(), 11);
    EXPECT_EQ(popup->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(mPage->size(), QSize(612, 792));
    EXPECT_EQ(mScroll->factor(), 1.0f);

    // Sizes are rounded up to whole pixels: a tenth of 612 by 792 is 61.2 by 79.2 and becomes 62
    // by 80. The last row returns to 100%, so going back is tested as well.
    const struct
    {
        int index;
        float factor;
        QSize size;
    } table[] = {{7, 2.0f, {1224, 1584}}, {0, 0.1f, {62, 80}}, {10, 16.0f, {9792, 12672}}, {4, 1.0f, {612, 792}}};
    for (const auto &row : table) {
        mScroll->handleZoomSelection(row.index);
        EXPECT_EQ(mScroll->factor(), row.factor);
        EXPECT_EQ(mPage->size(), row.size);
        EXPECT_EQ(popup->currentIndex(), row.index);
        EXPECT_EQ(mScroll->horizontalRuler()->zoom(), row.factor);
    }
    // Laying the view out again keeps the factor shown and adds no items.
    mScroll->handleZoomSelection(7);
    mScroll->resize(500, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(popup->count(), 11);
    EXPECT_EQ(popup->currentText(), QStringLiteral("200%"));
    // A page point maps through the zoom.
    EXPECT_EQ(mPage->pagePointFromWidget(QPointF(200, 100)), QPointF(100, 50));
}

TEST_F(ZoomingScrollView, RulersShowAndHide)
{
    EXPECT_FALSE(mPage->rulersVisible());
    mPage->showOrHideRulers();
    EXPECT_TRUE(mPage->rulersVisible());
    EXPECT_EQ(mScroll->horizontalRuler()->clientView(), mPage);
    // Read while the rulers are shown, before the next call hides them again.
    EXPECT_EQ(mScroll->verticalRuler()->reservedThicknessForMarkers(), 8.0);
    mPage->showOrHideRulers();
    EXPECT_FALSE(mPage->rulersVisible());
    EXPECT_FALSE(mScroll->horizontalRuler()->isVisible());

    // The echo of a moving rectangle puts three lines in each ruler and
    // takes them away again.
    mPage->showOrHideRulers();
    mPage->beginEchoingMoveToRulers(QRectF(10, 20, 100, 50));
    EXPECT_EQ(mScroll->horizontalRuler()->rulerLines().size(), 3);
    EXPECT_EQ(mScroll->verticalRuler()->rulerLines().size(), 3);
    // Still three: the lines of the earlier position are replaced, not added to.
    mPage->continueEchoingMoveToRulers(QRectF(30, 40, 100, 50));
    EXPECT_EQ(mScroll->horizontalRuler()->rulerLines().size(), 3);
    mPage->stopEchoingMoveToRulers();
    EXPECT_TRUE(mScroll->horizontalRuler()->rulerLines().isEmpty());
    EXPECT_TRUE(mScroll->verticalRuler()->rulerLines().isEmpty());
    // Ending the echo also clears the remembered rectangle, so the next one starts afresh.
    EXPECT_EQ(mPage->horizontalRulerLineRect(), QRectF());
}

TEST(LayoutGrid, ThePreviewStartsAtTheBezelsInnerCorner)
{
    GNPrintPagewrightGridView view;
    // Wide enough for the lines at 74 and 146, which are 2 + 72 and 2 + 144.
    view.resize(160, 100);
    const QImage image = view.grab().toImage();
    // Major lines (72 apart from 2) in the grid colour, white between them.
    EXPECT_LT(image.pixelColor(74, 50).lightness(), 200);
    // Tested by lightness, so a thin or softened line still counts as long as it is clearly darker
    // than white.
    EXPECT_LT(image.pixelColor(146, 50).lightness(), 200);
    EXPECT_EQ(image.pixelColor(40, 50), QColor(Qt::white));
}
