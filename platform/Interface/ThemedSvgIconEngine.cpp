/*
 * Draws SVG icons in the palette's text colour and keeps the results in Qt's pixmap cache. icon()
 * reads the file into an engine that the QIcon then owns; paint() converts its rectangle to device
 * pixels and calls pixmap(), which finds or renders the picture. The ink is looked up at each call
 * and is part of the cache key, so a changed palette colour gives a new picture.
 */
#include "platform/Interface/ThemedSvgIconEngine.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stands outside the one
// below.
static void initIconResources()
{
    Q_INIT_RESOURCE(GNIcons);
}

namespace {

QColor inkForMode(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    // A disabled icon keeps its colours and fades as a whole (below).
    if (mode == QIcon::Selected)
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    return palette.color(QPalette::Active, QPalette::WindowText);
}

} // namespace

ThemedSvgIconEngine::ThemedSvgIconEngine(QByteArray svg)
    : mSvg(std::move(svg))
{
}

QIcon ThemedSvgIconEngine::icon(const QString &path)
{
    initIconResources();
    if (!path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return QFile::exists(path) ? QIcon(path) : QIcon();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QIcon(new ThemedSvgIconEngine(file.readAll()));
}

QIcon ThemedSvgIconEngine::projectIcon(const QString &folder, const QString &name)
{
    return icon(QStringLiteral(":/icons/%1/%2.svg").arg(folder, name));
}

QPixmap ThemedSvgIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(state);
    if (size.isEmpty())
        return {};
    const QColor ink = inkForMode(mode);
    // The mode is needed beside the ink: normal and disabled icons share a colour, but only the
    // disabled one is faded.
    const QString cacheKey = QStringLiteral("themedsvg:%1:%2x%3:%4:%5")
                                 .arg(qHash(mSvg))
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(ink.name(QColor::HexArgb))
                                 .arg(int(mode));
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached))
        return cached;

    QByteArray text = mSvg;
    // Works on a copy, so mSvg keeps its placeholder for the next colour.
    text.replace("currentColor", ink.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(text);
    QPixmap drawn(size);
    drawn.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&drawn);
        // Square drawings keep their proportions in a rectangle that is not.
        const int side = qMin(size.width(), size.height());
        // A size of 48 by 32 gives a side of 32, drawn from x = 8 and y = 0.
        renderer.render(&painter, QRectF((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side));
        if (mode == QIcon::Disabled) {
            // Ink and colours fade together, as disabled text does.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            // Only the alpha counts in this mode: what is drawn keeps 110/255, about 43%, of its
            // opacity.
            painter.fillRect(drawn.rect(), QColor(0, 0, 0, 110));
        }
    }
    QPixmapCache::insert(cacheKey, drawn);
    return drawn;
}

void ThemedSvgIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // A 16 by 16 rectangle at ratio 2 asks for 32 by 32 pixels; setting the ratio afterwards makes
    // them cover 16 by 16 again.
    QPixmap drawn = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, drawn);
}

QSize ThemedSvgIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    return size;
}

QIconEngine *ThemedSvgIconEngine::clone() const
{
    return new ThemedSvgIconEngine(mSvg);
}

QString ThemedSvgIconEngine::key() const
{
    return QStringLiteral("ThemedSvgIconEngine");
}

bool ThemedSvgIconEngine::isNull()
{
    return mSvg.isEmpty();
}
