// The system font sets: one set per existing fonts folder of the user,
// local and system domains, under "System Sets".

#include "GNAppController.h"

#include "GNProgressDialog.h"
#include "core/Files/GNFileRef.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Foundation/PlatformException.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>
#include <QTimer>

namespace {
// Folders that tests put in place of a domain's own.
QHash<int, QStringList> &fontFolderOverrides()
{
    // Built on first use and returned by reference, so the insert and clear calls below change the
    // one shared table.
    static QHash<int, QStringList> overrides;
    return overrides;
}

// This is also the order in which sets are added. The last two domains have no folders of their
// own, so they yield sets only when an override supplies some.
constexpr int kDomains[] = {GNAppController::UserDomain, GNAppController::LocalDomain, GNAppController::SystemDomain,
                            GNAppController::ClassicDomain, GNAppController::NetworkDomain};
} // namespace

QStringList GNAppController::fontFolderCandidates(int domain)
{
    // An override is returned exactly as given, without the root prefix below. An empty list
    // therefore counts too and leaves the domain with no folders.
    const auto overridden = fontFolderOverrides().constFind(domain);
    if (overridden != fontFolderOverrides().constEnd())
        return *overridden;
    QStringList folders;
    switch (domain) {
    case UserDomain:
        folders = {QDir::home().filePath(QStringLiteral(".local/share/fonts")),
                   QDir::home().filePath(QStringLiteral(".fonts"))};
        break;
    case LocalDomain:
        folders = {QStringLiteral("/usr/local/share/fonts")};
        break;
    case SystemDomain:
        folders = {QStringLiteral("/usr/share/fonts")};
        break;
    default:
        // No classic or network fonts folder on this system.
        break;
    }
    // Like a system root: every folder is looked for beneath this one (for
    // trying the program on a tree of its own).
    const QString root = qEnvironmentVariable(kFontFoldersRootVariable);
    // The folders are absolute, so joining leaves a double slash that cleanPath removes: root
    // "/tmp/t" and "/usr/share/fonts" give "/tmp/t/usr/share/fonts".
    if (!root.isEmpty())
        for (QString &folder : folders)
            folder = QDir::cleanPath(root + QLatin1Char('/') + folder);
    return folders;
}

void GNAppController::setFontFolderCandidates(int domain, const QStringList &folders)
{
    fontFolderOverrides().insert(domain, folders);
}

void GNAppController::resetFontFolderCandidates() { fontFolderOverrides().clear(); }

QStringList GNAppController::findDirectory(int folderType, int domain) const
{
    Q_UNUSED(folderType); // always the fonts folder
    QStringList folders;
    // Missing folders and plain files drop out here. A link to a folder passes, since isDir
    // follows links.
    for (const QString &folder : fontFolderCandidates(domain))
        if (QFileInfo(folder).isDir())
            folders.append(folder);
    return folders;
}

void GNAppController::addSystemFolder(const QString &folder, const std::shared_ptr<GNSetEntry> &parentEntry)
{
    if (folder.isEmpty() || !parentEntry)
        return;
    const auto set = createParentSetEntryForPath(folder, parentEntry);
    // createParentSetEntryForPath names a set after the last part of its path, which would give
    // "fonts" for both /usr/share/fonts and /usr/local/share/fonts. The full path tells them
    // apart.
    set->setEntryData()->setName(folder);
    parentEntry->addSetEntry(set);
    addFontsInDirectoryToSetEntry(set, GNFileRef::initWithPath(folder), true, progressDialog());
}

void GNAppController::addSystemSets(const std::shared_ptr<GNSetEntry> &systemSets)
{
    // Held across all the folders, so the reports nested in each import only add to it and the
    // user gets one alert at most, not one per folder.
    const ImportReport report(*this);
    for (int domain : kDomains)
        for (const QString &folder : findDirectory(kFontsFolderType, domain))
            addSystemFolder(folder, systemSets);
}

void GNAppController::startSystemFontLoading()
{
    mSystemFontLoadingStartTimer = scheduleLoading([this](QTimer *) { beginSystemFontLoading(); });
}

void GNAppController::beginSystemFontLoading()
{
    // Stopped first, so the timer cannot fire again while the loading below runs.
    if (mSystemFontLoadingStartTimer)
        mSystemFontLoadingStartTimer->stop();
    // The outermost report of this run. It is destroyed on return, so its alert comes after the
    // progress sheet has closed and the views are up to date, and it still covers what was
    // collected if the loading stopped early.
    const ImportReport report(*this);
    GNProgressDialog *dialog = progressDialog();
    dialog->updateStatusField(QString());
    dialog->setProgressTypeLabelField(QStringLiteral("Loading Fonts"));
    dialog->beginSheet(mMainWindow);
    // The exception ends here so that the sheet is closed and the tables are refreshed either way.
    // Sets added before it stay.
    try {
        if (const auto systemSets = GNSetsManager::sharedInstance().categoryOfType(GNSetEntryData::SystemSets))
            addSystemSets(systemSets);
    } catch (const PlatformException &e) {
        qWarning().noquote() << "Loading the system fonts stopped:" << e.reason();
    }
    dialog->cancelClick();
    // The entry is held weakly: if it has gone, or none was set, the whole set table is reloaded
    // instead.
    if (const auto dropped = mDroppedOnSetEntry.lock())
        NotificationCenter::defaultCenter().postNotification(QStringLiteral("UpdateViewsForEntry"), dropped);
    else
        reloadSetsTable();
}
