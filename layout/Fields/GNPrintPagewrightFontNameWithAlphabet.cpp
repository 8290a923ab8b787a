#include "layout/Fields/GNPrintPagewrightFontNameWithAlphabet.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawFontNameSystem.h"
#include "core/Misc/GNFontNameDrawer.h"
#include "layout/Fields/GNFieldTextDrawers.h"

void GNPrintPagewrightFontNameWithAlphabet::init()
{
    GNPrintPagewrightSingleFontField::init();
    mHasFontNameSection = true;
    mHasTextSection = true;
    mHasFaceSection = true;
    mHasColumnsSection = true;
    mHasMultipleItemsSection = true;
    calculateSingleItemHeight();
}

void GNPrintPagewrightFontNameWithAlphabet::calculateSingleItemHeight()
{
    setSingleItemHeight(GNFieldTextDrawers::clampedHeight(GNFieldTextDrawers::stackedHeight(*this) + 3));
    didChange();
}

void GNPrintPagewrightFontNameWithAlphabet::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    const auto rects = GNFieldTextDrawers::stackedRects(*this, rect);
    auto name = GNFieldTextDrawers::printName(*this, printed.font, printed.faceIndex, true);
    name->setLineBreakMode(2);
    name->draw(&painter, rects.name);
    GNFieldTextDrawers::drawPrintSample(painter, *this, printed.font, printed.faceIndex, rects.text, {});
}

void GNPrintPagewrightFontNameWithAlphabet::drawPreview(QPainter &painter, const QRectF &rect)
{
    const auto rects = GNFieldTextDrawers::stackedRects(*this, rect);
    GNFieldTextDrawers::previewName(*this, GNFieldTextDrawers::defaultPreviewFont())->draw(&painter, rects.name);
    GNFieldTextDrawers::drawPreviewSample(painter, *this, GNFieldTextDrawers::defaultPreviewFont(), rects.text, {});
}
