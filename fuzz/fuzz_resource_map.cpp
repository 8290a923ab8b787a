// The resource map reader and the AppleDouble companion reader.
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    if (const auto file = fuzzResourceFile(input)) {
        for (uint32_t type : file->types()) {
            const int count = file->count(type);
            // The bound is inclusive: with a count of 3, index 3 is asked for too, one past the
            // last, and the null check covers an index that yields no resource.
            for (int i = 0; i <= count; ++i) {
                if (const ResourceFile::Resource *r = file->resourceAtIndex(type, i))
                    (void)file->resourceWithId(type, r->id);
            }
        }
    }
    if (const auto companion = AppleDouble::fromBytes(input))
        (void)companion->finderInfo();
    return 0;
}
