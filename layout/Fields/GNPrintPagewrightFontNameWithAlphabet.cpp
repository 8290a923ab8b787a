#include "layout/Fields/GNPrintPagewrightFontNameWithAlphabet.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawFontNameSystem.h"
#include "core/Misc/GNFontNameDrawer.h"
#include "layout/Fields/GNFieldTextDrawers.h"

#include <QPainter>

#include <algorithm>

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
    // The sample stands where the sizes put it, under a name line of the
    // name's size, and takes the rest of the box at the size asked, its
    // lines drawn while their tops are in the box and the last of them cut
    // by it. Only the box cuts the name, not its line: a tall face's name
    // reaches into the room below its line, drawn after the sample so that
    // the sample's first line does not paint over its descenders, rather
    // than pushing the sample down.
    auto rects = GNFieldTextDrawers::stackedRects(*this, rect);
    rects.text.setBottom(std::max(rects.text.top(), rect.bottom()));
    GNFieldTextDrawers::drawPrintSample(painter, *this, printed.font, printed.faceIndex, rects.text, {});
    auto name = GNFieldTextDrawers::printName(*this, printed.font, printed.faceIndex, true);
    name->setLineBreakMode(GNFieldTextDrawers::kTruncateTail);
    name->setClip({false, rects.name.top()});
    painter.save();
    if (printed.source != PrintedFont::Item)
        painter.setClipRect(rect, Qt::IntersectClip);
    name->draw(&painter, rects.name);
    painter.restore();
}

void GNPrintPagewrightFontNameWithAlphabet::drawPreview(QPainter &painter, const QRectF &rect)
{
    const auto rects = GNFieldTextDrawers::stackedRects(*this, rect);
    GNFieldTextDrawers::previewName(*this, GNFieldTextDrawers::defaultPreviewFont())->draw(&painter, rects.name);
    GNFieldTextDrawers::drawPreviewSample(painter, *this, GNFieldTextDrawers::defaultPreviewFont(), rects.text, {});
}
