#include "editor/Documents/GNPrintPagewrightRenderingView.h"

#include "layout/Fields/GNPrinterLayoutField.h"

#include <QPainter>

GNPrintPagewrightRenderingView::GNPrintPagewrightRenderingView(const QRectF &frame, const FieldList &fields)
    : mFrame(frame)
    , mLayoutFields(fields)
{
}

void GNPrintPagewrightRenderingView::drawRect(QPainter &painter, const QRectF &rect) const
{
    painter.fillRect(rect, Qt::white);
    for (auto it = mLayoutFields.crbegin(); it != mLayoutFields.crend(); ++it) {
        const auto &field = *it;
        const QRectF area = field->drawingBounds();
        if (!area.intersects(rect))
            continue;
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        field->drawInView(painter, nullptr, false, nullptr);
        painter.restore();
    }
}
