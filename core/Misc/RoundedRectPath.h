#pragma once

#include <QPainterPath>
#include <QRectF>

// Rounded-rectangle paths: a corner radius larger than half the shorter side
// is reduced to it; no radius gives the plain rectangle, an empty rectangle
// nothing.
QPainterPath bezierPathWithRoundedRect(const QRectF &rect, float cornerRadius);
void appendBezierPathWithRoundedRect(QPainterPath &path, const QRectF &rect, float cornerRadius);
