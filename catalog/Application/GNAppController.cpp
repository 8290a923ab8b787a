#include "GNAppController.h"

#include "GNProgressDialog.h"
#include "core/Files/GNFileIterator.h"
#include "core/Files/GNFileRef.h"
#include "core/Files/GNFontFileIteratorFilter.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Misc/GNUnicodeCodeBlocksManager.h"
#include "core/Misc/Utilities.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetEntrySetCatagory.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Interface/AlertList.h"
#include "platform/Interface/ColorWell.h"
#include "platform/Files/FileBytes.h"
#include "platform/Fonts/FontActivation.h"
#include "platform/Fonts/FontReadAhead.h"
#include "platform/Foundation/MainThread.h"
#include "platform/Scripting/ScriptingService.h"
#include "platform/Foundation/UserDefaults.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Interface/UserInteraction.h"
#include "platform/Printing/PdfFileOutput.h"
#include "platform/Printing/PrintScratchFolder.h"
#include "ui_GN_MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLockFile>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpinBox>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sys/stat.h>
#include <utility>

namespace {
GNAppController *gSharedController = nullptr;

// A folder import goes no deeper than this; real font trees are a few
// levels deep, and the limit keeps a pathological tree from exhausting the
// stack.
constexpr int kMaxFolderDepth = 128;

// Keeps what the font filter keeps (font files and folders) and also links
// to folders, which the import follows once per folder.
class ImportFileFilter : public GNFontFileIteratorFilter
{
public:
    bool isValid(GNFileRef &file) const override
    {
        if (GNFontFileIteratorFilter::isValid(file))
            return true;
        const QFileInfo info(file.fullFilePath());
        return info.isSymLink() && info.isDir();
    }
};

// A folder, or a symbolic link to one. What was found when the reference
// was made answers for anything but a link; otherwise one stat, which
// follows links, answers both.
bool isFolderItem(GNFileRef &item)
{
    if (const auto &facts = item.factsWhenMade(); facts && !S_ISLNK(facts->mode))
        return S_ISDIR(facts->mode);
    const QString path = item.fullFilePath();
    struct stat info;
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isCategory(const std::shared_ptr<GNSetEntry> &entry)
{
    return entry && entry->setEntryData() && entry->setEntryData()->isCatagory();
}

// Counts the nesting of the import operations, so the outermost one starts
// with no folders visited.
class ImportWalk
{
public:
    ImportWalk(int &depth, QSet<std::pair<quint64, quint64>> &visited) : mDepth(depth)
    {
        if (mDepth++ == 0)
            visited.clear();
    }
    ~ImportWalk() { --mDepth; }
    ImportWalk(const ImportWalk &) = delete;
    ImportWalk &operator=(const ImportWalk &) = delete;

private:
    int &mDepth;
};
} // namespace

GNAppController::GNAppController(QObject *parent)
    : QObject(parent), mUi(std::make_unique<Ui::GN_MainWindow>())
{
    gSharedController = this;
    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    mUi->setupUi(window);
    mMainWindow = window;
    mMainWindowObject = window;
    mFontListFontSizeTextField = mUi->mFontListFontSizeTextField;
    mFontListFontSizeStepper = mUi->mFontListFontSizeStepper;
    mFontListForecolorColorWell = mUi->mFontListForecolorColorWell;
    mFontListBackcolorColorWell = mUi->mFontListBackcolorColorWell;
    mUseActualFaceCheckBox = mUi->mUseActualFaceCheckBox;
    window->installEventFilter(this);
    awakeFromNib();
}

GNAppController::~GNAppController()
{
    for (QTimer *timer : {mFontLoadingStartTimer.data(), mSystemFontLoadingStartTimer.data(), mTimedSaving.data()})
        delete timer;
    mIsAutoscrolling = false;
    removeWindowHooks();
    if (mFontPropertiesController)
        delete mFontPropertiesController->window();
    delete mMainWindow.data();
    if (gSharedController == this)
        gSharedController = nullptr;
}

GNAppController *GNAppController::sharedController() { return gSharedController; }

GNProgressDialog *GNAppController::progressDialog()
{
    if (!mProgressDialog)
        mProgressDialog = new GNProgressDialog(this);
    return mProgressDialog;
}

bool GNAppController::lockCatalog()
{
    if (mCatalogLock)
        return true;
    const QString path = catalogFilePath();
    if (path.isEmpty())
        return true;
    // Beside the catalog's own name, not what a link there points to (which
    // may be anything, a device even).
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // Held for the whole run however long it is; a lock whose holder is
    // gone (a crashed run) is taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError) {
            // No lock can be made there (a read-only folder): the catalog's
            // own checks decide what happens to it.
            qWarning().noquote() << "The catalog could not be locked:" << path;
            return true;
        }
        return false;
    }
    mCatalogLock = std::move(lock);
    return true;
}

bool GNAppController::holdsCatalogLock() const
{
    return mCatalogLock && mCatalogLock->isLocked();
}

void GNAppController::yieldToRunningCatalog()
{
    mYielded = true;
    mHasTerminated = true;
    qWarning().noquote() << "Another Glyphnest is using the catalog" << catalogFilePath();
    // This run shows no window of its own, only the alert.
    if (mMainWindow)
        mMainWindow->hide();
    // The running one answers scripts; this one gives the name back if it
    // took it (the running one serves none).
    if (mScriptingService)
        mScriptingService->stop();
    UserInteraction::inform(nullptr, UserInteraction::AlertStyle::Informational,
                            QStringLiteral("Glyphnest is already running."),
                            QStringLiteral("Another Glyphnest is using the catalog \u201C%1\u201D. Its window is "
                                           "brought forward; this one quits without changing anything.")
                                .arg(catalogFilePath()));
    QDBusMessage call = QDBusMessage::createMethodCall(ScriptingService::CatalogServiceName, ScriptingService::ObjectPath,
                                                       QStringLiteral("org.glyphnest.Scripting"), QStringLiteral("Command"));
    call << QString() << QStringLiteral("activate") << QVariantMap();
    QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    QCoreApplication::quit();
}

QAction *GNAppController::chooseFolderAction() const { return mUi->mChooseFolderAction; }
QAction *GNAppController::chooseFontAction() const { return mUi->mChooseFontAction; }
QAction *GNAppController::quitAction() const { return mUi->mQuitAction; }

void GNAppController::awakeFromNib()
{
    MainThread::markCurrentThread();
    // Exceptions that reach the event loop are dropped by the application
    // object (GNApplication); here a platform exception ends this part.
    try {
        initUIElements();
        mSetDetailsCollapsed = false;
        mFontListInActualFace = true;
        mAutoscrollInterval = GNPreferences::floatForKey(QStringLiteral("Autoscroll_TimeInterval"));
        mIsAutoscrolling = false;
        mAutoscrollPosition = 0;
        mAutoscrollNumberRows = GNPreferences::integerForKey(QStringLiteral("Autoscroll_NumberRows"));
        mDroppedOnSetEntry.reset();

        mObservers.push_back(NotificationCenter::defaultCenter().addObserver(
            QStringLiteral("ReloadTablesData"), [this](const Notification &) { reloadTablesData(); }));

        pushControlValuesToFontList();
        mFontListInActualFace = mUseActualFaceCheckBox && mUseActualFaceCheckBox->isChecked();
        giveFacesViewFontSize();
    } catch (const PlatformException &e) {
        qWarning().noquote() << "Start-up stopped:" << e.reason();
    }
}

void GNAppController::initUIElements()
{
    setupMainWindowViews();
    connect(mUi->mChooseFolderAction, &QAction::triggered, this, &GNAppController::chooseFolder);
    connect(mUi->mChooseFontAction, &QAction::triggered, this, &GNAppController::chooseFont);
    connect(mUi->mQuitAction, &QAction::triggered, this, &GNAppController::terminate);
    initPrinting();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &GNAppController::applicationWillTerminate);

    // The size field and its stepper show the same value; the colour wells
    // and the check box change the font list's appearance, which the
    // catalog file keeps.
    if (mFontListFontSizeTextField && mFontListFontSizeStepper) {
        const int size = GNPreferences::integerForKey(QStringLiteral("FontListingTable_InitialFontSize"));
        syncFontSizeControls(size);
        connect(mFontListFontSizeStepper, &QSpinBox::valueChanged, this, [this](int value) {
            if (nsIntegerFromNSTextField(mFontListFontSizeTextField) == value)
                return;
            syncFontSizeControls(value);
            pushControlValuesToFontList();
        });
        // The field takes only what the stepper takes; other text gives the
        // field back the size it had.
        connect(mFontListFontSizeTextField, &QLineEdit::editingFinished, this, [this] {
            const int current = mFontListFontSizeStepper->value();
            const int value = fontSizeInput().sizeAfterEntry(mFontListFontSizeTextField->text(), current);
            syncFontSizeControls(value);
            if (value != current)
                pushControlValuesToFontList();
        });
    }
    if (mFontListForecolorColorWell)
        mFontListForecolorColorWell->setColor(Qt::black);
    if (mFontListBackcolorColorWell)
        mFontListBackcolorColorWell->setColor(Qt::white);
    for (ColorWell *well : {mFontListForecolorColorWell.data(), mFontListBackcolorColorWell.data()})
        if (well)
            connect(well, &ColorWell::colorChanged, this, &GNAppController::pushControlValuesToFontList);
    if (mUseActualFaceCheckBox)
        connect(mUseActualFaceCheckBox, &QCheckBox::toggled, this, [this](bool on) {
            mFontListInActualFace = on;
            pushControlValuesToFontList();
        });
}

FontSizeInput GNAppController::fontSizeInput() const
{
    return mFontListFontSizeStepper ? FontSizeInput(mFontListFontSizeStepper->minimum(), mFontListFontSizeStepper->maximum())
                                    : FontSizeInput(1, 999);
}

int GNAppController::fontListFontSize() const
{
    return mFontListFontSizeStepper ? mFontListFontSizeStepper->value() : nsIntegerFromNSTextField(mFontListFontSizeTextField);
}

void GNAppController::syncFontSizeControls(int size)
{
    const QSignalBlocker blockStepper(mFontListFontSizeStepper);
    if (mFontListFontSizeStepper)
        mFontListFontSizeStepper->setValue(size);
    if (mFontListFontSizeTextField)
        nsIntegerToNSTextField(mFontListFontSizeTextField, size);
}

void GNAppController::applicationDidFinishLaunching()
{
    try {
        // Scripts are served before anything at start can ask the user
        // something (a damaged catalog, the import's report, a second
        // start): every alert waits in a loop that keeps answering the bus.
        startScripting();
        // One Glyphnest per catalog: a second start leaves it alone.
        if (!lockCatalog()) {
            yieldToRunningCatalog();
            return;
        }
        // What a print killed part way left in the temporary folder (the
        // faces it copied, its PDF): only the program's own folders, that
        // no running program holds.
        for (const QString &removed : PrintScratchFolder::removeLeftovers())
            qInfo().noquote() << "Removed what an interrupted print left:" << removed;
        // A preferences file that could not be read was set aside.
        const QString preferencesNotice = UserDefaults::standardUserDefaults().takeDamagedFileNotice();
        if (!preferencesNotice.isEmpty())
            UserInteraction::inform(mMainWindow, UserInteraction::AlertStyle::Warning,
                                    QStringLiteral("The preferences could not be read."), preferencesNotice);
        GNSetsManager &manager = GNSetsManager::sharedInstance();
        if (!manager.isInited()) {
            readSetData();
            initTimedSaving();
        }
        for (const int type : {GNSetEntryData::SystemSets, GNSetEntryData::UserSets})
            if (const auto category = manager.categoryOfType(type))
                expandSetEntry(category);
        // The list shows the size, colours and face the catalog file kept.
        pushControlValuesToFontList();
        // A catalog file that was read only in part has been copied aside;
        // the next save replaces it with what was read.
        manager.setIsDirty(!mDamagedCopyPath.isEmpty() && !mCatalogWriteBlocked);
        GNUnicodeCodeBlocksManager::sharedInstance().loadUnicodeBlocksTableFromFile();

        NotificationCenter &center = NotificationCenter::defaultCenter();
        mObservers.push_back(center.addObserver(QStringLiteral("Preferences_ListSystemFontsChanged"),
                                                [this](const Notification &notification) {
                                                    bool on = false;
                                                    if (const bool *flag = std::any_cast<bool>(&notification.object))
                                                        on = *flag;
                                                    else
                                                        on = notification.userInfo.value(QStringLiteral("value")).toBool();
                                                    preferencesListSystemFontsChanged(on);
                                                }));
        mObservers.push_back(center.addObserver(QStringLiteral("Preferences_DataChanged"),
                                                [this](const Notification &) { preferencesDataChanged(); }));
        installWindowHooks();
        if (mUndoManager)
            mUndoManager->removeAllActions();
        validateUserInterfaceItems();
    } catch (const PlatformException &e) {
        qWarning().noquote() << "Start-up stopped:" << e.reason();
    }
    // A quit that arrived while the catalog was read (a signal while an
    // alert about it was up) runs now that reading has finished.
    if (mQuitWhenRead)
        terminate();
}

void GNAppController::applicationWillTerminate()
{
    if (mHasTerminated)
        return;
    if (mReadingCatalog) {
        qInfo().noquote() << "Quitting once the catalog has been read";
        mQuitWhenRead = true;
        return;
    }
    mHasTerminated = true;
    if (mYielded)
        return;
    if (mTimedSaving)
        mTimedSaving->stop();
    saveSetsAtQuit();
    GNPreferences::saveDefaults();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    if (!defaults.synchronize())
        UserInteraction::inform(mMainWindow, UserInteraction::AlertStyle::Critical,
                                QStringLiteral("The preferences could not be saved."),
                                QStringLiteral("%1\n\nThe file \u201C%2\u201D is left as it was.")
                                    .arg(defaults.errorString(), defaults.filePath()));
    cleanupFonts();
}

void GNAppController::terminate()
{
    if (deferQuitWhilePrinting())
        return;
    applicationWillTerminate();
    QCoreApplication::quit();
}

int GNAppController::endRun(int status)
{
    if (PdfFileOutput::documentsBeingFinished() == 0)
        return status;
    // Everything to save was saved as the program quit.
    mCatalogLock.reset();
    PrintScratchFolder::remove();
    std::fflush(nullptr);
    std::_Exit(status);
}

bool GNAppController::eventFilter(QObject *watched, QEvent *event)
{
    // Only a key press looks at the search field: other events also arrive
    // while it is being destroyed, when it is no longer a line edit.
    if (event->type() == QEvent::KeyPress && watched == mSearchFieldOutlet && searchFieldKeyPress(event))
        return true;
    // Closing the main window ends the program: the quit sequence runs
    // while the window is still there to carry the clean-up sheet.
    // The window is compared as a plain object: events still arrive while
    // it is being destroyed, when it is no longer a main window.
    if (event->type() == QEvent::Close && !mHasTerminated && watched == static_cast<QObject *>(mMainWindowObject)) {
        applicationWillTerminate();
        QCoreApplication::quit();
    }
    return QObject::eventFilter(watched, event);
}

void GNAppController::cleanupFonts()
{
    GNProgressDialog dialog;
    // A quick clean-up shows no sheet; a long one shows it as soon as it
    // has taken longer than a moment.
    dialog.beginSheetAfter(mMainWindow && mMainWindow->isVisible() ? mMainWindow.data() : nullptr,
                           sCleanUpSheetDelay);
    dialog.updateStatusField(QString());
    dialog.setProgressTypeLabelField(QStringLiteral("Cleaning up fonts"));
    Q_EMIT cleaningUpFonts(&dialog);
    GNFontFilesManager::sharedInstance().cleanUpFonts(&dialog);
    dialog.cancelClick();
}

void GNAppController::createDefaultSets()
{
    addMissingCategories();
    if (GNPreferences::boolForKey(QStringLiteral("FontSetsTable_ListSystemFonts")))
        addSystemSets(GNSetsManager::sharedInstance().categoryOfType(GNSetEntryData::SystemSets));
    saveSetsToFile();
}

void GNAppController::reloadTablesData()
{
    reloadSetsTable();
    reloadFontListTable();
}

void GNAppController::preferencesListSystemFontsChanged(bool listSystemFonts)
{
    GNSetsManager &manager = GNSetsManager::sharedInstance();
    const auto systemSets = manager.categoryOfType(GNSetEntryData::SystemSets);
    if (!systemSets)
        return;
    if (listSystemFonts && systemSets->numberOfSetEntries() == 0) {
        startSystemFontLoading();
    } else if (!listSystemFonts && systemSets->numberOfSetEntries() > 0) {
        // No removed set may stay selected.
        const auto selected = manager.selectedSetEntry();
        if (selected && selected->nodeParent() == systemSets)
            manager.setSelectedSetEntry(nullptr);
        systemSets->removeChildren();
    } else {
        // The catalog already holds what the preference asks for: closing
        // the preferences without changing it writes no catalog.
        return;
    }
    saveSetsToFile();
    reloadSetsTable();
}

void GNAppController::preferencesDataChanged()
{
    mAutoscrollInterval = GNPreferences::floatForKey(QStringLiteral("Autoscroll_TimeInterval"));
    mAutoscrollNumberRows = GNPreferences::integerForKey(QStringLiteral("Autoscroll_NumberRows"));
    giveFacesViewFontSize();
}

bool GNAppController::validateMenuItem(QAction *item) const
{
    if (!item)
        return false;
    const GNSetsManager &manager = GNSetsManager::sharedInstance();
    if (item == menuItem(QStringLiteral("showWindow")))
        return !mMainWindow || !mMainWindow->isVisible();
    if (item == menuItem(QStringLiteral("printDocument")))
        return manager.selectedSetEntry() != nullptr && !isPrinting();
    return validateWindowMenuItem(item);
}

// --- Import ---------------------------------------------------------------

std::shared_ptr<GNSetEntry> GNAppController::createParentSetEntryForPath(const QString &path,
                                                                        const std::shared_ptr<GNSetEntry> &parentSetEntry)
{
    auto data = std::make_shared<GNSetEntryData_Set>(QFileInfo(QDir::cleanPath(path)).fileName());
    auto entry = GNSetEntry::initWithData(data, parentSetEntry);
    data->setDirectory(path);
    return entry;
}

bool GNAppController::refuseCategoryTarget(const std::shared_ptr<GNSetEntry> &setEntry)
{
    if (!isCategory(setEntry))
        return false;
    const QString name = setEntry->setEntryData()->name();
    qInfo().noquote() << "Fonts were not added: the target is the category" << name;
    UserInteraction::inform(mMainWindow, UserInteraction::AlertStyle::Informational,
                            QStringLiteral("Fonts cannot be added to a category."),
                            QStringLiteral("\u201C%1\u201D holds sets, not fonts. Select a set, or add a folder to "
                                           "make a new set, and add the fonts again. No fonts were added.")
                                .arg(name));
    return true;
}

bool GNAppController::enterFolder(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    const std::pair<quint64, quint64> identity{quint64(info.st_dev), quint64(info.st_ino)};
    if (mImportVisitedFolders.contains(identity)) {
        qInfo().noquote() << "Not entering a folder a second time (a link back into the import):" << path;
        return false;
    }
    mImportVisitedFolders.insert(identity);
    return true;
}

void GNAppController::iterateFolder(const QString &visiblePath, QStringList &fileNames, int depth)
{
    if (depth > kMaxFolderDepth) {
        qWarning().noquote() << "Folder import goes no deeper than" << kMaxFolderDepth << "levels:" << visiblePath;
        return;
    }
    if (!enterFolder(visiblePath))
        return;
    // A folder reached through a link is listed at its real place, and its
    // entries keep the path they were reached by.
    const QString realPath = QFileInfo(visiblePath).canonicalFilePath();
    if (realPath.isEmpty())
        return;
    GNFileIterator iterator;
    const auto filter = std::make_shared<ImportFileFilter>();
    iterator.setFileFilter(filter);
    const GNFileIterator::FileRefList items = iterator.iterateDirectoryFromPath(realPath);
    for (const auto &listed : items) {
        try {
            std::shared_ptr<GNFileRef> item = listed;
            if (realPath != visiblePath)
                item = GNFileRef::initWithPath(visiblePath + QLatin1Char('/') + listed->fileName());
            if (!item->isSet())
                continue;
            const QString path = item->fullFilePath();
            if (isFolderItem(*item))
                iterateFolder(path, fileNames, depth + 1);
            else
                fileNames.append(path);
        } catch (const PlatformException &e) {
            qWarning().noquote() << "Skipped while importing:" << listed->fullFilePath() << e.reason();
        }
    }
}

void GNAppController::iterateDirectory(const std::shared_ptr<GNFileRef> &directory, QStringList &fileNames)
{
    if (!directory || !directory->isSet())
        return;
    const ImportWalk walk(mImportDepth, mImportVisitedFolders);
    iterateFolder(directory->fullFilePath(), fileNames, 0);
}

void GNAppController::addFontsInDirectoryToSetEntry(const std::shared_ptr<GNSetEntry> &setEntry,
                                                    const std::shared_ptr<GNFileRef> &directory, bool isSystemFont,
                                                    ProgressReporter *progressDialog)
{
    const ImportWalk walk(mImportDepth, mImportVisitedFolders);
    QStringList fileNames;
    iterateDirectory(directory, fileNames);
    addFontsToSetEntry(fileNames, setEntry, isSystemFont, progressDialog);
}

void GNAppController::addFontsToSetEntry(const QStringList &fileNames, const std::shared_ptr<GNSetEntry> &setEntry,
                                         bool isSystemFont, ProgressReporter *progressDialog)
{
    GN_ASSERT_DESCRIPTION(setEntry != nullptr, QStringLiteral("Invalid parameter not satisfying: inSetEntry != nil"));
    if (refuseCategoryTarget(setEntry))
        return;
    const ImportReport report(*this);
    if (progressDialog)
        progressDialog->setProgressMaximum(int(fileNames.size()));
    FontActivation::FolderBatch folders;
    // The files' faces are read on worker threads a little ahead of the
    // loop, which still makes every catalog object here, in order.
    FontReadAhead readAhead(fileNames);
    int counter = 0;
    for (qsizetype index = 0; index < fileNames.size(); ++index) {
        const QString &path = fileNames.at(index);
        readAhead.advanceTo(index);
        try {
            const auto file = GNFileRef::initWithPath(path);
            if (!file->isSet())
                continue;
            if (const auto &facts = file->factsWhenMade())
                folders.itemLookedAt(file->fullFilePath(), facts->mode);
            if (isFolderItem(*file)) {
                addFontsInDirectoryToSetEntry(setEntry, file, isSystemFont, progressDialog);
                continue;
            }
            // Where nothing is, or what the user may not read, is left out,
            // with one line saying why. A file in which no face is found
            // is listed as a bad font, so the user sees which files are
            // broken.
            if (const QString unreadable = unreadableFileReason(file->fullFilePath()); !unreadable.isEmpty()) {
                qWarning().noquote() << "Not imported:" << path << "(" + unreadable + ")";
                mImportProblems.leftOut.append(QStringLiteral("%1 (%2)").arg(path, unreadable));
                continue;
            }
            const auto fontFile = GNFontFile::initWithFile(file, isSystemFont);
            fontFile->activate();
            if (fontFile->numberFaces() == 0) {
                fontFile->deactivate();
                qWarning().noquote() << "Listed as a bad font:" << path << "(no font face found in it)";
                mImportProblems.badFonts.append(path);
            }
            GNFontFilesManager::sharedInstance().addFont(fontFile);
            const auto font = GNFont::initWithFontFile(fontFile);
            setEntry->addSetEntry(GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithFont(font), setEntry));
            if (progressDialog) {
                progressDialog->updateProgressBar(counter);
                progressDialog->updateStatusField(file->fileName());
            }
            ++counter;
        } catch (const PlatformException &e) {
            qWarning().noquote() << "Skipped while importing:" << path << e.reason();
        }
    }
}

GNAppController::ImportReport::ImportReport(GNAppController &controller)
    : mController(controller), mUncaught(std::uncaught_exceptions())
{
    if (mController.mImportReportDepth++ == 0)
        mController.mImportProblems = {};
}

GNAppController::ImportReport::~ImportReport()
{
    if (--mController.mImportReportDepth != 0)
        return;
    const ImportProblems problems = std::exchange(mController.mImportProblems, {});
    // Nothing is asked of the user while an exception leaves the import;
    // each file was named in the log already.
    if (problems.isEmpty() || std::uncaught_exceptions() > mUncaught)
        return;
    UserInteraction::current().alert(mController.mMainWindow, importProblemsAlert(problems));
}

UserInteraction::AlertRequest GNAppController::importProblemsAlert(const ImportProblems &problems)
{
    // The alert names the first few of each kind; its details list all.
    auto named = [](const QStringList &items) {
        return QStringLiteral("\n") + AlertList::named(items, QStringLiteral("\u2022 "));
    };
    auto count = [](qsizetype n) {
        return n == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(n);
    };
    UserInteraction::AlertRequest alert;
    alert.style = UserInteraction::AlertStyle::Warning;
    const qsizetype total = problems.badFonts.size() + problems.leftOut.size();
    alert.messageText = total == 1 ? QStringLiteral("1 file could not be imported as a usable font.")
                                   : QStringLiteral("%1 files could not be imported as usable fonts.").arg(total);
    QStringList parts;
    QStringList details;
    if (!problems.badFonts.isEmpty()) {
        parts << QStringLiteral("%1 with no font face in %2, listed as \u201CBad font - unknown reason\u201D:%3")
                     .arg(count(problems.badFonts.size()),
                          problems.badFonts.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                          named(problems.badFonts));
        details << QStringLiteral("Listed as bad fonts:") << problems.badFonts;
    }
    if (!problems.leftOut.isEmpty()) {
        parts << QStringLiteral("%1 left out, as nothing is there or it cannot be read:%2")
                     .arg(count(problems.leftOut.size()), named(problems.leftOut));
        if (!details.isEmpty())
            details << QString();
        details << QStringLiteral("Left out:") << problems.leftOut;
    }
    alert.informativeText = parts.join(QStringLiteral("\n\n"));
    if (AlertList::leavesSomeToDetails(problems.badFonts) || AlertList::leavesSomeToDetails(problems.leftOut))
        alert.detailedText = details.join(QLatin1Char('\n'));
    return alert;
}

QString GNAppController::unreadableFileReason(const QString &path)
{
    // Opened as every reader opens it, so what is not a regular file (a
    // named pipe under a font's name, say) is told and never waited on;
    // only where nothing was found is the path looked at again, for what
    // to tell.
    QString reason;
    if (OpenFile::open(path, &reason))
        return QString();
    const int code = errno;
    if (reason == QLatin1String("not a regular file"))
        return reason;
    if (code == ENOENT || code == ENOTDIR) {
        const QFileInfo info(path);
        return info.isSymLink() ? QStringLiteral("a link to %1, which is not there").arg(info.symLinkTarget())
                                : QStringLiteral("the file is not there");
    }
    return QStringLiteral("the file cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(code)));
}

std::shared_ptr<GNSetEntry> GNAppController::createEmptySet(const QString &name)
{
    const auto userSets = GNSetsManager::sharedInstance().categoryOfType(GNSetEntryData::UserSets);
    if (!userSets)
        return nullptr;
    auto entry = GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(name), userSets);
    userSets->addSetEntry(entry);
    reloadSetsTable();
    return entry;
}
