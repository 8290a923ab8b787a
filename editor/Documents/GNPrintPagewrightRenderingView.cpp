#include "editor/Documents/GNPrintPagewrightRenderingView.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutLimits.h"

#include <QPainter>

GNPrintPagewrightRenderingView::GNPrintPagewrightRenderingView(const QRectF &frame, const FieldList &fields)
    : mFrame(frame)
    , mLayoutFields(fields)
{
}

QString GNPrintPagewrightRenderingView::drawRect(QPainter &painter, const QRectF &rect) const
{
    const GNLayoutLimits::DrawBudget budget(GNLayoutLimits::kPageMilliseconds);
    QString overBudget;
    painter.fillRect(rect, Qt::white);
    for (auto it = mLayoutFields.crbegin(); it != mLayoutFields.crend(); ++it) {
        const auto &field = *it;
        const QRectF area = field->drawingBounds();
        if (!area.intersects(rect))
            continue;
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        if (!budget.spent()) {
            field->drawInView(painter, nullptr, false, nullptr);
        } else {
            if (overBudget.isEmpty())
                overBudget = field->storedClassName();
            field->drawPlaceholder(painter);
        }
        painter.restore();
    }
    return overBudget;
}
