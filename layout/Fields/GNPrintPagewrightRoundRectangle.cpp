/*
 * Adds a corner radius to the base shape and builds the rounded outline from it. The radius is
 * kept as it was set and limited only when the path is made, so a field that shrinks and grows
 * again gets its full corners back.
 */
#include "layout/Fields/GNPrintPagewrightRoundRectangle.h"

#include "layout/Fields/LayoutPropertyListValues.h"

#include <algorithm>

using namespace LayoutPropertyListValues;

void GNPrintPagewrightRoundRectangle::init()
{
    GNPrintPagewrightShape::init();
    mRadius = 18.0f;
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightRoundRectangle::copy() const
{
    auto field = GNPrintPagewrightShape::copy();
    if (auto rounded = std::dynamic_pointer_cast<GNPrintPagewrightRoundRectangle>(field))
        rounded->mRadius = mRadius;
    return field;
}

QVariantMap GNPrintPagewrightRoundRectangle::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightShape::propertyListRepresentation();
    plist.insert(QStringLiteral("CornerRadius"), realText(mRadius));
    return plist;
}

void GNPrintPagewrightRoundRectangle::loadPropertyListRepresentation(const QVariantMap &plist)
{
    GNPrintPagewrightShape::loadPropertyListRepresentation(plist);
    // Goes through the setter, and only when a radius can be read; otherwise the present one
    // stays.
    if (const auto radius = readReal(plist, "CornerRadius"))
        setRadius(*radius);
}

void GNPrintPagewrightRoundRectangle::setRadius(float radius)
{
    changeSettingAndRedraw(mRadius, radius, "Set Radius", &GNPrintPagewrightRoundRectangle::setRadius);
}

QPainterPath GNPrintPagewrightRoundRectangle::shapePath(const QRectF &rect) const
{
    // Each radius is kept within half its side, as the corners of a pill.
    const qreal rx = std::clamp<qreal>(mRadius, 0, std::max<qreal>(0, rect.width() / 2));
    const qreal ry = std::clamp<qreal>(mRadius, 0, std::max<qreal>(0, rect.height() / 2));
    QPainterPath path;
    path.addRoundedRect(rect, rx, ry);
    return path;
}
