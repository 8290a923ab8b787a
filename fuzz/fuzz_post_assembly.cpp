// 'POST' resources assembled into PFB form, and the font dictionary scan
// over the result and over the bare input (as PFB and as clear text).
#include "FuzzInput.h"
#include "core/Fonts/GNFont_Type1Info.h"
#include "core/Fonts/Type1PrinterFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    if (const auto file = fuzzResourceFile(input))
        (void)GNFont_Type1Info::scanPFB(Type1PrinterFont::assemblePFB(*file));
    (void)GNFont_Type1Info::scanPFB(input);
    GNFont_Type1Info::DictionaryValues values;
    GNFont_Type1Info::scanFontDictionary(input, values);
    return 0;
}
