/*
 * Draws a specimen text in one font or face, without a name above it. The item height is the sum
 * of the margins, the item spacing and the sample block, and drawFont gives a list item that same
 * block height, so layout and drawing agree.
 */
#include "layout/Fields/GNPrintPagewrightAlphabet.h"

#include "core/Fonts/GNFont.h"
#include "layout/Fields/GNFieldTextDrawers.h"

void GNPrintPagewrightAlphabet::init()
{
    GNPrintPagewrightSingleFontField::init();
    mHasFontNameSection = true;
    mHasNoFontNameOptionsSection = true;
    mHasTextSection = true;
    mHasFaceSection = true;
    mListAllFaces = false;
    calculateSingleItemHeight();
}

void GNPrintPagewrightAlphabet::calculateSingleItemHeight()
{
    // Added up in 64 bits, so large margins cannot overflow before the clamp.
    setSingleItemHeight(GNFieldTextDrawers::clampedHeight(qint64(mTopMargin) + mSpaceBetweenItems
                                                          + GNFieldTextDrawers::sampleBlockHeight(*this) + mBottomMargin));
    didChange();
}

void GNPrintPagewrightAlphabet::loadPropertyListRepresentation(const QVariantMap &plist)
{
    // Must come first: the test below reads the flag this call loads.
    GNPrintPagewrightSingleFontField::loadPropertyListRepresentation(plist);
    // The shared reader turns list-all-faces on without single-family
    // paging, and the combined setter would not change an unchanged flag.
    if (mListAllFaces)
        setControlsPagingSingleFamily(true);
}

void GNPrintPagewrightAlphabet::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    QRectF block = rect;
    // A list item's rect also holds spacing, so its text gets only the sample's height; other
    // sources fill the rect.
    if (printed.source == PrintedFont::Item)
        block.setHeight(GNFieldTextDrawers::sampleBlockHeight(*this));
    GNFieldTextDrawers::drawPrintSample(painter, *this, printed.font, printed.faceIndex, block, {});
}

void GNPrintPagewrightAlphabet::drawPreview(QPainter &painter, const QRectF &rect)
{
    GNFieldTextDrawers::drawPreviewSample(painter, *this, GNFieldTextDrawers::defaultPreviewFont(), rect, {});
}
