#include "layout/Preferences/GNChosenPictureFiles.h"

#include "platform/Coding/PropertyList.h"
#include "platform/Foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kEditorName = QStringLiteral("Pagewright");
// Pagewright's defaults file is small; a larger one is not read here.
constexpr qint64 kMaxDefaultsBytes = 16LL * 1024 * 1024;

QStringList pathsIn(const QVariant &value)
{
    QStringList paths;
    for (const QVariant &entry : value.toList()) {
        if (entry.typeId() == QMetaType::QString && !entry.toString().isEmpty())
            paths.append(entry.toString());
    }
    return paths;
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
    return pathsIn(PropertyList::read(file.read(kMaxDefaultsBytes)).toMap().value(GNChosenPictureFiles::kDefaultsKey));
}

} // namespace

QStringList GNChosenPictureFiles::chosenFiles()
{
    QStringList paths = pathsIn(UserDefaults::standardUserDefaults().objectForKey(kDefaultsKey));
    if (QCoreApplication::applicationName() != kEditorName)
        paths += editorsChosenFiles();
    return paths;
}

void GNChosenPictureFiles::noteChosen(const QString &path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return;
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    QStringList paths = pathsIn(defaults.objectForKey(kDefaultsKey));
    paths.removeAll(file);
    paths.prepend(file);
    while (paths.size() > kMaxFiles)
        paths.removeLast();
    QVariantList list;
    for (const QString &entry : paths)
        list.append(entry);
    defaults.setObject(list, kDefaultsKey);
    // Kept at once: the layout saved next may be reopened after a crash.
    defaults.synchronize();
}

bool GNChosenPictureFiles::isChosen(const QString &path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    return !file.isEmpty() && chosenFiles().contains(file);
}
