#include "GNFontListNameDelegate.h"

#include "GNFontListFilter.h"
#include "GNFontListModel.h"
#include "GNFontListTable.h"
#include "core/Fonts/GNFont.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"

#include <QPainter>
#include <QPointer>

namespace {
// About 48 MB of drawn names.
constexpr int kCacheCost = 48 * 1024 * 1024;

QByteArray faceBytes(const GNSizedFont &font) { return font ? font.face->faceData() : QByteArray(); }
} // namespace

GNFontListNameDelegate::GNFontListNameDelegate(GNFontListTable *table)
    : QStyledItemDelegate(table), mTable(table), mRenderer(new GNFontListNameRenderer(this)), mCache(kCacheCost)
{
    connect(mRenderer, &GNFontListNameRenderer::nameDrawn, this, &GNFontListNameDelegate::nameDrawn);
    connect(mRenderer, &GNFontListNameRenderer::requestDropped, this,
            [this](const QString &key) { mRequested.remove(key); });
    // The tables are reloaded when the catalog's fonts or the list's
    // preferences changed: the names are drawn anew. ("FontChanged" tells
    // only that another font is the current one.)
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("ReloadTablesData"),
                                                    [this](const Notification &) {
                                                        clearCache();
                                                        mTable->viewport()->update();
                                                    });
}

void GNFontListNameDelegate::clearCache() const
{
    mRenderer->clear();
    mRequested.clear();
    mOnMainThread.clear();
    mCache.clear();
    mRenderCount = 0;
}

QSize GNFontListNameDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const int size = mTable->fontSize();
    return QSize(GNFontListTable::nameColumnWidthForSize(size), mTable->fittedRowHeight());
}

GNFontListNameRenderer::Look GNFontListNameDelegate::lookFor(const QModelIndex &index, const QSize &size,
                                                             const QColor &color, qreal ratio) const
{
    GNFontListNameRenderer::Look look;
    look.size = size;
    look.ratio = ratio;
    look.fontSize = mTable->fontSize();
    look.color = color;
    look.actualFace = mTable->useActualFace();
    look.allCaps = GNPreferences::boolForKey(QStringLiteral("FontListingTable_FontInCaps"));
    look.baseline = mTable->baseline();
    look.plainName = index.data(GNFontListModel::SearchNameRole).toString();
    return look;
}

QImage GNFontListNameDelegate::renderName(const QModelIndex &index, const QSize &size, const QColor &color,
                                          qreal ratio) const
{
    const GNFontListNameRenderer::Look look = lookFor(index, size, color, ratio);
    const QModelIndex source = mTable->filter()->mapToSource(index);
    const auto font = mTable->fontListModel()->fontAt(source.row());
    QImage blank(size * ratio, QImage::Format_ARGB32_Premultiplied);
    blank.setDevicePixelRatio(ratio);
    blank.fill(Qt::transparent);
    if (!font)
        return blank;
    ++mRenderCount;
    QImage image;
    try {
        // A font that cannot be made active is drawn as a faulty one.
        if (!font->isActive())
            font->activate();
        GNFaceLineMetrics metrics;
        image = GNFontListNameRenderer::drawName(font, look, &metrics);
        mTable->noteFaceMetrics(font, metrics);
    } catch (const PlatformException &) {
        // The name stays blank; the list goes on.
        image = blank;
    }
    // The name is kept drawn, so the row needs the file no longer: a list
    // scrolled through thousands of fonts does not keep every file it has
    // shown. The faces made last keep theirs a while, so a row drawn again
    // soon (selected, say) does not read its file again.
    font->releaseFaceData();
    return image;
}

void GNFontListNameDelegate::keep(const QString &key, const QImage &image) const
{
    const int cost = int(qMin<qint64>(image.sizeInBytes(), kCacheCost));
    mCache.insert(key, new QImage(image), cost);
}

void GNFontListNameDelegate::nameDrawn(const QString &key, const QImage &image, const GNFaceLineMetrics &metrics,
                                       bool drawn)
{
    const QPersistentModelIndex where = mRequested.take(key);
    if (drawn) {
        keep(key, image);
        ++mRenderCount;
        if (where.isValid())
            mTable->noteFaceMetrics(mTable->fontListModel()->fontAt(mTable->filter()->mapToSource(where).row()),
                                    metrics);
    } else {
        mOnMainThread.insert(key);
    }
    if (where.isValid())
        mTable->viewport()->update(mTable->visualRect(where));
}

void GNFontListNameDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        const bool focused = option.widget && option.widget->hasFocus();
        painter->fillRect(option.rect, focused ? option.palette.color(QPalette::Active, QPalette::Highlight)
                                               : QColor(200, 208, 220));
    }
    const QColor color = selected && option.widget && option.widget->hasFocus()
        ? option.palette.color(QPalette::Active, QPalette::HighlightedText)
        : mTable->fontListForeColor();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    GNFontListNameRenderer::Request request;
    request.path = index.data(GNFontListModel::FaceFileRole).toString();
    request.look = lookFor(index, option.rect.size(), color, ratio);
    const GNFontListNameRenderer::Look &look = request.look;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6x%7|%8|%9|%10")
                            .arg(request.path, look.plainName)
                            .arg(look.fontSize)
                            .arg(look.color.rgba())
                            .arg(look.actualFace ? 1 : 0)
                            .arg(look.size.width())
                            .arg(look.size.height())
                            .arg(look.ratio)
                            .arg(look.baseline)
                            .arg(look.allCaps ? 1 : 0);
    if (const QImage *cached = mCache.object(key)) {
        painter->drawImage(option.rect.topLeft(), *cached);
        return;
    }
    if (mOnMainThread.contains(key)) {
        const QImage drawn = renderName(index, option.rect.size(), color, ratio);
        keep(key, drawn);
        painter->drawImage(option.rect.topLeft(), drawn);
        return;
    }
    // Until the workers have drawn it in its own face, the name shows in
    // the standard face.
    request.key = key;
    GNFontListNameRenderer::drawPlainName(painter, option.rect, look);
    if (mRequested.contains(key))
        return;
    request.standardFace = faceBytes(GNTextDrawing::standardFont(mTable->fontSize()));
    request.defaultFace = faceBytes(GNTextDrawing::defaultFont());
    mRequested.insert(key, QPersistentModelIndex(index));
    mRenderer->request(request, [table = QPointer<GNFontListTable>(mTable), row = QPersistentModelIndex(index)] {
        return table && row.isValid() && table->viewport()->rect().intersects(table->visualRect(row));
    });
}
