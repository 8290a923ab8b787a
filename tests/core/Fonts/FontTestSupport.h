/*
 * Builds a big-endian resource fork in memory from a list of resources, and prints QString values
 * for GoogleTest, with null shown apart from empty. The fork is assembled in passes: resource data
 * first, then the distinct types, then the type and reference lists, which need the data offsets.
 * The map and the 16-byte fork header come last because they store the sizes of the earlier parts.
 */
#pragma once

#include <QString>

#include <ostream>

// Readable QString values in GoogleTest failure messages.
inline void PrintTo(const QString &string, std::ostream *os)
{
    *os << (string.isNull() ? std::string("(null)") : '"' + string.toStdString() + '"');
}

#include <QByteArray>
#include <QList>
#include <cstdint>

namespace FontTestSupport {

struct Resource
{
    // Exactly four bytes are read, so no terminator is needed but a shorter string is not allowed.
    const char *type; // four characters
    int16_t id;
    QByteArray data;
};

// A resource fork holding the resources, types in order of first
// appearance, no names.
inline QByteArray resourceFork(const QList<Resource> &resources)
{
    // Casting to char keeps the low byte, so bits above 16 are dropped.
    auto u16 = [](QByteArray &b, uint32_t v) { b.append(char(v >> 8)); b.append(char(v)); };
    auto u32 = [&](QByteArray &b, uint32_t v) { u16(b, v >> 16); u16(b, v & 0xFFFF); };

    QByteArray data;
    QList<uint32_t> offsets;
    for (const Resource &r : resources) {
        // Offsets count from the start of the data and point at the length prefix: after a 3-byte
        // first resource, the second is at 7.
        offsets.append(uint32_t(data.size()));
        u32(data, uint32_t(r.data.size()));
        data.append(r.data);
    }
    QList<QByteArray> types;
    for (const Resource &r : resources)
        if (!types.contains(QByteArray(r.type, 4)))
            types.append(QByteArray(r.type, 4));

    QByteArray typeList;
    // Counts are stored minus one, so an empty list gives 0xFFFF.
    u16(typeList, uint32_t(types.size() - 1));
    QByteArray references;
    // List offsets count from the start of the type list, whose count takes 2 bytes and each type
    // 8. With two types the first list is at 18; if it has one 12-byte reference, the second is at
    // 30.
    const uint32_t referencesStart = 2 + 8 * uint32_t(types.size());
    for (const QByteArray &type : types) {
        int count = 0;
        const uint32_t listOffset = referencesStart + uint32_t(references.size());
        for (qsizetype i = 0; i < resources.size(); ++i) {
            if (QByteArray(resources[i].type, 4) != type)
                continue;
            ++count;
            u16(references, uint16_t(resources[i].id));
            u16(references, 0xFFFF);                          // no name
            references.append(char(0));                        // attributes
            // Only 24 bits are kept, so every offset must stay below 16 MiB.
            references.append(char(offsets[i] >> 16));         // data offset, 24 bits
            u16(references, offsets[i] & 0xFFFF);
            u32(references, 0);                                // handle
        }
        typeList.append(type);
        u16(typeList, uint32_t(count - 1));
        u16(typeList, listOffset);
    }
    QByteArray map(16, '\0');                                  // header copy left zeroed
    u32(map, 0);                                               // next map handle
    u16(map, 0);                                               // file reference number
    u16(map, 0);                                               // attributes
    u16(map, 28);                                              // type list offset
    // With no names, this offset equals the map's total size.
    u16(map, uint32_t(28 + typeList.size() + references.size())); // name list offset
    map.append(typeList);
    map.append(references);

    QByteArray fork;
    u32(fork, 16);                                             // data offset
    u32(fork, uint32_t(16 + data.size()));                     // map offset
    u32(fork, uint32_t(data.size()));
    u32(fork, uint32_t(map.size()));
    fork.append(data);
    fork.append(map);
    return fork;
}

} // namespace FontTestSupport
