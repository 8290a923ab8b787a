// The sfnt table reader and rewriter: tables that read write out to a font
// that reads to the same tables, and a renamed font reads.
#include "FuzzInput.h"
#include "platform/Fonts/SfntTables.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    (void)SfntTables::isSingleFont(input);
    if (const auto tables = SfntTables::read(input)) {
        const QByteArray again = SfntTables::write(*tables);
        const auto reread = SfntTables::read(again);
        if (!reread || reread->size() != tables->size())
            std::abort();
    }
    if (const auto renamed = SfntTables::withFamilyName(input, QStringLiteral("Fuzz \u00C9 Family"))) {
        if (!SfntTables::read(*renamed))
            std::abort();
    }
    return 0;
}
