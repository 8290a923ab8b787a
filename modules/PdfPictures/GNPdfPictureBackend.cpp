#include "layout/Pictures/GNPdfPictureBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace {
using EntryPoint = GNPdfPictureBackend *(*)(int);

std::atomic<bool> gExiting{false};

// The module's libraries free their own state at exit before what was made
// before they were loaded (the shared pictures) is freed: called at exit
// before them, as registered after they were loaded.
void markExiting()
{
    gExiting = true;
}

struct Loader
{
    std::mutex mutex;
    bool tried = false;
    GNPdfPictureBackend *backend = nullptr;
    QString error;
    std::optional<QString> folder;
};

Loader &loader()
{
    static Loader instance;
    return instance;
}

// The folder the module is looked for in: "modules" beside the program
// reading it (the PDF picture helper, installed or in the build folder),
// found from the running program itself: never the current folder, the
// environment or a path a document gives.
QStringList moduleFolders(const std::optional<QString> &given)
{
    if (given)
        return {*given};
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    return {QFileInfo(program.canonicalFilePath()).absoluteDir().filePath(QStringLiteral("modules"))};
}

GNPdfPictureBackend *load(const QStringList &folders, QString *error)
{
    QStringList problems;
    for (const QString &folder : folders) {
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QString file = QDir(folder).filePath(QStringLiteral("lib%1.so").arg(QLatin1String(GNPdfPictureBackend::kModuleName)));
        if (!QFileInfo::exists(file)) {
            problems << QStringLiteral("\"%1\" is not there").arg(file);
            continue;
        }
        // Kept loaded for the program's life: the pages it opened draw
        // through it.
        auto *library = new QLibrary(file);
        const auto entry = reinterpret_cast<EntryPoint>(library->resolve(GNPdfPictureBackend::kEntryPoint));
        if (!entry) {
            problems << library->errorString();
            library->unload();
            delete library;
            continue;
        }
        if (GNPdfPictureBackend *backend = entry(GNPdfPictureBackend::kInterfaceVersion)) {
            static std::once_flag registered;
            std::call_once(registered, [] { std::atexit(markExiting); });
            return backend;
        }
        problems << QStringLiteral("\"%1\" was built for another version of the program").arg(file);
    }
    if (problems.isEmpty())
        problems << QStringLiteral("the program knows no folder to load them from");
    *error = QStringLiteral("PDF pictures cannot be read: %1.").arg(problems.join(QStringLiteral("; ")));
    return nullptr;
}
} // namespace

GNPdfPictureBackend *GNPdfPictureBackend::loaded(QString *error)
{
    Loader &l = loader();
    const std::lock_guard lock(l.mutex);
    if (!l.tried) {
        l.backend = load(moduleFolders(l.folder), &l.error);
        l.tried = true;
    }
    if (!l.backend && error)
        *error = l.error;
    return l.backend;
}

bool GNPdfPictureBackend::exiting()
{
    return gExiting;
}

void GNPdfPictureBackend::useModuleFolder(const QString &folder)
{
    Loader &l = loader();
    const std::lock_guard lock(l.mutex);
    l.folder = folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
    l.tried = false;
    l.backend = nullptr;
    l.error.clear();
}
