/*
 * Measures and draws a row made of a size label and a sample text, and keeps the settings that
 * govern it. A kind fills a Row, gets its rectangles from rowRects(), which relies on measure(),
 * and passes both to drawRow(). The same PrintedFont pointer should go to both calls: null means
 * the editor, non-null means paper, and it selects the fonts for measuring and for drawing.
 */
#include "layout/Fields/GNPrintPagewrightSizeSampleField.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNSingleLineDrawer.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Misc/Utilities.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Fields/LayoutPropertyListValues.h"

#include <algorithm>

using namespace LayoutPropertyListValues;

void GNPrintPagewrightSizeSampleField::init()
{
    GNPrintPagewrightSingleFontField::init();
    // Set after the base init(), so these values win over its own. The pangram goes straight into
    // mTextText, not through a setter.
    mSizeInActualFace = true;
    mSizeLabelInOwnSize = false;
    mSizeLabelVerticalAlignment = 1;
    mHasFontNameSection = true;
    mHasFaceSection = true;
    mHasTextSection = true;
    mHasNoFontNameOptionsSection = true;
    mTextText = kPangram;
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightSizeSampleField::copy() const
{
    auto field = GNPrintPagewrightSingleFontField::copy();
    // The base copy() returns a general field; its result is cast back so that this class's three
    // settings can be carried over.
    if (auto sized = std::dynamic_pointer_cast<GNPrintPagewrightSizeSampleField>(field)) {
        sized->mSizeInActualFace = mSizeInActualFace;
        sized->mSizeLabelInOwnSize = mSizeLabelInOwnSize;
        sized->mSizeLabelVerticalAlignment = mSizeLabelVerticalAlignment;
    }
    return field;
}

QVariantMap GNPrintPagewrightSizeSampleField::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightSingleFontField::propertyListRepresentation();
    plist.insert(QStringLiteral("SizeInActualFace"), flagText(mSizeInActualFace));
    plist.insert(QStringLiteral("SizeLabelInOwnSize"), flagText(mSizeLabelInOwnSize));
    plist.insert(QStringLiteral("WaterfallVerticalAlign"), integerText(mSizeLabelVerticalAlignment));
    return plist;
}

void GNPrintPagewrightSizeSampleField::loadPropertyListRepresentation(const QVariantMap &plist)
{
    GNPrintPagewrightSingleFontField::loadPropertyListRepresentation(plist);
    if (const auto flag = readFlag(plist, "SizeInActualFace"))
        setSizeInActualFace(*flag);
    if (const auto flag = readFlag(plist, "SizeLabelInOwnSize"))
        setSizeLabelInOwnSize(*flag);
    // Presence is checked first, because integerValue() yields a plain number that could not tell
    // a missing key from a stored one.
    if (plist.contains(QStringLiteral("WaterfallVerticalAlign")))
        setVerticalAlignment(integerValue(plist.value(QStringLiteral("WaterfallVerticalAlign"))));
}

void GNPrintPagewrightSizeSampleField::setSizeInActualFace(bool flag)
{
    changeSettingAndRedraw(mSizeInActualFace, flag, "Set Size In Actual Face",
                           &GNPrintPagewrightSizeSampleField::setSizeInActualFace);
}

void GNPrintPagewrightSizeSampleField::setSizeLabelInOwnSize(bool flag)
{
    changeSettingAndRedraw(mSizeLabelInOwnSize, flag, "Set Size Label In Own Size",
                           &GNPrintPagewrightSizeSampleField::setSizeLabelInOwnSize);
}

void GNPrintPagewrightSizeSampleField::setVerticalAlignment(int alignment)
{
    changeSettingAndRedraw(mSizeLabelVerticalAlignment, alignment, "Set Vertical Alignment",
                           &GNPrintPagewrightSizeSampleField::setVerticalAlignment);
}

QSizeF GNPrintPagewrightSizeSampleField::measure(const PrintedFont *printed, const QString &fontName, int size,
                                                 const QString &text)
{
    // A null pointer, a missing font or a face that gives no sized font all fall through to
    // measuring by font name.
    if (printed && printed->font) {
        if (const GNSizedFont face = GNTextDrawing::faceFont(printed->font, printed->faceIndex, size)) {
            // Counted as at least one line, so the row keeps a height; three lines at a line
            // height of 14 give 42.
            const int lines = std::max(1, numberLinesInString(text));
            return QSizeF(face.face->advance(text, face.size), face.face->lineHeight(face.size) * lines);
        }
    }
    return calculateFontSize(fontName, size, text);
}

GNPrintPagewrightSizeSampleField::RowRects GNPrintPagewrightSizeSampleField::rowRects(const Row &row,
                                                                                      const PrintedFont *printed,
                                                                                      const QRectF &rect,
                                                                                      qreal top) const
{
    // The label is measured in what draws it: the printed face on paper,
    // the font-name font in the editor. The row is as high as the sample
    // line, measured in the printed face unless sizes are measured in the
    // font-name font.
    const qreal labelWidth = measure(printed, mFontNameFont, row.labelSize, row.label).width();
    // Passing null makes measure() skip the printed face. Here the flag changes the height alone:
    // drawRow() still draws the sample in the printed face.
    const PrintedFont *sampleFace = mSizeInActualFace ? printed : nullptr;
    // In the editor this is the font drawRow() gives the sample, so the height fits what is drawn.
    const QString sampleFont = printed ? mFontNameFont : GNFieldTextDrawers::defaultPreviewFont();
    const qreal height = measure(sampleFace, sampleFont, row.sampleSize, mTextText).height();
    RowRects rects;
    // The 6 is room added after the label. For a label 14 wide in a rectangle at x 50 and 300
    // wide, the label box runs from 50 to 70 and the sample from 70 to 350.
    rects.label = QRectF(rect.x(), top, labelWidth + 6.0, height);
    rects.sample = QRectF(rect.x() + labelWidth + 6.0, top, rect.width() - (labelWidth + 6.0), height);
    return rects;
}

void GNPrintPagewrightSizeSampleField::drawRow(QPainter &painter, const Row &row, const PrintedFont *printed,
                                               const RowRects &rects) const
{
    auto drawOne = [&](const QString &text, int size, const QColor &color, int vertical, const QString &fontName,
                       const QRectF &rect) {
        // On paper both texts ask for the printed face, whatever mFontNameInActualFace says, and
        // fontName is not used; in the editor the named font is.
        const auto drawer = printed
                                ? GNFieldTextDrawers::singleLine(text, true, printed->font, printed->faceIndex, {}, true)
                                : GNFieldTextDrawers::singleLine(text, false, nullptr, 0, fontName, true);
        drawer->setFontSize(size);
        drawer->setForegroundColor(color);
        drawer->setVerticalJustification(vertical);
        drawer->setLineBreakMode(2);
        drawer->draw(&painter, rect);
    };
    // The label takes its vertical placement from the field's setting, the sample from the row, so
    // a kind can place the sample differently on paper and in the editor.
    drawOne(row.label, row.labelSize, mFontNameColor, mSizeLabelVerticalAlignment, mFontNameFont, rects.label);
    drawOne(mTextText, row.sampleSize, mTextColor, row.sampleVerticalJustification,
            GNFieldTextDrawers::defaultPreviewFont(), rects.sample);
}
