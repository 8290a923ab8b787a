#pragma once

// Reaching commands the way a user does, through a window's menu bar, and
// telling whether an icon draws anything.

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QString>

namespace MenuAndIconSupport {

inline QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The action titled actionText in the menu bar's menu titled menuTitle
// (mnemonic marks ignored); null when either is missing.
inline QAction *menuAction(QMenuBar *bar, const QString &menuTitle, const QString &actionText)
{
    if (!bar)
        return nullptr;
    for (QAction *top : bar->actions()) {
        if (!top->menu() || withoutMnemonic(top->text()) != menuTitle)
            continue;
        for (QAction *item : top->menu()->actions())
            if (withoutMnemonic(item->text()) == actionText)
                return item;
    }
    return nullptr;
}

// How many pixels of the icon drawn at size × size are not transparent.
inline int drawnPixels(const QIcon &icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    const QImage image = icon.pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0;
    return drawn;
}

} // namespace MenuAndIconSupport
