// The sequential and keyed archive readers. A keyed archive that reads must
// write again to an archive that reads to the same objects; a sequential
// archive is walked with a decode order taken from the input's first bytes.
#include "FuzzInput.h"
#include "platform/Coding/KeyedArchiver.h"
#include "platform/Coding/KeyedUnarchiver.h"
#include "platform/Coding/SequentialUnarchiver.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    const QStringList classes{QStringLiteral("QBSearchQuery"), QStringLiteral("QBSearchCriterion")};

    const KeyedUnarchiver keyed(input, classes);
    if (keyed.isValid()) {
        const QByteArray again = KeyedArchiver::archivedDataWithRootObject(keyed.object());
        const KeyedUnarchiver reread(again, classes);
        if (again.isEmpty() || !reread.isValid()
            || KeyedArchiver::archivedDataWithRootObject(reread.object()) != again)
            std::abort();
    }

    (void)SequentialUnarchiver::unarchiveColor(input);
    SequentialUnarchiver coder(input);
    for (qsizetype i = 0; i < qMin<qsizetype>(input.size(), 16) && coder.isValid(); ++i) {
        switch (uint8_t(input[i]) % 8) {
        case 0: (void)coder.decodeInt(); break;
        case 1: (void)coder.decodeDouble(); break;
        case 2: (void)coder.decodeBool(); break;
        case 3: (void)coder.decodeString(); break;
        case 4: (void)coder.decodeData(); break;
        case 5: (void)coder.beginObject({QStringLiteral("QColor"), QStringLiteral("PrintSettings")}); break;
        case 6: (void)coder.endObject(); break;
        default: (void)coder.decodeColor(); break;
        }
    }
    return 0;
}
