// Layout documents as both programs lay them out: what the reader makes of
// the bytes is drawn, every field of every layer once at a small size as
// the editor draws it, and the first layer paged and its first pages drawn
// as the catalog prints them. Whatever a file holds, reading, drawing and
// paging must end, within the fuzzer's time and memory limits.
#include "FuzzInput.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNLayoutDocumentReader.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // No display, and no settings of the person running it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir home;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(home.path()));
    static int count = 1;
    static char *arguments[] = {(*argv)[0], nullptr};
    static QApplication application(count, arguments);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto read = GNLayoutDocumentReader::readLayers(fuzzInput(data, size));
    if (read.errorCode != 0 || read.layers.isEmpty())
        return 0;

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
    return 0;
}
