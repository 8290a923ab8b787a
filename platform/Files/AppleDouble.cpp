/*
 * Finds the "._" file beside a given file and takes entries from it in two ways. openCompanion()
 * reads it whole and fromBytes() copies the entries out, so that entry() and finderInfo() work
 * from memory. companionEntry() reads just the header and directory and hands back the open file
 * with a range, from which companionFinderInfo() fetches a few bytes. Both ways apply the same
 * header, directory and bounds checks and must stay in step, or they would disagree on which
 * entries a companion has.
 */
#include "platform/Files/AppleDouble.h"
#include "platform/Coding/ParseFailure.h"

#include "platform/Coding/ByteReader.h"
#include "platform/Files/FileBytes.h"

#include <QDir>
#include <cerrno>
#include <QFileInfo>

namespace {
// magic (4) + version (4) + filler (16) + number of entries (2)
constexpr quint64 kAppleDoubleHeaderSize = 26;
constexpr quint64 kEntryDescriptorSize = 12;
// Finder information: type (4), creator (4), flags (2), location (4),
// folder (2); the extended Finder information fills the rest of 32 bytes.
constexpr quint64 kFinderInfoFieldsUsed = 10;

} // namespace

QString AppleDouble::companionPath(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral("._") + info.fileName());
}

bool AppleDouble::isCompanionName(const QString &fileName)
{
    // The bare name "._" is no companion, as no file name follows the prefix.
    return fileName.startsWith(QLatin1String("._")) && fileName.size() > 2;
}

std::optional<AppleDouble> AppleDouble::fromBytes(const QByteArray &bytes, QString *error)
{
    ByteReader reader(bytes);
    const auto magic = reader.readU32();
    const auto version = reader.readU32();
    if (!magic || !version || *magic != Magic || (*version != Version1 && *version != Version2))
        return fail(error, "not an AppleDouble file");
    // Skips the filler to the entry count at offset 24; the directory then starts at 26.
    if (!reader.seek(kAppleDoubleHeaderSize - 2))
        return fail(error, "entry directory outside file");
    const auto count = reader.readU16();
    // The whole directory is checked before the loop, which dereferences its reads untested: 3
    // entries need 36 bytes, so the file must have at least 62.
    if (!count || !reader.fitsRecords(*count, kEntryDescriptorSize))
        return fail(error, "entry directory outside file");

    AppleDouble result;
    for (int i = 0; i < *count; ++i) {
        const uint32_t id = *reader.readU32();
        const uint32_t offset = *reader.readU32();
        const uint32_t length = *reader.readU32();
        const auto body = reader.bytesAt(offset, length);
        // A descriptor pointing outside the file loses only its own entry.
        if (!body)
            continue;
        result.mEntries.append(Entry{id, body->toByteArray()});
    }
    return result;
}

std::optional<AppleDouble> AppleDouble::openCompanion(const QString &path, QString *error)
{
    // Opened once: where nothing is, or nothing but a regular file, there
    // is no companion.
    QString reason;
    const auto file = OpenFile::open(companionPath(path), &reason);
    if (!file) {
        // Relies on errno as the failed open left it, so no call that may change errno belongs in
        // between. Other failures, such as a lack of permission, keep their own reason, and
        // callers can tell an unreadable companion from an absent one.
        const bool absent = reason == QLatin1String("not a regular file") || errno == ENOENT || errno == ENOTDIR;
        if (absent)
            return fail(error, NoCompanion);
        if (error)
            *error = reason;
        return std::nullopt;
    }
    QByteArray bytes;
    if (!file->readAll(bytes, error))
        return std::nullopt;
    return fromBytes(bytes, error);
}

std::optional<AppleDouble::EntryRange> AppleDouble::companionEntry(const QString &path, uint32_t id)
{
    auto file = OpenFile::open(companionPath(path));
    if (!file || file->size() > FileBytes::DefaultLimit)
        return std::nullopt;
    const quint64 size = quint64(file->size());
    // A short read counts as a failure, so a block that is returned has its full length and the
    // fields inside it can be dereferenced.
    auto readAt = [&file](quint64 offset, quint64 length) -> std::optional<QByteArray> {
        QByteArray bytes(qsizetype(length), Qt::Uninitialized);
        if (file->readAt(qint64(offset), bytes.data(), qint64(length)) != qint64(length))
            return std::nullopt;
        return bytes;
    };
    const auto header = readAt(0, kAppleDoubleHeaderSize);
    if (!header)
        return std::nullopt;
    const ByteReader head(*header);
    const auto magic = head.u32At(0);
    const auto version = head.u32At(4);
    const auto count = head.u16At(kAppleDoubleHeaderSize - 2);
    if (!magic || !version || !count || *magic != Magic || (*version != Version1 && *version != Version2))
        return std::nullopt;
    const quint64 directorySize = quint64(*count) * kEntryDescriptorSize;
    if (directorySize > size - kAppleDoubleHeaderSize)
        return std::nullopt;
    const auto directory = readAt(kAppleDoubleHeaderSize, directorySize);
    if (!directory)
        return std::nullopt;
    const ByteReader entries(*directory);
    for (quint64 at = 0; at < directorySize; at += kEntryDescriptorSize) {
        // The bounds test below compares length with what is left after offset: with size 100,
        // offset 90 and length 20, only 10 bytes remain and the entry is passed over. A later
        // entry with the same id can then still match.
        const quint64 offset = *entries.u32At(at + 4);
        const quint64 length = *entries.u32At(at + 8);
        // An entry outside the file is dropped, as a whole read drops it.
        if (*entries.u32At(at) != id || offset > size || length > size - offset)
            continue;
        // The open file moves to the caller along with the range, so the offsets stay tied to the
        // file they were read from even if another one takes its path.
        return EntryRange{std::move(file), offset, length};
    }
    return std::nullopt;
}

std::optional<AppleDouble::FinderInfo> AppleDouble::companionFinderInfo(const QString &path)
{
    const auto entry = companionEntry(path, FinderInfoEntry);
    if (!entry)
        return std::nullopt;
    // Enough of the entry for the fields read, and no more.
    const qint64 length = qint64(std::min<quint64>(entry->length, 32));
    QByteArray bytes(length, Qt::Uninitialized);
    if (entry->file->readAt(qint64(entry->offset), bytes.data(), length) != length)
        return std::nullopt;
    return finderInfoFromBytes(bytes);
}

std::optional<AppleDouble::FinderInfo> AppleDouble::finderInfoFromBytes(QByteArrayView bytes)
{
    const ByteReader reader(bytes);
    // Ten bytes suffice, for type at 0, creator at 4 and flags at 8; a shorter entry gives
    // nothing.
    if (!reader.contains(0, kFinderInfoFieldsUsed))
        return std::nullopt;
    FinderInfo info;
    info.type = *reader.u32At(0);
    info.creator = *reader.u32At(4);
    info.flags = *reader.u16At(8);
    return info;
}

bool AppleDouble::hasEntry(uint32_t id) const
{
    for (const Entry &e : mEntries)
        if (e.id == id)
            return true;
    return false;
}

// An entry of zero length gives the same empty result as a missing one; hasEntry() tells them
// apart.
QByteArray AppleDouble::entry(uint32_t id) const
{
    for (const Entry &e : mEntries)
        if (e.id == id)
            return e.bytes;
    return QByteArray();
}

std::optional<AppleDouble::FinderInfo> AppleDouble::finderInfo() const
{
    // The first Finder entry decides: when it is too short the answer is nothing, even if another
    // follows.
    for (const Entry &e : mEntries)
        if (e.id == FinderInfoEntry)
            return finderInfoFromBytes(e.bytes);
    return std::nullopt;
}
