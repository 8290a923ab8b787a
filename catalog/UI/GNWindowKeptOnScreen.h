#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps a window whole inside the free area of its screen, title bar
// included: at its first showing it stands centred over the window in front
// (the one it was opened from); shown again, or grown past the area's edge
// by the program, it is moved (and, past the area's size, shrunk) back
// inside.
class GNWindowKeptOnScreen : public QObject
{
    Q_OBJECT
public:
    // Watches the window for as long as it lives.
    static void install(QWidget *window);
    // Puts the window inside the free area now; centred over the anchor
    // when one is given (a window, or null for the screen's centre).
    static void keepInside(QWidget *window, bool centre, const QWidget *anchor = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GNWindowKeptOnScreen(QWidget *window);

    QPointer<QWidget> mWindow;
    bool mShownBefore = false;
    bool mMoving = false;
};
