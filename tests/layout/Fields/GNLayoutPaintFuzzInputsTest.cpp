// The inputs that once broke the layout paint fuzzer, drawn as it draws
// them: every field of every layer in the editor's way, then the first
// layer's first pages as the catalog prints them. Each must draw to the end;
// the sanitizer build runs this test too, so an overflow or any other
// undefined behaviour they reach fails it there.

#include "TestSupport.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutDocumentReader.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(LayoutPaintFuzzInputs, EveryKeptInputIsDrawnAndPagedToTheEnd)
{
    const QDir folder(TestSupport::fixturePath(QStringLiteral("fuzz/fuzz_layout_paint")));
    const QStringList inputs = folder.entryList(QDir::Files, QDir::Name);
    ASSERT_TRUE(inputs.contains(QStringLiteral("item-spacing-of-the-largest-int.gnly")));
    for (const QString &name : inputs) {
        SCOPED_TRACE(name.toStdString());
        const auto read = GNLayoutDocumentReader::readLayers(TestSupport::readFile(folder.filePath(name)));
        ASSERT_EQ(read.errorCode, 0);
        ASSERT_FALSE(read.layers.isEmpty());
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
        const int pages = int(std::clamp<uint32_t>(view.numberOfPages(), 1, 2));
        for (int page = 1; page <= pages; ++page) {
            painter.save();
            view.drawRect(&painter, view.rectForPage(page));
            painter.restore();
        }
    }
}

} // namespace
