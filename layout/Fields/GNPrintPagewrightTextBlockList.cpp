/*
 * Lists the same sample text once per font, each in its own face, and lets an item grow where its
 * face needs more room. Layout asks printedItemHeightForFace for the room and drawNextItemPrint
 * then fills it. Both take their measure from faceFit, and they must go on doing so, or blocks
 * would overlap or leave gaps. The editor has no faces to measure and works with the plain height
 * from calculateSingleItemHeight.
 */
#include "layout/Fields/GNPrintPagewrightTextBlockList.h"

#include "core/Fonts/GNFont.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "platform/Foundation/PlatformException.h"

#include <QPainter>

void GNPrintPagewrightTextBlockList::init()
{
    GNPrinterLayoutField::init();
    mHasFontNameSection = true;
    mHasTextSection = true;
    // The text has to be set before the height is computed, since the height counts its lines.
    mTextText = QStringLiteral("The quick brown fox jumps over the lazy dog.");
    calculateSingleItemHeight();
    // With this flag on, drawInView draws the column preview, which calls drawNextItemView for
    // each item it shows.
    mControlsPaging = true;
}

QPainterPath GNPrintPagewrightTextBlockList::bezierPath() const
{
    return boundsPath();
}

void GNPrintPagewrightTextBlockList::drawCreationBorder(QPainter &painter)
{
    strokeCreationBorder(painter);
}

void GNPrintPagewrightTextBlockList::calculateSingleItemHeight()
{
    setSingleItemHeight(GNFieldTextDrawers::clampedHeight(qint64(mTopMargin) + mSpaceBetweenItems
                                                          + GNFieldTextDrawers::sampleBlockHeight(*this) + mBottomMargin));
    didChange();
}

QRectF GNPrintPagewrightTextBlockList::blockRect(const QRectF &itemBounds, const GNFieldTextDrawers::FaceFit &fit) const
{
    // The default fit, used by the editor, gives the same block height as
    // calculateSingleItemHeight counts with; a face's fit can make it taller.
    return QRectF(itemBounds.x(), itemBounds.y(), itemBounds.width(), GNFieldTextDrawers::sampleBlockHeight(*this, fit));
}

GNFieldTextDrawers::FaceFit GNPrintPagewrightTextBlockList::faceFit(const std::shared_ptr<GNFont> &font,
                                                                     int faceIndex) const
{
    // The general fit comes first, and its line count is then replaced by the one found at the
    // printed column's width.
    auto fit = GNFieldTextDrawers::faceFit(*this, font, faceIndex, true);
    // A line too long for the column breaks; the item grows by its lines.
    fit.sampleLines = GNFieldTextDrawers::sampleLinesAt(*this, font, faceIndex, printedTextWidth(), {});
    return fit;
}

int GNPrintPagewrightTextBlockList::printedItemHeightForFace(const std::shared_ptr<GNSetEntry> &set, int childIndex,
                                                             int faceIndex) const
{
    // This is the same sum as in calculateSingleItemHeight, except that the block is measured with
    // the face's fit.
    const auto fit = faceFit(GNSetEntryData_Font::fontOfChild(set, childIndex), faceIndex);
    return GNFieldTextDrawers::clampedHeight(qint64(mTopMargin) + mSpaceBetweenItems
                                             + GNFieldTextDrawers::sampleBlockHeight(*this, fit) + mBottomMargin);
}

void GNPrintPagewrightTextBlockList::drawNextItemPrint(QPainter &painter, int childIndex, const QRectF &itemBounds,
                                                       const std::shared_ptr<GNSetEntry> &selectedFontList,
                                                       int faceIndex)
{
    // A child without a font is left before the painter is saved, so save and restore stay paired.
    const auto font = GNSetEntryData_Font::fontOfChild(selectedFontList, childIndex);
    if (!font)
        return;
    painter.save();
    try {
        // Only the column cuts an item's lines.
        GNFieldTextDrawers::SampleOptions options;
        // Without this, strokes reaching beyond the block's height would be cut off at its edge.
        options.clipToRect = false;
        // The fit is computed inside the try as well, so a face that fails while being measured
        // leaves its item blank and the painter is still restored.
        GNFieldTextDrawers::drawPrintSample(painter, *this, font, faceIndex,
                                            blockRect(itemBounds, faceFit(font, faceIndex)), options);
    } catch (const PlatformException &) {
        // This item stays blank; the others are drawn.
    }
    painter.restore();
}

void GNPrintPagewrightTextBlockList::drawNextItemView(QPainter &painter, const QRectF &itemBounds)
{
    GNFieldTextDrawers::drawPreviewSample(painter, *this, GNFieldTextDrawers::defaultPreviewFont(),
                                          blockRect(itemBounds), {});
}
