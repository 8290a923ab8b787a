// The XML property-list reader. What it reads, the XML writer must write
// again, and reading that back must give the same bytes once more.
#include "FuzzInput.h"
#include "platform/Coding/PropertyList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVariant value = PropertyList::readXml(fuzzInput(data, size));
    if (!value.isValid())
        return 0;
    const QByteArray xml = PropertyList::writeXml(value);
    if (xml.isEmpty())
        return 0; // e.g. a control character the reader took from a character reference
    const QVariant again = PropertyList::readXml(xml);
    if (!again.isValid() || PropertyList::writeXml(again) != xml)
        std::abort();
    return 0;
}
