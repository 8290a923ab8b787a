#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

// The bytes of the pictures image fields show, kept once however many
// fields show them, with what was found when they were first checked:
//
//   - a picture file is read once while any field holds its bytes: a file
//     is known by its path and its version on disk (device, inode, size and
//     modification time), so a file changed or replaced since is read anew
//     (fields that read the old one keep what they read, and a document
//     saved embeds each field's bytes as before);
//   - bytes a document embeds are kept once per digest, however many fields
//     embed them;
//   - a picture's digest (the key by which the decoded pictures are shared,
//     GNLayoutPictureReader) is worked out once per file version or bytes;
//   - what checking the bytes found (format, declared size, what decoding
//     them costs, or why they are refused) is kept beside them, so a
//     picture many fields name is checked once.
//
// Bytes nothing else holds any more are let go, but for the few last used
// (kKeptUnusedPictures, kKeptUnusedBytes): memory grows only with the
// pictures fields hold. Safe on any thread.
class GNPictureStore
{
public:
    static constexpr int kKeptUnusedPictures = 8;
    static constexpr qint64 kKeptUnusedBytes = 64LL * 1024 * 1024;

    struct Bytes
    {
        QByteArray data;
        // GNPictureStore::digestOf(data).
        QByteArray digest;
    };

    // What checking a picture's bytes found.
    struct Facts
    {
        // As QImageReader names it; empty for a PDF.
        QByteArray format;
        // The size the header declares.
        QSize declared;
        // What decoding it costs, in pixels' worth of work (WorkMeter units):
        // its pixels, and a progressive JPEG's scans.
        qint64 cost = 0;
        // Why it is refused; empty when it is not.
        QString problem;
        bool tooCostly = false;
    };

    // The bytes of the regular file at path, at most limit of them, read
    // only when the store does not hold this version of the file already.
    // Nothing, with the reason for the user in error, for a file that is not
    // there, not a regular file (a pipe, a device, a folder), larger than
    // limit, or that cannot be read (also for want of memory).
    static std::optional<Bytes> readFile(const QString &path, qint64 limit, QString *error);
    // The same from a file already open (read-only, without waiting), which
    // it closes: the file is checked on this descriptor (fstat), and its
    // bytes read from it, so what is read is what was checked; path names
    // it for the user and keys the store. Besides what readFile refuses, an
    // empty file and one of the system's own (/proc, /sys), which say they
    // are regular, are refused.
    static std::optional<Bytes> readOpenFile(int fd, const QString &path, qint64 limit, QString *error);
    // The bytes given, or the same bytes held already (one copy for all who
    // hand the same picture in). digest: digestOf(data) when known.
    static Bytes share(const QByteArray &data, const QByteArray &digest = {});
    static QByteArray digestOf(const QByteArray &data);

    // The facts noted for the bytes of this digest, while the store holds
    // them.
    static std::optional<Facts> facts(const QByteArray &digest);
    static void noteFacts(const QByteArray &digest, const Facts &facts);

    // How many picture files were read whole, and digests worked out, since
    // the program started.
    static quint64 filesRead();
    static quint64 digestsWorkedOut();
    // How many pictures' bytes the store holds now, in use or not.
    static int picturesHeld();
    // Forgets everything held (those in use stay with their users).
    static void clear();
};
