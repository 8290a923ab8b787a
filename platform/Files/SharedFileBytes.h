#pragma once

#include "platform/Files/FileBytes.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The whole bytes of font files, read once and shared by everything that
// uses them at the same time: activation reading a file's faces, the font
// information, the coverage checks and the drawing of a face all ask here,
// and while any of them still holds the bytes (any copy of the QByteArray
// handed out) the file is not read again.
//
// A file nobody holds any more is let go: the cache keeps only a few such
// files (the last ones used, up to kKeptUnusedFiles and kKeptUnusedBytes),
// so bytes asked for twice in a row are read once, and memory never grows
// with the number of files read. A file replaced on disk (another inode,
// size or modification time) is read anew. Safe on any thread.
class SharedFileBytes
{
public:
    static constexpr int kKeptUnusedFiles = 16;
    static constexpr qint64 kKeptUnusedBytes = qint64(32) * 1024 * 1024;

    // The bytes of the regular file at path, with the checks and reasons of
    // FileBytes::read.
    static std::optional<QByteArray> read(const QString &path, QString *error = nullptr,
                                          qint64 limit = FileBytes::DefaultLimit);

    // The same, for the file at path opened already as file: what is held
    // is the file's when it is that version of it, else file is read.
    static std::optional<QByteArray> read(const QString &path, const OpenFile &file, QString *error = nullptr,
                                          qint64 limit = FileBytes::DefaultLimit);

    // Lets go now of every file that nothing outside the cache holds.
    static void releaseUnused();

    // How many whole files have been read here since the program started,
    // and how many of them (and how many bytes) the cache holds now, in use
    // or not.
    static quint64 filesRead();
    static bool holds(const QString &path);
    static int filesHeld();
    static qint64 bytesHeld();
};
