/*
 * Lays out a list row as a name column with the sample beside it, and stores the two settings this
 * needs. rowHeight() is the shared measure: itemHeight() adds margins and spacing to it, while
 * itemRects() uses it bare for both rectangles. A further setting would have to be added to
 * init(), copy() and both property list methods.
 */
#include "layout/Fields/GNPrintPagewrightSingleLineFontList.h"

#include "layout/Fields/LayoutPropertyListValues.h"

#include <algorithm>

using namespace LayoutPropertyListValues;

void GNPrintPagewrightSingleLineFontList::init()
{
    mFontNameColumnWidth = 100;
    mVerticalJustification = 0;
    GNPrintPagewrightSampleFontList::init();
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightSingleLineFontList::copy() const
{
    auto field = GNPrintPagewrightSampleFontList::copy();
    // The base hands back a general field, so the cast is needed to reach this class's members.
    if (auto singleLine = std::dynamic_pointer_cast<GNPrintPagewrightSingleLineFontList>(field)) {
        singleLine->mFontNameColumnWidth = mFontNameColumnWidth;
        singleLine->mVerticalJustification = mVerticalJustification;
    }
    return field;
}

QVariantMap GNPrintPagewrightSingleLineFontList::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightSampleFontList::propertyListRepresentation();
    plist.insert(QStringLiteral("FontNameColumnWidth"), integerText(mFontNameColumnWidth));
    plist.insert(QStringLiteral("VerticalJustification"), integerText(mVerticalJustification));
    return plist;
}

void GNPrintPagewrightSingleLineFontList::loadPropertyListRepresentation(const QVariantMap &plist)
{
    GNPrintPagewrightSampleFontList::loadPropertyListRepresentation(plist);
    // When no value is read, the current setting stays.
    if (const auto value = readInteger(plist, "FontNameColumnWidth"))
        setFontNameColumnWidth(*value);
    if (const auto value = readInteger(plist, "VerticalJustification"))
        setVerticalJustification(*value);
}

void GNPrintPagewrightSingleLineFontList::setFontNameColumnWidth(int width)
{
    changeSettingAndRedraw(mFontNameColumnWidth, width, "Set Font Name Column Width",
                           &GNPrintPagewrightSingleLineFontList::setFontNameColumnWidth);
}

void GNPrintPagewrightSingleLineFontList::setVerticalJustification(int value)
{
    changeSettingAndRedraw(mVerticalJustification, value, "Set Vertical Justification",
                           &GNPrintPagewrightSingleLineFontList::setVerticalJustification);
}

int GNPrintPagewrightSingleLineFontList::rowHeight(const GNFieldTextDrawers::FaceFit &fit) const
{
    // With a name size of 12 and no extra, the name line needs 15; a sample block of 40 makes the
    // row 40, one of 10 leaves it at 15.
    return std::max(GNFieldTextDrawers::sampleBlockHeight(*this, fit),
                    GNFieldTextDrawers::clampedHeight(qint64(mFontNameFontSize) + 3 + fit.nameExtra));
}

qint64 GNPrintPagewrightSingleLineFontList::itemHeight(const GNFieldTextDrawers::FaceFit &fit) const
{
    // Widened to 64 bits before adding, so large margins cannot overflow an int.
    return qint64(rowHeight(fit)) + mTopMargin + mSpaceBetweenItems + mBottomMargin;
}

GNPrintPagewrightSampleFontList::ItemRects
GNPrintPagewrightSingleLineFontList::itemRects(const QRectF &item, const GNFieldTextDrawers::FaceFit &fit) const
{
    // A column width or gap from a layout that would not fit is kept to the
    // item, so the name never runs over the row and the sample never starts
    // outside it.
    const qreal column = std::clamp<qreal>(mFontNameColumnWidth, 0, std::max<qreal>(0, item.width()));
    // With a column of 100, a gap of 10 and an item 400 wide, the name takes 0 to 100 and the
    // sample 110 to 400. In an item 80 wide both limits become 80, leaving the sample no width.
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow.
    const qreal textLeft = std::clamp<qreal>(column + mColumnsBorder, 0, std::max<qreal>(0, item.width()));
    const qreal row = rowHeight(fit);
    ItemRects rects;
    rects.name = QRectF(item.x(), item.y(), column, row);
    rects.text = QRectF(item.x() + textLeft, item.y(), item.width() - textLeft, row);
    return rects;
}

GNPrintPagewrightSampleFontList::ItemStyle GNPrintPagewrightSingleLineFontList::itemStyle() const
{
    ItemStyle style;
    style.nameVerticalJustification = mVerticalJustification;
    return style;
}
