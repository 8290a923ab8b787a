// Layout: Inside Macintosh: More Macintosh Toolbox, "Resource Manager
#include "platform/Coding/ParseFailure.h"
// Reference", "Format of a Resource Fork".
//
//   resource header (16 bytes, at the fork's start)
//     offset to resource data      u32
//     offset to resource map       u32
//     length of resource data      u32
//     length of resource map       u32
//   resource data: each item is a u32 length followed by its bytes
//   resource map
//     copy of the resource header  16 bytes (or all zeros)
//     next map handle              u32
//     file reference number        u16
//     resource fork attributes     u16
//     offset to type list          u16  (from the map's start)
//     offset to name list          u16  (from the map's start)
//   type list
//     number of types minus 1      u16  (0xFFFF: no types)
//     per type, 8 bytes:
//       resource type              u32
//       number of resources minus 1 u16
//       offset to reference list   u16  (from the type list's start)
//   reference list, per resource, 12 bytes:
//     resource id                  i16
//     offset to name               u16  (from the name list's start; 0xFFFF: none)
//     attributes                   u8
//     offset to data               u24  (from the resource data's start)
//     handle                       u32
//   name list: Pascal strings (length byte, Mac Roman bytes)
#include "platform/Files/ResourceFile.h"

#include "platform/Files/AppleDouble.h"
#include "platform/Coding/ByteReader.h"
#include "platform/Files/FileBytes.h"
#include "platform/Coding/MacRoman.h"


#include <algorithm>

namespace {
constexpr quint64 kResourceHeaderSize = 16;
constexpr quint64 kMapHeaderSize = 28;
constexpr quint64 kTypeEntrySize = 8;
constexpr quint64 kReferenceSize = 12;
constexpr uint16_t kNoName = 0xFFFF;

} // namespace

namespace {
// The header's four fields.
struct Layout
{
    uint32_t dataOffset = 0, mapOffset = 0, dataLength = 0, mapLength = 0;
};

// The header at the start of a fork of forkSize bytes: the data and the
// map inside the fork and apart. Anything that does not hold together here
// is some other kind of file (a TrueType or OpenType file, a PFB, text),
// refused as "not a resource file" and never looked at further.
std::optional<Layout> layoutOf(const ByteReader &header, quint64 forkSize, QString *error)
{
    if (!header.contains(0, kResourceHeaderSize))
        return fail(error, "not a resource file");
    const Layout layout{*header.u32At(0), *header.u32At(4), *header.u32At(8), *header.u32At(12)};
    if (layout.dataOffset < kResourceHeaderSize || layout.mapOffset < kResourceHeaderSize)
        return fail(error, "not a resource file");
    const auto inside = [forkSize](quint64 offset, quint64 length) {
        return offset <= forkSize && length <= forkSize - offset;
    };
    if (!inside(layout.dataOffset, layout.dataLength) || !inside(layout.mapOffset, layout.mapLength))
        return fail(error, "not a resource file");
    // Data and map must not overlap. Both lie inside the fork (checked
    // above), so these sums stay below 2^33 and cannot overflow 64 bits.
    if (!(quint64(layout.dataOffset) + layout.dataLength <= layout.mapOffset
          || quint64(layout.mapOffset) + layout.mapLength <= layout.dataOffset))
        return fail(error, "not a resource file");
    return layout;
}

// Calls visit(type, count, references) for each type of the map in map
// order, with a reader over its reference list, checking the map as it
// goes: false (with error set) where it does not hold together or where
// visit answers false. header is the fork's first 16 bytes.
template<class Visit>
bool visitTypes(const ByteReader &header, const ByteReader &map, QString *error, Visit visit)
{
    if (!map.contains(0, kMapHeaderSize + 2))
        return fail(error, "not a resource file"), false;
    // The map opens with a copy of the header, which some writers leave
    // zeroed; anything else means the header was not one.
    bool allZero = true;
    bool allMatch = true;
    for (quint64 i = 0; i < kResourceHeaderSize; ++i) {
        const uint8_t copy = *map.u8At(i);
        allZero = allZero && copy == 0;
        allMatch = allMatch && copy == *header.u8At(i);
    }
    if (!allZero && !allMatch)
        return fail(error, "not a resource file"), false;

    // From here on the file claims to be a resource file, so a broken
    // structure is damage and refuses the file.
    const uint16_t typeListOffset = *map.u16At(24);
    const uint16_t nameListOffset = *map.u16At(26);
    if (!map.contains(typeListOffset, 2))
        return fail(error, "type list outside resource map"), false;
    if (!map.contains(nameListOffset, 0))
        return fail(error, "name list outside resource map"), false;
    const auto typeList = map.subReader(typeListOffset, quint64(map.size()) - typeListOffset);
    // The count is stored minus one, so 0xFFFF (-1) is the empty map.
    const quint64 typeCount = (quint64(*typeList->u16At(0)) + 1) & 0xFFFF;
    if (!typeList->contains(2, typeCount * kTypeEntrySize))
        return fail(error, "type list outside resource map"), false;

    // Every reference takes 12 bytes of the map and no two types may share
    // one, so the map's length bounds the total; without this a hostile map
    // could point 65535 types at one list of 65536 references.
    const quint64 referenceBudget = quint64(map.size()) / kReferenceSize;
    quint64 referenceTotal = 0;
    for (quint64 t = 0; t < typeCount; ++t) {
        const quint64 entry = 2 + t * kTypeEntrySize;
        const uint32_t type = *typeList->u32At(entry);
        const quint64 count = quint64(*typeList->u16At(entry + 4)) + 1; // 1..65536
        const uint16_t referenceListOffset = *typeList->u16At(entry + 6);
        referenceTotal += count;
        if (referenceTotal > referenceBudget)
            return fail(error, "too many resources for the map"), false;
        const auto references = typeList->subReader(referenceListOffset, count * kReferenceSize);
        if (!references)
            return fail(error, "reference list outside resource map"), false;
        if (!visit(type, count, *references))
            return false;
    }
    return true;
}
} // namespace

std::optional<ResourceFile> ResourceFile::fromBytes(const QByteArray &fork, QString *error)
{
    const ByteReader file(fork);
    const auto layout = layoutOf(file, quint64(file.size()), error);
    if (!layout)
        return std::nullopt;
    const auto data = file.subReader(layout->dataOffset, layout->dataLength);
    const auto map = file.subReader(layout->mapOffset, layout->mapLength);
    const auto nameListOffset = map->u16At(26);
    const auto names = nameListOffset && map->contains(*nameListOffset, 0)
        ? map->subReader(*nameListOffset, quint64(map->size()) - *nameListOffset)
        : std::nullopt;

    // Every resource's data (with its 4-byte length) takes its own bytes of
    // the data area.
    quint64 dataBudget = quint64(data->size());
    ResourceFile result;
    const bool read = visitTypes(file, *map, error, [&](uint32_t type, quint64 count, const ByteReader &references) {
        for (quint64 i = 0; i < count; ++i) {
            const quint64 at = i * kReferenceSize;
            Resource resource;
            resource.type = type;
            resource.id = *references.i16At(at);
            const uint16_t nameOffset = *references.u16At(at + 2);
            resource.attributes = *references.u8At(at + 4);
            const uint32_t itemOffset = *references.u24At(at + 5);

            // A resource's data is its substance (a font, a family record),
            // so data outside the data area refuses the file rather than
            // leaving a hole that later lookups by id would not notice.
            const auto length = data->u32At(itemOffset);
            if (!length)
                return fail(error, "resource data outside data area"), false;
            const auto bytes = data->bytesAt(quint64(itemOffset) + 4, *length);
            if (!bytes)
                return fail(error, "resource data outside data area"), false;
            const quint64 itemSize = quint64(*length) + 4;
            if (itemSize > dataBudget)
                return fail(error, "resource data overlaps"), false;
            dataBudget -= itemSize;
            resource.data = bytes->toByteArray();

            // A name outside the name list loses only the name.
            if (nameOffset != kNoName && names) {
                const auto nameLength = names->u8At(nameOffset);
                const auto nameBytes = nameLength ? names->bytesAt(quint64(nameOffset) + 1, *nameLength)
                                                  : std::nullopt;
                if (nameBytes)
                    resource.name = MacRoman::toUnicode(*nameBytes);
            }
            result.mResources.append(std::move(resource));
        }
        return true;
    });
    if (!read)
        return std::nullopt;
    return result;
}

std::optional<int> ResourceFile::countInResourceFork(const QString &path, uint32_t type)
{
    const auto fork = AppleDouble::companionEntry(path, AppleDouble::ResourceForkEntry);
    if (!fork)
        return std::nullopt;
    const auto readAt = [&fork](quint64 offset, quint64 length) -> std::optional<QByteArray> {
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        if (fork->file->readAt(qint64(fork->offset + offset), bytes.data(), qint64(length)) != qint64(length))
            return std::nullopt;
        return bytes;
    };
    const auto headerBytes = readAt(0, std::min<quint64>(kResourceHeaderSize, fork->length));
    if (!headerBytes)
        return std::nullopt;
    const ByteReader header(*headerBytes);
    const auto layout = layoutOf(header, fork->length, nullptr);
    if (!layout)
        return std::nullopt;
    const auto mapBytes = readAt(layout->mapOffset, layout->mapLength);
    if (!mapBytes)
        return std::nullopt;
    quint64 count = 0;
    const bool read = visitTypes(header, ByteReader(*mapBytes), nullptr,
                                 [&count, type](uint32_t found, quint64 resources, const ByteReader &) {
                                     if (found == type)
                                         count += resources;
                                     return true;
                                 });
    if (!read)
        return std::nullopt;
    return int(count);
}

std::optional<ResourceFile> ResourceFile::openDataFork(const QString &path, QString *error)
{
    const auto bytes = FileBytes::read(path, error);
    if (!bytes)
        return std::nullopt;
    return fromBytes(*bytes, error);
}

std::optional<ResourceFile> ResourceFile::openResourceFork(const QString &path, QString *error)
{
    const auto companion = AppleDouble::openCompanion(path, error);
    if (!companion)
        return std::nullopt;
    if (!companion->hasEntry(AppleDouble::ResourceForkEntry))
        return fail(error, "no resource fork");
    return fromBytes(companion->resourceFork(), error);
}

std::optional<ResourceFile> ResourceFile::open(const QString &path, QString *error)
{
    QString dataForkError;
    if (auto result = openDataFork(path, &dataForkError))
        return result;
    QString forkError;
    if (auto result = openResourceFork(path, &forkError))
        return result;
    // Without a companion the data fork's reason is the telling one.
    if (error)
        *error = forkError == QLatin1String(AppleDouble::NoCompanion) ? dataForkError : forkError;
    return std::nullopt;
}

QList<uint32_t> ResourceFile::types() const
{
    QList<uint32_t> out;
    for (const Resource &r : mResources)
        if (!out.contains(r.type))
            out.append(r.type);
    return out;
}

int ResourceFile::count(uint32_t type) const
{
    int n = 0;
    for (const Resource &r : mResources)
        if (r.type == type)
            ++n;
    return n;
}

const ResourceFile::Resource *ResourceFile::resourceAtIndex(uint32_t type, int index) const
{
    if (index < 0)
        return nullptr;
    for (const Resource &r : mResources)
        if (r.type == type && index-- == 0)
            return &r;
    return nullptr;
}

const ResourceFile::Resource *ResourceFile::resourceWithId(uint32_t type, int16_t id) const
{
    for (const Resource &r : mResources)
        if (r.type == type && r.id == id)
            return &r;
    return nullptr;
}
