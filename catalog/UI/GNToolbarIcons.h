#pragma once

#include <QIcon>
#include <QString>

// The pictures of the main window's toolbar items and small buttons, drawn
// as vectors so they stay sharp at any scale: "NewSetItem", "AddFontItem",
// "PrintItem", "SlideShowItem", "QuickViewItem", "AutoscrollItem",
// "newSetAction", "setDetails". An unknown name gives an empty icon.
class GNToolbarIcons
{
public:
    static QIcon icon(const QString &name);
};
