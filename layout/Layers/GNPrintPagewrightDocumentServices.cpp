#include "layout/Layers/GNPrintPagewrightDocumentServices.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"

void GNPrintPagewrightDocumentServices::invalidateLayoutFieldInCurrentLayer(
    const std::shared_ptr<GNPrinterLayoutField> &field)
{
    if (auto layer = currentLayoutLayer())
        layer->invalidateLayoutField(field);
    if (auto view = layoutView())
        view->setNeedsDisplay();
}

QRectF GNPrintPagewrightDocumentServices::boundsForLayoutFields(const QList<std::shared_ptr<GNPrinterLayoutField>> &fields)
{
    QRectF result;
    bool first = true;
    for (const auto &field : fields) {
        if (!field)
            continue;
        // QRectF::united skips empty rectangles; the bounds of a field are
        // never empty (a zero width is stored as 1), but unite by hand so a
        // negative size counts too.
        const QRectF b = field->bounds();
        if (first) {
            result = b;
            first = false;
            continue;
        }
        const qreal left = std::min(result.left(), b.left());
        const qreal top = std::min(result.top(), b.top());
        const qreal right = std::max(result.right(), b.right());
        const qreal bottom = std::max(result.bottom(), b.bottom());
        result = QRectF(left, top, right - left, bottom - top);
    }
    return result;
}
