#pragma once

#include <QList>
#include <QWidget>

class GNPrinterLayoutFieldView;

// A ruler beside the page, in points from the page's corner: a tick every
// 9 points, longer ones every 36, labelled every 72 (closer as the zoom
// grows). It shows the lines that the page view asks for (where the mouse
// is while a guide is dragged, the edges and centre of a moving rectangle)
// and hands presses and their drags to the page view, which makes a guide.
// It keeps no document state: the page view tells it the zoom and where the
// page's corner lies.
class GNRulerView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kThickness = 22;

    GNRulerView(Qt::Orientation orientation, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return mOrientation; }
    void setClientView(GNPrinterLayoutFieldView *view) { mClient = view; }
    GNPrinterLayoutFieldView *clientView() const { return mClient; }

    // Where page coordinate 0 lies in this ruler's pixels, and the zoom.
    void setOrigin(qreal origin, qreal zoom);
    qreal origin() const { return mOrigin; }
    qreal zoom() const { return mZoom; }
    // A page coordinate in this ruler's pixels.
    qreal locationForPagePosition(qreal position) const { return mOrigin + position * mZoom; }

    // Moves a line from one place (in this ruler's pixels) to another; −1 as
    // the old place draws a new line, −1 as the new one takes it away.
    void moveRulerline(qreal from, qreal to);
    const QList<qreal> &rulerLines() const { return mLines; }
    void setReservedThicknessForMarkers(qreal thickness) { mReservedThickness = thickness; }
    qreal reservedThicknessForMarkers() const { return mReservedThickness; }
    void removeAllMarkers() {}

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Qt::Orientation mOrientation;
    GNPrinterLayoutFieldView *mClient = nullptr;
    qreal mOrigin = 0;
    qreal mZoom = 1;
    qreal mReservedThickness = 0;
    QList<qreal> mLines;
};
