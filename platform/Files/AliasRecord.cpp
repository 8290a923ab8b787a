/*
 * Turns a file's path and identity into a big-endian byte record and back, and asks the file
 * system what is at that path now. A record starts from a path, which is made absolute and
 * cleaned, or from stored bytes, which are checked field by field while the path keeps its
 * spelling. Resolving goes by the path alone; wasReplaced() is where the stored device and inode
 * are compared with the present ones. An empty path marks the null record, which data() turns into
 * no bytes.
 */
#include "platform/Files/AliasRecord.h"
#include "platform/Coding/ParseFailure.h"

#include "platform/Coding/ByteReader.h"
#include "platform/Files/IdentityLookup.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

namespace {
constexpr char kMagic[4] = {'G', 'N', 'a', 'l'};
constexpr uint16_t kHasIdentity = 0x0001;
// magic, version, flags, device, inode, path length
constexpr quint64 kRecordHeaderSize = 4 + 2 + 2 + 8 + 8 + 4;

// Whether an absolute path has no empty, "." or ".." component and no
// slash at its end, and so is as QDir::cleanPath leaves it, told without
// cleaning it. False also for some clean paths, which are then compared.
bool isCleanAbsolutePath(const QString &path)
{
    const qsizetype size = path.size();
    if (size == 0 || path.front() != QLatin1Char('/'))
        return false;
    if (size == 1)
        return true;
    if (path.back() == QLatin1Char('/'))
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        if (path.at(i) != QLatin1Char('/'))
            continue;
        // The component after this slash.
        qsizetype end = i + 1;
        while (end < size && path.at(end) != QLatin1Char('/'))
            ++end;
        const qsizetype length = end - i - 1;
        if (length == 0 || (length == 1 && path.at(i + 1) == QLatin1Char('.')) ||
            (length == 2 && path.at(i + 1) == QLatin1Char('.') && path.at(i + 2) == QLatin1Char('.')))
            return false;
        // Steps back so that the loop's increment lands on the slash ending this component: in
        // "/a/b" the first round has i 0 and end 2, sets i to 1, and the next round starts at 2.
        i = end - 1;
    }
    return true;
}

// The path made absolute against the working folder and cleaned; empty for
// an empty path.
QString absoluteCleanPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

// Callers name T because it fixes the field's width: the flags expression has type int, and
// deducing T from it would write four bytes where the layout has two.
template<class T>
void append(QByteArray &out, T value)
{
    const T big = qToBigEndian(value);
    out.append(reinterpret_cast<const char *>(&big), sizeof big);
}

} // namespace

AliasRecord AliasRecord::fromPath(const QString &path)
{
    const QString absolute = absoluteCleanPath(path);
    if (const auto id = absolute.isEmpty() ? std::nullopt : IdentityLookup::identityOfPath(absolute))
        return fromPath(absolute, id->device, id->inode);
    AliasRecord record;
    record.mPath = absolute;
    return record;
}

AliasRecord AliasRecord::fromPath(const QString &path, quint64 device, quint64 inode)
{
    AliasRecord record;
    record.mPath = absoluteCleanPath(path);
    if (record.mPath.isEmpty())
        return record;
    record.mHasIdentity = true;
    record.mDevice = device;
    record.mInode = inode;
    return record;
}

QByteArray AliasRecord::data() const
{
    if (mPath.isEmpty())
        return QByteArray();
    const QByteArray path = mPath.toUtf8();
    QByteArray out;
    out.append(kMagic, sizeof kMagic);
    append<uint16_t>(out, Version);
    append<uint16_t>(out, mHasIdentity ? kHasIdentity : 0);
    // Without an identity both numbers are written as zero, since fromData() refuses a record
    // whose flag is clear but whose device or inode is not.
    append<quint64>(out, mHasIdentity ? mDevice : 0);
    append<quint64>(out, mHasIdentity ? mInode : 0);
    append<uint32_t>(out, uint32_t(path.size()));
    out.append(path);
    return out;
}

std::optional<AliasRecord> AliasRecord::fromData(const QByteArray &data, QString *error)
{
    ByteReader reader(data);
    const auto magic = reader.readBytes(sizeof kMagic);
    if (!magic || *magic != QByteArrayView(kMagic, sizeof kMagic))
        return fail(error, "not an alias record");
    const auto version = reader.readU16();
    if (!version)
        return fail(error, "alias record damaged");
    if (*version != Version)
        return fail(error, "unknown alias version");
    // This one check of the 28 header bytes covers the four reads below, which are dereferenced
    // without a test of their own.
    if (!reader.contains(0, kRecordHeaderSize))
        return fail(error, "alias record damaged");
    const uint16_t flags = *reader.readU16();
    const quint64 device = *reader.readU64();
    const quint64 inode = *reader.readU64();
    const uint32_t length = *reader.readU32();
    if ((flags & ~kHasIdentity) != 0 || (!(flags & kHasIdentity) && (device || inode)))
        return fail(error, "alias record damaged");
    // The length must match the rest of the data exactly, so a cut path and trailing bytes both
    // fail here. The limit is tested afterwards: a complete path of 5000 bytes gets the message
    // about its length, a truncated one counts as damaged.
    if (length == 0 || quint64(reader.remaining()) != length)
        return fail(error, "alias record damaged");
    if (length > MaxPathBytes)
        return fail(error, "its path is longer than the 4096 bytes a path may have");
    const QByteArrayView pathBytes = *reader.readBytes(length);
    if (pathBytes.contains('\0'))
        return fail(error, "alias record damaged");
    // Stateless makes a multi-byte character cut off at the end an error, instead of being held
    // back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8.decode(pathBytes);
    if (utf8.hasError() || !path.startsWith(QLatin1Char('/')))
        return fail(error, "alias record damaged");

    AliasRecord record;
    record.mPath = path;
    record.mHasIdentity = flags & kHasIdentity;
    record.mDevice = device;
    record.mInode = inode;
    return record;
}

std::optional<QString> AliasRecord::resolve() const
{
    if (mPath.isEmpty() || !IdentityLookup::identityOfPath(mPath))
        return std::nullopt;
    return mPath;
}

std::optional<AliasRecord> AliasRecord::resolveToRecord(IdentityLookup *lookup) const
{
    if (mPath.isEmpty())
        return std::nullopt;
    const auto id = lookup ? lookup->identityOf(mPath) : IdentityLookup::identityOfPath(mPath);
    if (!id)
        return std::nullopt;
    // The cheap scan spares most paths the cleaning. A path from fromData() may still be something
    // like "/a/../b"; it goes through fromPath(), which looks the file up again, because cleaning
    // can lead to a different file when "a" is a link.
    if (!isCleanAbsolutePath(mPath) && QDir::cleanPath(mPath) != mPath)
        return fromPath(mPath);
    AliasRecord record;
    record.mPath = mPath;
    record.mHasIdentity = true;
    record.mDevice = id->device;
    record.mInode = id->inode;
    return record;
}

bool AliasRecord::wasReplaced() const
{
    if (!mHasIdentity)
        return false;
    // A file that is gone does not count as replaced; resolve() tells that case.
    const auto now = IdentityLookup::identityOfPath(mPath);
    return now && (now->device != mDevice || now->inode != mInode);
}
