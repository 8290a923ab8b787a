#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>

class GNPrinterLayoutField;
class QPainter;

// Draws a list of fields off screen, for PDF pictures and printing: a white
// background, then the fields from the last to the first (the first is in
// front), each clipped to its drawing bounds, in page coordinates (y grows
// downwards).
class GNPrintPagewrightRenderingView
{
public:
    using FieldList = QList<std::shared_ptr<GNPrinterLayoutField>>;

    GNPrintPagewrightRenderingView(const QRectF &frame, const FieldList &fields);

    QRectF frame() const { return mFrame; }
    // Draws the part rect of the page; the painter's coordinates are page
    // coordinates. Fields still to come once a page's work is spent
    // (GNLayoutLimits::pageWork()) are drawn as placeholders; the answer is
    // the kind's name (as the palette names it) of the field that spent
    // it, empty when the page was drawn within it.
    QString drawRect(QPainter &painter, const QRectF &rect) const;

    static constexpr bool isOpaque() { return true; }
    static constexpr bool isFlipped() { return true; }

private:
    QRectF mFrame;
    FieldList mLayoutFields;
};
