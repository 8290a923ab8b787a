#pragma once

#include "GNCatalogSetsReader.h"

#include <QString>
#include <future>
#include <memory>
#include <optional>

class MappedFileBytes;

// The catalog file read on a worker while the main window is built, so that
// the start-up's read finds the sets ready. The worker parses the file's
// bytes into a plain document tree and makes the sets from it apart from the
// program's registries; the main thread takes them in (and tells what was
// left out) as the ordinary read does, and handles a file that is not plain
// (one with a fault, say) as that read does.
//
// The file is opened on the main thread when the read ahead starts; what it
// read is taken only when the file is still the one it opened (the same
// file, size and times), so a catalog written or replaced meanwhile is read
// afresh.
class GNCatalogReadAhead
{
public:
    // What the worker found: the file's bytes, and the sets read from them
    // when they are a plain, well-formed document (the writer's own).
    struct Result
    {
        std::shared_ptr<MappedFileBytes> file;
        std::optional<GNCatalogSetsReader> sets;
    };

    // Starts parsing the file at path (the catalog's own path, links
    // followed) on a worker; nothing is started for a file that cannot be
    // opened, which the ordinary read reports.
    GNCatalogReadAhead(const QString &path, int maxDepth);
    // Waits for the worker when its result was not taken.
    ~GNCatalogReadAhead();
    GNCatalogReadAhead(const GNCatalogReadAhead &) = delete;
    GNCatalogReadAhead &operator=(const GNCatalogReadAhead &) = delete;

    // Waits for the worker and hands over what it read when path is the
    // file it read and that file has not changed since; else nothing. Once
    // only: later calls give nothing.
    std::optional<Result> take(const QString &path);

private:
    struct Identity
    {
        quint64 device = 0, inode = 0;
        qint64 size = -1, modifiedNs = 0, changedNs = 0;
        bool operator==(const Identity &) const = default;
    };
    static std::optional<Identity> identityOf(const QString &path);

    QString mPath;
    std::optional<Identity> mIdentity;
    std::future<Result> mWork;
};
