#pragma once

#include "GNCatalogSetsReader.h"

#include <QByteArray>
#include <QString>
#include <future>
#include <memory>
#include <optional>

class OpenFile;

// The catalog file read on a worker while the main window is built, so that
// the start-up's read finds the sets ready. The worker reads the file's
// bytes into memory with one read, parses them into a plain document tree
// and makes the sets from it apart from the program's registries; the main
// thread takes them in (and tells what was left out) as the ordinary read
// does, and handles a file that is not plain (one with a fault, say) as
// that read does.
//
// The file is opened on the main thread when the read ahead starts; what
// was read is taken only when the file stayed as it was while it was read
// and the file the start-up opens is that same version (the same file,
// size and times), so a catalog written or replaced meanwhile is read
// afresh.
class GNCatalogReadAhead
{
public:
    // What the worker found: the file's bytes, and the sets read from them
    // when they are a plain, well-formed document (the writer's own).
    struct Result
    {
        QByteArray bytes;
        std::optional<GNCatalogSetsReader> sets;
    };

    // Starts reading the file at path (the catalog's own path, links
    // followed) on a worker; nothing is started for a file that cannot be
    // opened, which the ordinary read reports.
    GNCatalogReadAhead(const QString &path, int maxDepth);
    // Waits for the worker when its result was not taken.
    ~GNCatalogReadAhead();
    GNCatalogReadAhead(const GNCatalogReadAhead &) = delete;
    GNCatalogReadAhead &operator=(const GNCatalogReadAhead &) = delete;

    // Waits for the worker and hands over what it read when path is the
    // file it read, opened now as file, and that file has not changed
    // since it was opened for the worker; else nothing. Once only: later
    // calls give nothing.
    std::optional<Result> take(const QString &path, const OpenFile &file);

private:
    struct Work
    {
        Result result;
        // Whether the file stayed as it was opened while it was read.
        bool whole = false;
    };

    QString mPath;
    std::shared_ptr<const OpenFile> mFile;
    std::future<Work> mWork;
};
