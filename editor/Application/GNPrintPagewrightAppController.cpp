#include "editor/Application/GNPrintPagewrightAppController.h"

#include "editor/Application/GNPrintPagewrightDocumentSizeController.h"
#include "editor/Application/GNPrintPagewrightScripting.h"
#include "editor/Application/GNPrintPagewrightToolPaletteController.h"
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/Documents/GNPrintPagewrightWindowController.h"
#include "editor/Inspectors/PW_Inspectors.h"
#include "editor/Preferences/GNPrintPagewrightPreferencesUIController.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/InspectorPanelController.h"
#include "platform/UserInteraction.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>

namespace {

const QString kRecentKey = QStringLiteral("Pagewright_RecentDocuments");

} // namespace

GNPrintPagewrightAppController::GNPrintPagewrightAppController() = default;

GNPrintPagewrightAppController::~GNPrintPagewrightAppController() = default;

void GNPrintPagewrightAppController::applicationDidFinishLaunching()
{
    auto *palette = GNPrintPagewrightToolPaletteController::sharedToolPaletteController();
    // At the right of the screen, beside the document windows.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        palette->move(free.right() - palette->width() - 20, free.top() + 60);
    }
    palette->show();
    PW_Inspectors::sharedController().showPanels();
    // Scripts reach the open documents on the session bus.
    auto *scripting = new GNPrintPagewrightScripting(
        [this] {
            QList<std::shared_ptr<GNPrintPagewrightDocument>> documents;
            for (GNPrintPagewrightWindowController *window : windows())
                documents.append(window->document());
            return documents;
        },
        this);
    scripting->start();
    auto *preferences = new QAction(tr("Preferences…"), palette);
    preferences->setShortcut(QKeySequence::Preferences);
    preferences->setShortcutContext(Qt::ApplicationShortcut);
    connect(preferences, &QAction::triggered, this, &GNPrintPagewrightAppController::showPreferencePanel);
    palette->addAction(preferences);
    connect(qApp, &QApplication::aboutToQuit, this, [] {
        PW_Inspectors::sharedController().savePanelGroups();
        GNPrintPagewrightPreferences::saveDefaults();
    });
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
    auto *window = new GNPrintPagewrightWindowController(document, this);
    mWindows.append(window);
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
    QMessageBox::about(QApplication::activeWindow(), tr("About Pagewright"),
                       tr("<b>Pagewright</b> %1<br>The layout designer of Glyphnest.")
                           .arg(QApplication::applicationVersion()));
}

void GNPrintPagewrightAppController::quit()
{
    for (auto *window : windows()) {
        if (!window->close())
            return;
    }
    QApplication::quit();
}

void GNPrintPagewrightAppController::windowWillClose(GNPrintPagewrightWindowController *window)
{
    mWindows.removeAll(window);
}

void GNPrintPagewrightAppController::showPreferencePanel()
{
    GNPrintPagewrightPreferencesUIController::sharedController()->showWindow();
}
