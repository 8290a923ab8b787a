/*
 * Gives the panes their common life cycle and keeps track of the field they show. The first
 * propertyPaneView() call loads the view and registers the observers; from then on notifications
 * update the remembered field and end in updatePaneUI(). The field is not kept alive by the pane,
 * so subclasses reach it through fieldBeingInspected(), which can return null at any time.
 */
#include "editor/Panes/PW_PaneBase.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "platform/Fonts/FontPanel.h"
#include "platform/Coding/StringTable.h"
#include "platform/Foundation/UndoManager.h"

#include <QWidget>

PW_PaneBase::PW_PaneBase(QObject *parent) : Pane(parent) {}

PW_PaneBase::~PW_PaneBase()
{
    // The handlers capture this, so they must be gone before the pane is.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The framework owns the view through its panel while it shows it.
    if (mContentView && !mContentView->parent())
        delete mContentView.data();
}

QWidget *PW_PaneBase::propertyPaneView()
{
    if (!mContentView) {
        mContentView = loadInterface();
        // Observers follow a successful load only; if loadInterface() returns null, the next call
        // tries again without having registered anything twice.
        if (mContentView)
            registerObservers();
    }
    return mContentView;
}

void PW_PaneBase::inspectObjects()
{
    mFieldBeingInspected = GNSelectedLayoutFieldManager::defaultManager().selectedField();
    updatePaneUI();
}

std::shared_ptr<GNPrinterLayoutField> PW_PaneBase::fieldBeingInspected() const
{
    auto field = mFieldBeingInspected.lock();
    // The manager is asked at each call, so a field that still exists but is no longer inspectable
    // reads as none.
    return GNSelectedLayoutFieldManager::defaultManager().isInspectable(field) ? field : nullptr;
}

void PW_PaneBase::registerObservers()
{
    observe(kSelectionDidChangeNotification, [this](const Notification &n) { selectionChanged(n); });
    // The window in front changed: its selection is shown.
    observe(kWindowDidBecomeMainNotification, [this](const Notification &) { inspectObjects(); });
    observe(kInfoDidChangeNotification, [this](const Notification &n) { fieldInfoChanged(n); });
}

void PW_PaneBase::observe(const QString &name, std::function<void(const Notification &)> handler)
{
    NotificationCenter::defaultCenter().addObserver(this, name, std::move(handler));
}

void PW_PaneBase::selectionChanged(const Notification &notification)
{
    mFieldBeingInspected = fieldOfNotification(notification);
    updatePaneUI();
}

void PW_PaneBase::boundsChanged(const Notification &notification)
{
    // A bounds change in a field that is not inspectable must not take over the pane; otherwise
    // the changed field becomes the one shown.
    if (GNSelectedLayoutFieldManager::defaultManager().isInspectable(fieldOfNotification(notification)))
        selectionChanged(notification);
}

void PW_PaneBase::fieldInfoChanged(const Notification &)
{
    updatePaneUI();
}

std::shared_ptr<GNPrinterLayoutField> PW_PaneBase::fieldOfNotification(const Notification &notification)
{
    return notification.objectAs<GNPrinterLayoutField>();
}

void PW_PaneBase::editAsOneStep(const std::shared_ptr<GNPrinterLayoutField> &field, const char *undoKey,
                                     const std::function<void()> &edit)
{
    // The edit is not run without a field, so callers may dereference the field inside it
    // unchecked.
    if (!field)
        return;
    UndoManager *undo = field->undoManager();
    // The group lives to the end of the method, so it spans both the edit and the action name.
    const UndoGroup group(undo);
    edit();
    if (undo && undoKey)
        undo->setActionName(StringTable::undoActionName(QString::fromLatin1(undoKey)));
}

void PW_PaneBase::openFontPanel(const void *target, const QString &postScriptName, double pointSize)
{
    FontPanel &panel = FontPanel::sharedFontPanel();
    // The static initializer runs once, however often the panel is opened; a connection per
    // opening would handle one font change several times.
    static const bool connected = [&panel] {
        QObject::connect(&panel, &FontPanel::fontChanged, &panel,
                         [&panel] { GNSelectedLayoutFieldManager::defaultManager().handleChangeFont(&panel); });
        return true;
    }();
    Q_UNUSED(connected);
    panel.openForTarget(target, postScriptName, pointSize);
}

QString PW_PaneBase::fontInfoString(const QString &postScriptName, double pointSize)
{
    if (postScriptName.isEmpty())
        return {};
    // The size is cut to a whole number, so 10.5 shows as 10.
    return QStringLiteral("%1 %2").arg(postScriptName).arg(int(pointSize));
}
