// Layout documents as both programs lay them out: what the reader makes of
// the bytes is drawn, every field of every layer once at a small size as
// the editor draws it, and the first layer paged and its first pages drawn
// as the catalog prints them. Whatever a file holds, reading, drawing and
// paging must end, within the fuzzer's time and memory limits.
#include "FuzzInput.h"
#include "LayoutPaint.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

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
    paintLayoutDocument(fuzzInput(data, size));
    return 0;
}
