/*
 * Holds a name and a colour behind setters that turn away null names and invalid colours. The
 * constructor with arguments starts from the empty name in black and then calls the setters, so an
 * unusable argument leaves that default in place.
 */
#include "core/Preferences/GNClassification.h"

GNClassification::GNClassification() : mName(QLatin1String("")), mColor(QColor::fromRgbF(0, 0, 0)) {}

GNClassification::GNClassification(const QString &name, const QColor &color) : GNClassification()
{
    setName(name);
    setColor(color);
}

void GNClassification::setName(const QString &name)
{
    if (name.isNull() || name == mName)
        return;
    mName = name;
}

void GNClassification::setColor(const QColor &color)
{
    if (!color.isValid())
        return;
    mColor = color;
}

std::shared_ptr<GNClassification> GNClassification::copy() const
{
    return std::make_shared<GNClassification>(*this);
}

QString GNClassification::description() const
{
    // Components as "%g" would print them (QString::number ignores the locale).
    const QColor rgb = mColor.toRgb();
    auto part = [](float v) { return QString::number(v, 'g', 6); };
    const QString color = QStringLiteral("RGB %1 %2 %3 %4")
                              .arg(part(rgb.redF()), part(rgb.greenF()), part(rgb.blueF()), part(rgb.alphaF()));
    // Both arguments are put in by one call, so a "%2" inside the name stays as it is.
    return QStringLiteral("Name = %1 Color = %2").arg(mName, color);
}
