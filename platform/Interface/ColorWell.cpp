#include "platform/Interface/ColorWell.h"

#include "platform/Interface/UserInteraction.h"

#include <QPainter>
#include <QPixmap>

ColorWell::ColorWell(QWidget *parent) : QToolButton(parent)
{
    setIconSize(QSize(28, 14));
    connect(this, &QToolButton::clicked, this, &ColorWell::chooseColor);
    updateSwatch();
}

void ColorWell::setColor(const QColor &color)
{
    if (color == mColor)
        return;
    mColor = color;
    updateSwatch();
}

void ColorWell::chooseColor()
{
    const auto chosen = UserInteraction::current().chooseColor(window(), mColor, toolTip());
    if (!chosen || !chosen->isValid() || *chosen == mColor)
        return;
    setColor(*chosen);
    Q_EMIT colorChanged(mColor);
}

void ColorWell::updateSwatch()
{
    QPixmap swatch(iconSize());
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.fillRect(swatch.rect().adjusted(0, 0, -1, -1), mColor);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(swatch));
}
