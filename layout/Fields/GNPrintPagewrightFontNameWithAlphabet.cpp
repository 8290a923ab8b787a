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
    // The name line as tall as its face needs; the sample takes the rest of
    // the box at the size asked, its lines drawn while their tops are in the
    // box and the last of them cut by it. Only the box cuts the name, not
    // its line's place.
    const auto fit = GNFieldTextDrawers::faceFit(*this, printed.font, printed.faceIndex, mFontNameInActualFace);
    auto rects = GNFieldTextDrawers::stackedRects(*this, rect, GNFieldTextDrawers::FaceFit{fit.nameExtra, 0, 0});
    auto name = GNFieldTextDrawers::printName(*this, printed.font, printed.faceIndex, true);
    name->setLineBreakMode(GNFieldTextDrawers::kTruncateTail);
    name->setClip({false, rects.name.top()});
    painter.save();
    if (printed.source != PrintedFont::Item)
        painter.setClipRect(rect, Qt::IntersectClip);
    name->draw(&painter, rects.name);
    painter.restore();
    rects.text.setBottom(std::max(rects.text.top(), rect.bottom()));
    GNFieldTextDrawers::drawPrintSample(painter, *this, printed.font, printed.faceIndex, rects.text, {});
}

void GNPrintPagewrightFontNameWithAlphabet::drawPreview(QPainter &painter, const QRectF &rect)
{
    const auto rects = GNFieldTextDrawers::stackedRects(*this, rect);
    GNFieldTextDrawers::previewName(*this, GNFieldTextDrawers::defaultPreviewFont())->draw(&painter, rects.name);
    GNFieldTextDrawers::drawPreviewSample(painter, *this, GNFieldTextDrawers::defaultPreviewFont(), rects.text, {});
}
