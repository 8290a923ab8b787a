#pragma once

#include <QImage>
#include <QSizeF>
#include <functional>

// The first page of a PDF picture, as the PDF module opened it. The module
// only draws: what drawing costs is bounded by the limits on processor time
// and memory of the helper process it is drawn in (GNPdfPictureProcess).
class GNPdfPictureDocument
{
public:
    virtual ~GNPdfPictureDocument() = default;

    // The page's size in points.
    virtual QSizeF pageSize() const = 0;
    // Draws the whole page at the resolution (dots an inch), on no ground
    // (its pixels keep their alpha). shouldStop is asked every few drawing
    // operations; when it answers true, drawing stops and what was drawn is
    // returned.
    // Not called by two threads at once.
    virtual QImage render(qreal xres, qreal yres, const std::function<bool()> &shouldStop) = 0;
};
