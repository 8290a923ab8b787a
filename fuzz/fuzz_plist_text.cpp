// The old-style text property-list reader. It gives only strings, data,
// arrays and dictionaries, so whatever it reads must survive the text
// writer and reader unchanged.
#include "FuzzInput.h"
#include "platform/Coding/PropertyList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVariant value = PropertyList::readOpenStep(fuzzInput(data, size));
    if (!value.isValid())
        return 0;
    const QByteArray text = PropertyList::writeOpenStep(value);
    if (text.isEmpty() || PropertyList::readOpenStep(text) != value)
        std::abort();
    return 0;
}
