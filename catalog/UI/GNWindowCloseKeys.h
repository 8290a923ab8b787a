#pragma once

class QAction;
class QWidget;

// Ctrl+W and Escape close a window as its title bar's button does.
class GNWindowCloseKeys
{
public:
    // The window's "Close" action bound to both keys, for that window only.
    static QAction *install(QWidget *window);
};
