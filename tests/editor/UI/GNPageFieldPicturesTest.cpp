// The page view draws its fields from pictures kept for the zoom: what it
// shows is what drawing every field directly shows, at each zoom chosen in
// the window's pop-up, after an inspector's change and its undo from the
// Edit menu, and after a field moves; the pictures of one zoom stay within
// their byte limit.

#include "../Application/EditorAppTestSupport.h"
#include "PageViewTestSupport.h"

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

namespace {

// Where two pictures of the page differ: how many pixels, and the first.
struct Difference
{
    int pixels = 0;
    QPoint first{-1, -1};
    int largest = 0;
};

Difference compare(const QImage &a, const QImage &b)
{
    Difference difference;
    if (a.size() != b.size()) {
        difference.pixels = -1;
        return difference;
    }
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (l[x] == r[x])
                continue;
            difference.largest = std::max({difference.largest, std::abs(qRed(l[x]) - qRed(r[x])),
                                           std::abs(qGreen(l[x]) - qGreen(r[x])), std::abs(qBlue(l[x]) - qBlue(r[x])),
                                           std::abs(qAlpha(l[x]) - qAlpha(r[x]))});
            if (difference.pixels++ == 0)
                difference.first = QPoint(x, y);
        }
    }
    return difference;
}

std::string describe(const Difference &d)
{
    return d.pixels < 0 ? std::string("sizes differ")
                        : std::to_string(d.pixels) + " pixels differ, the first at " + std::to_string(d.first.x())
                              + "," + std::to_string(d.first.y()) + ", by up to " + std::to_string(d.largest);
}

} // namespace

class PageFieldPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GNSelectedLayoutFieldManager::defaultManager().reset();
        mWindow = mApp.openUntitledDocument();
        ASSERT_TRUE(mWindow);
        mWindow->show();
        mDocument = mWindow->document();
        mPage = mWindow->layoutFieldView();
        // Fields of several kinds, some overlapping, texts among them.
        struct Made
        {
            const char *kind;
            QRectF bounds;
        };
        const Made made[] = {
            {"GNPrintPagewrightRectangle", QRectF(40.3, 50.6, 120, 80)},
            {"GNPrintPagewrightCircle", QRectF(100.5, 90.25, 90, 70)},
            {"GNPrintPagewrightRoundRectangle", QRectF(220, 60, 110, 60)},
            {"GNPrintPagewrightLine", QRectF(50, 180, 200, 40)},
            {"GNPrintPagewrightFontName", QRectF(60.7, 240.2, 220, 30)},
            {"GNPrintPagewrightTextBlock", QRectF(300, 230, 200, 120)},
            {"GNPrintPagewrightFontList", QRectF(60, 300, 200, 160)},
            {"GNPrintPagewrightWaterfall", QRectF(300, 380, 250, 150)},
        };
        auto layer = mDocument->currentLayoutLayer();
        mDocument->undoManager()->disableUndoRegistration();
        for (const Made &m : made) {
            auto field = GNPrinterLayoutFieldRegistry::shared().makeField(QString::fromLatin1(m.kind));
            ASSERT_TRUE(field) << m.kind;
            field->setBounds(m.bounds);
            field->setFillColor(QColor(120, 170, 230, 200));
            field->setTextText(QStringLiteral("Sphinx of black quartz"));
            layer->insertLayoutField(field, 0);
            mFields.append(field);
        }
        mDocument->undoManager()->enableUndoRegistration();
        layer->clearSelection();
        chooseZoom(GNZoomingScrollView::kDefaultFactorIndex);
    }
    void TearDown() override { EditorTestSupport::quitWithoutQuestions(mApp); }

    // A factor chosen in the window's pop-up, as a user chooses it.
    void chooseZoom(int index)
    {
        QComboBox *popup = mWindow->scrollView()->factorPopUpButton();
        popup->setCurrentIndex(index);
        Q_EMIT popup->activated(index);
    }
    // The page as the view paints it, with its pictures.
    QImage painted() const { return mPage->grab().toImage(); }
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

    GNPrintPagewrightAppController mApp;
    GNPrintPagewrightWindowController *mWindow = nullptr;
    std::shared_ptr<GNPrintPagewrightDocument> mDocument;
    GNPrinterLayoutFieldView *mPage = nullptr;
    QList<std::shared_ptr<GNPrinterLayoutField>> mFields;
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

    // The calls the inspectors make.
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
    // near 320 KB, the limit holds four of them.
    auto document = GNPrintPagewrightDocument::make();
    QList<std::shared_ptr<GNPrinterLayoutField>> fields;
    for (int i = 0; i < 8; ++i) {
        auto field = GNPrinterLayoutFieldRegistry::shared().makeField(QStringLiteral("GNPrintPagewrightFontName"));
        field->setBounds(QRectF(10 + i * 3.3, 10 + i * 30.4, 80, 20));
        fields.append(field);
    }
    const qint64 limit = 1400 * 1024;
    GNLayoutFieldPictureCache cache(limit);
    auto paint = [&](bool useCache) {
        QImage image(500, 1100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(4, 4);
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
