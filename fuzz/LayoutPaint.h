#pragma once

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutDocumentReader.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"

#include <QByteArrayView>
#include <QImage>
#include <QPainter>
#include <algorithm>

// What the layout paint fuzzer does with its bytes, which the test of its
// kept inputs does too: what the reader makes of them is drawn, every field
// of every layer once at a small size as the editor draws it, and the first
// layer paged and its first pages drawn as the catalog prints them. Answers
// whether the bytes were read as layers.
inline bool paintLayoutDocument(QByteArrayView bytes)
{
    const auto read = GNLayoutDocumentReader::readLayers(bytes);
    if (read.errorCode != 0 || read.layers.isEmpty())
        return false;

    // A small picture, a tenth of a page: what is drawn does not matter, only
    // that every loop of the drawing ends.
    QImage image(64, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(0.1, 0.1);
    for (const auto &layer : read.layers) {
        for (const auto &field : layer->layoutFields()) {
            painter.save();
            field->drawInView(painter, nullptr, false, nullptr);
            painter.restore();
        }
    }

    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792), read.layers.first()->layoutFields());
    // The first page is drawn even when no set is there to count pages for.
    const int pages = int(std::clamp<uint32_t>(view.numberOfPages(), 1, 2));
    for (int page = 1; page <= pages; ++page) {
        painter.save();
        view.drawRect(&painter, view.rectForPage(page));
        painter.restore();
    }
    return true;
}
