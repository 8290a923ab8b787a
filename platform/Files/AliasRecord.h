#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class IdentityLookup;

// Our record of where a file is: its absolute path, plus the device and
// inode it had when the record was made, so that a file replaced under the
// same path can be noticed. The record turns into bytes and back (the
// catalog stores them as Base64).
//
// Layout of version 1, all numbers big-endian:
//   magic          4 bytes  "GNal"
//   version        u16      1
//   flags          u16      bit 0: device and inode are known; others 0
//   device         u64
//   inode          u64
//   path length    u32      in bytes, at most MaxPathBytes
//   path           UTF-8, absolute, no NUL
// Nothing may follow the path. Reading refuses anything else.
class AliasRecord
{
public:
    static constexpr uint16_t Version = 1;
    static constexpr uint32_t MaxPathBytes = 4096;

    AliasRecord() = default;

    // A record of the file at path (made absolute). Device and inode are
    // taken when the file is there; a missing file still gives a record of
    // its path.
    static AliasRecord fromPath(const QString &path);
    // The same for a file whose device and inode were just looked up (by
    // a stat that follows links, or an lstat of an item that is no link).
    static AliasRecord fromPath(const QString &path, quint64 device, quint64 inode);
    // Bytes back to a record; nothing, with error set, for bytes that are
    // not a record of this kind ("not an alias record", "unknown alias
    // version", "alias record damaged", or a path longer than MaxPathBytes).
    static std::optional<AliasRecord> fromData(const QByteArray &data, QString *error = nullptr);

    // The bytes of the record; empty for a null record.
    QByteArray data() const;

    bool isNull() const { return mPath.isEmpty(); }
    const QString &path() const { return mPath; }
    bool hasIdentity() const { return mHasIdentity; }
    quint64 device() const { return mDevice; }
    quint64 inode() const { return mInode; }

    // The path when a file is there now; nothing otherwise.
    std::optional<QString> resolve() const;
    // When a file is there now, the record fromPath makes of the path (the
    // file's identity now, which may differ from the recorded one); nothing
    // otherwise. One look at the file serves both, through lookup when
    // given (for many records in a row).
    std::optional<AliasRecord> resolveToRecord(IdentityLookup *lookup = nullptr) const;
    // Whether the file now at the path is another one than the recorded
    // file (the record knows its identity and the two differ).
    bool wasReplaced() const;

    friend bool operator==(const AliasRecord &, const AliasRecord &) = default;

private:
    QString mPath;
    bool mHasIdentity = false;
    quint64 mDevice = 0;
    quint64 mInode = 0;
};
