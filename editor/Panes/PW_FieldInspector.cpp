/*
 * Supplies field panes with their view and their link to the notification centre, so that an info
 * change reaches the subclass's updateInspectorUI.
 */
#include "editor/Panes/PW_FieldInspector.h"

#include "editor/Panes/PW_InspectorBase.h"

#include <QWidget>

PW_FieldInspector::PW_FieldInspector(QObject *parent) : QObject(parent) {}

PW_FieldInspector::~PW_FieldInspector()
{
    // The handler registered in setBaseView captures this, so its registration must not outlive
    // the pane.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void PW_FieldInspector::setBaseView(QWidget *view, bool observesChanges)
{
    mBaseView = view;
    // A null view registers nothing, since there would be no controls to refresh.
    if (view && observesChanges)
        observe(PW_InspectorBase::kInfoDidChangeNotification, [this](const Notification &) { updateInspectorUI(); });
}

void PW_FieldInspector::observe(const QString &name, std::function<void(const Notification &)> handler)
{
    NotificationCenter::defaultCenter().addObserver(this, name, std::move(handler));
}
