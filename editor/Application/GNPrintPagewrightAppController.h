#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <memory>

class GNPrintPagewrightDocument;
class GNPrintPagewrightScripting;
class GNPrintPagewrightWindowController;
class PanelKeyForwarder;
class QAction;
class QKeyEvent;
class QMenu;

// The editor's application controller: new documents through the page-size
// dialog, opening files (from the command line, the open panel and the
// recent documents), the windows of the open documents, the tool palette,
// the about panel and quitting (each window asks about unsaved changes).
//
// The floating panels (the tool palette and the pane panels) are listed
// in every document window's Window menu; a key pressed in a panel that the
// panel does not use runs in the last active document window. Quit, and
// closing the last document window once launching has finished, end the
// program: the quit-time saves run, every panel closes, the event loop ends.
class GNPrintPagewrightAppController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRecentDocuments = 10;

    GNPrintPagewrightAppController();
    ~GNPrintPagewrightAppController() override;

    static inline const QString kToolPaletteFrameKey = QStringLiteral("PW_ToolPalette");

    // The program's start: the scripting service first, so a script is
    // answered while an alert about a file given waits for the person; then
    // the files given (an untitled document when none opens), then the
    // panels (applicationDidFinishLaunching).
    void launch(const QStringList &paths);
    // Puts the scripting service on the session bus, once (the program runs
    // without scripting when the bus would not take it).
    void startScripting();
    // While a document prints or exports its layout, a script's request that
    // changes something or sends a command is refused with this text;
    // reading goes on.
    void setPrinting(bool printing);
    static inline const QString kPrintingBusyText =
        QStringLiteral("Pagewright is printing; try again when the print has ended.");
    // Shows the tool palette and the pane panels (launching has
    // finished); panels with no saved place go beside the first document
    // window.
    void applicationDidFinishLaunching();
    // Saves the pane arrangement, the tool palette's frame and the
    // layout preferences; runs once.
    void applicationWillTerminate();

    // The page-size dialog, then a new document of that size in a window;
    // nothing when the dialog is cancelled.
    void newDocument();
    // A window for a new untitled document of the default size.
    GNPrintPagewrightWindowController *openUntitledDocument();
    // Opens a layout file in a window (or brings its window forward). A file
    // that cannot be read opens nothing and says why, with the path; a file
    // with fields that could not be read opens with the rest and says how
    // many were skipped.
    GNPrintPagewrightWindowController *openDocument(const QString &path);
    void openDocumentWithPanel();
    GNPrintPagewrightWindowController *makeWindow(const std::shared_ptr<GNPrintPagewrightDocument> &document);
    // Help ▸ Pagewright Guide: the guide in a help window.
    void pagewrightGuide();

    QStringList recentDocuments() const;
    void noteRecentDocument(const QString &path);
    void fillRecentDocumentsMenu(QMenu *menu);

    void orderFrontAboutPanel();
    // The editor's preferences window (Ctrl+, from any window).
    void showPreferencePanel();
    // Asks about each document's unsaved changes (Save, Don't Save,
    // Cancel); a Cancel or a failed save stops the quit and changes nothing.
    // Otherwise the quit-time saves run, every window and panel closes and
    // the event loop ends. Answers whether the program is ending.
    bool quit();
    bool isTerminating() const { return mTerminating; }
    void windowWillClose(GNPrintPagewrightWindowController *window);
    void windowDidBecomeMain(GNPrintPagewrightWindowController *window);
    QList<GNPrintPagewrightWindowController *> windows() const;
    // The document window commands go to: the last active one.
    GNPrintPagewrightWindowController *mainWindow() const;

    // The Window menu's entries, shared by every document window: the tool
    // palette, then each pane panel; checked while shown.
    QList<QAction *> panelActions();
    QAction *toolPaletteAction();
    // Runs a key that a panel left alone in the last active document window.
    bool handlePanelKey(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How far each new document window stands from the last active one.
    static constexpr int kCascade = 24;
    // How long the program waits, as it ends, for the pictures being
    // decoded to stop (each does at its next band, in a few milliseconds).
    static constexpr int kDecodingsEndMilliseconds = 1000;

    void terminate();
    void closePanels();
    // Puts the window's frame on the rectangle (within the room for
    // documents).
    void setDocumentWindowFrame(QWidget *window, const QRect &frame);
    // Puts the window's frame on the rectangle, now and again once the
    // desktop has framed it (then kept whole on the screen, title bar
    // included).
    void setWindowFrame(QWidget *window, const QRect &frame);
    // The windows opened together at the start share the room the panels
    // leave, side by side, none covering another.
    void tileDocumentWindows(const QList<GNPrintPagewrightWindowController *> &windows);
    // Cascades the windows in room, each at least leastWidth wide.
    void cascadeDocumentWindows(const QList<GNPrintPagewrightWindowController *> &windows, const QRect &room,
                                int leastWidth);
    // A window opened later: where it meets no other document window, when
    // there is such a place; else a step below and to the right of the one
    // in front, shrunk rather than put back on a place another one holds.
    void placeNewDocumentWindow(GNPrintPagewrightWindowController *window);

    QList<QPointer<GNPrintPagewrightWindowController>> mWindows;
    QPointer<GNPrintPagewrightWindowController> mMainWindow;
    QPointer<QAction> mToolPaletteAction;
    GNPrintPagewrightScripting *mScripting = nullptr;
    // Where document windows stand: the screen's free area beside the panels.
    QRect mDocumentArea;
    PanelKeyForwarder *mPanelKeys = nullptr;
    bool mLaunched = false;
    bool mTerminating = false;
    bool mSaved = false;
    int mUntitledCount = 0;
};
