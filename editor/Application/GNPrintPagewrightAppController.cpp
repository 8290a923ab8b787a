#include "editor/Application/GNPrintPagewrightAppController.h"

#include "editor/Application/GNPrintPagewrightAboutPanelController.h"
#include "editor/Application/GNPrintPagewrightDocumentSizeController.h"
#include "editor/Application/GNPrintPagewrightScripting.h"
#include "editor/Application/GNPrintPagewrightToolPaletteController.h"
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/Documents/GNPrintPagewrightWindowController.h"
#include "editor/Inspectors/PW_Inspectors.h"
#include "editor/Preferences/GNPrintPagewrightPreferencesUIController.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Interface/HelpWindow.h"
#include "editor/UI/GNPrinterLayoutFieldView.h"
#include "platform/Interface/InspectorPanelController.h"
#include "platform/Interface/PanelFrames.h"
#include "platform/Interface/PanelKeyForwarder.h"
#include "platform/Foundation/UserDefaults.h"
#include "platform/Interface/UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>

namespace {

const QString kRecentKey = QStringLiteral("Pagewright_RecentDocuments");

} // namespace

GNPrintPagewrightAppController::GNPrintPagewrightAppController() = default;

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

void GNPrintPagewrightAppController::applicationDidFinishLaunching()
{
    auto *palette = GNPrintPagewrightToolPaletteController::sharedToolPaletteController();
    auto &inspectors = PW_Inspectors::sharedController();
    // Keys pressed in a panel reach the document window, as its menus would.
    mPanelKeys = new PanelKeyForwarder([this](QKeyEvent *event) { return handlePanelKey(event); }, this);
    mPanelKeys->watch(palette);
    for (const QString &group : inspectors.groups())
        mPanelKeys->watch(inspectors.panel(group));
    // The palette takes its place among the panels unless it kept one.
    QList<QWidget *> tiledFirst;
    if (!PanelFrames::restoreFrame(palette, kToolPaletteFrameKey))
        tiledFirst.append(palette);
    // The panels stand in columns from the right edge of the screen, each
    // with room for all it grows to; the document windows take the room
    // left of them.
    GNPrintPagewrightWindowController *first = mainWindow();
    const QRect available = PanelFrames::availableAreaFor(first ? first->frameGeometry() : QRect(0, 0, 1, 1));
    inspectors.showPanels(available, tiledFirst);
    palette->show();
    toolPaletteAction()->setChecked(true);
    QList<QWidget *> panels{palette};
    for (const QString &group : inspectors.groups())
        panels.append(inspectors.panel(group));
    // A panel that came out a little larger once shown stays on the screen.
    for (QWidget *panel : panels)
        if (const QRect frame = panel->frameGeometry(); !available.contains(frame))
            panel->move(PanelFrames::keptWithin(frame, available).topLeft());
    mDocumentArea = PanelFrames::areaBesidePanels(available, panels);
    if (first)
        placeDocumentWindow(first, mDocumentArea.topLeft() + QPoint(PanelFrames::kGap, PanelFrames::kGap));
    // launch() has started scripting before opening the files given; shown
    // without it, the panels start it here.
    if (!mScripting)
        startScripting();
    connect(qApp, &QApplication::aboutToQuit, this, &GNPrintPagewrightAppController::applicationWillTerminate);
    mLaunched = true;
}

void GNPrintPagewrightAppController::placeDocumentWindow(QWidget *window, const QPoint &topLeft)
{
    if (!mDocumentArea.isValid())
        return;
    const QSize outer = PanelFrames::outerSize(window);
    QRect frame = QRect(topLeft, outer);
    if (frame.right() > mDocumentArea.right() || frame.bottom() > mDocumentArea.bottom())
        frame.moveTopLeft(mDocumentArea.topLeft() + QPoint(PanelFrames::kGap, PanelFrames::kGap));
    frame = PanelFrames::keptWithin(frame, mDocumentArea);
    window->move(frame.topLeft());
    window->resize(frame.size() - (outer - window->size()));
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
    auto &inspectors = PW_Inspectors::sharedController();
    for (const QString &group : inspectors.groups())
        actions.append(inspectors.toggleAction(group));
    return actions;
}

bool GNPrintPagewrightAppController::eventFilter(QObject *watched, QEvent *event)
{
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
    auto *window = new GNPrintPagewrightWindowController(document, this);
    // Once the panels stand, each new window opens a step below and to the
    // right of the last active one, within the room the panels leave.
    if (mLaunched && mainWindow())
        placeDocumentWindow(window, mainWindow()->frameGeometry().topLeft() + QPoint(kCascade, kCascade));
    mWindows.append(window);
    if (!mMainWindow)
        mMainWindow = window;
    window->show();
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
    return QSettings().value(kRecentKey).toStringList();
}

void GNPrintPagewrightAppController::noteRecentDocument(const QString &path)
{
    QStringList list = recentDocuments();
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > kMaxRecentDocuments)
        list.removeLast();
    QSettings().setValue(kRecentKey, list);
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
    connect(clear, &QAction::triggered, this, [] { QSettings().remove(kRecentKey); });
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
    QApplication::quit();
}

void GNPrintPagewrightAppController::closePanels()
{
    auto &inspectors = PW_Inspectors::sharedController();
    for (const QString &group : inspectors.groups())
        if (QWidget *panel = inspectors.panel(group))
            panel->hide();
    GNPrintPagewrightToolPaletteController::sharedToolPaletteController()->hide();
    GNPrintPagewrightAboutPanelController::sharedInstance()->hidePanel();
}

void GNPrintPagewrightAppController::windowWillClose(GNPrintPagewrightWindowController *window)
{
    mWindows.removeAll(window);
    if (mMainWindow == window)
        mMainWindow = windows().isEmpty() ? nullptr : windows().constLast();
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
    GNPrintPagewrightPreferencesUIController::sharedController()->showWindow();
}

void GNPrintPagewrightAppController::pagewrightGuide()
{
    HelpWindow::showGuide(QStringLiteral(":/help/PagewrightGuide.html"), tr("Pagewright Guide"));
}
