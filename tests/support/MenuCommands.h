#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <functional>

// The commands of a menu bar, submenus included, in menu order; each menu
// is told it is about to show first, so menus filled on opening (recent
// documents) are filled as a user would see them.
inline QList<QPointer<QAction>> menuCommands(QMenuBar *bar)
{
    QList<QPointer<QAction>> commands;
    std::function<void(QMenu *)> walk = [&](QMenu *menu) {
        Q_EMIT menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            if (action->menu())
                walk(action->menu());
            else
                commands.append(action);
        }
    };
    for (QAction *top : bar->actions())
        if (top->menu())
            walk(top->menu());
    return commands;
}
