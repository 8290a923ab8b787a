#pragma once

#include "GNProgressDialog.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "catalog/UI/GNFontFacesView.h"
#include "catalog/UI/GNFontInfoView.h"
#include "catalog/UI/GNFontListTable.h"
#include "catalog/UI/GNFontPropertiesController.h"
#include "catalog/UI/GNSetDetailsView.h"
#include "catalog/UI/GNSetTreeModel.h"
#include "catalog/UI/GNSourceListView.h"
#include "core/Misc/FontSizeInput.h"
#include "platform/Interface/ColorWell.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/UndoManager.h"
#include "platform/Interface/UserInteraction.h"

#include <QCheckBox>
#include "core/Misc/XMLDocument.h"

#include <QDomDocument>
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QSet>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class GNCatalogSetsReader;
class GNFileRef;
class GNFont;
class QBSearchEditor;
class GNSetEntry;
class GNSetsPrinterLayoutRef;
class ScriptCommand;
class ScriptableApplication;
class ProgressReporter;
class ScriptingService;
class QAction;
class QLockFile;
namespace Ui {
class GN_MainWindow;
}

// The catalog program's application controller: the application's delegate
// and the main window's controller for the whole run. It starts the catalog
// (reads the catalog file or makes the three categories, starts the save
// timer), imports folders and files, keeps the system font sets, and at quit
// saves the catalog and the preferences and deactivates the fonts.
//
// Its operations are spread over several files by role: this main body
// (start-up, quit, notifications, the recursive import, empty sets),
// GNAppController+ReadWrite.cpp (the catalog file),
// GNAppController+CommandHandling.cpp (folder and file choosing and the
// deferred folder load) and GNAppController+SystemSets.cpp (the font folders
// of the domains).
class GNAppController : public QObject
{
    Q_OBJECT
public:
    // The folder-lookup domains, in the order the system sets visit them.
    enum FontDomain {
        UserDomain = -32763,
        LocalDomain = -32765,
        SystemDomain = -32766,
        ClassicDomain = -32762,
        NetworkDomain = -32764,
    };
    static constexpr int kFontsFolderType = 0x666f6e74; // 'font'
    static constexpr int kTimedSavingInterval = 300; // seconds
    static constexpr int kLoadingStartDelay = 100;   // milliseconds
    // How long the font clean-up runs before its sheet shows (tests set it).
    static constexpr int kCleanUpSheetDelay = 400;   // milliseconds
    static inline int sCleanUpSheetDelay = kCleanUpSheetDelay;
    static inline const QString kLoadingPathValueKey = QStringLiteral("GlyphnestLoadingPathValueKey");
    static inline const QString kSystemSetsName = QStringLiteral("System Sets");
    static inline const QString kSmartSetsName = QStringLiteral("Smart Sets");
    static inline const QString kUserSetsName = QStringLiteral("User Sets");

    // Loads the main window and runs start-up part one (awakeFromNib).
    explicit GNAppController(QObject *parent = nullptr);
    ~GNAppController() override;

    // The controller of the run (the application's delegate); null before
    // one is made and after it is gone.
    static GNAppController *sharedController();

    QMainWindow *mainWindow() const { return mMainWindow; }
    // The import's progress panel, made when first asked for: a start that
    // imports nothing does not build a panel it never shows.
    GNProgressDialog *progressDialog();
    QTimer *timedSaving() const { return mTimedSaving; }
    QTimer *fontLoadingStartTimer() const { return mFontLoadingStartTimer; }
    QTimer *systemFontLoadingStartTimer() const { return mSystemFontLoadingStartTimer; }
    QLineEdit *fontListFontSizeTextField() const { return mFontListFontSizeTextField; }
    QSpinBox *fontListFontSizeStepper() const { return mFontListFontSizeStepper; }
    ColorWell *fontListForecolorColorWell() const { return mFontListForecolorColorWell; }
    ColorWell *fontListBackcolorColorWell() const { return mFontListBackcolorColorWell; }
    QCheckBox *useActualFaceCheckBox() const { return mUseActualFaceCheckBox; }
    QAction *chooseFolderAction() const;
    QAction *chooseFontAction() const;
    QAction *quitAction() const;
    // The size last given to the faces view.
    int fontFacesViewSize() const { return mFontFacesViewSize; }
    float autoscrollInterval() const { return mAutoscrollInterval; }
    int autoscrollNumberRows() const { return mAutoscrollNumberRows; }
    bool hasTerminated() const { return mHasTerminated; }

    std::shared_ptr<GNSetEntry> droppedOnSetEntry() const { return mDroppedOnSetEntry.lock(); }
    void setDroppedOnSetEntry(const std::shared_ptr<GNSetEntry> &entry) { mDroppedOnSetEntry = entry; }
    bool isSetDetailsCollapsed() const { return mSetDetailsCollapsed; }
    void setIsSetDetailsCollapsed(bool flag) { mSetDetailsCollapsed = flag; }

    // --- Start-up and quit ---------------------------------------------
    // Start-up part one, when the main window has been loaded.
    void awakeFromNib();
    void initUIElements();
    // Start-up part two: reads the catalog, starts the save timer, clears
    // the changed flag, loads the Unicode blocks, registers observers.
    void applicationDidFinishLaunching();
    // The quit sequence; runs once, whichever way the program is left.
    void applicationWillTerminate();
    // Runs the quit sequence, then asks the application to quit.
    void terminate();
    // Once the event loop has returned with status: answers it for main()
    // to return, unless a stopped print's document is still finished on a
    // thread of its own, which reads the faces Qt and the font database
    // hold. The program then ends here rather than take them down under
    // it, having first let go of what would outlast it: the catalog's lock
    // and the prints' scratch folder.
    int endRun(int status);
    void cleanupFonts();
    // The three categories, and the system sets when the preference is on;
    // then the catalog is written.
    void createDefaultSets();

    void reloadTablesData();
    // What "Preferences_ListSystemFontsChanged" asks (its object is a bool,
    // or its user information holds it under "value"): fill "System Sets"
    // when it is empty and the flag on, empty it when the flag is off; the
    // catalog is saved after either. The same state again changes and
    // writes nothing.
    void preferencesListSystemFontsChanged(bool listSystemFonts);
    void preferencesDataChanged();
    bool validateMenuItem(QAction *item) const;
    // What validateMenuItem answers for the items of the main window's own
    // commands (undo, delete, the views' commands).
    bool validateWindowMenuItem(QAction *item) const;

    // --- The catalog file (GNAppController+ReadWrite.cpp) --------------
    // "GlyphnestFonts.xml" in the folder "Glyphnest" of the application
    // support folder ($XDG_DATA_HOME); empty when there is none.
    static QString catalogFilePath();
    // The path with every link in it followed: the file that is read and
    // written (the links themselves stay).
    static QString resolvedCatalogFilePath(const QString &path);
    // Starts parsing the catalog file on a worker, as the program starts,
    // while the window is built; the start-up's read takes what it parsed
    // (when the file has not changed since) and makes the sets from it.
    static void startCatalogReadAhead();

    void readSetData();
    void readFontListDoc();
    // Adds the sets read to the catalog, applies the header and tells what
    // was left out, in document order; then the registries take what the
    // making of the sets left for them.
    void takeInCatalogSets(GNCatalogSetsReader &reader);
    QDomDocument createXMLDocument();
    void saveDocHeader(QDomElement header);
    // Writes the catalog; false when it could not be written (the user is
    // told why, and the changes stay for the next save).
    bool saveSetsToFile();
    // The quit's save: a failure asks to try again or to quit without
    // saving, saying what is lost.
    void saveSetsAtQuit();
    void initTimedSaving();
    void timedSaveSetsToFile();
    // Writes the catalog without asking anything; false with the path and
    // the reason (empty when writing is not possible now: the catalog is
    // being read or another run holds it).
    bool writeSetsToFile(QString *target, QString *reason);
    // Where the last damaged catalog file was copied; empty when none.
    const QString &damagedCatalogCopyPath() const { return mDamagedCopyPath; }
    // Elements nest no deeper than this in a catalog file; a deeper one is
    // damaged.
    static constexpr int kMaxCatalogDepth = 64;
    // Takes the lock that keeps one Glyphnest per catalog ("<catalog>.lock",
    // taken over when its holder is gone); false when another run holds it.
    bool lockCatalog();
    // This run holds the catalog's lock.
    bool holdsCatalogLock() const;
    // What a second start on a catalog in use does: tells the user, brings
    // the running one's window forward and quits without touching the
    // catalog or the preferences.
    void yieldToRunningCatalog();

    // --- Commands (GNAppController+CommandHandling.cpp) -----------------
    void chooseFolder();
    void startFontLoading(const QString &path);
    void beginFontLoading(QTimer *timer);
    void chooseFont();
    void createOpenTypesArray();
    void openFontDidEnd(const QStringList &fileNames);

    // --- Import (main body) ---------------------------------------------
    // A new set named after the path's last component, with the path as its
    // folder; not yet added to the parent.
    std::shared_ptr<GNSetEntry> createParentSetEntryForPath(const QString &path,
                                                           const std::shared_ptr<GNSetEntry> &parentSetEntry);
    void addFontsInDirectoryToSetEntry(const std::shared_ptr<GNSetEntry> &setEntry,
                                       const std::shared_ptr<GNFileRef> &directory, bool isSystemFont,
                                       ProgressReporter *progressDialog);
    // Appends the path of every font file beneath the folder.
    void iterateDirectory(const std::shared_ptr<GNFileRef> &directory, QStringList &fileNames);
    void addFontsToSetEntry(const QStringList &fileNames, const std::shared_ptr<GNSetEntry> &setEntry,
                            bool isSystemFont, ProgressReporter *progressDialog);
    // Why the file at path cannot be imported (not there, a link to nothing,
    // not readable); null when it can be opened.
    static QString unreadableFileReason(const QString &path);

    // What an import could not take as it is: the files left out (each
    // with why: nothing is there, or it cannot be read) and the files
    // listed as bad fonts (no face was found in them).
    struct ImportProblems
    {
        QStringList leftOut;
        QStringList badFonts;
        bool isEmpty() const { return leftOut.isEmpty() && badFonts.isEmpty(); }
    };
    // Gathers the problems of the imports run while it lives (a folder and
    // all beneath it, the files of a drop, the system font folders), and
    // tells the user of them in one alert when the outermost one ends.
    class ImportReport
    {
    public:
        explicit ImportReport(GNAppController &controller);
        ~ImportReport();
        ImportReport(const ImportReport &) = delete;
        ImportReport &operator=(const ImportReport &) = delete;

    private:
        GNAppController &mController;
        int mUncaught;
    };
    // The alert that tells of the problems: how many files, and which.
    static UserInteraction::AlertRequest importProblemsAlert(const ImportProblems &problems);
    std::shared_ptr<GNSetEntry> createEmptySet(const QString &name);

    // --- System font sets (GNAppController+SystemSets.cpp) --------------
    // The existing fonts folders of the domain (two for the user domain);
    // none for the classic and network domains.
    QStringList findDirectory(int folderType, int domain) const;
    void addSystemFolder(const QString &folder, const std::shared_ptr<GNSetEntry> &parentEntry);
    void addSystemSets(const std::shared_ptr<GNSetEntry> &systemSets);
    void startSystemFontLoading();
    void beginSystemFontLoading();
    // When set, the fonts folders of the domains are looked for beneath the
    // folder it names, as if it were the root of the file system.
    static constexpr const char *kFontFoldersRootVariable = "GLYPHNEST_FONT_FOLDERS_ROOT";
    // The folders looked at for a domain, existing or not.
    static QStringList fontFolderCandidates(int domain);
    // Tests point a domain at folders of their own (an empty list: no
    // folder); resetFontFolderCandidates goes back to the real ones.
    static void setFontFolderCandidates(int domain, const QStringList &folders);
    static void resetFontFolderCandidates();

    // --- Scripting (GNAppController+Scripting.cpp) ----------------------
    // Serves the set tree on the session bus ("orderedSetCatagories" of the
    // application); false, and the program runs without, when it cannot.
    bool startScripting();
    ScriptingService *scriptingService() const;
    // While the start reads the catalog (and an alert about it waits),
    // scripts are answered what they ask but their changes and commands are
    // refused, with this text.
    static inline const QString kStartingBusyText =
        QStringLiteral("Glyphnest is still reading its catalog; try again in a moment.");

    // --- Smart sets (GNAppController+SmartSets.cpp) ---------------------
    // A new smart set at the end of "Smart Sets", with the rule editor open
    // on it; none when the catalog has no "Smart Sets".
    std::shared_ptr<GNSetEntry> createSmartSet(const QString &name);

    // --- Printing (GNAppController+Printing.cpp) -----------------------
    // What a print job did: the pages printed, or why it printed nothing,
    // and the fonts that could not be shown in their own face.
    struct PrintResult
    {
        bool printed = false;
        int pages = 0;
        QString problem;
        QStringList skippedFonts;
        // The layout's pictures that could not be drawn (framed empty), each
        // named with why.
        QStringList missingPictures;
    };
    static inline const QString kDefaultSingleFaceLayoutKey = QStringLiteral("LayoutField_DefaultSingleFaceLayoutAlias");
    static inline const QString kDefaultListLayoutKey = QStringLiteral("LayoutField_DefaultListLayoutAlias");

    QAction *pageSetupAction() const;
    QAction *printAction() const;
    // The catalog's print settings (paper and margins).
    QPageLayout printInfo() const;
    void setPrintInfo(const QPageLayout &printInfo);
    // Page Setup: the page-layout panel, then margins centred on the paper.
    void runPageLayout();
    // Print: the print panel, as a sheet on the main window, with the
    // layout chooser's tab and the default layout loaded.
    void printDocument();
    void handlePrintDocument();
    // The PDF file the print panel proposes for a job without a printer.
    static QString proposedPdfFileName(const QString &jobTitle);
    // The print operation of the job under way: the interactive one while
    // its panel is up or its pages print, else one without the panel.
    GNPrinterLayoutPrintOperation *runningPrintOperation() const
    {
        return mPrintOperation ? mPrintOperation.data() : mPanelLessOperation.data();
    }
    void printOperationDidRun(bool success);
    // Prints through the layout without panels, to the PDF file when one
    // is given, else to the printer.
    PrintResult printDocumentWithLayout(const GNSetsPrinterLayoutRef &layout, const QString &pdfPath = {});
    // Prints through the default layout without panels; an alert says so
    // when the default layout cannot be found.
    PrintResult printDocumentWithDefaultLayout(const QString &pdfPath = {});
    // The default layout for the selection: the single-face layout when
    // fonts were chosen (not the row the list selects by itself when it
    // shows a set), else the list layout; null when not found.
    static std::shared_ptr<GNSetsPrinterLayoutRef> chooseDefaultLayout();
    // The two print commands of the scripting service. A command sent over
    // D-Bus answers when its print ends, the event loop turning meanwhile.
    void installPrintScriptCommands(ScriptableApplication &application);
    // Whether a print job is under way (its panel up, its layout read or
    // its pages printed). Scripts' changes and commands are refused
    // meanwhile, with this text.
    bool isPrinting() const;
    static inline const QString kPrintingBusyText =
        QStringLiteral("Glyphnest is printing; try again when the print has ended.");

    // --- The set tree (GNAppController+SetTable.cpp) --------------------
    GNSourceListView *setsTable() const { return mSetsTable; }
    GNSetTreeModel *setTreeModel() const { return mSetTreeModel; }
    // Files and folders dropped on the tree: onto "User Sets" they make a
    // new set, onto an ordinary set they join it.
    void acceptDropOnSetTree(const QStringList &paths, const std::shared_ptr<GNSetEntry> &target);
    // Each dropped folder loads into the set (a new set under "User Sets"
    // without one), each file joins it; answers the files that found no set.
    QStringList addDroppedItems(const QStringList &paths, const std::shared_ptr<GNSetEntry> &set);
    // "FontInFontNameTableSelected": selects the entry's row when the tree
    // shows it.
    void updateSetsTableSelection(const std::shared_ptr<GNSetEntry> &entry);
    void setsTableSelectionDidChange();

    // --- The font list (GNAppController+ListTable.cpp) ------------------
    GNFontListTable *fontListTable() const { return mFontListTable; }
    GNFontFacesView *fontFacesView() const { return mFontFacesView; }
    GNFontInfoView *fontInfoView() const { return mFontInfoView; }
    GNSetDetailsView *setsDetailView() const { return mSetsDetailView; }
    QLineEdit *searchField() const { return mSearchFieldOutlet; }
    // The window's undo stack: deletions of sets and fonts, the list's
    // size and colours.
    UndoManager *undoManager() const { return mUndoManager.get(); }
    // "UpdateViewsForEntry": the set becomes the selected set and the list
    // shows its fonts.
    void updateViewsForSelectedSet(const std::shared_ptr<GNSetEntry> &entry);
    void fontListSelectionDidChange();
    void acceptDropOnFontList(const QStringList &paths);
    void searchUsingToolbarSearchField();
    // Selects the list's first row as the program's own pick, not the
    // user's choice; with no row, says that nothing is selected.
    void selectFirstRowItself();
    void foreColorWellAction();
    void backgroundColorWellAction();
    void fontListTableFontSizeStepperAction();
    void fontListTableFontSizeTextFieldAction();
    void fontListTableUseActualFaceCheckbox();
    void updateFontListTableSelection(const std::shared_ptr<GNSetEntry> &entry);
    void updateFontListTableData();
    void toggleAutoscroll();
    void doAutoscrollStep();
    bool isAutoscrolling() const { return mIsAutoscrolling; }
    QTimer *autoscrollTimer() const { return mAutoscrollTimer; }

    // --- Toolbar and window commands (GNAppController+Toolbar.cpp) ------
    QToolBar *mainToolbar() const { return mMainToolbar; }
    void setupToolbar(QMainWindow *window);
    // The toolbar's items, by identifier ("NewSetItem", ...).
    QAction *toolbarItem(const QString &identifier) const;
    static QStringList toolbarDefaultItemIdentifiers();
    static QStringList toolbarAllowedItemIdentifiers();
    bool validateToolbarItem(QAction *item) const;
    // Enables every menu and toolbar item from the current selection,
    // window and undo stack; runs after every change that matters and
    // before a menu opens.
    void validateUserInterfaceItems();
    // The menu item sending a command, by the command's name
    // ("printDocument", "showWindow", ...).
    QAction *menuItem(const QString &command) const;
    void collapseSetDetails();
    // "Untitled", or "Untitled <n>" with n the category's sets plus one.
    static QString proposedSetName(int categoryType);
    void addEmptySet();
    void addSmartSet();
    void showWindow();
    void glyphnestGuide();
    void handleAutoscrollNotification();

    // --- Other windows (GNAppController+Windows.cpp) --------------------
    // At start-up: the rule sheet for smart sets (unless an editor is in
    // place) and the set properties window's way to open font properties.
    void installWindowHooks();
    void removeWindowHooks();
    // The font list's double click: a font properties window per selected
    // font.
    void fontsTableDoubleClick();
    // The font properties command: one reused window, on the first
    // selected font.
    void editFontProperties();
    GNFontPropertiesController *fontPropertiesController() const { return mFontPropertiesController; }
    void editSetProperties();
    void showSetProperties(const std::shared_ptr<GNSetEntry> &entry);
    // The selected set's fonts of the selected rows, in the order listed.
    QList<std::shared_ptr<GNSetEntry>> quickViewEntries() const;
    void handleQuickViewNotification();
    void handleSlideShowNotification();
    void showPreferencePanel();
    void orderFrontCustomAboutPanel();

Q_SIGNALS:
    // The font clean-up at quit is about to run under this progress sheet.
    void cleaningUpFonts(GNProgressDialog *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Hooks for the views of the main window, which will reload, expand and
    // resize from the catalog; they show nothing yet.
    void reloadSetsTable();
    void reloadFontListTable();
    void expandSetEntry(const std::shared_ptr<GNSetEntry> &entry);
    void giveFacesViewFontSize();
    void pushControlValuesToFontList();

    // The catalog file.
    // Copies the damaged catalog file at target (reached through path)
    // aside, or moves it aside when it is no regular file or cannot be
    // copied; when neither works, blocks every write of this run. Silent:
    // tellDamagedCatalog says what happened.
    bool setDamagedCatalogAside(const QString &path, const QString &target);
    // nothingRead: no part of the file was read.
    void tellDamagedCatalog(const QString &path, const QString &reason, bool nothingRead = false);
    // Any of the three categories the catalog lacks, empty, in its place;
    // answers the names of those added.
    QStringList addMissingCategories();
    void applyDocHeader(const XMLElement &header);
    void noteCatalogReadInPart(const QString &what);

    // Import.
    bool refuseCategoryTarget(const std::shared_ptr<GNSetEntry> &setEntry);
    void iterateFolder(const QString &visiblePath, QStringList &fileNames, int depth);
    bool enterFolder(const QString &path);

    void syncFontSizeControls(int size);
    // The main window's views, models, menus and toolbar (start-up).
    void setupMainWindowViews();
    void setupSetTable();
    void setupFontList();
    void setupMenus();
    void reloadFontListTableKeepingSelection();
    // Up and Down typed in the search field move through the font list.
    bool searchFieldKeyPress(QEvent *event);
    // What the size field accepts: the stepper's range.
    FontSizeInput fontSizeInput() const;
    // The list's size, as the stepper holds it.
    int fontListFontSize() const;
    // A one-shot timer, kept by this controller, that runs work after the
    // loading delay and then goes.
    QTimer *scheduleLoading(const std::function<void(QTimer *)> &work);

    std::unique_ptr<Ui::GN_MainWindow> mUi;
    QPointer<QMainWindow> mMainWindow;
    QPointer<QObject> mMainWindowObject;
    QPointer<QLineEdit> mFontListFontSizeTextField;
    QPointer<QSpinBox> mFontListFontSizeStepper;
    QPointer<ColorWell> mFontListForecolorColorWell;
    QPointer<ColorWell> mFontListBackcolorColorWell;
    QPointer<QCheckBox> mUseActualFaceCheckBox;
    QPointer<QTimer> mFontLoadingStartTimer;
    QPointer<QTimer> mSystemFontLoadingStartTimer;
    QPointer<GNProgressDialog> mProgressDialog;
    QPointer<QTimer> mTimedSaving;
    QPointer<ScriptingService> mScriptingService;
    float mAutoscrollInterval = 0.5f;
    bool mIsAutoscrolling = false;
    int mAutoscrollPosition = 0;
    int mAutoscrollNumberRows = 1;
    bool mSetDetailsCollapsed = false;
    bool mFontListInActualFace = true;
    int mFontFacesViewSize = 0;
    QStringList mOpenFontFileSupportedTypes;
    std::weak_ptr<GNSetEntry> mDroppedOnSetEntry;

    bool mHasTerminated = false;
    // The catalog file was damaged or read only in part: a copy of it is
    // kept (mDamagedCopyPath) before it is written again, and once kept the
    // catalog is marked changed so that the next save writes a sound file.
    bool mCatalogReadInPart = false;
    QString mDamagedCopyPath;
    // No copy of a damaged catalog could be made: this run never writes it.
    bool mCatalogWriteBlocked = false;
    // The catalog is being read: nothing writes it meanwhile, and a quit
    // asked for meanwhile runs when reading has finished.
    bool mReadingCatalog = false;
    bool mQuitWhenRead = false;
    // Another run holds the catalog: this one quits without writing.
    bool mYielded = false;
    std::unique_ptr<QLockFile> mCatalogLock;
    // The folders entered by the running folder import, by device and inode,
    // so a link back into them is not followed again.
    QSet<std::pair<quint64, quint64>> mImportVisitedFolders;
    int mImportDepth = 0;
    // The problems of the running import, and how many reports gather them.
    ImportProblems mImportProblems;
    int mImportReportDepth = 0;
    std::vector<NotificationObserverHandle> mObservers;

    // Printing.
    void initPrinting();
    PrintResult runPanelLessJob(const std::shared_ptr<GNSetsPrinterLayoutRef> &layout, const QString &pdfPath);
    // A print command's answer: the job's result, now or, over D-Bus, when
    // the print ends.
    QVariant runScriptedPrint(ScriptCommand &command, std::function<PrintResult()> job);
    void setPrinting(bool printing);
    void setScriptsWaitForCatalog(bool waiting);
    // The reason scripts are refused now (printing, starting), or none.
    void updateScriptsBusyReason();
    // A quit while pages are printed stops the print and comes after it.
    bool deferQuitWhilePrinting();
    QPointer<GNPrinterLayoutPrintOperation> mPrintOperation;
    QPointer<GNPrinterLayoutPrintOperation> mPanelLessOperation;
    bool mPrinting = false;
    bool mScriptsWaitForCatalog = false;
    bool mStopPanelLessJob = false;
    bool mQuitAfterPrinting = false;
    // The reply of the scripted print under way, for a stop answered before
    // the print returns; whether the running print was so answered (it
    // still lets go of its document, and refuses scripts no more); and a
    // scripted print that waits for that to end.
    std::function<void()> mAnswerStoppedPrint;
    bool mStoppedPrintAnswered = false;
    std::function<void(bool run)> mNextPrint;

    // The main window's views and what drives them.
    QPointer<GNSourceListView> mSetsTable;
    QPointer<GNSetTreeModel> mSetTreeModel;
    QPointer<GNFontListTable> mFontListTable;
    QPointer<GNFontFacesView> mFontFacesView;
    QPointer<GNFontInfoView> mFontInfoView;
    QPointer<GNSetDetailsView> mSetsDetailView;
    QPointer<QLineEdit> mSearchFieldOutlet;
    QPointer<QToolButton> mAddSetTypePopupButton;
    QPointer<QToolButton> mCollapseSetsDetails;
    QPointer<QToolBar> mMainToolbar;
    std::unique_ptr<UndoManager> mUndoManager;
    QPointer<QTimer> mAutoscrollTimer;
    QPointer<GNFontPropertiesController> mFontPropertiesController;
    std::shared_ptr<QBSearchEditor> mInstalledRuleEditor;
    // Set while the views are being brought in line with the catalog, so
    // their selection signals are not taken for the user's.
    bool mSyncingSelection = false;
    // Set while a set is being shown (updateViewsForSelectedSet).
    bool mShowingSet = false;
    // Who selects the font list's rows at the moment: the user (or a
    // script), or the program itself, which picks the first row of a set
    // it shows and keeps what stays listed after a search. Only the user's
    // rows are a choice of fonts to print.
    enum class RowSelection { ByUser, FirstRowItself, KeptItself };
    RowSelection mRowSelection = RowSelection::ByUser;
};
