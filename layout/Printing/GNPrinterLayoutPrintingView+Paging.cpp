#include "layout/Printing/GNPrinterLayoutPrintingView.h"

// The layout's fields: reading the layers, counting pages, drawing a page.

std::optional<GNPrinterLayoutPrintingView::LayerList>
GNPrinterLayoutPrintingView::layoutFieldsFromDrawDocumentDictionary(const QVariantMap &dictionary)
{
    Q_UNUSED(dictionary);
    return std::nullopt;
}

GNPrinterLayoutPrintingView::FieldList GNPrinterLayoutPrintingView::firstLayerFields(const LayerList &layers)
{
    Q_UNUSED(layers);
    return {};
}

void GNPrinterLayoutPrintingView::calcPageCount() { setNumberOfPages(0); }

void GNPrinterLayoutPrintingView::drawRect(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(painter);
    Q_UNUSED(rect);
}
