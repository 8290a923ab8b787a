// The sfnt table directory and name table reader, directly and through a
// suitcase's first 'sfnt' resource.
#include "FuzzInput.h"
#include "core/Fonts/GNFont_TrueTypeInfo.h"

namespace {
void readFont(QByteArrayView bytes)
{
    GNFont_TrueTypeInfo info;
    info.loadFontData(bytes);
    if (!info.font())
        return;
    for (const GNFont_TrueTypeInfo::NameRecord &record : info.font()->names)
        (void)GNFont_TrueTypeInfo::decodeName(record);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    readFont(input);
    if (const auto file = fuzzResourceFile(input)) {
        if (const ResourceFile::Resource *sfnt = file->resourceAtIndex(ResourceFile::fourCharCode("sfnt"), 0))
            readFont(sfnt->data);
    }
    return 0;
}
