/*
 * Adds a bordered band to a font list: the settings of the border, their storage, and the geometry
 * and painting of the band. calculateBorderBounds gives the band's basic height, which itemHeight
 * and itemRects both build on, so the room reserved and the parts drawn follow the same border
 * width. drawBeforeName hands the band from the item's rects to drawFontNameBorder, which paints
 * either a frame or separate lines.
 */
#include "layout/Fields/GNPrintPagewrightBorderedFontList.h"

#include "layout/Fields/LayoutPropertyListValues.h"

#include <QPainter>
#include <algorithm>

using namespace LayoutPropertyListValues;

void GNPrintPagewrightBorderedFontList::init()
{
    // Set ahead of the base init, so that a height worked out there through itemHeight would
    // already count the 1-point border.
    mTopLineBorder = false;
    mBottomLineBorder = false;
    mFrameBorder = true;
    mBorderStrokeColor = QColor(Qt::black);
    mBorderFillColor = QColor(Qt::transparent);
    mBorderStrokeWidth = 1;
    GNPrintPagewrightSampleFontList::init();
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightBorderedFontList::copy() const
{
    auto field = GNPrintPagewrightSampleFontList::copy();
    // The fields are written directly, not through the setters. The height is worked out again at
    // the end because the border width is part of the band's height.
    if (auto bordered = std::dynamic_pointer_cast<GNPrintPagewrightBorderedFontList>(field)) {
        bordered->mTopLineBorder = mTopLineBorder;
        bordered->mBottomLineBorder = mBottomLineBorder;
        bordered->mFrameBorder = mFrameBorder;
        bordered->mBorderStrokeColor = mBorderStrokeColor;
        bordered->mBorderFillColor = mBorderFillColor;
        bordered->mBorderStrokeWidth = mBorderStrokeWidth;
        bordered->calculateSingleItemHeight();
    }
    return field;
}

QVariantMap GNPrintPagewrightBorderedFontList::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightSampleFontList::propertyListRepresentation();
    plist.insert(QStringLiteral("TopLineBorder"), flagText(mTopLineBorder));
    plist.insert(QStringLiteral("BottomLineBorder"), flagText(mBottomLineBorder));
    plist.insert(QStringLiteral("FrameBorder"), flagText(mFrameBorder));
    // An invalid colour has no entry, so loading such a layout leaves the reading field's colour
    // as it was.
    if (mBorderStrokeColor.isValid())
        plist.insert(QStringLiteral("BorderStrokeColor"), colorData(mBorderStrokeColor));
    if (mBorderFillColor.isValid())
        plist.insert(QStringLiteral("BorderFillColor"), colorData(mBorderFillColor));
    plist.insert(QStringLiteral("BorderStrokeWidth"), integerText(mBorderStrokeWidth));
    return plist;
}

void GNPrintPagewrightBorderedFontList::loadPropertyListRepresentation(const QVariantMap &plist)
{
    // The base settings are read first, then each border entry found goes through its setter. An
    // absent entry keeps the current value.
    GNPrintPagewrightSampleFontList::loadPropertyListRepresentation(plist);
    if (const auto flag = readFlag(plist, "TopLineBorder"))
        setTopLineBorder(*flag);
    if (const auto flag = readFlag(plist, "BottomLineBorder"))
        setBottomLineBorder(*flag);
    if (const auto flag = readFlag(plist, "FrameBorder"))
        setFrameBorder(*flag);
    if (const auto color = readColor(plist, "BorderStrokeColor"))
        setBorderStrokeColor(*color);
    if (const auto color = readColor(plist, "BorderFillColor"))
        setBorderFillColor(*color);
    // A document's width is kept within what a band can show.
    if (const auto width = readInteger(plist, "BorderStrokeWidth"))
        setBorderStrokeWidth(std::clamp(*width, 0, kLargestBorderWidth));
}

void GNPrintPagewrightBorderedFontList::setTopLineBorder(bool flag)
{
    if (changeSetting(mTopLineBorder, flag, "Set Top Line Border",
                      &GNPrintPagewrightBorderedFontList::setTopLineBorder))
        calculateSingleItemHeight();
}

void GNPrintPagewrightBorderedFontList::setBottomLineBorder(bool flag)
{
    if (changeSetting(mBottomLineBorder, flag, "Set Bottom Line Border",
                      &GNPrintPagewrightBorderedFontList::setBottomLineBorder))
        calculateSingleItemHeight();
}

void GNPrintPagewrightBorderedFontList::setFrameBorder(bool flag)
{
    if (changeSetting(mFrameBorder, flag, "Set Frame Border", &GNPrintPagewrightBorderedFontList::setFrameBorder))
        calculateSingleItemHeight();
}

void GNPrintPagewrightBorderedFontList::setBorderStrokeColor(const QColor &color)
{
    // Colours take no part in itemHeight, so a redraw is enough here, while the width's setter
    // also works out the item height.
    changeSettingAndRedraw(mBorderStrokeColor, color, "Set Border Stroke Color",
                           &GNPrintPagewrightBorderedFontList::setBorderStrokeColor);
}

void GNPrintPagewrightBorderedFontList::setBorderFillColor(const QColor &color)
{
    changeSettingAndRedraw(mBorderFillColor, color, "Set Border Fill Color",
                           &GNPrintPagewrightBorderedFontList::setBorderFillColor);
}

void GNPrintPagewrightBorderedFontList::setBorderStrokeWidth(int width)
{
    if (changeSetting(mBorderStrokeWidth, width, "Set Border Stroke Width",
                      &GNPrintPagewrightBorderedFontList::setBorderStrokeWidth))
        calculateSingleItemHeight();
}

QRectF GNPrintPagewrightBorderedFontList::calculateBorderBounds(const QRectF &item) const
{
    // The border counts at the top and at the bottom: a 12-point name with a 1-point border gives
    // 12 + 2 + 3 = 17. The sum is made in 64 bits, as the width may be any int.
    const qint64 height = qint64(mFontNameFontSize) + 2 * qint64(mBorderStrokeWidth) + 3;
    return QRectF(item.x(), item.y(), item.width(), GNFieldTextDrawers::clampedHeight(height));
}

qint64 GNPrintPagewrightBorderedFontList::itemHeight(const GNFieldTextDrawers::FaceFit &fit) const
{
    // Only the band's height is used, and that does not depend on the rect passed in. With a
    // 17-point band and no extra for the face, the fixed part is 17 + 6 = 23 points, to which the
    // margins, the spaces and the sample's lines are added.
    return qint64(calculateBorderBounds(imageableBounds()).height()) + fit.nameExtra + mTopMargin + 6 + mSpaceAfterName
        + GNFieldTextDrawers::sampleBlockHeight(*this, fit) + mSpaceBetweenItems + mBottomMargin;
}

GNPrintPagewrightSampleFontList::ItemRects
GNPrintPagewrightBorderedFontList::itemRects(const QRectF &item, const GNFieldTextDrawers::FaceFit &fit) const
{
    const qreal width = mBorderStrokeWidth;
    ItemRects rects;
    rects.band = calculateBorderBounds(item);
    // A face taller than the name size makes the band taller.
    rects.band.setHeight(rects.band.height() + fit.nameExtra);
    // The name is kept clear of the border at the left and right only; it has the band's full
    // height. With a 3-point border in a 200-point item it starts 3 points in and is 194 wide.
    rects.name = QRectF(item.x() + width, item.y(), item.width() - 2 * width, rects.band.height());
    // The text starts below the enlarged band, so a tall face pushes its sample down instead of
    // running into it.
    rects.text = QRectF(item.x(), item.y() + rects.band.height() + mSpaceAfterName + 2, item.width(),
                        GNFieldTextDrawers::sampleBlockHeight(*this, fit));
    return rects;
}

GNPrintPagewrightSampleFontList::ItemStyle GNPrintPagewrightBorderedFontList::itemStyle() const
{
    ItemStyle style;
    style.postscriptNameAlways = true;
    style.nameVerticalJustification = 1;
    return style;
}

void GNPrintPagewrightBorderedFontList::drawBeforeName(QPainter &painter, const ItemRects &rects)
{
    drawFontNameBorder(painter, rects.band);
}

void GNPrintPagewrightBorderedFontList::drawFontNameBorder(QPainter &painter, const QRectF &band) const
{
    // The setter takes any width, so the pen is limited here too: 200 is drawn as 144, and 0 or
    // less draws neither border nor fill.
    const int width = std::min(mBorderStrokeWidth, kLargestBorderWidth);
    if (width <= 0)
        return;
    painter.save();
    // Whole-number division: a 4-point pen moves in by 2 and its outer edge meets the band's edge,
    // while a 1-point pen moves by 0 and is centred on that edge.
    const int half = width / 2;
    QPen pen(mBorderStrokeColor.isValid() ? mBorderStrokeColor : QColor(Qt::transparent), width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (mFrameBorder) {
        // With a frame the two line flags are not looked at. The fill goes first, so the stroke
        // lies whole on top of it.
        const QRectF frame = band.adjusted(half, half, -half, -half);
        if (mBorderFillColor.isValid())
            painter.fillRect(frame, mBorderFillColor);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
    } else {
        painter.setPen(pen);
        if (mTopLineBorder)
            painter.drawLine(QPointF(band.left(), band.top() + half), QPointF(band.right(), band.top() + half));
        if (mBottomLineBorder)
            painter.drawLine(QPointF(band.left(), band.bottom() - half), QPointF(band.right(), band.bottom() - half));
    }
    painter.restore();
}
