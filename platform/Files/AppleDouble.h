#pragma once

#include "platform/Files/FileBytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// An AppleDouble companion: the header file ("._Name" beside the file) in
// which a foreign file system keeps a Mac file's resource fork and Finder
// information. Layout: Apple's "AppleSingle/AppleDouble Formats for Foreign
// Files Developer's Note" (versions 1 and 2 share the entry directory).
//
//   magic number           u32  0x00051607
//   version number         u32  0x00010000 or 0x00020000
//   filler / home system   16 bytes
//   number of entries      u16
//   entry descriptors      12 bytes each: entry id u32, offset u32, length u32
//
// The directory is checked when the companion is read: a directory that does
// not fit refuses the file; a single entry whose bytes lie outside the file
// is dropped and the others kept.
class AppleDouble
{
public:
    // The reason given where a file has no companion.
    static constexpr char NoCompanion[] = "no AppleDouble companion";

    static constexpr uint32_t Magic = 0x00051607;
    static constexpr uint32_t Version1 = 0x00010000;
    static constexpr uint32_t Version2 = 0x00020000;

    enum EntryId : uint32_t {
        DataForkEntry = 1,
        ResourceForkEntry = 2,
        RealNameEntry = 3,
        CommentEntry = 4,
        FileDatesEntry = 8,
        FinderInfoEntry = 9,
    };

    // The first fields of the 32-byte Finder information (FInfo).
    struct FinderInfo
    {
        uint32_t type = 0;    // file type, e.g. 'FFIL'
        uint32_t creator = 0; // creator, e.g. 'DMOV'
        uint16_t flags = 0;   // Finder flags
    };

    // "/a/b/Name" -> "/a/b/._Name".
    static QString companionPath(const QString &path);
    // Whether a file name is that of a companion ("._Name").
    static bool isCompanionName(const QString &fileName);

    // Parses a whole companion; on failure answers nothing and sets error
    // ("not an AppleDouble file", "entry directory outside file").
    static std::optional<AppleDouble> fromBytes(const QByteArray &bytes, QString *error = nullptr);
    // The companion of the file at path ("._Name" beside it); error
    // "no AppleDouble companion" (NoCompanion) when there is none.
    static std::optional<AppleDouble> openCompanion(const QString &path, QString *error = nullptr);

    // The Finder information of the file at path's companion, as
    // openCompanion(path)->finderInfo() gives it, read without the rest of
    // the companion (a resource fork may be megabytes): the header, the
    // entry directory and the entry's first bytes. Nothing when there is
    // no companion, it is damaged or has no Finder information.
    static std::optional<FinderInfo> companionFinderInfo(const QString &path);

    // Where the first entry with the id lies in the file at path's
    // companion, found from the header and the entry directory alone, with
    // the companion held open for reading it: the same checks as a whole
    // read (a file within the size limit, a directory that fits in it, an
    // entry whose bytes lie inside it). Nothing when there is no companion,
    // it is damaged or has no such entry.
    struct EntryRange
    {
        std::unique_ptr<OpenFile> file;
        quint64 offset = 0;
        quint64 length = 0;
    };
    static std::optional<EntryRange> companionEntry(const QString &path, uint32_t id);

    // Type, creator and flags from the leading bytes of Finder information
    // (an entry 9, or the "com.apple.FinderInfo" extended attribute).
    static std::optional<FinderInfo> finderInfoFromBytes(QByteArrayView bytes);

    bool hasEntry(uint32_t id) const;
    // The bytes of the first entry with the id; empty when there is none.
    QByteArray entry(uint32_t id) const;
    QByteArray resourceFork() const { return entry(ResourceForkEntry); }
    std::optional<FinderInfo> finderInfo() const;

private:
    struct Entry
    {
        uint32_t id;
        QByteArray bytes;
    };
    QList<Entry> mEntries;
};
