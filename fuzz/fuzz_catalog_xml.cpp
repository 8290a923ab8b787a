// The catalog file's reader, with the set, smart-set and font payload
// readers under it, as the program runs it at start-up: the input is the
// catalog file. Whatever is read must write out to a file that reads again
// to the same catalog.
#include "FuzzInput.h"
#include "GNAppController.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Interface/UserInteraction.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
// Answers as a user who always tries to tidy the file.
class TidyingUser : public UserInteraction
{
public:
    int alert(QWidget *, const AlertRequest &) override { return 0; }
    std::optional<QString> chooseFolder(QWidget *, const FolderRequest &) override { return std::nullopt; }
    QStringList chooseFiles(QWidget *, const FilesRequest &) override { return {}; }
    std::optional<QColor> chooseColor(QWidget *, const QColor &, const QString &) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(QWidget *, const SaveFileRequest &) override { return std::nullopt; }
    void beep() override {}
};

GNAppController *gController = nullptr;
QString gCatalog;

QByteArray written()
{
    return gController->createXMLDocument().toByteArray(4);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    static QApplication app(*argc, *argv);
    static TidyingUser user;
    UserInteraction::setCurrent(&user);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    gController = new GNAppController;
    gCatalog = GNAppController::catalogFilePath();
    QDir().mkpath(QFileInfo(gCatalog).absolutePath());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile file(gCatalog);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fuzzInput(data, size)) != qint64(size))
            std::abort();
    }
    GNSetsManager::resetSharedInstance();
    gController->readFontListDoc();
    const QByteArray once = written();

    // What was written reads back without a fault, to what was read.
    QFile::remove(gCatalog);
    {
        QFile file(gCatalog);
        if (!file.open(QIODevice::WriteOnly) || file.write(once) != once.size())
            std::abort();
    }
    const QString copyBefore = gController->damagedCatalogCopyPath();
    GNSetsManager::resetSharedInstance();
    gController->readFontListDoc();
    if (gController->damagedCatalogCopyPath() != copyBefore)
        std::abort();
    if (written() != once)
        std::abort();
    GNSetsManager::resetSharedInstance();
    GNFontFilesManager::resetSharedInstance();
    return 0;
}
