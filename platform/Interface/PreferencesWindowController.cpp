/*
 * Loads a preferences window on demand, fills its toolbar from a property list and shows one pane
 * at a time below it. window() loads the window, windowDidLoad() reads the pane list and selects
 * the first pane, and selectPane() makes a missing pane and swaps its view into the content view.
 * mPrefPanes owns the panes and mSelectedIdentifier names the one shown; both are reset when a
 * window is loaded again. A close event reaches windowWillClose() through the event filter, and
 * while mClosing is set there, postAfterCommit() holds notifications back until the preferences
 * are committed.
 */
#include "platform/Interface/PreferencesWindowController.h"

#include "platform/Interface/PreferencePane.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Interface/ThemedSvgIconEngine.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QLayout>
#include <QtDebug>
#include <algorithm>

// Only keeps the path. The window cannot be loaded here, because loadWindow() is pure virtual and
// the derived class does not exist yet.
PreferencesWindowController::PreferencesWindowController(const QString &paneListPath, QObject *parent)
    : QObject(parent), mPaneListPath(paneListPath)
{
}

PreferencesWindowController::~PreferencesWindowController()
{
    // The panes' views live in the window while they are shown.
    mPrefPanes.clear();
    // The pointer is null when the window was never asked for or is already gone, and deleting
    // null does nothing.
    delete mPrefWindow.data();
}

// Compares names exactly, case included, and the first match wins if a name is listed twice.
std::unique_ptr<PreferencePane> PreferencesWindowController::makePaneOfClass(const PaneClassList &classes,
                                                                                const QString &className)
{
    for (const auto &[name, make] : classes)
        if (name == className)
            return make();
    return nullptr;
}

QStringList PreferencesWindowController::classNames(const PaneClassList &classes)
{
    QStringList names;
    for (const auto &entry : classes)
        names.append(entry.first);
    return names;
}

// Loads the window again if the earlier one has been deleted, since the QPointer is then null.
// mPrefWindow must be set before windowDidLoad() runs: that ends in selectPane(), which calls
// window() again and would otherwise load without end.
QMainWindow *PreferencesWindowController::window()
{
    if (!mPrefWindow) {
        QWidget *content = nullptr;
        mPrefWindow = loadWindow(&content);
        mContentView = content;
        mPrefPanes.clear();
        // With the old identifier left in place, selectPane() would take that pane as already
        // shown and leave the new window empty.
        mSelectedIdentifier.clear();
        windowDidLoad();
    }
    return mPrefWindow;
}

void PreferencesWindowController::windowDidLoad()
{
    QFile list(mPaneListPath);
    GN_ASSERT_DESCRIPTION(list.exists(), QStringLiteral("Missing Preferences.plist in build"));
    QString reason;
    // A file that cannot be opened, or whose content is not a dictionary, ends as an empty map and
    // is caught by the check for identifiers below.
    const QVariant panes = list.open(QIODevice::ReadOnly) ? PropertyList::read(list.readAll(), &reason) : QVariant();
    mPrefsDict = panes.toMap();
    mPrefsIdentifiers = mPrefsDict.keys();
    // The map's keys come in case-sensitive order, with "Zoom" before "alerts"; this puts "alerts"
    // first. The order decides both the toolbar and the pane shown at first.
    std::sort(mPrefsIdentifiers.begin(), mPrefsIdentifiers.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    GN_ASSERT_DESCRIPTION(!mPrefsIdentifiers.isEmpty(), QStringLiteral("Empty Preferences.plist file"));

    mPrefWindow->setWindowTitle(tr("Preferences"));
    mToolbar = new QToolBar(mPrefWindow);
    mToolbar->setObjectName(ToolbarIdentifier);
    mToolbar->setMovable(false);
    mToolbar->setFloatable(false);
    mToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mToolbar->setIconSize(QSize(32, 32));
    mToolbar->toggleViewAction()->setVisible(false);
    mToolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    mPrefWindow->addToolBar(Qt::TopToolBarArea, mToolbar);
    mToolbarItems = new QActionGroup(mToolbar);
    mToolbarItems->setExclusive(true);
    for (const QString &identifier : std::as_const(mPrefsIdentifiers)) {
        const QVariantMap entry = mPrefsDict.value(identifier).toMap();
        // The title in the list is the source text for the translation; without a translation it
        // is shown as it stands.
        QAction *item = mToolbar->addAction(QCoreApplication::translate("PreferencesWindowController", entry.value(QStringLiteral("Title")).toString().toUtf8().constData()));
        // prefsPaneSelection() reads the identifier back from here.
        item->setData(identifier);
        item->setCheckable(true);
        const QString image = entry.value(QStringLiteral("Image")).toString();
        if (!image.isEmpty())
            item->setIcon(ThemedSvgIconEngine::icon(imageFolder() + image));
        mToolbarItems->addAction(item);
    }
    // triggered comes from the user's choice of an item, not from setChecked(), so the checking
    // done in selectPane() does not call back into it.
    connect(mToolbarItems, &QActionGroup::triggered, this, &PreferencesWindowController::prefsPaneSelection);
    mPrefWindow->installEventFilter(this);
    selectPane(mPrefsIdentifiers.first());
}

void PreferencesWindowController::showWindow()
{
    QMainWindow *shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

// Only looks up and never makes a pane, which lets selectPane() use it to tell whether one must be
// made. The map keeps ownership of the result.
PreferencePane *PreferencesWindowController::pane(const QString &identifier) const
{
    const auto found = mPrefPanes.find(identifier);
    return found == mPrefPanes.end() ? nullptr : found->second.get();
}

void PreferencesWindowController::prefsPaneSelection(QAction *item)
{
    if (item)
        selectPane(item->data().toString());
}

// Makes the pane at its first selection and keeps it, so a later selection shows the same object.
// An unknown class leaves the selection and the shown view as they were.
void PreferencesWindowController::selectPane(const QString &identifier)
{
    window();
    GN_ASSERT_DESCRIPTION(mPrefsDict.contains(identifier), QStringLiteral("Not a valid preference identifier"));
    if (identifier == mSelectedIdentifier)
        return;
    PreferencePane *selected = pane(identifier);
    if (!selected) {
        const QString className = mPrefsDict.value(identifier).toMap().value(QStringLiteral("ClassName")).toString();
        std::unique_ptr<PreferencePane> made = createPane(className);
        if (!made) {
            qWarning().noquote() << QStringLiteral("The preference pane \"%1\" names no known pane class (\"%2\").")
                                        .arg(identifier, className);
            return;
        }
        selected = made.get();
        mPrefPanes[identifier] = std::move(made);
    }
    // A click has already checked its item, but a call from code has not, so the toolbar is
    // brought into line here.
    for (QAction *item : mToolbarItems->actions())
        item->setChecked(item->data().toString() == identifier);

    QWidget *content = mContentView;
    QLayout *layout = content->layout();
    // At the first selection there is no previous pane. The loaded test keeps window() from
    // loading a view just to hide it. The old view leaves the layout but stays a hidden child of
    // the content view.
    if (PreferencePane *previous = pane(mSelectedIdentifier); previous && previous->isWindowLoaded()) {
        layout->removeWidget(previous->window());
        previous->window()->hide();
    }
    // Asking for the pane's window loads it and sets its controls.
    QWidget *view = selected->window();
    view->setParent(content);
    layout->addWidget(view);
    view->show();

    // The window takes the pane's size below the toolbar; resizing keeps
    // the top edge where it is.
    layout->invalidate();
    // The layout is worked out now, so the size hints below already count the new view.
    layout->activate();
    const QSize viewSize = view->sizeHint().expandedTo(view->minimumSizeHint());
    // For a view of 420 by 300 and a toolbar of 500 by 60, the window becomes 500 by 360: the
    // wider of the two, and both heights together.
    const int width = qMax(viewSize.width(), mToolbar->sizeHint().width());
    // Drops an explicit minimum size, which could keep the window from shrinking to a smaller
    // pane.
    mPrefWindow->setMinimumSize(0, 0);
    mPrefWindow->resize(width, viewSize.height() + mToolbar->sizeHint().height());
    mSelectedIdentifier = identifier;
}

// Runs before the window handles the close itself. The base filter returns false, so the close
// goes on whatever windowWillClose() did.
bool PreferencesWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the window is compared only for a close, never while
    // it is being destroyed (when it is no longer of its class).
    if (event->type() == QEvent::Close && watched == mPrefWindow)
        windowWillClose();
    return QObject::eventFilter(watched, event);
}

void PreferencesWindowController::postAfterCommit(const Notification &notification)
{
    if (mClosing)
        mPendingNotifications.append(notification);
    else
        NotificationCenter::defaultCenter().postNotification(notification);
}

void PreferencesWindowController::windowWillClose()
{
    // Set before the closing notification is posted, so that what the panes post in answer to it
    // is queued.
    mClosing = true;
    mPendingNotifications.clear();
    try {
        NotificationCenter::defaultCenter().postNotification(PreferencePane::PreferenceWindowClosingNotification,
                                                             this);
        // Takes the focus from a field still being edited, so an editor that finishes on losing
        // focus does so before the commit.
        if (mPrefWindow)
            mPrefWindow->setFocus();
        commitAndSavePreferences();
    } catch (const PlatformException &e) {
        // The commit did not complete, so the queued notifications are dropped rather than
        // announce values that may not be current.
        qWarning().noquote() << "Closing the preferences stopped:" << e.reason();
        mClosing = false;
        mPendingNotifications.clear();
        return;
    }
    // Cleared before delivery, so a notification posted by an observer goes out at once instead of
    // into a queue nobody empties until the next close.
    mClosing = false;
    // Delivered now that the values are current, so the views see them.
    const QList<Notification> pending = std::exchange(mPendingNotifications, {});
    for (const Notification &notification : pending)
        NotificationCenter::defaultCenter().postNotification(notification);
}
