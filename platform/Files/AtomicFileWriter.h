#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Replaces a file whole, so that whatever happens meanwhile the file at the
// path is either the old one or the new one: the bytes go to a new file
// beside it, which is flushed to the disk and then renamed over it. Every
// step is checked; a failure names the step and gives the system's own
// message ("No space left on device"), and the old file is left as it was.
//
// The new file is made as any program makes one: its mode is 0666 less the
// umask (and what a default ACL of the folder says). A file it replaces
// keeps its mode and, where the user may give it, its group.
//
// The file being written is named ".<name>.gnsave-XXXXXXXX.tmp" (hidden,
// eight letters or digits, a suffix of its own), and the writer holds a lock
// on it until it is renamed or removed, so that what a save cut short leaves
// behind can be told from anyone's files and from a save under way.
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

    // Removes what a write of path cut short (a kill, a crash, a power cut)
    // left beside it: only files named as the writer names them, that are
    // plain files of this user, and that no writer holds. Nothing else is
    // touched; copies a person made ("<name>.backup", "<name>.201512") stay.
    // Answers the names of the files removed.
    static QStringList removeLeftovers(const QString &path);
    // The name the file being written to path has while it is written,
    // before its eight random characters ("XXXXXXXX" in their place).
    static QString temporaryNamePattern(const QString &path);

    // Tests make one step of the next writes fail with the given errno
    // (ENOSPC for a full disk); 0 ends it.
    static void setFailingStep(Step step, int error);
    // Tests have this called before each step of every write (to end the
    // process there, as a kill would); an empty function ends it.
    static void setBeforeStep(std::function<void(Step)> hook);
};
