#include "platform/Files/IdentityLookup.h"

#include <QFile>
#include <QStringEncoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
IdentityLookup::Identity identity(const struct stat &info)
{
    return {quint64(info.st_dev), quint64(info.st_ino)};
}
} // namespace

IdentityLookup::~IdentityLookup() { closeFolder(); }

void IdentityLookup::closeFolder()
{
    if (mFolderDescriptor >= 0)
        ::close(mFolderDescriptor);
    mFolderDescriptor = -1;
    mFolder.clear();
}

std::optional<IdentityLookup::Identity> IdentityLookup::identityOfPath(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return identity(info);
}

std::optional<IdentityLookup::Identity> IdentityLookup::identityOf(const QString &path)
{
    // The path's bytes go into one buffer kept for every lookup.
    QStringEncoder encoder(QStringEncoder::Utf8);
    mEncoded.resize(encoder.requiredSpace(path.size()));
    mEncoded.truncate(encoder.appendToBuffer(mEncoded.data(), path) - mEncoded.constData());
    const QByteArray &encoded = mEncoded;
    const qsizetype slash = encoded.lastIndexOf('/');
    // Only a path with a folder and a name in it is looked up by its name.
    if (slash < 0 || slash == encoded.size() - 1)
        return identityOfPath(path);
    const QByteArrayView folder = slash == 0 ? QByteArrayView("/") : QByteArrayView(encoded).first(slash);
    if (mFolderDescriptor < 0 || folder != mFolder) {
        closeFolder();
        const QByteArray name = folder.toByteArray();
        const int descriptor = ::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // A folder that cannot be opened is left to the plain stat, whose
        // answer counts.
        if (descriptor < 0)
            return identityOfPath(path);
        mFolderDescriptor = descriptor;
        mFolder = name;
    }
    struct stat info;
    if (::fstatat(mFolderDescriptor, encoded.constData() + slash + 1, &info, 0) != 0)
        return std::nullopt;
    return identity(info);
}
