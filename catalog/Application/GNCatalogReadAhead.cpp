#include "GNCatalogReadAhead.h"

#include "core/Misc/XMLDocumentReader.h"
#include "platform/Files/FileBytes.h"

#include <pthread.h>

GNCatalogReadAhead::GNCatalogReadAhead(const QString &path, int maxDepth) : mPath(path)
{
    mFile = OpenFile::open(path);
    if (!mFile)
        return;
    // The parser's shared tables are set up here, before another thread
    // can use it.
    XMLDocumentReader::prepare();
    mWork = std::async(std::launch::async, [file = mFile, maxDepth] {
        pthread_setname_np(pthread_self(), "catalog-read");
        Work work;
        // Bytes that another program changed while they were read are not
        // parsed: the start-up reads the file again.
        if (!file->readAll(work.result.bytes) || !file->unchanged())
            return work;
        work.whole = true;
        XMLDocument document;
        if (XMLDocumentReader::read(work.result.bytes, maxDepth, document))
            work.result.sets.emplace(std::move(document));
        return work;
    });
}

GNCatalogReadAhead::~GNCatalogReadAhead()
{
    if (mWork.valid())
        mWork.wait();
}

std::optional<GNCatalogReadAhead::Result> GNCatalogReadAhead::take(const QString &path, const OpenFile &file)
{
    if (!mWork.valid())
        return std::nullopt;
    Work work = mWork.get();
    if (path != mPath || !work.whole || !mFile->sameVersionAs(file))
        return std::nullopt;
    return std::move(work.result);
}
