/*
 * Lays out, measures and draws list items made of a font's name and a text sample. For printing,
 * faceFit measures a face, and that fit feeds both the item's height and its rectangles, so the
 * room reserved matches what is drawn. The editor's preview has no face to measure and uses the
 * default fit. itemStyle supplies the variations, and drawBeforeName and drawAfterName run around
 * the name in both paths.
 */
#include "layout/Fields/GNPrintPagewrightSampleFontList.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawFontNameSystem.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "platform/Foundation/PlatformException.h"

QString GNPrintPagewrightSampleFontList::pangram()
{
    return QStringLiteral("The quick brown fox jumps over the lazy dog.");
}

void GNPrintPagewrightSampleFontList::init()
{
    GNPrintPagewrightFontList::init();
    // Set before the height is calculated, because the calculation reads this field.
    mHasTextSection = true;
    calculateSingleItemHeight();
}

void GNPrintPagewrightSampleFontList::startWithPangram()
{
    mTextText = pangram();
    // The text is written directly to the member, so the height has to be worked out again here.
    calculateSingleItemHeight();
}

qint64 GNPrintPagewrightSampleFontList::itemHeight(const GNFieldTextDrawers::FaceFit &fit) const
{
    return GNFieldTextDrawers::stackedHeight(*this, fit) + 9;
}

GNFieldTextDrawers::FaceFit GNPrintPagewrightSampleFontList::faceFit(const std::shared_ptr<GNFont> &font,
                                                                     int faceIndex) const
{
    const ItemStyle style = itemStyle();
    // The name-in-face condition must stay the same as in drawNextItemPrint, or the name would be
    // measured in one font and drawn in another.
    GNFieldTextDrawers::FaceFit fit = GNFieldTextDrawers::faceFit(
        *this, font, faceIndex, style.nameInFaceAlways || mFontNameInActualFace, !style.sample.setLeading);
    // A sample line too long for the item's width breaks, and the item
    // grows by the lines it breaks into rather than losing the last ones.
    const qreal width = itemRects(QRectF(0, 0, printedTextWidth(), 0), fit).text.width();
    fit.sampleLines = GNFieldTextDrawers::sampleLinesAt(*this, font, faceIndex, width, style.sample);
    return fit;
}

int GNPrintPagewrightSampleFontList::itemHeightForFace(const std::shared_ptr<GNFont> &font, int faceIndex) const
{
    // The height is summed in 64 bits and clamped before it becomes an int, so a huge font size
    // can't overflow it.
    return GNFieldTextDrawers::clampedHeight(itemHeight(faceFit(font, faceIndex)));
}

void GNPrintPagewrightSampleFontList::calculateSingleItemHeight()
{
    // Uses the default fit, so this is the height of an item without a particular face;
    // itemHeightForFace gives the one for a printed face.
    setSingleItemHeight(GNFieldTextDrawers::clampedHeight(itemHeight()));
    didChange();
}

GNPrintPagewrightSampleFontList::ItemRects
GNPrintPagewrightSampleFontList::itemRects(const QRectF &item, const GNFieldTextDrawers::FaceFit &fit) const
{
    const auto stacked = GNFieldTextDrawers::stackedRects(*this, item, fit);
    ItemRects rects;
    rects.name = stacked.name;
    rects.text = stacked.text;
    return rects;
}

void GNPrintPagewrightSampleFontList::applyNameStyle(GNFontNameDrawer &drawer, const ItemStyle &style) const
{
    // Zero means the style has no wish of its own, and the drawer keeps the justification it came
    // with.
    if (style.nameVerticalJustification != 0)
        drawer.setVerticalJustification(style.nameVerticalJustification);
    if (style.truncatesNameLine)
        drawer.setLineBreakMode(GNFieldTextDrawers::kTruncateTail);
}

void GNPrintPagewrightSampleFontList::drawNextItemPrint(QPainter &painter, int childIndex, const QRectF &itemBounds,
                                                        const std::shared_ptr<GNSetEntry> &selectedFontList,
                                                        int faceIndex)
{
    const auto payload = GNSetEntryData_Font::payloadOfChild(selectedFontList, childIndex);
    const std::shared_ptr<GNFont> font = payload ? payload->font() : nullptr;
    // A child without a font payload, or whose payload has no font, leaves its item blank.
    if (!font)
        return;
    try {
        const ItemStyle style = itemStyle();
        const ItemRects rects = itemRects(itemBounds, faceFit(font, faceIndex));
        drawBeforeName(painter, rects);
        // Faces after the first always ask for the PostScript name; face 0 does so only when the
        // style demands it.
        auto name = GNFieldTextDrawers::printName(*this, font, faceIndex, style.postscriptNameAlways || faceIndex != 0,
                                                  style.nameInFaceAlways || mFontNameInActualFace);
        applyNameStyle(*name, style);
        // Only the column cuts an item's lines.
        name->setClip({false, {}});
        name->draw(&painter, rects.name);
        drawAfterName(painter, rects, *name, font, faceIndex);
        // A copy, so that clipping can be turned off for print while the style stays as given.
        GNFieldTextDrawers::SampleOptions sample = style.sample;
        sample.clipToRect = false;
        GNFieldTextDrawers::drawPrintSample(painter, *this, font, faceIndex, rects.text, sample);
    } catch (const PlatformException &) {
        // What was drawn of the item stays; the next item is drawn.
    }
}

QString GNPrintPagewrightSampleFontList::previewFontName() const
{
    const QString font = itemStyle().previewFont;
    return font.isEmpty() ? GNFieldTextDrawers::defaultPreviewFont() : font;
}

void GNPrintPagewrightSampleFontList::drawNextItemView(QPainter &painter, const QRectF &itemBounds)
{
    const ItemStyle style = itemStyle();
    const ItemRects rects = itemRects(itemBounds);
    const QString previewFont = previewFontName();
    drawBeforeName(painter, rects);
    auto name = GNFieldTextDrawers::previewName(*this, previewFont);
    applyNameStyle(*name, style);
    name->draw(&painter, rects.name);
    // There is no real font in the preview, so an override of drawAfterName has to cope with a
    // null font.
    drawAfterName(painter, rects, *name, nullptr, 0);
    GNFieldTextDrawers::drawPreviewSample(painter, *this, previewFont, rects.text, style.sample);
}
