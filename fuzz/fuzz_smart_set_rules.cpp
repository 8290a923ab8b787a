// The smart-set rules archive, read through the rule classes. Rules that
// read archive again to rules that read to the same archive.
#include "FuzzInput.h"
#include "core/Sets/QBSearchQuery.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto query = QBSearchQuery::unarchiveFromData(fuzzInput(data, size));
    if (!query)
        return 0;
    const QByteArray again = query->archivedData();
    if (again.isEmpty())
        return 0;
    const auto reread = QBSearchQuery::unarchiveFromData(again);
    if (!reread || reread->archivedData() != again)
        std::abort();
    return 0;
}
