#pragma once

#include <QByteArray>
#include <QIcon>
#include <QIconEngine>
#include <QString>

// Draws an icon from SVG text whose ink is "currentColor", painting that ink
// in the application palette's text colour for the icon's mode (the dimmed
// text colour when disabled, the highlighted text colour when selected), so
// one drawing reads on dark and light themes alike. Other colours in the
// drawing stay as they are. The drawing is read each time it is painted at
// a new size, so it is sharp at every size and device pixel ratio.
class ThemedSvgIconEngine : public QIconEngine
{
public:
    explicit ThemedSvgIconEngine(QByteArray svg);

    // The icon of an SVG file (a resource path works); a file of another
    // kind is loaded as Qt loads it, and a missing file gives a null icon.
    static QIcon icon(const QString &path);
    // The project's icons, by folder and name (":/icons/<folder>/<name>.svg").
    static QIcon projectIcon(const QString &folder, const QString &name);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    QByteArray mSvg;
};
