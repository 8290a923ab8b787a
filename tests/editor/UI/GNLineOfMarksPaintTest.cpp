// A page of text blocks, each one letter under thousands of combining marks
// at the largest size, in a face that places each mark on the one before
// it: the window paints them over turns of its event loop, as it paints any
// costly page, and the page ends as it is drawn in one go.

#include "PageWindowTestSupport.h"

#include "layout/Fields/GNPrintPagewrightTextBlock.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Foundation/WorkMeter.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

using namespace PageWindowTestSupport;

namespace {

class LineOfMarksPaint : public PageWindowFixture
{
protected:
    void SetUp() override
    {
        GNPrintPagewrightPreferences::resetSharedInstance();
        openWindow(QSize(1000, 900));
        // Ten blocks of "a" under 20,000 acute accents at 1,000 pt.
        QList<std::pair<QString, QRectF>> blocks;
        for (int i = 0; i < 10; ++i)
            blocks.append({QStringLiteral("GNPrintPagewrightTextBlock"),
                           QRectF(20 + (i % 2) * 285, 20 + (i / 2) * 150, 280, 145)});
        addFields(blocks, [](GNPrinterLayoutField &field) {
            auto &block = static_cast<GNPrintPagewrightTextBlock &>(field);
            block.setTextInActualFace(false);
            block.setTextFieldFont(QStringLiteral("DejaVuSans"));
            block.setTextText(QLatin1Char('a') + QString(20000, QChar(0x0301)));
            block.setTextFontSize(1000);
        });
    }
    void TearDown() override
    {
        PageWindowFixture::TearDown();
        GNPrintPagewrightPreferences::resetSharedInstance();
    }
};

TEST_F(LineOfMarksPaint, IsPaintedOverTurnsOfTheEventLoopAndEndsAsDrawnInOne)
{
    QImage whole;
    {
        const GNLayoutLimits::ScopedWorkBudgets unbounded(WorkMeter::kPastAnyBudget, GNLayoutLimits::kPageWork);
        whole = painted();
        ASSERT_FALSE(mPage->leftFieldsUndrawn());
    }
    for (const auto &field : mFields)
        field->noteDrawingChanged();
    // A paint goes on to the next block only while its work lasts, and
    // each block costs more than half of it: the window turns between
    // every block or two, and finishes the page by itself.
    const QImage first = painted();
    EXPECT_TRUE(mPage->leftFieldsUndrawn());
    int turns = 0;
    while (mPage->leftFieldsUndrawn() && turns < 500) {
        QCoreApplication::processEvents();
        ++turns;
    }
    EXPECT_FALSE(mPage->leftFieldsUndrawn()) << "still unfinished after " << turns << " turns of the event loop";
    EXPECT_GE(turns, 4);
    const Difference d = compare(painted(), whole);
    EXPECT_EQ(d.pixels, 0) << describe(d);
}

} // namespace
