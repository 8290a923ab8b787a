#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The picture files the user let layouts show from outside their own
// folders: a layout naming one shows it from wherever it lies, after every
// reopen. Kept in Pagewright's user defaults as the files' paths with links
// followed, newest first, in two lists:
//   - the files the user chose in the image pane (kDefaultsKey), never
//     bounded: each is a file the user picked, and none is forgotten to
//     make room for another;
//   - the files the user allowed with Show Pictures on a layout from
//     elsewhere (kAllowedKey), bounded on their own (kMaxAllowedFiles,
//     kMaxAllowedBytes of paths), so that no layout, however many pictures
//     it names, pushes out a picture the user chose.
// Only regular files whose first bytes are a picture's are recorded. The
// first list keeps the key older versions wrote both kinds under, so what
// they recorded is still read.
// Glyphnest reads the same lists from Pagewright's defaults file, so a
// layout the user made prints with its pictures there too. While a layout
// is read (a Snapshot alive on the thread, as each
// GNLayoutPictureReader::FolderScope holds one) the lists are read once,
// not once a field.
class GNChosenPictureFiles
{
public:
    static inline const QString kDefaultsKey = QStringLiteral("Pagewright_ChosenPictureFiles");
    static inline const QString kAllowedKey = QStringLiteral("Pagewright_AllowedPictureFiles");
    // As many as the most fields a layout may have, so that Show Pictures
    // on any one layout is kept whole; the paths together at most a few
    // megabytes, so that the defaults file stays within what Glyphnest
    // reads of it.
    static constexpr int kMaxAllowedFiles = 10000;
    static constexpr qint64 kMaxAllowedBytes = 2LL * 1024 * 1024;

    // Records the file, chosen by the user in the image pane (when it is a
    // picture file). Gives the file as recorded (its path with links
    // followed), to be read by that path; empty when nothing was recorded.
    static QString noteChosen(const QString &path);
    // Records the files the user allowed from a layout's bar, those that
    // are picture files, with one write of the defaults. Each is recorded
    // as named, by its path with links followed: a path that leads
    // elsewhere by then is not the file the user saw named, and is left
    // out.
    static void noteAllowed(const QStringList &paths);
    // Whether the file now at the path is one the user chose or allowed.
    static bool isChosen(const QString &path);
    // The file as recorded (its path with links followed) when the file now
    // at the path is one the user chose or allowed; empty when it is not.
    // What is read is then read by this path (a link re-pointed since is
    // not followed to another file).
    static QString chosenFile(const QString &path);
    // The files recorded, the user's own choices first, each newest first.
    static QStringList chosenFiles();
    // Why the file at path (links followed) is not one to offer or record
    // as a picture: it is no regular file (GNLayoutPictureReader's
    // fileTypeProblem, found without opening it), or its first bytes are
    // not those of a picture of a format read. Empty when it is one. Reads
    // no more than the file's first bytes.
    static QString pictureFileProblem(const QString &path);
    // How many times the lists were read, and written, in this program's
    // life.
    static quint64 listReads();
    static quint64 listWrites();

    // While one lives on a thread, the lists are read at most once there
    // (when first asked) and what was read answers isChosen(). One made
    // while another lives leaves it to the first.
    class Snapshot
    {
    public:
        Snapshot();
        ~Snapshot();
        Snapshot(const Snapshot &) = delete;
        Snapshot &operator=(const Snapshot &) = delete;

    private:
        friend class GNChosenPictureFiles;
        bool mOwns = false;
        std::optional<QSet<QString>> mFiles;
    };
};
