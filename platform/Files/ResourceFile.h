#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// A classic resource file: a resource map read strictly from a data fork
// (".dfont") or from the resource fork kept as entry 2 of the file's
// AppleDouble companion ("._Name" beside it). Header, map, type list, name
// list and every data offset are checked against the fork's size when the
// file is opened; afterwards every accessor is plain. A fork that is not a
// resource file (TrueType, OpenType, PFB, text) is refused, never misread.
class ResourceFile
{
public:
    struct Resource
    {
        uint32_t type = 0;   // four-character code, e.g. 'FOND'
        int16_t id = 0;
        uint8_t attributes = 0;
        QString name;        // from the name list (Mac Roman), empty when none
        QByteArray data;
    };

    static constexpr uint32_t fourCharCode(const char (&code)[5])
    {
        return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16)
            | (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
    }

    // Parses a whole fork; on failure answers nothing and, when given,
    // sets error to a short reason ("not a resource file", "resource map
    // outside file", ...).
    static std::optional<ResourceFile> fromBytes(const QByteArray &fork, QString *error = nullptr);
    // The data fork of the file at path as a resource file.
    static std::optional<ResourceFile> openDataFork(const QString &path, QString *error = nullptr);
    // The resource fork of the file at path (its AppleDouble companion).
    static std::optional<ResourceFile> openResourceFork(const QString &path, QString *error = nullptr);
    // How many resources of a type the resource fork of the file at path
    // holds, found from the fork's header and map alone: the resources'
    // data is neither read nor checked (a whole read checks it). Nothing
    // when there is no fork or its map does not hold together, as a whole
    // read refuses it.
    static std::optional<int> countInResourceFork(const QString &path, uint32_t type);
    // The data fork, else the resource fork.
    static std::optional<ResourceFile> open(const QString &path, QString *error = nullptr);

    // Types in map order.
    QList<uint32_t> types() const;
    int count(uint32_t type) const;
    // The index-th resource of a type, 0-based, in map order; null when out of range.
    const Resource *resourceAtIndex(uint32_t type, int index) const;
    const Resource *resourceWithId(uint32_t type, int16_t id) const;
    const QList<Resource> &resources() const { return mResources; }

private:
    QList<Resource> mResources; // in map order, grouped by type
};
