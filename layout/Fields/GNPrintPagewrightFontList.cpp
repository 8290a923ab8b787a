#include "layout/Fields/GNPrintPagewrightFontList.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawFontNameSystem.h"
#include "core/Misc/Utilities.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "platform/Foundation/PlatformException.h"

#include <QPainter>

#include <algorithm>

void GNPrintPagewrightFontList::init()
{
    GNPrinterLayoutField::init();
    calculateSingleItemHeight();
    mHasFontNameSection = true;
    mHasTextSection = false;
    mHasFaceSection = true;
    mHasFillStrokeSection = false;
    mHasColumnsSection = true;
    mHasMultipleItemsSection = true;
    mControlsPaging = true;
}

QPainterPath GNPrintPagewrightFontList::bezierPath() const
{
    return boundsPath();
}

void GNPrintPagewrightFontList::drawCreationBorder(QPainter &painter)
{
    strokeCreationBorder(painter);
}

void GNPrintPagewrightFontList::calculateSingleItemHeight()
{
    const float h = float(calculateFontSize(mFontNameFont, mFontNameFontSize, mFontNameFont).height());
    setSingleItemHeight(GNFieldTextDrawers::clampedHeight(qint64(std::min(h / 3.0f + h, 1.0e9f))));
    didChange();
}

void GNPrintPagewrightFontList::drawNextItemPrint(QPainter &painter, int childIndex, const QRectF &itemBounds,
                                                  const std::shared_ptr<GNSetEntry> &selectedFontList, int faceIndex)
{
    const auto payload = GNSetEntryData_Font::payloadOfChild(selectedFontList, childIndex);
    if (!payload)
        return;
    const std::shared_ptr<GNFont> font = payload->font();
    if (!font) {
        // A font whose file was not found keeps its place with its name and
        // why it is not shown.
        drawStatusLine(painter, QStringLiteral("%1: font file not found").arg(payload->storedName()), itemBounds);
        return;
    }
    try {
        if (!font->isActive())
            font->activate();
    } catch (const PlatformException &) {
        // Drawn from the file's own bytes all the same.
    }
    if (font->faceStatus(faceIndex) != 0) {
        drawStatusLine(painter, font->faceStatusDescription(faceIndex), itemBounds);
        return;
    }
    try {
        drawPrintName(painter, font, faceIndex, faceIndex != 0, itemBounds);
    } catch (const PlatformException &) {
        // The item stays empty; the next one is drawn.
    }
}

int GNPrintPagewrightFontList::printedItemHeightForFace(const std::shared_ptr<GNSetEntry> &set, int childIndex,
                                                        int faceIndex) const
{
    const std::shared_ptr<GNFont> font = GNSetEntryData_Font::fontOfChild(set, childIndex);
    if (!font || font->faceStatus(faceIndex) != 0)
        return mSingleItemHeight;
    return std::max(mSingleItemHeight, itemHeightForFace(font, faceIndex));
}

int GNPrintPagewrightFontList::itemHeightForFace(const std::shared_ptr<GNFont> &font, int faceIndex) const
{
    const auto fit = GNFieldTextDrawers::faceFit(*this, font, faceIndex, mFontNameInActualFace);
    return fit.nameExtra > 0 ? GNFieldTextDrawers::clampedHeight(qint64(mFontNameFontSize) + 3 + fit.nameExtra)
                             : mSingleItemHeight;
}

void GNPrintPagewrightFontList::drawStatusLine(QPainter &painter, const QString &text, const QRectF &rect)
{
    // In Helvetica at the name size and colour, without style, type or
    // capitals.
    GNDrawFontNameSystem status;
    status.setFontName(QStringLiteral("Helvetica"));
    status.setFontNameContentString(text);
    status.setFontSize(mFontNameFontSize);
    status.setForegroundColor(mFontNameColor);
    status.setTextJustification(mFontNameJustification);
    status.draw(&painter, rect);
}

void GNPrintPagewrightFontList::drawPrintName(QPainter &painter, const std::shared_ptr<GNFont> &font, int faceIndex,
                                              bool usePostscriptName, const QRectF &rect)
{
    auto name = GNFieldTextDrawers::printName(*this, font, faceIndex, usePostscriptName);
    // A name too long for its column shows that it is cut: it is ended
    // with "…" where the item ends, which is where its column's clip does.
    // Only the column cuts the line.
    name->setLineBreakMode(GNFieldTextDrawers::kTruncateTail);
    name->setClip({false, {}});
    name->draw(&painter, rect);
}

void GNPrintPagewrightFontList::drawNextItemView(QPainter &painter, const QRectF &itemBounds)
{
    drawPreviewName(painter, itemBounds);
}

void GNPrintPagewrightFontList::drawPreviewName(QPainter &painter, const QRectF &rect)
{
    GNFieldTextDrawers::previewName(*this, GNFieldTextDrawers::defaultPreviewFont())->draw(&painter, rect);
}
