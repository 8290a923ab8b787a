#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class GNPrintPagewrightDocument;
class GNPrintPagewrightWindowController;
class QMenu;

// The editor's application controller: new documents through the page-size
// dialog, opening files (from the command line, the open panel and the
// recent documents), the windows of the open documents, the tool palette,
// the about panel and quitting (each window asks about unsaved changes).
class GNPrintPagewrightAppController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRecentDocuments = 10;

    GNPrintPagewrightAppController();
    ~GNPrintPagewrightAppController() override;

    // Shows the tool palette (launching has finished).
    void applicationDidFinishLaunching();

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
    // Closes every window (each may refuse), then quits.
    void quit();
    void windowWillClose(GNPrintPagewrightWindowController *window);
    QList<GNPrintPagewrightWindowController *> windows() const;

private:
    QList<QPointer<GNPrintPagewrightWindowController>> mWindows;
};
