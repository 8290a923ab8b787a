#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Where floating panels stand: their first places, tiled in columns beside
// a main window rather than stacked on one spot, and the frames they keep
// between runs (in the user defaults, as rectangle strings), always brought
// back onto a screen that shows them.
class PanelFrames
{
public:
    // Room left between panels and between them and the main window.
    static constexpr int kGap = 10;

    // Top-left corners for panels of these outer sizes, in columns to the
    // right of the anchor (to its left when the right has no room), each
    // column filled downwards from the anchor's top within the free area.
    // With room on neither side the columns start at the free area's right
    // edge; they may then cover the anchor but never each other.
    static QList<QPoint> tileBeside(const QRect &anchor, const QList<QSize> &sizes, const QRect &available);
    // The part of the free area that the visible panels, standing at its
    // right, leave for document windows: left of the leftmost of them; the
    // whole area when they leave too little.
    static QRect areaBesidePanels(const QRect &available, const QList<QWidget *> &panels);
    // The window's size with its title bar, or with room for one while the
    // desktop has not yet framed it.
    static QSize outerSize(const QWidget *window);
    // The frame moved (and, when larger, shrunk) into the free area.
    static QRect keptWithin(const QRect &frame, const QRect &available);
    // The free area of the screen that holds most of the frame (the primary
    // screen's when none does).
    static QRect availableAreaFor(const QRect &frame);

    // The saved frame of the window under the key; false when none was saved
    // (the window is left where it is). A restored frame is kept on screen.
    static bool restoreFrame(QWidget *window, const QString &key);
    static void saveFrame(const QWidget *window, const QString &key);
};
