/*
 * Paints a small sample of the layout grid, reading its spacing, colour and divisions from the
 * preferences inside paintEvent().
 */
#include "editor/UI/GNPrintPagewrightGridView.h"

#include "editor/UI/GNPrintPagewrightGrid.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"

#include <QPaintEvent>
#include <QPainter>

GNPrintPagewrightGridView::GNPrintPagewrightGridView(QWidget *parent)
    : QWidget(parent)
{
    // Qt does not clear the background of an opaque widget, so paintEvent() has to fill the
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GNPrintPagewrightGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    painter.fillRect(rect(), Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRectF inner = QRectF(rect()).adjusted(2, 2, -2, -2).intersected(QRectF(event->rect()));
    GNPrintPagewrightDrawGridWithSettingsInRect(
        painter, float(GNPrintPagewrightPreferences::integerForKey(QStringLiteral("Pagewright_Grid_GridLineSpacing"))),
        GNPrintPagewrightPreferences::colorForKey(QStringLiteral("Pagewright_Grid_GridLinesColor")), inner,
        QPointF(2, 2), float(GNPrintPagewrightPreferences::integerForKey(QStringLiteral("Pagewright_Grid_GridLineDivisions"))));
}
