/*
 * Creates a "Close" action owned by the window and also added to it, since a parent alone would
 * not make its shortcuts work; triggering it calls QWidget::close.
 */
#include "catalog/UI/GNWindowCloseKeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QWidget>

QAction *GNWindowCloseKeys::install(QWidget *window)
{
    auto *close = new QAction(QCoreApplication::translate("GNWindowCloseKeys", "Close"), window);
    close->setShortcuts({QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)});
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);
    return close;
}
