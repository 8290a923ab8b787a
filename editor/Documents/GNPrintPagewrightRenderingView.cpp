#include "editor/Documents/GNPrintPagewrightRenderingView.h"

#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "platform/Foundation/LongWork.h"

#include <QPainter>

GNPrintPagewrightRenderingView::GNPrintPagewrightRenderingView(const QRectF &frame, const FieldList &fields)
    : mFrame(frame)
    , mLayoutFields(fields)
{
}

QString GNPrintPagewrightRenderingView::drawRect(QPainter &painter, const QRectF &rect) const
{
    const GNLayoutLimits::DrawBudget budget(GNLayoutLimits::pageWork());
    // What is drawn here is a picture for the clipboard, a file or paper:
    // its PDF pictures are waited for.
    const GNLayoutPictureReader::WaitForPdfPictures waiting;
    // On paper each picture goes into the document once, however many
    // fields show it, and its pixels are let go once placed.
    const GNLayoutPictureReader::PlacedInDocument placing;
    QString overBudget;
    if (GNLayoutPictureReader::onPaper(painter)) {
        // On paper the page's pictures are weighed from their headers
        // first: those past its work are left out undecoded, and the rest
        // prints.
        FieldList onPage;
        for (auto it = mLayoutFields.crbegin(); it != mLayoutFields.crend(); ++it) {
            if ((*it)->drawingBounds().intersects(rect))
                onPage.append(*it);
        }
        GNPrintPagewrightImage::leaveOutPicturesPastWork(painter, onPage, GNLayoutLimits::pageWork());
    }
    painter.fillRect(rect, Qt::white);
    for (auto it = mLayoutFields.crbegin(); it != mLayoutFields.crend(); ++it) {
        const auto &field = *it;
        const QRectF area = field->drawingBounds();
        if (!area.intersects(rect))
            continue;
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        if (overBudget.isEmpty()) {
            field->drawInView(painter, nullptr, false, nullptr);
            // The field that spends the page's work is the one named.
            if (budget.spent())
                overBudget = field->kindName();
        } else {
            field->drawPlaceholder(painter);
        }
        painter.restore();
        // Between fields the long work's pace is told (a print's panel
        // turns the event loop); once it says stop, the rest is not drawn.
        if (!LongWork::itemDone())
            break;
    }
    return overBudget;
}
