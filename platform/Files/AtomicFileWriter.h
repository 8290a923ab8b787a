#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file whole, so that whatever happens meanwhile the file at the
// path is either the old one or the new one: the bytes go to a new file
// beside it ("<name>.XXXXXX"), which is flushed to the disk and then renamed
// over it. Every step is checked; a failure names the step and gives the
// system's own message ("No space left on device"), and the old file is
// left as it was.
class AtomicFileWriter
{
public:
    enum class Step { Create, Write, Sync, Close, Rename };

    // False, with error set, when the file could not be replaced. A link to
    // a file is written through (the file it points to is replaced). A path
    // that names a device or a pipe is written into (writeInto()), never
    // replaced.
    static bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);
    // Writes the bytes into what path names as it is, with every write and
    // the close checked; a pipe without a reader is refused at once.
    static bool writeInto(const QString &path, const QByteArray &bytes, QString *error = nullptr);

    // Removes what an interrupted write leaves beside path: files named
    // "<name>.XXXXXX" (six letters or digits). Answers how many went. Only
    // the one writer of path may call it.
    static int removeLeftovers(const QString &path);

    // Tests make one step of the next writes fail with the given errno
    // (ENOSPC for a full disk); 0 ends it.
    static void setFailingStep(Step step, int error);
};
