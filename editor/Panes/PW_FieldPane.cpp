/*
 * Supplies field panes with their view and their notification handlers, with updatePaneUI called
 * on each info change.
 */
#include "editor/Panes/PW_FieldPane.h"

#include "editor/Panes/PW_PaneBase.h"

#include <QWidget>

PW_FieldPane::PW_FieldPane(QObject *parent) : QObject(parent) {}

PW_FieldPane::~PW_FieldPane()
{
    // Handlers hold a bare this pointer, so they have to be unregistered before the pane goes.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void PW_FieldPane::setBaseView(QWidget *view, bool observesChanges)
{
    mBaseView = view;
    // The call is virtual, so the subclass's refresh runs.
    if (view && observesChanges)
        observe(PW_PaneBase::kInfoDidChangeNotification, [this](const Notification &) { updatePaneUI(); });
}

void PW_FieldPane::observe(const QString &name, std::function<void(const Notification &)> handler)
{
    NotificationCenter::defaultCenter().addObserver(this, name, std::move(handler));
}
