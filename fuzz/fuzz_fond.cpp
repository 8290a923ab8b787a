// The 'FOND' reader and the printer font file name, on a bare resource and
// on every 'FOND' of a suitcase.
#include "FuzzInput.h"
#include "core/Fonts/Type1PrinterFont.h"

namespace {
void readFOND(QByteArrayView fond)
{
    (void)Type1PrinterFont::printerFontFileName(Type1PrinterFont::postScriptNameFromFOND(fond));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    readFOND(input);
    if (const auto file = fuzzResourceFile(input)) {
        const uint32_t fond = ResourceFile::fourCharCode("FOND");
        for (int i = 0; i < file->count(fond); ++i)
            readFOND(file->resourceAtIndex(fond, i)->data);
    }
    return 0;
}
