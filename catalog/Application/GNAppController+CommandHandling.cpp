// Choosing folders and font files, and the deferred folder load that lets
// the progress sheet appear before the work starts.

#include "GNAppController.h"

#include "GNProgressDialog.h"
#include "core/Files/GNFileRef.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Interface/UserInteraction.h"

#include <QDebug>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

void GNAppController::chooseFolder()
{
    mDroppedOnSetEntry.reset();
    UserInteraction::FolderRequest request;
    request.prompt = QStringLiteral("Choose Folder");
    if (const auto folder = UserInteraction::current().chooseFolder(mMainWindow, request))
        startFontLoading(*folder);
}

void GNAppController::startFontLoading(const QString &path)
{
    mFontLoadingStartTimer = scheduleLoading([this](QTimer *timer) { beginFontLoading(timer); });
    mFontLoadingStartTimer->setProperty(kLoadingPathValueKey.toUtf8().constData(), path);
}

QTimer *GNAppController::scheduleLoading(const std::function<void(QTimer *)> &work)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(kLoadingStartDelay);
    connect(timer, &QTimer::timeout, this, [work, timer] {
        work(timer);
        timer->deleteLater();
    });
    timer->start();
    return timer;
}

void GNAppController::beginFontLoading(QTimer *timer)
{
    if (!timer)
        return;
    timer->stop();
    const QString path = timer->property(kLoadingPathValueKey.toUtf8().constData()).toString();
    // The files that could not be taken as they are are told once the
    // sheet has gone and the set is shown.
    const ImportReport report(*this);
    GNProgressDialog *dialog = progressDialog();
    dialog->updateStatusField(QString());
    dialog->setProgressTypeLabelField(QStringLiteral("Loading Fonts"));
    dialog->beginSheet(mMainWindow);
    const auto dropped = mDroppedOnSetEntry.lock();
    try {
        if (const auto userSets = GNSetsManager::sharedInstance().categoryOfType(GNSetEntryData::UserSets)) {
            auto target = dropped;
            if (!target) {
                target = createParentSetEntryForPath(path, userSets);
                userSets->addSetEntry(target);
            }
            addFontsInDirectoryToSetEntry(target, GNFileRef::initWithPath(path), true, dialog);
        }
    } catch (const PlatformException &e) {
        qWarning().noquote() << "Loading fonts from" << path << "stopped:" << e.reason();
    }
    dialog->cancelClick();
    if (dropped)
        NotificationCenter::defaultCenter().postNotification(QStringLiteral("UpdateViewsForEntry"), dropped);
    else
        reloadSetsTable();
}

void GNAppController::chooseFont()
{
    mDroppedOnSetEntry.reset();
    createOpenTypesArray();
    UserInteraction::FilesRequest request;
    request.message = QStringLiteral("Please choose a font file.");
    request.allowsMultipleSelection = true;
    request.nameFilters = mOpenFontFileSupportedTypes;
    openFontDidEnd(UserInteraction::current().chooseFiles(mMainWindow, request));
}

void GNAppController::createOpenTypesArray()
{
    // Any file may be chosen: files given one by one are not filtered.
}

void GNAppController::openFontDidEnd(const QStringList &fileNames)
{
    std::shared_ptr<GNSetEntry> shownSet;
    const ImportReport report(*this);
    if (!fileNames.isEmpty()) {
        GNSetsManager &manager = GNSetsManager::sharedInstance();
        auto target = manager.selectedSetEntry();
        if (!target) {
            if (const auto userSets = manager.categoryOfType(GNSetEntryData::UserSets)) {
                // A new set for the folder of the first file; its folder is
                // kept as a path, as for a set made from a folder.
                const QString folder = QFileInfo(fileNames.constFirst()).absolutePath();
                QString name = QFileInfo(folder).fileName();
                if (userSets->hasNamedEntry(name))
                    name = QStringLiteral("New Set %1").arg(userSets->numberOfSetEntries());
                auto data = std::make_shared<GNSetEntryData_Set>(name);
                data->setDirectory(folder);
                target = GNSetEntry::initWithData(data, userSets);
                userSets->addSetEntry(target);
            }
        }
        if (target) {
            try {
                addFontsToSetEntry(fileNames, target, false, nullptr);
            } catch (const PlatformException &e) {
                qWarning().noquote() << "Adding fonts stopped:" << e.reason();
            }
            shownSet = target == manager.selectedSetEntry() ? target : nullptr;
        }
    }
    reloadSetsTable();
    reloadFontListTable();
    // The shown set has more fonts: its details say so at once.
    if (shownSet)
        NotificationCenter::defaultCenter().postNotification(QStringLiteral("SetChanged"), shownSet);
}
