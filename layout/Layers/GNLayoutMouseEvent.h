#pragma once

#include <QPointF>
#include <Qt>

// A mouse event of the page editing view as the layer's gestures see it: the
// view has already turned the widget position into page units (y grows
// downwards), so nothing after it knows about zoom or scrolling.
struct GNLayoutMouseEvent
{
    enum Type { Down, Dragged, Up };

    Type type = Down;
    QPointF location;
    Qt::KeyboardModifiers modifiers;

    bool shift() const { return modifiers.testFlag(Qt::ShiftModifier); }
    // The modifier that makes a rubber band deselect (Option on other desktops).
    bool alt() const { return modifiers.testFlag(Qt::AltModifier); }

    static GNLayoutMouseEvent down(QPointF at, Qt::KeyboardModifiers m = {}) { return {Down, at, m}; }
    static GNLayoutMouseEvent dragged(QPointF at, Qt::KeyboardModifiers m = {}) { return {Dragged, at, m}; }
    static GNLayoutMouseEvent up(QPointF at, Qt::KeyboardModifiers m = {}) { return {Up, at, m}; }
};
