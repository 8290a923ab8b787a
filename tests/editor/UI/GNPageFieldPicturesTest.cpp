// The page view draws its fields from pictures kept for the zoom: what it
// shows is what drawing every field directly shows, at each zoom chosen in
// the window's pop-up, after a pane's change and its undo from the
// Edit menu, and after a field moves; the pictures of one zoom stay within
// their byte limit.

#include "PageWindowTestSupport.h"

#include "editor/Application/GNPrintPagewrightAppController.h"
#include "editor/Documents/GNPrintPagewrightWindowController.h"
#include "editor/UI/GNLayoutFieldPictureCache.h"
#include "editor/UI/GNZoomingScrollView.h"
#include "platform/Foundation/UndoManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using namespace PageWindowTestSupport;

class PageFieldPictures : public PageWindowFixture
{
protected:
    void SetUp() override
    {
        openWindow();
        // Fields of several kinds, some overlapping, texts among them.
        addFields(
            {
                {QStringLiteral("GNPrintPagewrightRectangle"), QRectF(40.3, 50.6, 120, 80)},
                {QStringLiteral("GNPrintPagewrightCircle"), QRectF(100.5, 90.25, 90, 70)},
                {QStringLiteral("GNPrintPagewrightRoundRectangle"), QRectF(220, 60, 110, 60)},
                {QStringLiteral("GNPrintPagewrightLine"), QRectF(50, 180, 200, 40)},
                {QStringLiteral("GNPrintPagewrightFontName"), QRectF(60.7, 240.2, 220, 30)},
                {QStringLiteral("GNPrintPagewrightTextBlock"), QRectF(300, 230, 200, 120)},
                {QStringLiteral("GNPrintPagewrightFontList"), QRectF(60, 300, 200, 160)},
                {QStringLiteral("GNPrintPagewrightWaterfall"), QRectF(300, 380, 250, 150)},
            },
            [](GNPrinterLayoutField &field) {
                field.setFillColor(QColor(120, 170, 230, 200));
                field.setTextText(QStringLiteral("Sphinx of black quartz"));
            });
        chooseZoom(GNZoomingScrollView::kDefaultFactorIndex);
    }
    // The page with every field drawn directly; the pictures are kept on.
    QImage paintedDirectly()
    {
        mPage->setKeepsFieldPictures(false);
        const QImage image = painted();
        mPage->setKeepsFieldPictures(true);
        return image;
    }
    // The page from pictures, made by a first paint and drawn from them by
    // a second, compared with the page drawn directly.
    void expectPicturesMatchDirectDrawing(const char *when)
    {
        SCOPED_TRACE(when);
        const QImage first = painted();
        const quint64 used = mPage->fieldPictures().picturesUsed();
        const QImage again = painted();
        EXPECT_GE(mPage->fieldPictures().picturesUsed(), used + mFields.size()) << "the second paint uses the pictures";
        EXPECT_GT(mPage->fieldPictures().pictureCount(), 0);
        const QImage direct = paintedDirectly();
        const Difference d1 = compare(first, direct);
        EXPECT_EQ(d1.pixels, 0) << describe(d1);
        const Difference d2 = compare(again, direct);
        EXPECT_EQ(d2.pixels, 0) << describe(d2);
    }
};

TEST_F(PageFieldPictures, EachZoomShowsWhatDrawingTheFieldsDirectlyShows)
{
    const struct
    {
        int index;
        qreal factor;
    } zooms[] = {{4, 1.0}, {6, 1.5}, {3, 0.75}, {8, 4.0}};
    for (const auto &zoom : zooms) {
        chooseZoom(zoom.index);
        ASSERT_EQ(mPage->zoom(), zoom.factor);
        expectPicturesMatchDirectDrawing(qPrintable(QStringLiteral("zoom %1").arg(zoom.factor)));
    }
    // A selected field shows its knobs over its picture.
    mDocument->currentLayoutLayer()->selectLayoutField(mFields.at(2));
    expectPicturesMatchDirectDrawing("with a selection");
}

TEST_F(PageFieldPictures, AChangeAndItsUndoFromTheEditMenuShowTheFieldAsItIsNow)
{
    chooseZoom(6);
    const QImage before = painted();
    const auto textBlock = mFields.at(5);
    const auto fontName = mFields.at(4);

    // The calls the panes make.
    textBlock->setTextFontSize(textBlock->textFontSize() + 9);
    fontName->setFontNameColor(Qt::darkRed);
    textBlock->setTextText(QStringLiteral("Pack my box"));
    const QImage changed = painted();
    EXPECT_GT(compare(changed, before).pixels, 0) << "the change shows";
    expectPicturesMatchDirectDrawing("after the changes");

    QAction *undo = mWindow->action("actionUndo");
    ASSERT_TRUE(undo);
    mWindow->validateActions();
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    undo->trigger();
    expectPicturesMatchDirectDrawing("after undoing");
    EXPECT_GT(compare(painted(), changed).pixels, 0) << "the undo shows";
}

TEST_F(PageFieldPictures, AMovedFieldIsDrawnWhereItIsNow)
{
    chooseZoom(7);
    const QImage before = painted();
    auto layer = mDocument->currentLayoutLayer();
    layer->selectLayoutField(mFields.at(0));
    mPage->setFocus();
    // Arrow keys move the selection by a point, Shift by a grid step.
    QTest::keyClick(mPage, Qt::Key_Right);
    QTest::keyClick(mPage, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_NE(mFields.at(0)->bounds().topLeft(), QPointF(40.3, 50.6));
    EXPECT_GT(compare(painted(), before).pixels, 0);
    expectPicturesMatchDirectDrawing("after the move");
    // Undone, the page is as it was.
    mWindow->validateActions();
    mWindow->action("actionUndo")->trigger();
    mWindow->action("actionUndo")->trigger();
    layer->clearSelection();
    const Difference d = compare(painted(), before);
    EXPECT_EQ(d.pixels, 0) << describe(d);
}

TEST(LayoutFieldPictureCache, PicturesOfOneZoomStayWithinTheirLimitAndMatchDirectDrawing)
{
    // Eight fields at 400%: each picture (the field and what lay under it)
    // near 320 KB, the limit holds four of them. The same on a screen of two
    // device pixels to its own (the view zoomed to 200% there): the
    // pictures are put back pixel for pixel all the same.
    auto document = GNPrintPagewrightDocument::make();
    QList<std::shared_ptr<GNPrinterLayoutField>> fields;
    for (int i = 0; i < 8; ++i) {
        auto field = GNPrinterLayoutFieldRegistry::shared().makeField(QStringLiteral("GNPrintPagewrightFontName"));
        field->setBounds(QRectF(10 + i * 3.3, 10 + i * 30.4, 80, 20));
        fields.append(field);
    }
    const qint64 limit = 1400 * 1024;
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        GNLayoutFieldPictureCache cache(limit);
        auto paint = [&](bool useCache) {
            QImage image(500, 1100, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(4 / ratio, 4 / ratio);
            cache.beginPaint(4);
            for (const auto &field : fields) {
                painter.save();
                painter.setClipRect(field->drawingBounds());
                if (!useCache || !cache.drawField(painter, *field, false, nullptr))
                    field->drawInView(painter, nullptr, false, nullptr);
                painter.restore();
                EXPECT_LE(cache.byteCount(), limit);
            }
            return image;
        };
        const QImage direct = paint(false);
        const QImage first = paint(true);
        const QImage again = paint(true);
        EXPECT_GT(cache.picturesUsed(), 0u);
        for (const QImage &cached : {first, again}) {
            const Difference d = compare(cached, direct);
            EXPECT_EQ(d.pixels, 0) << describe(d);
        }
        EXPECT_LE(cache.byteCount(), limit);
        EXPECT_GT(cache.pictureCount(), 0);
        EXPECT_LT(cache.pictureCount(), fields.size());
    }
}
