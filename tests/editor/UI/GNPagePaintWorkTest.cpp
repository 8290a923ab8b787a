// The page's paint is bounded by the work it does (glyphs, pixels), not by
// time: a paint that spends its work shows the fields still to come as
// framed placeholders named as the tool palette names their kinds, stops a
// costly field part of the way, and the view goes on painting them by
// itself until the page is whole.

#include "PageWindowTestSupport.h"

#include "layout/Fields/GNPrintPagewrightCharGrid.h"
#include "layout/Fields/GNPrintPagewrightFontSizes.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/WorkMeter.h"

#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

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

// One costly field alone on the page, as a user's layout may hold it: drawn
// over several paints, each within its work, it ends as it is drawn in one.
struct CostlyField
{
    const char *name;
    const char *kind;
    QRectF bounds;
    // The work of one paint, in glyphs: room for the costliest step.
    qint64 paintGlyphs;
    std::function<void(GNPrinterLayoutField &)> setUp;
    // The page's zoom: at 400% the field's part of the window is larger
    // than the share of bytes the unfinished pictures have.
    qreal zoom = 1.0;
};

void PrintTo(const CostlyField &field, std::ostream *out)
{
    *out << field.name;
}

QString mixedScriptSample(int length)
{
    const QString seed = QStringLiteral("The quick brown fox Ελληνικά κείμενα Русский текст "
                                        "\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u05E2\u05D1\u05E8\u05D9\u05EA "
                                        "\u0939\u093F\u0928\u094D\u0926\u0940 \u0E44\u0E17\u0E22 \u4E2D\u6587\u5B57 ");
    QString text;
    text.reserve(length + seed.size());
    while (text.size() < length)
        text += seed;
    text.truncate(length);
    return text;
}

void boxedGrid64(GNPrinterLayoutField &field)
{
    auto &grid = static_cast<GNPrintPagewrightCharGrid &>(field);
    grid.setRows(64);
    grid.setColumns(64);
    grid.setBoxCharacters(true);
    grid.setCharCodeDisplay(1);
}

const CostlyField kCostlyFields[] = {
    {"font sizes 1 to 1000", "GNPrintPagewrightFontSizes", QRectF(20, 20, 570, 750), 4000,
     [](GNPrinterLayoutField &field) {
         auto &sizes = static_cast<GNPrintPagewrightFontSizes &>(field);
         sizes.setNumberColumns(6);
         sizes.setStartFontSize(1);
         sizes.setEndFontSize(1000);
     }},
    {"character grid of 64 by 64", "GNPrintPagewrightCharGrid", QRectF(20, 20, 570, 570), 400,
     boxedGrid64},
    {"list of a 100,000-character sample", "GNPrintPagewrightTextBlockList", QRectF(20, 20, 570, 750), 20000,
     [](GNPrinterLayoutField &field) {
         field.setTextText(mixedScriptSample(100000));
         field.setTextFontSize(9);
         field.setNumberColumns(2);
     }},
    {"character grid of 64 by 64 at 400%", "GNPrintPagewrightCharGrid", QRectF(20, 20, 570, 750), 4000,
     boxedGrid64, 4.0},
};

class CostlyFieldPaints : public PageWindowFixture, public ::testing::WithParamInterface<CostlyField>
{
protected:
    void SetUp() override
    {
        GNPrintPagewrightPreferences::resetSharedInstance();
        openWindow(QSize(1000, 900));
        const CostlyField &costly = GetParam();
        addFields({{QString::fromLatin1(costly.kind), costly.bounds}}, costly.setUp);
        mPage->setZoom(costly.zoom);
    }
    void TearDown() override
    {
        PageWindowFixture::TearDown();
        GNPrintPagewrightPreferences::resetSharedInstance();
    }
};

TEST_P(CostlyFieldPaints, IsDrawnOverSeveralPaintsEachWithinItsWorkAndEndsAsDrawnInOne)
{
    QImage whole;
    {
        const GNLayoutLimits::ScopedWorkBudgets unbounded(WorkMeter::kPastAnyBudget, GNLayoutLimits::kPageWork);
        whole = painted();
        ASSERT_FALSE(mPage->leftFieldsUndrawn());
    }
    mFields.first()->noteDrawingChanged();
    const qint64 paintWork = GetParam().paintGlyphs * WorkMeter::kUnitsPerGlyph;
    const GNLayoutLimits::ScopedWorkBudgets budgets(paintWork, GNLayoutLimits::kPageWork);
    const quint64 resumedBefore = mPage->fieldPictures().unfinishedResumed();
    int paints = 0;
    qint64 largest = 0;
    QImage last;
    do {
        const qint64 before = WorkMeter::done();
        last = painted();
        largest = std::max(largest, WorkMeter::done() - before);
        ++paints;
    } while (mPage->leftFieldsUndrawn() && paints < 2000);
    EXPECT_FALSE(mPage->leftFieldsUndrawn()) << "still unfinished after " << paints << " paints";
    EXPECT_GE(paints, 3) << "the field fits one paint's work: no test of going on";
    EXPECT_EQ(mPage->fieldPictures().unfinishedResumed() - resumedBefore, quint64(paints - 1));
    // A paint stops at the first step past its work: no paint does much
    // more than it may.
    EXPECT_LE(largest, 2 * paintWork) << "the costliest paint counted " << largest;
    EXPECT_EQ(mPage->fieldPictures().unfinishedCount(), 0);
    const Difference d = compare(last, whole);
    EXPECT_EQ(d.pixels, 0) << describe(d);
    // Drawn whole, the field comes from its picture from then on (at 400%,
    // too large for one, from the part it drew, kept as drawn, every step
    // passed over: no more than what the grid measures before its steps).
    const qint64 before = WorkMeter::done();
    const Difference again = compare(painted(), whole);
    EXPECT_EQ(again.pixels, 0) << describe(again);
    EXPECT_LE(WorkMeter::done() - before, GetParam().zoom == 1.0 ? 0 : WorkMeter::kUnitsPerGlyph);
    EXPECT_FALSE(mPage->leftFieldsUndrawn());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CostlyFieldPaints, ::testing::ValuesIn(kCostlyFields),
                         [](const ::testing::TestParamInfo<CostlyField> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QString());
                             return name.toStdString();
                         });

TEST_F(PagePaintWork, AZoomFindsTheInkOfTheLinesShapedBefore)
{
    // Every line of the page is shaped and its ink found at the first
    // paint; a zoom draws each again at the new size from the same shaping.
    const QImage first = painted();
    chooseZoom(GNZoomingScrollView::kDefaultFactorIndex + 1);
    const quint64 before = FaceRenderer::glyphExtentsFound();
    const QImage zoomed = painted();
    EXPECT_NE(zoomed.size(), first.size());
    EXPECT_EQ(FaceRenderer::glyphExtentsFound(), before);
}
