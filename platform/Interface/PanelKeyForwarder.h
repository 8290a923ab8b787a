#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// Floating panels have no menus of their own: a key pressed in a panel that
// nothing in the panel takes (a menu command's key, an arrow over a panel
// with no list in focus) is handed to the program, which runs it in its last
// active main window. Text fields and lists in the panel keep the keys they
// use (copy in a field, arrows in a list).
class PanelKeyForwarder : public QObject
{
    Q_OBJECT
public:
    // Answers whether the key was used.
    using Handler = std::function<bool(QKeyEvent *event)>;

    explicit PanelKeyForwarder(Handler handler, QObject *parent = nullptr);

    // Forwards the keys the panel's widgets leave alone.
    void watch(QWidget *panel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler mHandler;
};
