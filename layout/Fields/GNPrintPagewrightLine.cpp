/*
 * Draws and hit-tests a straight line laid across the field's bounds. Three flags choose which
 * line it is, and segment turns them into two end points; shapePath and hitTest both take their
 * geometry from there, so what is drawn and what can be clicked agree. Copying and the property
 * list carry the same three flags on top of what the base shape handles.
 */
#include "layout/Fields/GNPrintPagewrightLine.h"

#include "layout/Fields/LayoutPropertyListValues.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

using namespace LayoutPropertyListValues;

void GNPrintPagewrightLine::init()
{
    GNPrintPagewrightShape::init();
    mStartsAtLowerLeft = false;
    mIsHorizontalLine = false;
    mIsVerticalLine = false;
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightLine::copy() const
{
    // The base copy comes back as a general field, so it is cast down before the flags are
    // written. They go straight into the members, which bypasses the undo registration in
    // setStartsAtLowerLeft.
    auto field = GNPrintPagewrightShape::copy();
    if (auto line = std::dynamic_pointer_cast<GNPrintPagewrightLine>(field)) {
        line->mStartsAtLowerLeft = mStartsAtLowerLeft;
        line->mIsHorizontalLine = mIsHorizontalLine;
        line->mIsVerticalLine = mIsVerticalLine;
    }
    return field;
}

QLineF GNPrintPagewrightLine::segment(const QRectF &r) const
{
    // The order decides when several flags are set: horizontal wins over vertical, and either wins
    // over the diagonal. The stored diagonal is untouched and shows again once both are off.
    if (mIsHorizontalLine)
        return QLineF(r.left(), r.top() + r.height() / 2, r.right(), r.top() + r.height() / 2);
    if (mIsVerticalLine)
        return QLineF(r.left() + r.width() / 2, r.top(), r.left() + r.width() / 2, r.bottom());
    if (mStartsAtLowerLeft)
        return QLineF(r.bottomLeft(), r.topRight());
    return QLineF(r.topLeft(), r.bottomRight());
}

QPainterPath GNPrintPagewrightLine::shapePath(const QRectF &rect) const
{
    const QLineF line = segment(rect);
    QPainterPath path(line.p1());
    path.lineTo(line.p2());
    return path;
}

QRectF GNPrintPagewrightLine::shapeBounds() const
{
    return imageableBounds();
}

unsigned GNPrintPagewrightLine::knobMask() const
{
    return mStartsAtLowerLeft ? kLowerLeftKnobMask : kUpperLeftKnobMask;
}

bool GNPrintPagewrightLine::hitTest(const QPointF &point, bool isSelected) const
{
    if (isSelected && knobUnderPoint(point) != 0)
        return true;
    // The distance to the segment itself, so steep, horizontal and vertical
    // lines are as easy to click as shallow ones.
    const QLineF line = segment(imageableBounds());
    // A stroke 4 wide gives 2 + 2 = 4, so even a hairline can be hit from 2 away.
    const qreal tolerance = qreal(mLineWidth) * 0.5 + 2;
    const QPointF d = line.p2() - line.p1();
    const qreal lengthSquared = d.x() * d.x() + d.y() * d.y();
    qreal t = 0;
    // A segment of no length would divide by zero; t then stays 0 and the distance is taken to its
    // first point.
    if (lengthSquared > 0) {
        const QPointF v = point - line.p1();
        // Projects the point onto the line and holds it between the ends. On a line from (0,0) to
        // (100,0), the point (110,0) gives 1.1, held to 1, so it measures 10 from the end rather
        // than 0.
        t = std::clamp((v.x() * d.x() + v.y() * d.y()) / lengthSquared, 0.0, 1.0);
    }
    const QPointF nearest = line.p1() + t * d;
    return std::hypot(point.x() - nearest.x(), point.y() - nearest.y()) <= tolerance;
}

void GNPrintPagewrightLine::setStartsAtLowerLeft(bool flag)
{
    if (flag == mStartsAtLowerLeft)
        return;
    if (UndoManager *manager = undoManager()) {
        // A field not owned by a shared_ptr yields null here: the flag still changes, but no undo
        // step is registered.
        if (auto self = weak_from_this().lock()) {
            const bool old = mStartsAtLowerLeft;
            UndoGroup group(manager);
            manager->registerUndo(self, [old](GNPrinterLayoutField &f) {
                // Undo runs through this same setter, so the reverse change is registered in turn.
                static_cast<GNPrintPagewrightLine &>(f).setStartsAtLowerLeft(old);
            });
        }
    }
    mStartsAtLowerLeft = flag;
    didChange();
}

QVariantMap GNPrintPagewrightLine::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightShape::propertyListRepresentation();
    plist.insert(QStringLiteral("LineStartsAtLowerLeft"), flagText(mStartsAtLowerLeft));
    plist.insert(QStringLiteral("LineIsHorizontal"), flagText(mIsHorizontalLine));
    plist.insert(QStringLiteral("LineIsVertical"), flagText(mIsVerticalLine));
    return plist;
}

void GNPrintPagewrightLine::loadPropertyListRepresentation(const QVariantMap &plist)
{
    GNPrintPagewrightShape::loadPropertyListRepresentation(plist);
    // A flag that can't be read leaves the present value alone.
    if (const auto flag = readFlag(plist, "LineStartsAtLowerLeft"))
        setStartsAtLowerLeft(*flag);
    if (const auto flag = readFlag(plist, "LineIsHorizontal"))
        setIsHorizontalLine(*flag);
    if (const auto flag = readFlag(plist, "LineIsVertical"))
        setIsVerticalLine(*flag);
}
