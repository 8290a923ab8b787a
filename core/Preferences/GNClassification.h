#pragma once

#include <QColor>
#include <QString>
#include <memory>

// One font classification of the palette: a display name and a swatch
// colour. A font's classification index i names palette entry i + 1
// (GNPreferences::classification).
class GNClassification
{
public:
    // The empty name in black.
    GNClassification();
    GNClassification(const QString &name, const QColor &color);

    QString name() const { return mName; }
    QColor color() const { return mColor; }
    // A null name is ignored, as is the name already held.
    void setName(const QString &name);
    // An invalid colour is ignored.
    void setColor(const QColor &color);

    std::shared_ptr<GNClassification> copy() const;
    // "Name = <name> Color = <colour>".
    QString description() const;

private:
    QString mName;
    QColor mColor;
};
