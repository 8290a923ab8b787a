/*
 * Shows a colour as a button's icon and opens a chooser on click; colorChanged is emitted for a
 * choice the user makes, while setColor() called from code just repaints the swatch.
 */
#include "platform/ColorWell.h"

#include "platform/UserInteraction.h"

#include <QPainter>
#include <QPixmap>

GNColorWell::GNColorWell(QWidget *parent) : QToolButton(parent)
{
    setIconSize(QSize(28, 14));
    connect(this, &QToolButton::clicked, this, &GNColorWell::chooseColor);
    updateSwatch();
}

void GNColorWell::setColor(const QColor &color)
{
    if (color == mColor)
        return;
    mColor = color;
    updateSwatch();
}

void GNColorWell::chooseColor()
{
    const auto chosen = UserInteraction::current().chooseColor(window(), mColor, toolTip());
    if (!chosen || !chosen->isValid() || *chosen == mColor)
        return;
    setColor(*chosen);
    Q_EMIT colorChanged(mColor);
}

void GNColorWell::updateSwatch()
{
    QPixmap swatch(iconSize());
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.fillRect(swatch.rect().adjusted(0, 0, -1, -1), mColor);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so 28 by 14
    // is drawn as 27 by 13 to keep the right and bottom edges inside the pixmap.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(swatch));
}
