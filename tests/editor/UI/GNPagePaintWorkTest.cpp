// The page's paint is bounded by the work it does (glyphs, pixels), not by
// time: a paint that spends its work shows the fields still to come as
// framed placeholders named as the tool palette names their kinds, and the
// view goes on painting them by itself until the page is whole.

#include "PageWindowTestSupport.h"

#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Foundation/WorkMeter.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PageWindowTestSupport;

class PagePaintWork : public PageWindowFixture
{
protected:
    void SetUp() override
    {
        GNPrintPagewrightPreferences::resetSharedInstance();
        openWindow(QSize(1000, 900));
        addFields({
            {QStringLiteral("GNPrintPagewrightWaterfall"), QRectF(36, 40, 300, 330)},
            {QStringLiteral("GNPrintPagewrightCharGrid"), QRectF(350, 40, 220, 220)},
            {QStringLiteral("GNPrintPagewrightFontInfo"), QRectF(36, 390, 300, 200)},
            {QStringLiteral("GNPrintPagewrightSizeAndSample"), QRectF(350, 280, 220, 120)},
            {QStringLiteral("GNPrintPagewrightFontSizes"), QRectF(350, 420, 220, 170)},
        });
    }
    void TearDown() override
    {
        PageWindowFixture::TearDown();
        GNPrintPagewrightPreferences::resetSharedInstance();
    }
    void forgetPictures()
    {
        for (const auto &field : mFields)
            field->noteDrawingChanged();
    }
};

TEST_F(PagePaintWork, APaintPastItsWorkLeavesPlaceholdersThatLaterPaintsFinish)
{
    const QImage whole = painted();
    ASSERT_FALSE(mPage->leftFieldsUndrawn());
    // A paint of a few glyphs' work draws one field of the five, the rest
    // as placeholders.
    const GNLayoutLimits::ScopedWorkBudgets budgets(20 * WorkMeter::kUnitsPerGlyph, GNLayoutLimits::kPageWork);
    forgetPictures();
    const QImage first = painted();
    EXPECT_TRUE(mPage->leftFieldsUndrawn());
    EXPECT_GT(compare(first, whole).pixels, 0);
    // The view paints again by itself, each paint getting further, until
    // none leaves a placeholder.
    int turns = 0;
    while (mPage->leftFieldsUndrawn() && turns < 200) {
        QCoreApplication::processEvents();
        ++turns;
    }
    EXPECT_FALSE(mPage->leftFieldsUndrawn()) << "still placeholders after " << turns << " turns of the event loop";
    // What it shows then is the whole page, drawn from the pictures the
    // paints kept.
    const QImage settled = painted();
    EXPECT_FALSE(mPage->leftFieldsUndrawn());
    const Difference d = compare(settled, whole);
    EXPECT_EQ(d.pixels, 0) << describe(d);
}

TEST_F(PagePaintWork, PlaceholdersNameTheKindsAsThePaletteDoes)
{
    // The fields copied as a PDF picture with a page of a few glyphs' work:
    // the first drawn spends it, the others are framed names.
    const GNLayoutLimits::ScopedWorkBudgets budgets(GNLayoutLimits::kPaintWork, 20 * WorkMeter::kUnitsPerGlyph);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("copy.pdf"));
    TestSupport::writeFile(pdf, mDocument->PDFRepresentationForLayoutFields(mDocument->currentLayerFields()));
    const QString text = TestSupport::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    for (const char *name : {"Character Grid", "Font Information", "Size and Sample", "Font Sizes"})
        EXPECT_TRUE(text.contains(QLatin1String(name))) << name << " in: " << text.toStdString();
    for (const char *stored : {"CharGrid", "FontInfo", "SizeAndSample", "FontSizes"})
        EXPECT_FALSE(text.contains(QLatin1String(stored))) << stored << " in: " << text.toStdString();
}
