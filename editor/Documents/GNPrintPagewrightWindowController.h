#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

class GNPrintPagewrightAppController;
class GNPrintPagewrightDocument;
class GNPrintProgressPanel;
class GNPrinterLayoutFieldView;
class GNZoomingScrollView;
class QAction;
namespace Ui {
class PW_PrinterLayoutWindow;
}

// The window of one layout document ("PW_PrinterLayoutWindow"): the page
// view inside the zooming scroll view with both rulers, the menus, the
// modified mark in the title, and the question before closing unsaved
// changes. It keeps the document alive for as long as it is open.
class GNPrintPagewrightWindowController : public QMainWindow
{
    Q_OBJECT
public:
    GNPrintPagewrightWindowController(const std::shared_ptr<GNPrintPagewrightDocument> &document,
                                      GNPrintPagewrightAppController *app);
    ~GNPrintPagewrightWindowController() override;

    std::shared_ptr<GNPrintPagewrightDocument> document() const { return mDocument; }
    GNPrinterLayoutFieldView *layoutFieldView() const { return mLayoutFieldView; }
    GNZoomingScrollView *scrollView() const;
    QAction *action(const char *objectName) const;

    // Sizes the window and the page view to the document's page: the page
    // plus 40 points, no more than the screen's free area less 100.
    void setUpLayoutFieldView();
    static QSize contentSizeForPage(QSizeF page, QSize available);
    // Enables and titles every menu command from the document, selection
    // and view state; runs before a menu opens and after every change.
    void validateActions();
    void selectedToolDidChange();

    // Save (to the document's file, or through the save panel), Save As and
    // the exports. They answer whether the file was written. An export or a
    // print runs under a progress panel whose Cancel (or Escape) stops it,
    // nothing written and nothing told.
    bool saveDocument();
    bool saveDocumentAs();
    bool exportDocument(const QString &format);
    void printDocument();
    // Asks whether to save unsaved changes; false when the user cancels.
    bool maybeSave();
    // The window's document becomes the one the panes and commands
    // act on (as when the window is activated).
    void becomeMain();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void connectActions();
    // Runs work (a print or an export of the layout) under a progress panel
    // of that title: the windows repaint while it draws, once it has run a
    // moment the panel shows, modal over every window (the panes change the
    // fields too), and its Cancel stops the work at the next field or
    // picture; scripts' changes are refused meanwhile. True when stopped.
    bool runUnderProgressPanel(const QString &title, const std::function<void()> &work);
    // Waits, the panel shown at once and the event loop turning, for the
    // pictures still being read since the window opened; false when the
    // panel's Cancel stopped the wait (they read on).
    bool waitForPicturesRead(GNPrintProgressPanel &progress);
    // Names to the user the pictures the clipboard's pictures of a copy
    // leave out.
    void tellCopiedPicturesLeftOut(const QStringList &pictures);
    void updateTitle();
    // The bar above the page that names every picture the layout names
    // outside its folder (a list that scrolls, a few lines high) and offers
    // to show them; shown only while there are such pictures, until the user
    // shows them or dismisses it. Show Pictures lets in the files it named,
    // no other.
    void setUpPicturesOutsideBar();
    void showPicturesOutsideFolder();
    void closePicturesOutsideBar();

    std::unique_ptr<Ui::PW_PrinterLayoutWindow> mUi;
    std::shared_ptr<GNPrintPagewrightDocument> mDocument;
    GNPrintPagewrightAppController *mApp = nullptr;
    GNPrinterLayoutFieldView *mLayoutFieldView = nullptr;
    QWidget *mPicturesOutsideBar = nullptr;
    // The files the bar names.
    QStringList mPicturesOutsideFiles;
    // The user showed the pictures outside or dismissed the bar.
    bool mPicturesOutsideAnswered = false;
};
