/*
 * Keeps the inspected field current and refreshes the controls when it changes. Selection
 * notifications and the framework's request both store a field in mFieldBeingInspected and then
 * call updateInspectorUI(). Readers go through fieldBeingInspected(), which asks the manager again
 * at each call, because a stored field may have lost its selection since. The observers are
 * registered after the view has loaded, so updates by notification start with the view.
 */
#include "editor/Panes/PW_InspectorBase.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "platform/Fonts/FontPanel.h"
#include "platform/Coding/StringTable.h"
#include "platform/Foundation/UndoManager.h"

#include <QWidget>

PW_InspectorBase::PW_InspectorBase(QObject *parent) : Pane(parent) {}

PW_InspectorBase::~PW_InspectorBase()
{
    // The registered handlers capture this, so they must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The framework owns the view through its panel while it shows it.
    if (mContentView && !mContentView->parent())
        delete mContentView.data();
}

QWidget *PW_InspectorBase::propertyPaneView()
{
    // A failed load leaves the pointer null and registers nothing, so the next request tries
    // again.
    if (!mContentView) {
        mContentView = loadInterface();
        if (mContentView)
            registerObservers();
    }
    return mContentView;
}

void PW_InspectorBase::inspectObjects()
{
    mFieldBeingInspected = GNSelectedLayoutFieldManager::defaultManager().selectedField();
    updateInspectorUI();
}

std::shared_ptr<GNPrinterLayoutField> PW_InspectorBase::fieldBeingInspected() const
{
    // An expired pointer locks to null, and the result is then null whatever the manager answers.
    auto field = mFieldBeingInspected.lock();
    return GNSelectedLayoutFieldManager::defaultManager().isInspectable(field) ? field : nullptr;
}

void PW_InspectorBase::registerObservers()
{
    observe(kSelectionDidChangeNotification, [this](const Notification &n) { selectionChanged(n); });
    // The window in front changed: its selection is shown.
    observe(kWindowDidBecomeMainNotification, [this](const Notification &) { inspectObjects(); });
    observe(kInfoDidChangeNotification, [this](const Notification &n) { fieldInfoChanged(n); });
}

void PW_InspectorBase::observe(const QString &name, std::function<void(const Notification &)> handler)
{
    NotificationCenter::defaultCenter().addObserver(this, name, std::move(handler));
}

void PW_InspectorBase::selectionChanged(const Notification &notification)
{
    // Replaces the old field even when the notification carries none; the controls then show the
    // empty state.
    mFieldBeingInspected = fieldOfNotification(notification);
    updateInspectorUI();
}

void PW_InspectorBase::boundsChanged(const Notification &notification)
{
    if (GNSelectedLayoutFieldManager::defaultManager().isInspectable(fieldOfNotification(notification)))
        selectionChanged(notification);
}

void PW_InspectorBase::fieldInfoChanged(const Notification &)
{
    updateInspectorUI();
}

std::shared_ptr<GNPrinterLayoutField> PW_InspectorBase::fieldOfNotification(const Notification &notification)
{
    return notification.objectAs<GNPrinterLayoutField>();
}

void PW_InspectorBase::editAsOneStep(const std::shared_ptr<GNPrinterLayoutField> &field, const char *undoKey,
                                     const std::function<void()> &edit)
{
    if (!field)
        return;
    UndoManager *undo = field->undoManager();
    // The step is named after the edit, while this group is still open, because the setters that
    // the edit calls may name it too. Without an undo manager the edit still runs, unnamed.
    const UndoGroup group(undo);
    edit();
    if (undo && undoKey)
        undo->setActionName(StringTable::undoActionName(QString::fromLatin1(undoKey)));
}

void PW_InspectorBase::openFontPanel(const void *target, const QString &postScriptName, double pointSize)
{
    FontPanel &panel = FontPanel::sharedFontPanel();
    // The initializer of a static runs once, so the panel is connected once however often it is
    // opened. A connection for each opening would handle one font change several times.
    static const bool connected = [&panel] {
        QObject::connect(&panel, &FontPanel::fontChanged, &panel,
                         [&panel] { GNSelectedLayoutFieldManager::defaultManager().handleChangeFont(&panel); });
        return true;
    }();
    Q_UNUSED(connected);
    panel.openForTarget(target, postScriptName, pointSize);
}

QString PW_InspectorBase::fontInfoString(const QString &postScriptName, double pointSize)
{
    if (postScriptName.isEmpty())
        return {};
    // The size loses its fraction: 12.75 shows as 12.
    return QStringLiteral("%1 %2").arg(postScriptName).arg(int(pointSize));
}
