// A page of specimen fields (waterfalls, character grids, font information,
// sizes and samples) shows the same pixels whether the faces answer texts
// they shaped before from what they kept or shape every text again: at each
// zoom, and after the fields' texts, sizes and rows and the layout's preview
// font change, which the page then shows.

#include "PageWindowTestSupport.h"

#include "layout/Fields/GNPrintPagewrightCharGrid.h"
#include "layout/Fields/GNPrintPagewrightFontInfo.h"
#include "layout/Fields/GNPrintPagewrightWaterfall.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Fonts/FaceRenderer.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

using namespace PageWindowTestSupport;

class SpecimenFieldsPage : public PageWindowFixture
{
protected:
    void SetUp() override
    {
        GNPrintPagewrightPreferences::resetSharedInstance();
        openWindow(QSize(1000, 900));
        addFields({
            {QStringLiteral("GNPrintPagewrightWaterfall"), QRectF(36.5, 40.25, 300, 330)},
            {QStringLiteral("GNPrintPagewrightCharGrid"), QRectF(350, 40, 220, 220)},
            {QStringLiteral("GNPrintPagewrightFontInfo"), QRectF(36, 390, 300, 200)},
            {QStringLiteral("GNPrintPagewrightSizeAndSample"), QRectF(350, 280, 220, 120)},
            {QStringLiteral("GNPrintPagewrightFontSizes"), QRectF(350, 420, 220, 170)},
            // Small fields, whose lines do not fit and wrap or are cut.
            {QStringLiteral("GNPrintPagewrightFontInfo"), QRectF(36, 610, 90, 60)},
            {QStringLiteral("GNPrintPagewrightCharGrid"), QRectF(140, 610, 30, 20)},
            {QStringLiteral("GNPrintPagewrightWaterfall"), QRectF(190, 610, 40, 30)},
        });
    }
    void TearDown() override
    {
        FaceRenderer::setKeepsShapedTexts(true);
        PageWindowFixture::TearDown();
        GNPrintPagewrightPreferences::resetSharedInstance();
    }

    // The page with every field drawn directly and every text shaped anew.
    QImage paintedFromScratch()
    {
        mPage->setKeepsFieldPictures(false);
        FaceRenderer::setKeepsShapedTexts(false);
        const QImage image = painted();
        FaceRenderer::setKeepsShapedTexts(true);
        mPage->setKeepsFieldPictures(true);
        return image;
    }
    // The page painted as it draws, twice (the second from what the first
    // kept), and after every field was marked changed (its pictures gone,
    // what the faces shaped still kept), each equal to the page drawn from
    // scratch; answers that page.
    QImage expectSameAsFromScratch(const char *when)
    {
        SCOPED_TRACE(when);
        const QImage first = painted();
        const QImage again = painted();
        for (const auto &field : mFields)
            field->noteDrawingChanged();
        const QImage redrawn = painted();
        const QImage scratch = paintedFromScratch();
        for (const QImage &image : {first, again, redrawn}) {
            const Difference d = compare(image, scratch);
            EXPECT_EQ(d.pixels, 0) << describe(d);
        }
        return scratch;
    }
};

TEST_F(SpecimenFieldsPage, EachZoomShowsWhatShapingEveryTextAgainShows)
{
    const std::pair<int, qreal> zooms[] = {{4, 1.0}, {6, 1.5}, {3, 0.75}, {4, 1.0}, {8, 4.0}};
    for (const auto &[index, factor] : zooms) {
        chooseZoom(index);
        ASSERT_EQ(mPage->zoom(), factor);
        expectSameAsFromScratch(qPrintable(QStringLiteral("zoom %1").arg(factor)));
    }
}

TEST_F(SpecimenFieldsPage, ChangedTextsSizesRowsAndPreviewFontShowAsTheyAreNow)
{
    chooseZoom(6);
    QImage shown = expectSameAsFromScratch("before the changes");
    auto waterfall = std::static_pointer_cast<GNPrintPagewrightWaterfall>(mFields.at(0));
    auto grid = std::static_pointer_cast<GNPrintPagewrightCharGrid>(mFields.at(1));
    auto info = std::static_pointer_cast<GNPrintPagewrightFontInfo>(mFields.at(2));
    // The calls the panes make, one at a time; each shows.
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"sample text", [&] { waterfall->setTextText(QStringLiteral("Pack my box with five dozen jugs")); }},
        {"a size row", [&] { waterfall->setShowSize(9, false); }},
        {"labels in their own size", [&] { waterfall->setSizeLabelInOwnSize(true); }},
        {"grid font size", [&] { grid->setFontSize(15); }},
        {"grid start", [&] { grid->setStartCharacter(0x3A0); }},
        {"info caption width", [&] { info->setCaptionColumnWidth(80); }},
        {"info row", [&] { info->setShowsRow(GNPrintPagewrightFontInfo::Family, false); }},
        {"preview font", [&] {
             auto *preferences = GNPrintPagewrightPreferences::sharedInstance();
             preferences->displayedValues().insert(QStringLiteral("Pagewright_DefaultFontNameFont"),
                                                   QStringLiteral("DejaVuSerif"));
             preferences->commitDisplayedValues();
         }},
    };
    for (const auto &[what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        const QImage now = painted();
        EXPECT_GT(compare(now, shown).pixels, 0) << "the change shows";
        shown = expectSameAsFromScratch(what);
        EXPECT_EQ(compare(now, shown).pixels, 0);
    }
}
