#include "GNCatalogReadAhead.h"

#include "core/Misc/XMLDocumentReader.h"
#include "platform/Files/FileBytes.h"

#include <QFile>
#include <pthread.h>
#include <sys/stat.h>

GNCatalogReadAhead::GNCatalogReadAhead(const QString &path, int maxDepth) : mPath(path)
{
    mIdentity = identityOf(path);
    if (!mIdentity)
        return;
    std::shared_ptr<MappedFileBytes> file = MappedFileBytes::open(path);
    if (!file) {
        mIdentity.reset();
        return;
    }
    // The parser's shared tables are set up here, before another thread
    // can use it.
    XMLDocumentReader::prepare();
    mWork = std::async(std::launch::async, [file = std::move(file), maxDepth]() mutable {
        pthread_setname_np(pthread_self(), "catalog-read");
        Result result;
        XMLDocument document;
        if (XMLDocumentReader::read(file->bytes(), maxDepth, document, file))
            result.sets.emplace(std::move(document));
        result.file = std::move(file);
        return result;
    });
}

GNCatalogReadAhead::~GNCatalogReadAhead()
{
    if (mWork.valid())
        mWork.wait();
}

std::optional<GNCatalogReadAhead::Identity> GNCatalogReadAhead::identityOf(const QString &path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    Identity identity;
    identity.device = quint64(info.st_dev);
    identity.inode = quint64(info.st_ino);
    identity.size = qint64(info.st_size);
    identity.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return identity;
}

std::optional<GNCatalogReadAhead::Result> GNCatalogReadAhead::take(const QString &path)
{
    if (!mWork.valid())
        return std::nullopt;
    Result result = mWork.get();
    if (path != mPath || !mIdentity || identityOf(path) != mIdentity)
        return std::nullopt;
    return result;
}
