#include "editor/Application/GNPrintPagewrightAppController.h"

#include "editor/Application/GNPrintPagewrightAboutPanelController.h"
#include "editor/Application/GNPrintPagewrightDocumentSizeController.h"
#include "editor/Application/GNPrintPagewrightScripting.h"
#include "editor/Application/GNPrintPagewrightToolPaletteController.h"
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/Documents/GNPrintPagewrightWindowController.h"
#include "editor/Panes/PW_Inspectors.h"
#include "editor/Preferences/GNPrintPagewrightPreferencesUIController.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "layout/Pictures/GNLayoutPictureQueue.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/UserDefaults.h"
#include "platform/Interface/HelpWindow.h"
#include "platform/Interface/PanePanelController.h"
#include "platform/Interface/PanelFrames.h"
#include "platform/Interface/PanelKeyForwarder.h"
#include "platform/Interface/UserInteraction.h"
#include "platform/Printing/PrintScratchFolder.h"
#include "platform/Scripting/ScriptingEngine.h"

#include <QAction>
#include <QDebug>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace {

const QString kRecentKey = QStringLiteral("Pagewright_RecentDocuments");
// Properties of a window placed before the desktop framed it.
const char *const kIntendedFrame = "gnIntendedFrame";
const char *const kFramePending = "gnFramePending";

} // namespace

GNPrintPagewrightAppController::GNPrintPagewrightAppController()
{
    // Its prints keep their scratch files in folders of its own.
    PrintScratchFolder::setProgram(PrintScratchFolder::kPagewright);
}

GNPrintPagewrightAppController::~GNPrintPagewrightAppController() = default;

void GNPrintPagewrightAppController::launch(const QStringList &paths)
{
    startScripting();
    int opened = 0;
    for (const QString &path : paths) {
        if (openDocument(path))
            ++opened;
    }
    if (opened == 0)
        openUntitledDocument();
    // The panels take their first places beside the document window.
    applicationDidFinishLaunching();
}

void GNPrintPagewrightAppController::startScripting()
{
    // Scripts reach the open documents on the session bus.
    if (!mScripting) {
        mScripting = new GNPrintPagewrightScripting(
            [this] {
                QList<std::shared_ptr<GNPrintPagewrightDocument>> documents;
                for (GNPrintPagewrightWindowController *window : windows())
                    documents.append(window->document());
                return documents;
            },
            this);
    }
    mScripting->start();
}

void GNPrintPagewrightAppController::setPrinting(bool printing)
{
    if (mScripting)
        mScripting->engine()->setBusyReason(printing ? kPrintingBusyText : QString());
}

void GNPrintPagewrightAppController::applicationDidFinishLaunching()
{
    // What a print of this program killed part way left in the temporary
    // folder: only its own folders, that no running program holds.
    for (const QString &removed : PrintScratchFolder::removeLeftovers())
        qInfo().noquote() << "Removed what an interrupted print left:" << removed;
    auto *palette = GNPrintPagewrightToolPaletteController::sharedToolPaletteController();
    auto &propertyPanes = PW_Inspectors::sharedController();
    // Keys pressed in a panel reach the document window, as its menus would.
    mPanelKeys = new PanelKeyForwarder([this](QKeyEvent *event) { return handlePanelKey(event); }, this);
    mPanelKeys->watch(palette);
    for (const QString &group : propertyPanes.groups())
        mPanelKeys->watch(propertyPanes.panel(group));
    // The palette takes its place among the panels unless it kept one.
    QList<QWidget *> tiledFirst;
    if (!PanelFrames::restoreFrame(palette, kToolPaletteFrameKey))
        tiledFirst.append(palette);
    // The panels stand in columns from the right edge of the screen, each
    // with room for all it grows to; the document windows take the room
    // left of them.
    GNPrintPagewrightWindowController *first = mainWindow();
    const QRect available = PanelFrames::availableAreaFor(first ? first->frameGeometry() : QRect(0, 0, 1, 1));
    propertyPanes.showPanels(available, tiledFirst);
    palette->show();
    toolPaletteAction()->setChecked(true);
    QList<QWidget *> panels{palette};
    for (const QString &group : propertyPanes.groups())
        panels.append(propertyPanes.panel(group));
    // A panel that came out a little larger once shown stays on the screen.
    for (QWidget *panel : panels)
        if (const QRect frame = panel->frameGeometry(); !available.contains(frame))
            panel->move(PanelFrames::keptWithin(frame, available).topLeft());
    mDocumentArea = PanelFrames::areaBesidePanels(available, panels);
    tileDocumentWindows(windows());
    // launch() has started scripting before opening the files given; shown
    // without it, the panels start it here.
    if (!mScripting)
        startScripting();
    connect(qApp, &QApplication::aboutToQuit, this, &GNPrintPagewrightAppController::applicationWillTerminate);
    mLaunched = true;
}

void GNPrintPagewrightAppController::setDocumentWindowFrame(QWidget *window, const QRect &frame)
{
    setWindowFrame(window, PanelFrames::keptWithin(frame, mDocumentArea));
}

void GNPrintPagewrightAppController::setWindowFrame(QWidget *window, const QRect &frame)
{
    const QSize outer = PanelFrames::outerSize(window);
    window->move(frame.topLeft());
    window->resize(frame.size() - (outer - window->size()));
    // The desktop may frame the window later, at the size it was shown
    // at: the frame is put in place again then, its title bar known.
    window->setProperty(kIntendedFrame, frame);
    if (!window->property(kFramePending).toBool()) {
        window->setProperty(kFramePending, true);
        window->installEventFilter(this);
    }
}

void GNPrintPagewrightAppController::tileDocumentWindows(const QList<GNPrintPagewrightWindowController *> &list)
{
    if (!mDocumentArea.isValid() || list.isEmpty())
        return;
    const int gap = PanelFrames::kGap;
    const QRect room = mDocumentArea.adjusted(gap, gap, 0, 0);
    // As many columns as rows, or one more.
    const int count = int(list.size());
    int columns = 1;
    while (columns * columns < count)
        ++columns;
    const int rows = (count + columns - 1) / columns;
    const int cellWidth = room.width() / columns;
    const int cellHeight = room.height() / rows;
    // A window narrower than its menus hides some of them: past as many
    // columns as leave each window that wide, the windows cascade instead.
    int menusWidth = 0;
    for (GNPrintPagewrightWindowController *window : list)
        menusWidth = std::max(menusWidth, window->menuBar()->sizeHint().width() + PanelFrames::outerSize(window).width()
                                              - window->width());
    if (columns > 1 && cellWidth - gap < menusWidth) {
        cascadeDocumentWindows(list, room, menusWidth);
        return;
    }
    for (int i = 0; i < count; ++i) {
        GNPrintPagewrightWindowController *window = list[i];
        const QRect cell(room.left() + (i % columns) * cellWidth, room.top() + (i / columns) * cellHeight,
                         cellWidth - (count > 1 ? gap : 0), cellHeight - (count > 1 ? gap : 0));
        // A window smaller than its share keeps its size.
        const QSize outer = PanelFrames::outerSize(window);
        setDocumentWindowFrame(window, QRect(cell.topLeft(), outer.boundedTo(cell.size())));
    }
}

void GNPrintPagewrightAppController::cascadeDocumentWindows(const QList<GNPrintPagewrightWindowController *> &list,
                                                           const QRect &room, int leastWidth)
{
    // Each a step right of and below the one before, as wide as its menus
    // at least; back at the top left when the next step would leave too
    // little room.
    constexpr int kLeastHeight = 300;
    const int width = std::min(leastWidth, room.width());
    const int steps = 1 + std::max(0, std::min((room.width() - width) / kCascade,
                                               (room.height() - std::min(kLeastHeight, room.height())) / kCascade));
    for (int i = 0; i < int(list.size()); ++i) {
        GNPrintPagewrightWindowController *window = list[i];
        const QPoint corner = room.topLeft() + QPoint(kCascade, kCascade) * (i % steps);
        const QSize outer = PanelFrames::outerSize(window);
        QSize size = outer.boundedTo(QSize(room.right() - corner.x() + 1, room.bottom() - corner.y() + 1));
        size.setWidth(std::max(size.width(), width));
        setDocumentWindowFrame(window, QRect(corner, size));
    }
}

void GNPrintPagewrightAppController::placeNewDocumentWindow(GNPrintPagewrightWindowController *window)
{
    if (!mDocumentArea.isValid())
        return;
    QList<QRect> others;
    for (GNPrintPagewrightWindowController *other : windows())
        if (other != window && other->isVisible())
            others.append(other->frameGeometry());
    const QSize outer = PanelFrames::outerSize(window).boundedTo(mDocumentArea.size());
    const auto meetsAnother = [&others](const QRect &frame) {
        return std::any_of(others.cbegin(), others.cend(), [&frame](const QRect &o) { return o.intersects(frame); });
    };
    // A free place, scanned from the top left in cascade steps.
    const int gap = PanelFrames::kGap;
    for (int y = mDocumentArea.top() + gap; y + outer.height() - 1 <= mDocumentArea.bottom(); y += kCascade) {
        for (int x = mDocumentArea.left() + gap; x + outer.width() - 1 <= mDocumentArea.right(); x += kCascade) {
            const QRect frame(QPoint(x, y), outer);
            if (!meetsAnother(frame)) {
                setDocumentWindowFrame(window, frame);
                return;
            }
        }
    }
    // A step from the window in front, shrunk to the room left; where too
    // little room is left, the first step from the top left that no other
    // window's corner holds.
    constexpr QSize kLeast(400, 300);
    const auto heldCorner = [&others](const QPoint &corner) {
        return std::any_of(others.cbegin(), others.cend(), [&corner](const QRect &o) { return o.topLeft() == corner; });
    };
    GNPrintPagewrightWindowController *front = mainWindow() != window ? mainWindow() : nullptr;
    QPoint corner = (front ? front->frameGeometry().topLeft() : mDocumentArea.topLeft()) + QPoint(kCascade, kCascade);
    QRect frame(corner, outer);
    frame.setRight(std::min(frame.right(), mDocumentArea.right()));
    frame.setBottom(std::min(frame.bottom(), mDocumentArea.bottom()));
    if (frame.width() < std::min(kLeast.width(), outer.width()) || frame.height() < std::min(kLeast.height(), outer.height())
        || heldCorner(frame.topLeft())) {
        corner = mDocumentArea.topLeft() + QPoint(gap, gap);
        for (int step = 0; heldCorner(corner) && step < 100; ++step)
            corner += QPoint(kCascade, kCascade);
        frame = QRect(corner, outer);
    }
    setDocumentWindowFrame(window, frame);
}

void GNPrintPagewrightAppController::applicationWillTerminate()
{
    if (mSaved)
        return;
    mSaved = true;
    PW_Inspectors::sharedController().savePanelGroups();
    PanelFrames::saveFrame(GNPrintPagewrightToolPaletteController::sharedToolPaletteController(), kToolPaletteFrameKey);
    UserDefaults::standardUserDefaults().synchronize();
    GNPrintPagewrightPreferences::saveDefaults();
}

QAction *GNPrintPagewrightAppController::toolPaletteAction()
{
    if (!mToolPaletteAction) {
        auto *palette = GNPrintPagewrightToolPaletteController::sharedToolPaletteController();
        mToolPaletteAction = new QAction(tr("Tools"), this);
        mToolPaletteAction->setObjectName(QStringLiteral("ToolsPanelAction"));
        mToolPaletteAction->setCheckable(true);
        mToolPaletteAction->setChecked(palette->isVisible());
        connect(mToolPaletteAction, &QAction::triggered, palette,
                &GNPrintPagewrightToolPaletteController::showOrHideWindow);
        palette->installEventFilter(this);
    }
    return mToolPaletteAction;
}

QList<QAction *> GNPrintPagewrightAppController::panelActions()
{
    QList<QAction *> actions{toolPaletteAction()};
    auto &propertyPanes = PW_Inspectors::sharedController();
    for (const QString &group : propertyPanes.groups())
        actions.append(propertyPanes.toggleAction(group));
    return actions;
}

bool GNPrintPagewrightAppController::eventFilter(QObject *watched, QEvent *event)
{
    // (The title bar's height may become known with no move at all: the
    // first painting or activation asks again.)
    const QEvent::Type type = event->type();
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Paint
         || type == QEvent::WindowActivate)
        && watched->isWidgetType() && watched->property(kFramePending).toBool()) {
        auto *window = static_cast<QWidget *>(watched);
        // Framed by the desktop now: put where it was meant to stand, whole
        // on the screen, title bar included (later moves are the user's).
        if (window->isVisible() && window->frameGeometry().size() != window->geometry().size()) {
            window->removeEventFilter(this);
            window->setProperty(kFramePending, false);
            const QRect frame = window->frameGeometry();
            const QRect intended = window->property(kIntendedFrame).toRect();
            const QRect wanted = intended.isValid() ? intended : frame;
            const QRect kept = PanelFrames::keptWithin(wanted, PanelFrames::availableAreaFor(wanted));
            if (kept != frame) {
                window->move(kept.topLeft());
                window->resize(kept.size() - (frame.size() - window->size()));
            }
        }
    }
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && mToolPaletteAction &&
        watched == GNPrintPagewrightToolPaletteController::sharedToolPaletteController())
        mToolPaletteAction->setChecked(event->type() == QEvent::Show);
    return QObject::eventFilter(watched, event);
}

bool GNPrintPagewrightAppController::handlePanelKey(QKeyEvent *event)
{
    GNPrintPagewrightWindowController *window = mainWindow();
    if (!window)
        return false;
    const QKeySequence pressed(event->keyCombination());
    window->validateActions();
    for (QAction *action : window->findChildren<QAction *>()) {
        if (!action->shortcuts().contains(pressed))
            continue;
        if (!action->isEnabled())
            return false;
        action->trigger();
        return true;
    }
    // The arrows nudge the selected fields, as they do over the page.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: {
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(window->layoutFieldView(), &copy);
        return true;
    }
    default:
        return false;
    }
}

QList<GNPrintPagewrightWindowController *> GNPrintPagewrightAppController::windows() const
{
    QList<GNPrintPagewrightWindowController *> list;
    for (const auto &window : mWindows) {
        if (window)
            list.append(window);
    }
    return list;
}

GNPrintPagewrightWindowController *
GNPrintPagewrightAppController::makeWindow(const std::shared_ptr<GNPrintPagewrightDocument> &document)
{
    if (document->filePath().isEmpty()) {
        // New documents are numbered: "Untitled", "Untitled 2", …
        ++mUntitledCount;
        document->setUntitledName(mUntitledCount == 1 ? tr("Untitled") : tr("Untitled %1").arg(mUntitledCount));
    }
    // Pictures pasted or dropped into a new layout come as read too.
    document->setReadsPicturesLater(true);
    auto *window = new GNPrintPagewrightWindowController(document, this);
    // Once the panels stand, each new window opens in the room they leave,
    // clear of the other windows where it can be (the windows given at the
    // start are placed together once the panels stand).
    if (mLaunched)
        placeNewDocumentWindow(window);
    mWindows.append(window);
    window->show();
    // The new window is the one in front, whenever the desktop gets round
    // to activating it: the panes show its selection (none) at once.
    window->raise();
    window->activateWindow();
    window->becomeMain();
    return window;
}

void GNPrintPagewrightAppController::newDocument()
{
    auto *sizes = GNPrintPagewrightDocumentSizeController::sharedDocumentSizeController();
    if (sizes->doNewDocumentSizeDialog(QApplication::activeWindow()) != GNPrintPagewrightDocumentSizeController::OK)
        return;
    auto document = GNPrintPagewrightDocument::make();
    document->setDocumentSize(QSizeF(sizes->width(), sizes->height()));
    document->setTopMargin(sizes->topMargin());
    document->setBottomMargin(sizes->bottomMargin());
    document->setLeftMargin(sizes->leftMargin());
    document->setRightMargin(sizes->rightMargin());
    makeWindow(document);
}

GNPrintPagewrightWindowController *GNPrintPagewrightAppController::openUntitledDocument()
{
    return makeWindow(GNPrintPagewrightDocument::make());
}

GNPrintPagewrightWindowController *GNPrintPagewrightAppController::openDocument(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (auto *window : windows()) {
        if (window->document()->filePath() == absolute) {
            window->raise();
            window->activateWindow();
            return window;
        }
    }
    auto document = GNPrintPagewrightDocument::make();
    // The window is up at once; pictures a helper must check come as read.
    document->setReadsPicturesLater(true);
    QString error;
    GNPrintPagewrightDocument::ReadReport report;
    if (!document->readFromFile(absolute, &error, &report)) {
        UserInteraction::inform(QApplication::activeWindow(), UserInteraction::AlertStyle::Critical,
                                tr("The layout “%1” could not be opened.").arg(absolute), error);
        return nullptr;
    }
    noteRecentDocument(absolute);
    auto *window = makeWindow(document);
    const int skipped = report.skippedFields + report.skippedLayers;
    if (skipped > 0) {
        UserInteraction::inform(window, UserInteraction::AlertStyle::Warning,
                                tr("Some of the layout “%1” could not be read.").arg(absolute),
                                tr("%n field(s) or layer(s) were skipped; the rest of the layout is open.", nullptr,
                                   skipped)
                                    + (report.fieldProblem.isEmpty() ? QString() : QLatin1Char(' ') + report.fieldProblem));
    }
    return window;
}

void GNPrintPagewrightAppController::openDocumentWithPanel()
{
    UserInteraction::FilesRequest request;
    request.message = tr("Open Layout");
    request.nameFilters = {tr("Layout documents (*.gnly)"), tr("All files (*)")};
    const QStringList paths = UserInteraction::current().chooseFiles(QApplication::activeWindow(), request);
    for (const QString &path : paths)
        openDocument(path);
}

QStringList GNPrintPagewrightAppController::recentDocuments() const
{
    // Kept with the rest of the program's defaults, which are read once
    // through the file readers' checks.
    return UserDefaults::standardUserDefaults().objectForKey(kRecentKey).toStringList();
}

void GNPrintPagewrightAppController::noteRecentDocument(const QString &path)
{
    QStringList list = recentDocuments();
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > kMaxRecentDocuments)
        list.removeLast();
    UserDefaults::standardUserDefaults().setObject(QVariant(QVariantList(list.cbegin(), list.cend())), kRecentKey);
}

void GNPrintPagewrightAppController::fillRecentDocumentsMenu(QMenu *menu)
{
    menu->clear();
    for (const QString &path : recentDocuments()) {
        QAction *action = menu->addAction(QFileInfo(path).fileName());
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, [this, path] { openDocument(path); });
    }
    if (!menu->isEmpty())
        menu->addSeparator();
    QAction *clear = menu->addAction(tr("Clear Menu"));
    connect(clear, &QAction::triggered, this, [] { UserDefaults::standardUserDefaults().removeObjectForKey(kRecentKey); });
}

void GNPrintPagewrightAppController::orderFrontAboutPanel()
{
    GNPrintPagewrightAboutPanelController::showAboutPanel();
}

bool GNPrintPagewrightAppController::quit()
{
    if (mTerminating)
        return true;
    // Every question first: a Cancel leaves every window as it was.
    for (auto *window : windows()) {
        window->raise();
        if (!window->maybeSave())
            return false;
    }
    terminate();
    return true;
}

void GNPrintPagewrightAppController::terminate()
{
    mTerminating = true;
    // An open preferences window writes what it shows before the saves.
    if (auto *preferences = GNPrintPagewrightPreferencesUIController::sharedController();
        preferences->window()->isVisible())
        preferences->window()->close();
    applicationWillTerminate();
    closePanels();
    for (auto *window : windows())
        window->close();
    // No one will see the pictures still being decoded: they stop at their
    // next band, and the program does not wait on past that.
    GNLayoutPictureQueue::stopDecodings(kDecodingsEndMilliseconds);
    QApplication::quit();
}

void GNPrintPagewrightAppController::closePanels()
{
    auto &propertyPanes = PW_Inspectors::sharedController();
    for (const QString &group : propertyPanes.groups())
        if (QWidget *panel = propertyPanes.panel(group))
            panel->hide();
    GNPrintPagewrightToolPaletteController::sharedToolPaletteController()->hide();
    GNPrintPagewrightAboutPanelController::sharedInstance()->hidePanel();
}

void GNPrintPagewrightAppController::windowWillClose(GNPrintPagewrightWindowController *window)
{
    mWindows.removeAll(window);
    if (mMainWindow == window)
        mMainWindow = windows().isEmpty() ? nullptr : windows().constLast();
    // The panes showed the closing window's selection: they show the
    // window now in front (or nothing), before the desktop says which.
    auto &manager = GNSelectedLayoutFieldManager::defaultManager();
    if (window && manager.layoutFieldsDocument() == window->document()) {
        if (mMainWindow) {
            mMainWindow->becomeMain();
        } else {
            manager.setLayoutFieldsDocument(nullptr);
            NotificationCenter::defaultCenter().postNotification(QStringLiteral("LayoutWindowDidBecomeMainNotification"));
        }
    }
    // A program left with only its panels could not be reached: closing the
    // last document window ends it, as Quit does (the window has asked).
    if (mLaunched && !mTerminating && windows().isEmpty())
        terminate();
}

void GNPrintPagewrightAppController::windowDidBecomeMain(GNPrintPagewrightWindowController *window)
{
    mMainWindow = window;
}

GNPrintPagewrightWindowController *GNPrintPagewrightAppController::mainWindow() const
{
    if (mMainWindow)
        return mMainWindow;
    const auto list = windows();
    return list.isEmpty() ? nullptr : list.constFirst();
}

void GNPrintPagewrightAppController::showPreferencePanel()
{
    auto *preferences = GNPrintPagewrightPreferencesUIController::sharedController();
    QWidget *window = preferences->window();
    if (!window->isVisible()) {
        // Whole on the screen of the window in front, title bar included.
        GNPrintPagewrightWindowController *front = mainWindow();
        const QRect available = PanelFrames::availableAreaFor(front ? front->frameGeometry() : QRect(0, 0, 1, 1));
        const QSize outer = PanelFrames::outerSize(window);
        QRect frame(QPoint(0, 0), outer);
        frame.moveCenter(available.center());
        frame.moveTop(available.top() + std::max(0, (available.height() - outer.height()) / 3));
        setWindowFrame(window, PanelFrames::keptWithin(frame, available));
    }
    preferences->showWindow();
}

void GNPrintPagewrightAppController::pagewrightGuide()
{
    HelpWindow::showGuide(QStringLiteral(":/help/PagewrightGuide.html"), tr("Pagewright Guide"));
}
