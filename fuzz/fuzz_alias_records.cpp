// Alias records as the catalog keeps them: Base64 text, decoded, then read
// as a record. A record that reads writes back to the same bytes.
#include "FuzzInput.h"
#include "core/Misc/Base64.h"
#include "platform/Files/AliasRecord.h"

#include <cstdlib>

namespace {
void check(const QByteArray &bytes)
{
    const auto record = AliasRecord::fromData(bytes);
    if (!record)
        return;
    const QByteArray again = record->data();
    const auto reread = AliasRecord::fromData(again);
    if (!reread || !(*reread == *record) || reread->data() != again)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    check(input);
    const QString text = QString::fromUtf8(input);
    const QByteArray decoded = Base64::decodeBase64(text);
    check(decoded);
    // Encoding what was decoded decodes to the same bytes.
    if (Base64::decodeBase64(Base64::encodeBase64(decoded)) != decoded)
        std::abort();
    (void)Base64::decodeBase64WithNewlines(text, false);
    return 0;
}
