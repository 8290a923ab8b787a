// The binary property-list reader. What it reads and the XML writer can
// write must come back from the XML reader unchanged.
#include "FuzzInput.h"
#include "platform/Coding/PropertyList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVariant value = PropertyList::readBinary(fuzzInput(data, size));
    if (!value.isValid())
        return 0;
    const QByteArray xml = PropertyList::writeXml(value);
    if (xml.isEmpty())
        return 0; // strings XML cannot carry, dates outside years 1 to 9999
    const QVariant again = PropertyList::readXml(xml);
    if (!again.isValid() || PropertyList::writeXml(again) != xml)
        std::abort();
    return 0;
}
