/*
 * Adds a stroked horizontal rule to the name line of the sample font list's items. Two integer
 * settings say where the rule lies, and the copy, property list and setter methods carry them
 * along. When an item is drawn, drawAfterName measures the name line as the name drawer composed
 * it, hands that width with the name's rectangle to rulePath, and strokes the path that comes
 * back.
 */
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabetDecorative.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNFontNameDrawer.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Misc/Utilities.h"
#include "layout/Fields/LayoutPropertyListValues.h"

#include <QPainter>

using namespace LayoutPropertyListValues;

namespace {
// The font the decorative kind shows its preview in when names are in the
// actual face.
const QString kPreviewFont = QStringLiteral("Helvetica");
} // namespace

void GNPrintPagewrightFontListWithAlphabetDecorative::init()
{
    mHorizontalLineAlignment = RuleToRight;
    mVerticalLineAlignment = RuleNearTop;
    GNPrintPagewrightSampleFontList::init();
    mHasFillStrokeSection = true;
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightFontListWithAlphabetDecorative::copy() const
{
    auto field = GNPrintPagewrightSampleFontList::copy();
    // The fields are written directly rather than through the setters, so changeSettingAndRedraw
    // is not run for the copy.
    if (auto decorative = std::dynamic_pointer_cast<GNPrintPagewrightFontListWithAlphabetDecorative>(field)) {
        decorative->mHorizontalLineAlignment = mHorizontalLineAlignment;
        decorative->mVerticalLineAlignment = mVerticalLineAlignment;
    }
    return field;
}

QVariantMap GNPrintPagewrightFontListWithAlphabetDecorative::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightSampleFontList::propertyListRepresentation();
    plist.insert(QStringLiteral("HorizontalLineAlignment"), integerText(mHorizontalLineAlignment));
    plist.insert(QStringLiteral("VerticalLineAlignment"), integerText(mVerticalLineAlignment));
    return plist;
}

void GNPrintPagewrightFontListWithAlphabetDecorative::loadPropertyListRepresentation(const QVariantMap &plist)
{
    GNPrintPagewrightSampleFontList::loadPropertyListRepresentation(plist);
    // A key that gives no integer leaves its setting as it was.
    if (const auto value = readInteger(plist, "HorizontalLineAlignment"))
        setHorizontalLineAlignment(*value);
    if (const auto value = readInteger(plist, "VerticalLineAlignment"))
        setVerticalLineAlignment(*value);
}

void GNPrintPagewrightFontListWithAlphabetDecorative::setHorizontalLineAlignment(int value)
{
    changeSettingAndRedraw(mHorizontalLineAlignment, value, "Set Horizontal Line Alignment",
                           &GNPrintPagewrightFontListWithAlphabetDecorative::setHorizontalLineAlignment);
}

void GNPrintPagewrightFontListWithAlphabetDecorative::setVerticalLineAlignment(int value)
{
    changeSettingAndRedraw(mVerticalLineAlignment, value, "Set Vertical Line Alignment",
                           &GNPrintPagewrightFontListWithAlphabetDecorative::setVerticalLineAlignment);
}

GNPrintPagewrightSampleFontList::ItemStyle GNPrintPagewrightFontListWithAlphabetDecorative::itemStyle() const
{
    // Starts from a default ItemStyle, not from the base class's itemStyle(), so a change made
    // there does not reach this kind.
    ItemStyle style;
    style.postscriptNameAlways = true;
    style.previewFont = kPreviewFont;
    return style;
}

qint64 GNPrintPagewrightFontListWithAlphabetDecorative::itemHeight(const GNFieldTextDrawers::FaceFit &fit) const
{
    return GNPrintPagewrightSampleFontList::itemHeight(fit) - 6;
}

QPainterPath GNPrintPagewrightFontListWithAlphabetDecorative::rulePath(const QRectF &name, qreal nameWidth) const
{
    QPainterPath path;
    const qreal lw = mLineWidth;
    qreal y = 0;
    // For a name rectangle at y 0 that is 20 high and a line width of 1, the rule lies at 3, 9.5
    // or 17.
    switch (mVerticalLineAlignment) {
    case RuleNearTop:
        y = name.y() + lw + 2;
        break;
    case RuleInMiddle:
        y = name.y() + (name.height() - lw) * 0.5;
        break;
    case RuleNearBottom:
        y = name.y() + name.height() - lw - 2;
        break;
    default:
        // The setters accept any integer, so an unknown value has to end here without a segment.
        return path;
    }
    auto segment = [&path, y](qreal from, qreal to) {
        path.moveTo(from, y);
        path.lineTo(to, y);
    };
    const qreal x = name.x();
    const qreal w = name.width();
    // The name keeps 6 points of room. With x 0, a width of 200, a name 80 wide and a line width
    // of 1, the rule runs from 0 to 114, from 0 to 57 and 143 to 200, or from 86 to 199.
    switch (mHorizontalLineAlignment) {
    case RuleFromLeft:
        segment(x, x + w - (nameWidth + 6));
        break;
    case RuleFromBothEdges:
        // The 6 points are split here, 3 on each side of a centred name: one 80 wide in 200 covers
        // 60 to 140.
        segment(x, x + (w - (nameWidth + 6)) * 0.5);
        segment(x + (w + 6 - nameWidth) * 0.5 + nameWidth, x + w);
        break;
    case RuleToRight:
        segment(x + nameWidth + 6, x + w - lw);
        break;
    default:
        break;
    }
    return path;
}

void GNPrintPagewrightFontListWithAlphabetDecorative::drawAfterName(QPainter &painter, const ItemRects &rects,
                                                                    GNFontNameDrawer &nameDrawer,
                                                                    const std::shared_ptr<GNFont> &font, int faceIndex)
{
    // The name is measured as it was drawn: its text with capitals, style
    // and kind, in the font it was set in.
    const QString line = nameDrawer.composedLine();
    const qint32 size = nameDrawer.fontSize();
    qreal nameWidth = 0;
    // The width must come from the font the name was set in, or the rule would run into the name
    // or stand off from it. If the face gives no usable sized font, the preview font is measured
    // instead.
    if (font && mFontNameInActualFace) {
        const GNSizedFont face = GNTextDrawing::faceFont(font, faceIndex, GNTextDrawing::pointSize(size));
        nameWidth = face ? face.face->advance(line, face.size)
                         : calculateFontSize(kPreviewFont, size, line).width();
    } else {
        // With a printed font this is the field's font-name font; without one, as in the preview,
        // it is the font the drawer itself names.
        nameWidth = calculateFontSize(font ? mFontNameFont : nameDrawer.fontNameString(), size, line).width();
    }
    const QPainterPath rule = rulePath(rects.name, nameWidth);
    if (rule.isEmpty())
        return;
    // Saved so that the brush change does not reach what is drawn next with this painter.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.strokePath(rule, strokePen());
    painter.restore();
}
