#include "layout/Preferences/GNChosenPictureFiles.h"

#include "layout/Pictures/GNLayoutPictureReader.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Foundation/UserDefaults.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kEditorName = QStringLiteral("Pagewright");
// Pagewright's defaults file is small; a larger one is not read here.
constexpr qint64 kMaxDefaultsBytes = 16LL * 1024 * 1024;
// Enough of a file's start to tell the formats read apart.
constexpr qint64 kHeaderBytes = 512;

std::atomic<quint64> gListReads{0};
std::atomic<quint64> gListWrites{0};
thread_local GNChosenPictureFiles::Snapshot *tSnapshot = nullptr;

QStringList pathsIn(const QVariant &value)
{
    QStringList paths;
    for (const QVariant &entry : value.toList()) {
        if (entry.typeId() == QMetaType::QString && !entry.toString().isEmpty())
            paths.append(entry.toString());
    }
    return paths;
}

QVariantList listOf(const QStringList &paths)
{
    QVariantList list;
    list.reserve(paths.size());
    for (const QString &path : paths)
        list.append(path);
    return list;
}

// Both lists, as recorded in a dictionary of defaults.
QStringList bothLists(const QVariantMap &defaults)
{
    return pathsIn(defaults.value(GNChosenPictureFiles::kDefaultsKey))
        + pathsIn(defaults.value(GNChosenPictureFiles::kAllowedKey));
}

// What Pagewright recorded, read from its defaults file by another program
// (never written from here: Pagewright owns the file).
QStringList editorsChosenFiles()
{
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                             .filePath(kEditorName + QStringLiteral(".plist"));
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxDefaultsBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return bothLists(PropertyList::read(file.read(kMaxDefaultsBytes)).toMap());
}

QString canonical(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

} // namespace

GNChosenPictureFiles::Snapshot::Snapshot()
{
    if (!tSnapshot) {
        tSnapshot = this;
        mOwns = true;
    }
}

GNChosenPictureFiles::Snapshot::~Snapshot()
{
    if (mOwns)
        tSnapshot = nullptr;
}

quint64 GNChosenPictureFiles::listReads()
{
    return gListReads;
}

quint64 GNChosenPictureFiles::listWrites()
{
    return gListWrites;
}

QStringList GNChosenPictureFiles::chosenFiles()
{
    ++gListReads;
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    QStringList paths = pathsIn(defaults.objectForKey(kDefaultsKey)) + pathsIn(defaults.objectForKey(kAllowedKey));
    if (QCoreApplication::applicationName() != kEditorName)
        paths += editorsChosenFiles();
    return paths;
}

bool GNChosenPictureFiles::isChosen(const QString &path)
{
    return !chosenFile(path).isEmpty();
}

QString GNChosenPictureFiles::chosenFile(const QString &path)
{
    const QString file = canonical(path);
    if (file.isEmpty())
        return {};
    if (!tSnapshot)
        return chosenFiles().contains(file) ? file : QString();
    if (!tSnapshot->mFiles) {
        const QStringList files = chosenFiles();
        tSnapshot->mFiles = QSet<QString>(files.begin(), files.end());
    }
    return tSnapshot->mFiles->contains(file) ? file : QString();
}

QString GNChosenPictureFiles::pictureFileProblem(const QString &path)
{
    const QString file = canonical(path);
    if (file.isEmpty())
        return QStringLiteral("The picture file \"%1\" is not there.").arg(path);
    // Its type first: a pipe, a device or a /proc entry is never opened.
    if (const QString problem = GNLayoutPictureReader::fileTypeProblem(file); !problem.isEmpty())
        return problem;
    const QString notPicture = QStringLiteral("\"%1\" is not a picture: it is not a PNG, JPEG, TIFF, GIF, BMP or PDF file.").arg(file);
    // Opened without waiting and checked again once open, should something
    // else have taken the file's place meanwhile.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return QStringLiteral("The picture file \"%1\" cannot be read.").arg(file);
    QFile opened;
    if (!opened.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("The picture file \"%1\" cannot be read.").arg(file);
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return QStringLiteral("\"%1\" is not a picture file.").arg(file);
    const QByteArray header = opened.read(kHeaderBytes);
    if (header.startsWith("%PDF-"))
        return {};
    QBuffer buffer;
    buffer.setData(header);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return GNLayoutPictureReader::acceptedFormats().contains(reader.format()) ? QString() : notPicture;
}

QString GNChosenPictureFiles::noteChosen(const QString &path)
{
    const QString file = canonical(path);
    if (file.isEmpty() || !pictureFileProblem(file).isEmpty())
        return {};
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    QStringList paths = pathsIn(defaults.objectForKey(kDefaultsKey));
    paths.removeAll(file);
    paths.prepend(file);
    defaults.setObject(listOf(paths), kDefaultsKey);
    // Kept at once: the layout saved next may be reopened after a crash.
    defaults.synchronize();
    ++gListWrites;
    if (tSnapshot && tSnapshot->mFiles)
        tSnapshot->mFiles->insert(file);
    return file;
}

void GNChosenPictureFiles::noteAllowed(const QStringList &paths)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QStringList ownList = pathsIn(defaults.objectForKey(kDefaultsKey));
    const QSet<QString> own(ownList.begin(), ownList.end());
    QStringList added;
    QSet<QString> seen;
    for (const QString &path : paths) {
        const QString file = canonical(path);
        // The user's own choices are kept apart, and for good already.
        if (file.isEmpty() || file != path || own.contains(file) || seen.contains(file) || !pictureFileProblem(file).isEmpty())
            continue;
        seen.insert(file);
        added.append(file);
    }
    if (added.isEmpty())
        return;
    // The newest first; the oldest leave once the list is past its bounds.
    QStringList kept;
    qint64 bytes = 0;
    const auto keep = [&kept, &bytes](const QString &file) {
        const qint64 size = file.toUtf8().size();
        if (kept.size() >= kMaxAllowedFiles || bytes + size > kMaxAllowedBytes)
            return false;
        kept.append(file);
        bytes += size;
        return true;
    };
    bool room = true;
    for (auto it = added.cbegin(); room && it != added.cend(); ++it)
        room = keep(*it);
    const QStringList before = pathsIn(defaults.objectForKey(kAllowedKey));
    for (auto it = before.cbegin(); room && it != before.cend(); ++it) {
        if (!seen.contains(*it) && !own.contains(*it))
            room = keep(*it);
    }
    defaults.setObject(listOf(kept), kAllowedKey);
    // One write for the whole layout's pictures, kept at once as the
    // user's own choices are.
    defaults.synchronize();
    ++gListWrites;
    if (tSnapshot && tSnapshot->mFiles) {
        for (const QString &file : kept)
            tSnapshot->mFiles->insert(file);
    }
}
