/*
 * Shows one layout document in a main window and turns menu actions, clipboard changes and
 * document signals into calls on the page view, the document or the application controller.
 * Commands on fields go through one table, kCommandActions, read both when actions are wired and
 * when they are enabled. Changes come back as Qt signals and NotificationCenter posts and end in
 * validateActions() or updateTitle(). Export and printing share one path: a progress panel, a wait
 * for pictures still being read, the work itself, then a message naming the pictures left out.
 * Pictures outside the layout's folder get a bar whose stored file list is what the user's answer
 * covers.
 */
#include "editor/Documents/GNPrintPagewrightWindowController.h"

#include "ui_PW_PrinterLayoutWindow.h"

#include "editor/Application/GNPrintPagewrightAppController.h"
#include "editor/Application/GNPrintPagewrightToolPaletteController.h"
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "editor/UI/GNRulerView.h"
#include "editor/UI/GNZoomingScrollView.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "layout/Pictures/GNPdfPictureProcess.h"
#include "layout/Printing/GNPrintProgressPanel.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Interface/AlertList.h"
#include "platform/Interface/UserInteraction.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

#include <cmath>

using Command = GNPrinterLayoutFieldView::Command;

namespace {

// Pairs the object name of a QAction in the form with the view command it runs. The name is looked
// up at run time and the result is used unchecked, so each name must match an action in the form
// exactly.
struct CommandAction
{
    const char *name;
    Command command;
};

// connectActions() wires each row and validateActions() enables or greys it, so a further field
// command needs a row here and an action of that name in the form, with no other change to those
// two methods.
const CommandAction kCommandActions[] = {
    {"actionCut", Command::Cut},
    {"actionCopy", Command::Copy},
    {"actionPaste", Command::Paste},
    {"actionDelete", Command::Delete},
    {"actionSelectAll", Command::SelectAll},
    {"actionBringToFront", Command::BringToFront},
    {"actionBringForward", Command::BringForward},
    {"actionSendBackward", Command::SendBackward},
    {"actionSendToBack", Command::SendToBack},
    {"actionAlignLeftEdges", Command::AlignLeftEdges},
    {"actionAlignRightEdges", Command::AlignRightEdges},
    {"actionAlignTopEdges", Command::AlignTopEdges},
    {"actionAlignBottomEdges", Command::AlignBottomEdges},
    {"actionAlignHorizontalCenters", Command::AlignHorizontalCenters},
    {"actionAlignVerticalCenters", Command::AlignVerticalCenters},
    {"actionMakeSameWidth", Command::MakeSameWidth},
    {"actionMakeSameHeight", Command::MakeSameHeight},
    {"actionMakeNaturalSize", Command::MakeNaturalSize},
    {"actionGridSelection", Command::GridSelection},
};

const QStringList kLayoutFilters = {QStringLiteral("Layout documents (*.gnly)"), QStringLiteral("All files (*)")};

// Tells the user which pictures were left out of what was made (their
// frames drawn empty), each with why; nothing when none was.
void tellPicturesLeftOut(QWidget *window, const QStringList &pictures, const QString &messageText,
                         const QString &listHeading)
{
    // An empty list is accepted so that callers can pass on their result without testing it first.
    if (pictures.isEmpty())
        return;
    // The first few named, so the alert fits on the screen; the details
    // name every one.
    UserInteraction::AlertRequest alert;
    alert.style = UserInteraction::AlertStyle::Informational;
    alert.messageText = messageText;
    alert.informativeText = listHeading + AlertList::named(pictures);
    if (AlertList::leavesSomeToDetails(pictures))
        alert.detailedText = listHeading + pictures.join(QLatin1Char('\n'));
    UserInteraction::current().alert(window, alert);
}

} // namespace

// The order of the steps matters. The form comes first, because action() searches the children it
// creates; then the page view and its document, which the sizing and the menu checks read; then
// the connections. The signals report later changes only, so updateTitle() and validateActions()
// at the end set the title and menus for the state at opening.
GNPrintPagewrightWindowController::GNPrintPagewrightWindowController(
    const std::shared_ptr<GNPrintPagewrightDocument> &document, GNPrintPagewrightAppController *app)
    : mUi(std::make_unique<Ui::PW_PrinterLayoutWindow>())
    , mDocument(document)
    , mApp(app)
{
    // An accepted close() deletes the window, so it has to be created with new, and a plain
    // pointer to it must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    mUi->setupUi(this);
    mLayoutFieldView = new GNPrinterLayoutFieldView;
    mLayoutFieldView->setObjectName(QStringLiteral("mLayoutFieldView"));
    mUi->mScrollView->setWidget(mLayoutFieldView);
    mLayoutFieldView->setDocument(mDocument);
    // The lambda asks the shared palette at each call, so a tool picked later is seen without
    // setting the provider again.
    mLayoutFieldView->setToolProvider([] {
        return GNPrintPagewrightToolPaletteController::sharedToolPaletteController()->currentLayoutFieldClass();
    });

    setUpLayoutFieldView();
    connectActions();
    mLayoutFieldView->setFocus();
    selectedToolDidChange();
    // The observers are registered under this window and their lambdas hold its pointer; the
    // destructor has to take them out again.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("GNPrintPagewrightSelectedToolDidChange"),
                                                    [this](const Notification &) { selectedToolDidChange(); });
    // The notification's contents are not looked at: the handler works out this window's menus
    // anew, which does no harm when the change was in another document.
    auto refresh = [this](const Notification &) { validateActions(); };
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("GNPrintLayoutFieldViewSelectionDidChange"), refresh);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("GNPrintLayoutLayersChanged"), refresh);
    // Only a new page size sizes the window again: new print settings of
    // the same page (a print, which keeps its printer) leave the window
    // where and as large as the user put it.
    connect(mDocument.get(), &GNPrintPagewrightDocument::pageSizeChanged, this,
            [this, sizedFor = mDocument->documentSize()]() mutable {
                // sizedFor belongs to the lambda and lasts between calls, which is why the lambda
                // is mutable. It holds the page size the window was last sized for, so going from
                // size A to B and back to A sizes the window twice, while a second signal at B
                // only updates the view.
                if (mDocument->documentSize() == sizedFor) {
                    mLayoutFieldView->updatePageSize();
                    return;
                }
                sizedFor = mDocument->documentSize();
                setUpLayoutFieldView();
            });
    connect(mDocument.get(), &GNPrintPagewrightDocument::modifiedChanged, this,
            &GNPrintPagewrightWindowController::updateTitle);
    connect(mDocument.get(), &GNPrintPagewrightDocument::filePathChanged, this,
            &GNPrintPagewrightWindowController::updateTitle);
    connect(mDocument.get(), &GNPrintPagewrightDocument::undoStateChanged, this,
            &GNPrintPagewrightWindowController::validateActions);
    // A copy made in another program can change whether Paste applies, and neither the document
    // nor the page view would report it.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &GNPrintPagewrightWindowController::validateActions);
    setUpPicturesOutsideBar();
    // Pictures read since the window opened show, and those outside the
    // folder among them are offered too.
    connect(mDocument.get(), &GNPrintPagewrightDocument::picturesRead, this, [this] {
        // The bar is rebuilt only when the files differ from those it names. Rebuilding at each
        // picturesRead would throw the user's list back to its top while they are scrolling
        // through it.
        if (!mPicturesOutsideAnswered && mDocument->pictureFilesOutsideFolder() != mPicturesOutsideFiles) {
            if (mPicturesOutsideBar) {
                mPicturesOutsideBar->hide();
                mPicturesOutsideBar->deleteLater();
                mPicturesOutsideBar = nullptr;
            }
            // Emptied before the call, because setUpPicturesOutsideBar() returns early when no
            // file is outside the folder and would otherwise leave the old names stored with no
            // bar to show them.
            mPicturesOutsideFiles.clear();
            setUpPicturesOutsideBar();
        }
        // Done whether or not the bar changed, since a picture that has just been read also has to
        // appear on the page and in whatever shows the field's details.
        mLayoutFieldView->update();
        NotificationCenter::defaultCenter().postNotification(
            QStringLiteral("GNPrintLayoutFieldViewInfoDidChangeNotification"));
    });
    // The window opens with its rulers shown.
    mLayoutFieldView->showOrHideRulers();
    updateTitle();
    validateActions();
}

// Defined here, where the form class is a complete type, as destroying mUi requires.
GNPrintPagewrightWindowController::~GNPrintPagewrightWindowController()
{
    // Without this the center would go on calling lambdas whose window is gone.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The page view goes with the window; the document may outlive it in a
    // pending undo step elsewhere, so it forgets the view now.
    if (mDocument && mDocument->layoutView() == mLayoutFieldView)
        mDocument->setLayoutView(nullptr);
}

GNZoomingScrollView *GNPrintPagewrightWindowController::scrollView() const
{
    return mUi->mScrollView;
}

// Finds an action among all the window's descendants by its object name, and answers null when
// none has it. It works only after setupUi() has created the actions.
QAction *GNPrintPagewrightWindowController::action(const char *objectName) const
{
    return findChild<QAction *>(QString::fromLatin1(objectName));
}

// Adds 40 to each side of the page and cuts a side that is larger than the screen's room to that
// room less 100. With 1280 by 1024 available, a page of 595 by 842 gives 635 by 882, while one of
// 842 by 1191 gives 882 by 924. Width and height are treated apart, so a cut window does not keep
// the page's proportions; the view scrolls instead.
QSize GNPrintPagewrightWindowController::contentSizeForPage(QSizeF page, QSize available)
{
    int width = int(page.width() + 40);
    int height = int(page.height() + 40);
    if (width > available.width())
        width = available.width() - 100;
    if (height > available.height())
        height = available.height() - 100;
    return QSize(width, height);
}

// Sizes the window for the document's page and then has the view take over that page size. It
// overrides a size the user has set, so it is called at opening and when the page size really
// changes.
void GNPrintPagewrightWindowController::setUpLayoutFieldView()
{
    // The widget may have no screen; a room of 1280 by 1024 is then assumed.
    const QScreen *screen = this->screen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1280, 1024);
    QSize content = contentSizeForPage(mDocument->documentSize(), available);
    // The rulers, scroll bars and menus take their room around the page.
    content += QSize(GNRulerView::kThickness + 20, GNRulerView::kThickness + 20);
    // resize() counts the menu bar as part of the window but not the frame, so the menu bar's
    // height has to be added to the content's.
    resize(content.width(), content.height() + menuBar()->sizeHint().height());
    mLayoutFieldView->updatePageSize();
}

// An empty class name means that no field tool is picked, and the page shows the plain arrow. With
// a tool picked, the cursor tells that a drag creates a field.
void GNPrintPagewrightWindowController::selectedToolDidChange()
{
    const QString tool = GNPrintPagewrightToolPaletteController::sharedToolPaletteController()->currentLayoutFieldClass();
    mLayoutFieldView->setCursor(tool.isEmpty() ? QCursor(Qt::ArrowCursor) : GNPrinterLayoutField::creationCursor());
}

// Called once, from the constructor: a second call would connect everything again, and each
// command would then run twice per click.
void GNPrintPagewrightWindowController::connectActions()
{
    for (const auto &entry : kCommandActions) {
        const Command command = entry.command;
        connect(action(entry.name), &QAction::triggered, this, [this, command] {
            // The pictures of the fields copied that the clipboard's
            // pictures leave out.
            GNPrintPagewrightDocument::FieldList copied;
            // Collected before the command runs, since a cut takes the selected fields out of the
            // layer and afterwards the selection could no longer tell which they were.
            const auto layer = mLayoutFieldView->editedLayer();
            if (layer && (command == Command::Copy || command == Command::Cut))
                copied = layer->orderedSelectedLayoutFields();
            mLayoutFieldView->runCommand(command);
            validateActions();
            // For commands other than Copy and Cut the list is still empty here, so there are no
            // fields to report on.
            tellCopiedPicturesLeftOut(GNPrintPagewrightDocument::picturesLeftOut(
                copied, GNPrintPagewrightDocument::drawingBoundsForLayoutFields(copied)));
        });
    }
    // A PDF picture of a copy refused once it was drawn.
    connect(mLayoutFieldView, &GNPrinterLayoutFieldView::picturesLeftOutOfCopy, this,
            &GNPrintPagewrightWindowController::tellCopiedPicturesLeftOut);
    connect(mUi->actionUndo, &QAction::triggered, this, [this] {
        mDocument->undoManager()->undo();
        mLayoutFieldView->update();
    });
    connect(mUi->actionRedo, &QAction::triggered, this, [this] {
        mDocument->undoManager()->redo();
        mLayoutFieldView->update();
    });
    connect(mUi->actionNew, &QAction::triggered, mApp, &GNPrintPagewrightAppController::newDocument);
    connect(mUi->actionOpen, &QAction::triggered, mApp, &GNPrintPagewrightAppController::openDocumentWithPanel);
    connect(mUi->actionClose, &QAction::triggered, this, &QWidget::close);
    connect(mUi->actionSave, &QAction::triggered, this, &GNPrintPagewrightWindowController::saveDocument);
    connect(mUi->actionSaveAs, &QAction::triggered, this, &GNPrintPagewrightWindowController::saveDocumentAs);
    connect(mUi->actionExportPDF, &QAction::triggered, this, [this] { exportDocument(QStringLiteral("pdf")); });
    connect(mUi->actionExportTIFF, &QAction::triggered, this, [this] { exportDocument(QStringLiteral("tiff")); });
    connect(mUi->actionPagewrightGuide, &QAction::triggered, mApp, &GNPrintPagewrightAppController::pagewrightGuide);
    connect(mUi->actionPrint, &QAction::triggered, this, &GNPrintPagewrightWindowController::printDocument);
    connect(mUi->actionQuit, &QAction::triggered, mApp, &GNPrintPagewrightAppController::quit);
    // The page view holds the state; the menu's wording is read back from it afterwards by
    // validateActions() instead of being switched here.
    connect(mUi->actionShowOrHideRulers, &QAction::triggered, this, [this] {
        mLayoutFieldView->showOrHideRulers();
        validateActions();
    });
    connect(mUi->actionShowOrHideGuides, &QAction::triggered, this, [this] {
        mLayoutFieldView->showOrHideGuides();
        validateActions();
    });
    // Qt flips the mark of a checkable action by itself when it is triggered. validateActions()
    // then sets the mark from the view, so the view's answer is the one shown.
    connect(mUi->actionShowsGrid, &QAction::triggered, this, [this] {
        mLayoutFieldView->setShowsGrid(!mLayoutFieldView->showsGrid());
        validateActions();
    });
    connect(mUi->actionSnapsToGrid, &QAction::triggered, this, [this] {
        mLayoutFieldView->setSnapsToGrid(!mLayoutFieldView->snapsToGrid());
        validateActions();
    });
    // No refresh of the wording is needed here: the menus are validated whenever they open, which
    // also covers a palette shown or hidden from another window.
    connect(mUi->actionShowOrHideToolPalette, &QAction::triggered, this, [] {
        GNPrintPagewrightToolPaletteController::sharedToolPaletteController()->showOrHideWindow();
    });
    connect(mUi->actionAbout, &QAction::triggered, mApp, &GNPrintPagewrightAppController::orderFrontAboutPanel);
    connect(mUi->actionPreferences, &QAction::triggered, mApp, &GNPrintPagewrightAppController::showPreferencePanel);
    // The floating panels, shared by every document window.
    mUi->menuWindow->addActions(mApp->panelActions());
    // Some of the state shown, such as the palette's visibility, changes without a signal to this
    // window, so each menu found here is refreshed just before it opens. Shortcuts open no menu
    // and a disabled action ignores its shortcut, so the refreshes on signals are needed as well.
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, &GNPrintPagewrightWindowController::validateActions);
    connect(mUi->menuOpenRecent, &QMenu::aboutToShow, this, [this] { mApp->fillRecentDocumentsMenu(mUi->menuOpenRecent); });
}

// Reads everything anew from the page view, the undo manager and the palette and stores nothing of
// its own, so it can be called as often as wanted once the view has its document. Code that
// changes one of these states without a signal should call it afterwards.
void GNPrintPagewrightWindowController::validateActions()
{
    for (const auto &entry : kCommandActions)
        action(entry.name)->setEnabled(mLayoutFieldView->validateCommand(entry.command));
    UndoManager *undo = mDocument->undoManager();
    mUi->actionUndo->setEnabled(undo->canUndo());
    mUi->actionUndo->setText(undo->undoMenuItemTitle());
    mUi->actionRedo->setEnabled(undo->canRedo());
    mUi->actionRedo->setText(undo->redoMenuItemTitle());
    mUi->actionShowOrHideRulers->setText(mLayoutFieldView->rulersVisible() ? tr("Hide Ruler") : tr("Show Ruler"));
    mUi->actionShowOrHideGuides->setText(mLayoutFieldView->guidesVisible() ? tr("Hide Guides") : tr("Show Guides"));
    mUi->actionShowsGrid->setChecked(mLayoutFieldView->showsGrid());
    mUi->actionSnapsToGrid->setChecked(mLayoutFieldView->snapsToGrid());
    mUi->actionShowOrHideToolPalette->setText(
        GNPrintPagewrightToolPaletteController::sharedToolPaletteController()->isVisible() ? tr("Hide Tools")
                                                                                          : tr("Show Tools"));
}

// The [*] in the title is Qt's placeholder for the mark of unsaved changes, which
// setWindowModified() shows or hides; without it Qt has no place for the mark. The title is set
// explicitly, so the one Qt could derive from the file path is not used.
void GNPrintPagewrightWindowController::updateTitle()
{
    setWindowFilePath(mDocument->filePath());
    setWindowTitle(mDocument->displayName() + QStringLiteral("[*] — Pagewright"));
    setWindowModified(mDocument->isModified());
}

// Qt sends ActivationChange both when the window gains and when it loses activation;
// isActiveWindow() lets only the gain through.
void GNPrintPagewrightWindowController::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        becomeMain();
    QMainWindow::changeEvent(event);
}

// Turns what all windows share over to this document. The application controller and the field
// manager are switched before the notifications go out, so an observer that asks either of them
// finds the new document and not the previous one.
void GNPrintPagewrightWindowController::becomeMain()
{
    mApp->windowDidBecomeMain(this);
    GNSelectedLayoutFieldManager::defaultManager().setLayoutFieldsDocument(mDocument);
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("LayoutWindowDidBecomeMainNotification"),
                                                         mDocument);
    NotificationCenter::defaultCenter().postNotification(GNPrintPagewrightDocument::kLayersChangedNotification,
                                                         mDocument);
}

// ---- Pictures outside the layout's folder ----

namespace {

// The lines of the bar's list of files, at most: more scroll.
constexpr int kFileLinesShown = 5;

// A path as the bar names it: one line, whatever its names hold (a line
// break or another control character in a name shows as U+FFFD, and cannot
// pass for a line of its own).
QString shownPath(const QString &path)
{
    // A copy for display only: the paths stored for the user's answer stay as they were. Each
    // character is replaced one for one, so a name holding a line break is still one entry in the
    // list.
    QString shown = path;
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

} // namespace

// Builds the bar above the page from one reading of the document's list, and stores that same
// list, so the answer covers exactly the files that were shown. Any earlier bar must be released
// first, because mPicturesOutsideBar is overwritten. With no files outside the folder nothing is
// built or changed.
void GNPrintPagewrightWindowController::setUpPicturesOutsideBar()
{
    // Named as what showing them lets in: each file with links followed,
    // every one of them.
    const QStringList files = mDocument->pictureFilesOutsideFolder();
    if (files.isEmpty())
        return;
    // Created without a parent. Its layout makes the label and list its children, the buttons
    // included, and insertWidget() below gives the bar to the window, so deleting the bar frees
    // them all.
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("mPicturesOutsideBar"));
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setAutoFillBackground(true);
    // Background and text colour are set as a pair, so the text stays dark on light even under a
    // dark desktop theme.
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc4));
    palette.setColor(QPalette::WindowText, Qt::black);
    bar->setPalette(palette);
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(10, 6, 10, 6);
    // A fixed locale, so that the count reads the same whatever the system's settings: 1234 files
    // show as 1,234.
    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    const QString said = files.size() == 1
        ? tr("This layout shows a picture from outside its folder only once you allow it:")
        : tr("This layout shows %1 pictures from outside its folder only once you allow them:")
              .arg(numbers.toString(files.size()));
    auto *label = new QLabel(said);
    label->setObjectName(QStringLiteral("mPicturesOutsideLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // However long a path, the bar takes the window's width, never widens
    // it; the text has the bar's whole width, the buttons under it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    // Every file by its full path, one a line, in a list a few lines high
    // that scrolls (also sideways, for a long path): however many there
    // are, each is named before the user lets it in, and the page stays in
    // sight.
    auto *list = new QPlainTextEdit;
    list->setObjectName(QStringLiteral("mPicturesOutsideList"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    QStringList shown;
    for (const QString &file : files)
        shown.append(shownPath(file));
    list->setPlainText(shown.join(QLatin1Char('\n')));
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // As high as its lines, at most kFileLinesShown, and the scroll bar a
    // long path brings.
    const int lines = int(std::min<qsizetype>(files.size(), kFileLinesShown));
    const QMargins margins = list->contentsMargins();
    // With a line spacing of 17 and a document margin of 4, two files need 2 * 17 + 2 * 4 = 42,
    // and twelve files count as five lines, 5 * 17 + 2 * 4 = 93; the widget's margins, its frame
    // and the horizontal scroll bar come on top. The scroll bar's height is included even when no
    // path is long enough to need it.
    list->setFixedHeight(lines * list->fontMetrics().lineSpacing() + 2 * int(std::ceil(list->document()->documentMargin()))
                         + margins.top() + margins.bottom() + 2 * list->frameWidth()
                         + list->horizontalScrollBar()->sizeHint().height());
    auto *button = new QPushButton(tr("Show Pictures"));
    button->setObjectName(QStringLiteral("mShowPicturesButton"));
    button->setToolTip(tr("Show the pictures named above, and only those."));
    connect(button, &QPushButton::clicked, this, &GNPrintPagewrightWindowController::showPicturesOutsideFolder);
    auto *dismiss = new QPushButton(tr("Dismiss"));
    dismiss->setObjectName(QStringLiteral("mDismissPicturesButton"));
    dismiss->setToolTip(tr("Hide this bar; the pictures stay unshown."));
    connect(dismiss, &QPushButton::clicked, this, &GNPrintPagewrightWindowController::closePicturesOutsideBar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button);
    buttons->addWidget(dismiss);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addLayout(buttons);
    mUi->centralLayout->insertWidget(0, bar);
    mPicturesOutsideBar = bar;
    mPicturesOutsideFiles = files;
}

// The common end of both answers, Show Pictures and Dismiss. It also empties the stored list, so
// whoever needs the names has to use them before calling it.
void GNPrintPagewrightWindowController::closePicturesOutsideBar()
{
    mPicturesOutsideAnswered = true;
    if (mPicturesOutsideBar) {
        // Hidden at once so the page gets its room back, but deleted later: this runs inside the
        // click of a button that belongs to the bar, and deleting the bar directly would destroy
        // that button while its signal is still being delivered.
        mPicturesOutsideBar->hide();
        mPicturesOutsideBar->deleteLater();
        mPicturesOutsideBar = nullptr;
    }
    mPicturesOutsideFiles.clear();
}

void GNPrintPagewrightWindowController::showPicturesOutsideFolder()
{
    // Only the files the bar named: a picture outside that came since (a
    // field pasted) waits for a bar of its own.
    mDocument->showPicturesOutsideFolder(mPicturesOutsideFiles);
    // Has to come after the list was handed to the document, since closing the bar empties
    // mPicturesOutsideFiles.
    closePicturesOutsideBar();
    mLayoutFieldView->update();
    // The image pane shows the pictures now read.
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("GNPrintLayoutFieldViewInfoDidChangeNotification"));
}

// ---- Files ----

bool GNPrintPagewrightWindowController::saveDocument()
{
    if (mDocument->filePath().isEmpty())
        return saveDocumentAs();
    QString error;
    if (!mDocument->writeToFile(mDocument->filePath(), &error)) {
        UserInteraction::inform(this, UserInteraction::AlertStyle::Critical,
                                tr("The layout could not be saved to “%1”.").arg(mDocument->filePath()), error);
        return false;
    }
    // Noted only after a successful write, so a path that could not be saved to does not enter the
    // recent files from here.
    mApp->noteRecentDocument(mDocument->filePath());
    return true;
}

// Asks for a path and writes there. The title is not touched here, as it follows the document's
// filePathChanged signal.
bool GNPrintPagewrightWindowController::saveDocumentAs()
{
    UserInteraction::SaveFileRequest request;
    request.title = tr("Save Layout");
    // A document without a file is offered under its display name with the layout extension added;
    // one that has a file is offered its present path.
    request.suggestedPath = mDocument->filePath().isEmpty() ? mDocument->displayName() + QStringLiteral(".gnly")
                                                            : mDocument->filePath();
    request.nameFilters = kLayoutFilters;
    request.defaultSuffix = GNPrintPagewrightDocument::kFileExtension;
    const auto path = UserInteraction::current().chooseSaveFile(this, request);
    if (!path)
        return false;
    QString error;
    if (!mDocument->writeToFile(*path, &error)) {
        UserInteraction::inform(this, UserInteraction::AlertStyle::Critical,
                                tr("The layout could not be saved to “%1”.").arg(*path), error);
        return false;
    }
    mApp->noteRecentDocument(*path);
    return true;
}

// Answers true only when the file was written. Cancelling the dialog or stopping the work gives
// false without a message; a failure gives false after an alert. Pictures left out do not make the
// export fail.
bool GNPrintPagewrightWindowController::exportDocument(const QString &format)
{
    // Every format other than pdf gets the TIFF titles, filters and suffix here, while the string
    // itself goes on to the document unchanged.
    const bool pdf = format == QLatin1String("pdf");
    UserInteraction::SaveFileRequest request;
    request.title = pdf ? tr("Export as PDF") : tr("Export as TIFF");
    // Beside the layout, when it has a file.
    const QString name = QFileInfo(mDocument->displayName()).completeBaseName() + (pdf ? QStringLiteral(".pdf")
                                                                                     : QStringLiteral(".tiff"));
    // For a display name of Flyer.v2.gnly and a layout in /work, a PDF is suggested as
    // /work/Flyer.v2.pdf: completeBaseName() drops only the last suffix.
    request.suggestedPath = mDocument->filePath().isEmpty() ? name
                                                            : QFileInfo(mDocument->filePath()).dir().filePath(name);
    request.nameFilters = {pdf ? tr("PDF documents (*.pdf)") : tr("TIFF images (*.tif *.tiff)")};
    request.defaultSuffix = pdf ? QStringLiteral("pdf") : QStringLiteral("tiff");
    const auto path = UserInteraction::current().chooseSaveFile(this, request);
    if (!path)
        return false;
    QString error;
    QStringList missingPictures;
    bool exported = false;
    // True means stopped, not succeeded. That case has to be sorted out before exported is looked
    // at, or a stop by the user would be reported as a failure.
    if (runUnderProgressPanel(tr("Exporting"), [&] {
            exported = mDocument->exportCurrentLayer(*path, format, &error, &missingPictures);
        }))
        return false;
    if (!exported) {
        UserInteraction::inform(this, UserInteraction::AlertStyle::Critical,
                                tr("The layout could not be exported to “%1”.").arg(*path), error);
        return false;
    }
    // Written, as a print is, with what was left out told.
    tellPicturesLeftOut(this, missingPictures, tr("Some pictures of the layout could not be exported."),
                        tr("Pictures left out, their frames exported empty:\n"));
    return true;
}

// Answers true once no picture is left to read, and false when the wait was ended through the
// panel. With nothing to read it returns at once and does not bring up the panel.
bool GNPrintPagewrightWindowController::waitForPicturesRead(GNPrintProgressPanel &progress)
{
    if (mDocument->picturesLeftToRead() == 0)
        return true;
    // Read from the event loop as they were being read, the panel up at
    // once with its Cancel.
    progress.showNow(tr("Reading the layout's pictures…"));
    // One picturesRead need not mean the last picture, so the count is asked again after each.
    // Every turn has its own event loop, and destroying it also removes its connection.
    while (mDocument->picturesLeftToRead() > 0) {
        QEventLoop loop;
        connect(mDocument.get(), &GNPrintPagewrightDocument::picturesRead, &loop, &QEventLoop::quit);
        if (!progress.waitInLoop(loop))
            return false;
    }
    return true;
}

// Runs the work on the calling thread and returns when it is over. The answer tells whether it was
// stopped, during the wait for pictures or during the work, and not whether it succeeded; the work
// reports that through the variables it captures. When the wait is cancelled, the work is not run
// at all.
bool GNPrintPagewrightWindowController::runUnderProgressPanel(const QString &title, const std::function<void()> &work)
{
    GNPrintProgressPanel progress(this, true);
    progress.panel()->setWindowTitle(title);
    if (mApp)
        mApp->setPrinting(true);
    // The pictures still being read are waited for first, so the work shows
    // them as they would have been read at once.
    bool stopped = !waitForPicturesRead(progress);
    if (!stopped) {
        // While this scope lives, the drawing code's LongWork::itemDone() reaches the panel:
        // GNPrintPagewrightRenderingView::drawRect() asks between fields and breaks off on false.
        // stopped() is therefore read before the scope ends.
        const LongWork::Scope pacing([&progress] { return progress.itemDone(); });
        progress.printingPage(1, 1);
        work();
        stopped = LongWork::stopped();
    }
    // Reached after a stop as well, so the panel is ended and the application's printing state is
    // reset on both paths.
    progress.finished();
    if (mApp)
        mApp->setPrinting(false);
    return stopped;
}

void GNPrintPagewrightWindowController::tellCopiedPicturesLeftOut(const QStringList &pictures)
{
    tellPicturesLeftOut(this, pictures, tr("Some pictures of the selection could not be copied."),
                        tr("Pictures left out, their frames copied empty:\n"));
}

// Cancelling the dialog leaves the document as it was. Once the dialog is accepted, the chosen
// printer is remembered even if the printing is then stopped or fails.
void GNPrintPagewrightWindowController::printDocument()
{
    QPrinter printer(QPrinter::HighResolution);
    // With no name stored, the printer Qt chose by itself, the system's default, stays selected.
    if (!mDocument->printSettings().printerName.isEmpty())
        printer.setPrinterName(mDocument->printSettings().printerName);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    QStringList missingPictures;
    bool printed = false;
    // The stopped case is tested first because printed may still be false then, which the next
    // branch would take for a failure.
    if (runUnderProgressPanel(tr("Printing"), [&] {
            printed = mDocument->printCurrentLayer(printer, &error, &missingPictures);
        })) {
        // Stopped: nothing printed, nothing to tell.
    } else if (!printed) {
        UserInteraction::inform(this, UserInteraction::AlertStyle::Critical, tr("The layout could not be printed."),
                                error);
    } else {
        tellPicturesLeftOut(this, missingPictures, tr("Some pictures of the layout could not be printed."),
                            tr("Pictures left out, their frames printed empty:\n"));
    }
    // The document remembers the printer for the next time.
    PrintSettingsRecord settings = mDocument->printSettings();
    // Only the name differs from the settings just read. The page size is the same, which is the
    // case the constructor's pageSizeChanged handler answers without sizing the window again.
    settings.printerName = printer.printerName().left(PrintSettingsRecord::kMaxPrinterName);
    mDocument->setPrintSettings(settings);
}

// Answers whether the window may close: yes when nothing was changed, when the changes were saved,
// or when the user gives them up. A save that fails or is cancelled counts as no, so the changes
// stay open on screen.
bool GNPrintPagewrightWindowController::maybeSave()
{
    if (!mDocument->isModified())
        return true;
    UserInteraction::AlertRequest request;
    request.style = UserInteraction::AlertStyle::Warning;
    request.messageText = tr("Do you want to save the changes you made to “%1”?").arg(mDocument->displayName());
    request.informativeText = tr("Your changes will be lost if you don't save them.");
    request.buttons = {tr("Save"), tr("Don't Save"), tr("Cancel")};
    // The answer is the button's position in request.buttons, so the cases must be changed
    // together with that list. Everything but Save and Don't Save, Cancel included, keeps the
    // window open.
    switch (UserInteraction::current().alert(this, request)) {
    case 0:
        return saveDocument();
    case 1:
        return true;
    default:
        return false;
    }
}

// The question comes before anything is shut down: after ignore() the window stays in use, and its
// pictures must go on being read. Only an accepted close stops the reading and drawing and tells
// the application controller.
void GNPrintPagewrightWindowController::closeEvent(QCloseEvent *event)
{
    // Once the program is ending the question was asked already.
    if (!mApp->isTerminating() && !maybeSave()) {
        event->ignore();
        return;
    }
    event->accept();
    // Pictures still being read or drawn for the screen are not waited for.
    mDocument->stopReadingPictures();
    GNPdfPictureProcess::endDrawingsFor(mDocument->screenPictureTotal());
    // The window is still whole at this point; Qt deletes it only after this handler has returned.
    mApp->windowWillClose(this);
}
