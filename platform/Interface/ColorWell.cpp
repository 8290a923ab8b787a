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
    // A well showing no colour (the clear colour) offers its colour opaque:
    // a swatch picked in the panel then shows, and only a user who lowers
    // the alpha chooses a see-through colour.
    QColor offered = mColor;
    if (offered.alpha() == 0)
        offered.setAlpha(255);
    const auto chosen = UserInteraction::current().chooseColor(window(), offered, toolTip());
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
