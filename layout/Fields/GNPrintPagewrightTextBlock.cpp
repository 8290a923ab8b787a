/*
 * Sets the field's text as one block, in the face being printed or in one chosen font, and works
 * out how high that block is. Printing comes in through drawFont, while the editor's page preview
 * and its list items both end in drawPreview. mTextInActualFace decides between the two kinds of
 * type on both paths. The height counts the text's lines, so calculateSingleItemHeight has to run
 * again after a setting it depends on has changed.
 */
#include "layout/Fields/GNPrintPagewrightTextBlock.h"

#include "core/Fonts/GNFont.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Fields/LayoutPropertyListValues.h"

using namespace LayoutPropertyListValues;

void GNPrintPagewrightTextBlock::init()
{
    // The base class goes first, because the assignments after it replace settings that the base
    // also holds.
    GNPrintPagewrightSingleFontField::init();
    mTextInActualFace = true;
    mTextFieldFont = GNFieldTextDrawers::defaultPreviewFont();
    mHasFontNameSection = true;
    mHasFaceSection = true;
    mHasTextSection = true;
    mHasNoFontNameOptionsSection = true;
    mHasFillStrokeSection = false;
    mHasColumnsSection = false;
    mHasMultipleItemsSection = false;
    mListAllFaces = false;
    // A block starts empty and three lines high.
    setTextText(QString());
    // The height is set directly because the empty text has no three lines to count. With text
    // size 12, leading 2 and no margins it is 3 * 14 = 42. The space between items is left out
    // here, unlike in calculateSingleItemHeight. The qint64 keeps the sum from overflowing an int
    // before it is clamped.
    setSingleItemHeight(GNFieldTextDrawers::clampedHeight(3 * (qint64(mTextFontSize) + mMultiLineLeading) + mTopMargin
                                                          + mBottomMargin));
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightTextBlock::copy() const
{
    auto field = GNPrintPagewrightSingleFontField::copy();
    if (auto block = std::dynamic_pointer_cast<GNPrintPagewrightTextBlock>(field)) {
        // The members are assigned directly, since the setters would record undo steps for a field
        // that is merely being copied.
        block->mTextInActualFace = mTextInActualFace;
        block->mTextFieldFont = mTextFieldFont;
    }
    return field;
}

void GNPrintPagewrightTextBlock::calculateSingleItemHeight()
{
    setSingleItemHeight(GNFieldTextDrawers::clampedHeight(qint64(mTopMargin) + mSpaceBetweenItems
                                                          + GNFieldTextDrawers::sampleBlockHeight(*this) + mBottomMargin));
    didChange();
}

void GNPrintPagewrightTextBlock::setTextInActualFace(bool flag)
{
    changeSettingAndRedraw(mTextInActualFace, flag, "Set Text in Actual Face",
                           &GNPrintPagewrightTextBlock::setTextInActualFace);
}

void GNPrintPagewrightTextBlock::setTextFieldFont(const QString &fontName)
{
    // Plain changeSetting is enough here, because calculateSingleItemHeight ends in didChange and
    // so asks for the redraw.
    changeSetting(mTextFieldFont, GNLayoutLimits::boundedText(fontName), "Set Text Font", &GNPrintPagewrightTextBlock::setTextFieldFont);
    calculateSingleItemHeight();
}

void GNPrintPagewrightTextBlock::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    // A list item is as high as the block's lines; a page gets the field.
    QRectF target = rect;
    // The item's own rectangle also covers margins and spacing, so its height is replaced by that
    // of the lines alone.
    if (printed.source == PrintedFont::Item)
        target.setHeight(GNFieldTextDrawers::sampleBlockHeight(*this));
    // The typed text is mapped for a symbol font only when it is set in
    // that face; in the chosen font its characters stand for themselves.
    if (mTextInActualFace)
        GNFieldTextDrawers::drawPrintSample(painter, *this, printed.font, printed.faceIndex, target, {});
    else
        GNFieldTextDrawers::drawPreviewSample(painter, *this, mTextFieldFont, target, {});
}

void GNPrintPagewrightTextBlock::drawPreview(QPainter &painter, const QRectF &rect)
{
    // The editor has no printed face at hand, so the default preview font stands in for it when
    // the text is to be in the actual face.
    GNFieldTextDrawers::drawPreviewSample(painter, *this,
                                          mTextInActualFace ? GNFieldTextDrawers::defaultPreviewFont() : mTextFieldFont,
                                          rect, {});
}

void GNPrintPagewrightTextBlock::drawNextItemView(QPainter &painter, const QRectF &itemBounds)
{
    drawPreview(painter, itemBounds);
}

QVariantMap GNPrintPagewrightTextBlock::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightSingleFontField::propertyListRepresentation();
    plist.insert(QStringLiteral("TextInActualFace"), flagText(mTextInActualFace));
    plist.insert(QStringLiteral("TextFieldFontName"), mTextFieldFont);
    return plist;
}

void GNPrintPagewrightTextBlock::loadPropertyListRepresentation(const QVariantMap &plist)
{
    // The base settings have to be in place first: setTextFieldFont computes the item height from
    // them, and mListAllFaces is tested at the end. A key for which no value is read leaves its
    // setting as it was.
    GNPrintPagewrightSingleFontField::loadPropertyListRepresentation(plist);
    if (const auto flag = readFlag(plist, "TextInActualFace"))
        setTextInActualFace(*flag);
    if (const auto font = readText(plist, "TextFieldFontName"))
        setTextFieldFont(*font);
    // A block listing all faces pages them as one family, as when the
    // option is set in the editor.
    if (mListAllFaces)
        setControlsPagingSingleFamily(true);
}
