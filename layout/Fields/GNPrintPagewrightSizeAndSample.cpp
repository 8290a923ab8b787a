/*
 * Prints or previews one size row: the overrides fill a Row from the settings, and the base's
 * rowRects() places it and drawRow() draws it.
 */
#include "layout/Fields/GNPrintPagewrightSizeAndSample.h"

#include "core/Misc/Utilities.h"
#include "layout/Fields/GNFieldTextDrawers.h"

void GNPrintPagewrightSizeAndSample::init()
{
    GNPrintPagewrightSizeSampleField::init();
    calculateSingleItemHeight();
}

void GNPrintPagewrightSizeAndSample::calculateSingleItemHeight()
{
    const qreal sample = calculateFontSize(mFontNameFont, mTextFontSize, mTextText).height();
    // Margins of 5, a name size of 12, a sample 20.4 high and a space of 4 give 49.4, cut to 49 by
    // the cast below.
    const double height = (double(mTopMargin) + mFontNameFontSize + 3) + sample + mSpaceBetweenItems + mBottomMargin;
    setSingleItemHeight(GNFieldTextDrawers::clampedHeight(qint64(height)));
    didChange();
}

void GNPrintPagewrightSizeAndSample::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    Row row;
    row.label = QString::number(mTextFontSize);
    row.labelSize = mTextFontSize;
    row.sampleSize = mTextFontSize;
    row.sampleVerticalJustification = 1;
    drawRow(painter, row, &printed, rowRects(row, &printed, rect, rect.y()));
}

void GNPrintPagewrightSizeAndSample::drawPreview(QPainter &painter, const QRectF &rect)
{
    Row row;
    row.label = QString::number(mTextFontSize);
    // The editor label uses the font-name size, while drawFont() prints it at the text size.
    row.labelSize = mFontNameFontSize;
    row.sampleSize = mTextFontSize;
    row.sampleVerticalJustification = verticalAlignment();
    drawRow(painter, row, nullptr, rowRects(row, nullptr, rect, rect.y()));
}
