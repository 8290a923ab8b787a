#include "platform/Interface/PanelKeyForwarder.h"

#include <QKeyEvent>
#include <QWidget>

PanelKeyForwarder::PanelKeyForwarder(Handler handler, QObject *parent)
    : QObject(parent), mHandler(std::move(handler))
{
}

void PanelKeyForwarder::watch(QWidget *panel)
{
    if (panel)
        panel->installEventFilter(this);
}

bool PanelKeyForwarder::eventFilter(QObject *watched, QEvent *event)
{
    // A key press reaches the panel itself only when no widget inside it
    // took it on the way up.
    if (event->type() == QEvent::KeyPress && mHandler) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (mHandler(key)) {
            key->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
