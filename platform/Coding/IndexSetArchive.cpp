/*
 * Stores an index set as one keyed object with a list of integers, and rebuilds it. The archiver
 * and unarchiver templates call the encoding member and the decoding constructor; the two static
 * functions start from a set or from bytes. A constructor cannot return a failure, so the decoding
 * one notes it in mComplete, which indexSetFromData turns into an empty result.
 */
#include "platform/Coding/IndexSetArchive.h"

#include "platform/Coding/KeyedArchiver.h"
#include "platform/Coding/KeyedUnarchiver.h"
#include "platform/Coding/PropertyList.h"

#include <limits>

namespace {

const QString IndexesKey = QStringLiteral("indexes");

} // namespace

IndexSetArchive::IndexSetArchive(const KeyedUnarchiver &coder)
{
    const QVariant list = coder.decodeObject(IndexesKey);
    if (list.typeId() != QMetaType::QVariantList) {
        mComplete = false;
        return;
    }
    for (const QVariant &item : list.toList()) {
        // Anything but an integer becomes -1, so the one range test below rejects it along with
        // negative numbers.
        const qlonglong index = PropertyList::isIntegerValue(item) ? item.toLongLong() : -1;
        if (index < 0 || index > qlonglong(std::numeric_limits<uint32_t>::max())) {
            // The indexes read so far are dropped, so a bad list never passes for a shorter set.
            mIndexes.clear();
            mComplete = false;
            return;
        }
        mIndexes.insert(uint32_t(index));
    }
}

void IndexSetArchive::encodeWithCoder(KeyedArchiver &coder) const
{
    QVariantList list;
    list.reserve(qsizetype(mIndexes.size()));
    for (const uint32_t index : mIndexes)
        list.append(qlonglong(index));
    coder.encodeObject(list, IndexesKey);
}

QByteArray IndexSetArchive::archivedDataWithIndexSet(const IndexSet &indexes, QString *errorString)
{
    return KeyedArchiver::archivedDataWithRootObject(IndexSetArchive(indexes), errorString);
}

std::optional<IndexSet> IndexSetArchive::indexSetFromData(const QByteArray &data, QString *errorString)
{
    const auto archive = KeyedUnarchiver::unarchivedObjectOfClass<IndexSetArchive>(data, {}, errorString);
    if (!archive)
        return std::nullopt;
    if (!archive->isComplete()) {
        if (errorString)
            *errorString = QStringLiteral("the index set holds a value that is not an index");
        return std::nullopt;
    }
    return archive->indexes();
}
