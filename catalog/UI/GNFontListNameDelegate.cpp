/*
 * Paints font names as cached images, looked up by a key made from the face file, the text and the
 * look. Misses are filled by three routes: a blocking batch for rows about to show, worker
 * requests answered later through nameDrawn, and a main-thread drawing for names the workers gave
 * back or a paint found missing. A key waits in mRequested while a worker has it, moves to mCache
 * once drawn, or to mOnMainThread when the worker could not draw it. The routes meet in the cache
 * because they build their keys with the same keyFor, so a look computed differently in one place
 * misses.
 */
#include "GNFontListNameDelegate.h"

#include "GNFontListFilter.h"
#include "GNFontListModel.h"
#include "GNFontListTable.h"
#include "core/Fonts/GNFont.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace {
// About 48 MB of drawn names.
constexpr int kCacheCost = 48 * 1024 * 1024;

// A null font gives an empty array, so callers can pass on whatever the text drawing returns
// without a check of their own.
QByteArray faceBytes(const GNSizedFont &font) { return font ? font.face->faceData() : QByteArray(); }
} // namespace

GNFontListNameDelegate::GNFontListNameDelegate(GNFontListTable *table)
    : QStyledItemDelegate(table), mTable(table), mRenderer(new GNFontListNameRenderer(this)), mCache(kCacheCost)
{
    connect(mRenderer, &GNFontListNameRenderer::nameDrawn, this, &GNFontListNameDelegate::nameDrawn);
    // A dropped request has to leave mRequested, or drawRowsAhead would take the row as still
    // under way and skip it from then on.
    connect(mRenderer, &GNFontListNameRenderer::requestDropped, this,
            [this](const QString &key) { mRequested.remove(key); });
    // The tables are reloaded when the catalog's fonts or the list's
    // preferences changed: the names are drawn anew. ("FontChanged" tells
    // only that another font is the current one.)
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("ReloadTablesData"),
                                                    [this](const Notification &) {
                                                        // The cache goes before the repaint is asked for, so
                                                        // that the paint cannot find images of the old fonts
                                                        // or preferences.
                                                        clearCache();
                                                        mTable->viewport()->update();
                                                    });
}

void GNFontListNameDelegate::clearCache() const
{
    mRenderer->clear();
    // With its key gone from here, a result that still arrives is matched to no row and sets no
    // row's height.
    mRequested.clear();
    mOnMainThread.clear();
    mCache.clear();
    mRenderCount = 0;
}

QSize GNFontListNameDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return QSize(GNFontListTable::nameColumnWidthForSize(mTable->fontSize()), mTable->rowHeight(index.row()));
}

// Width, colour and ratio are passed in because paint takes them from its option and painter,
// while requestFor takes them from the table; the rest is read from the table, the preferences and
// the model at the moment of the call.
GNFontListNameRenderer::Look GNFontListNameDelegate::lookFor(const QModelIndex &index, int width, const QColor &color,
                                                             qreal ratio) const
{
    GNFontListNameRenderer::Look look;
    look.width = width;
    look.ratio = ratio;
    look.fontSize = mTable->fontSize();
    look.color = color;
    look.actualFace = mTable->useActualFace();
    look.allCaps = GNPreferences::boolForKey(QStringLiteral("FontListingTable_FontInCaps"));
    look.plainName = index.data(GNFontListModel::SearchNameRole).toString();
    return look;
}

// The same rule as in paint: highlighted text needs both selection and focus. Should the two
// differ, rows drawn beforehand would be stored under a colour that paint does not look for.
QColor GNFontListNameDelegate::colorFor(bool selected) const
{
    return selected && mTable->hasFocus() ? mTable->palette().color(QPalette::Active, QPalette::HighlightedText)
                                          : mTable->fontListForeColor();
}

qreal GNFontListNameDelegate::ratio() const { return mTable->viewport()->devicePixelRatioF(); }

// The standard and default faces stay unset here: they are not part of the key, and the methods
// that hand requests to the workers add them just for rows that need drawing.
GNFontListNameRenderer::Request GNFontListNameDelegate::requestFor(const QModelIndex &index) const
{
    const bool selected = mTable->selectionModel() && mTable->selectionModel()->isSelected(index);
    GNFontListNameRenderer::Request request;
    request.path = index.data(GNFontListModel::FaceFileRole).toString();
    request.look = lookFor(index, mTable->columnWidth(GNFontListModel::NameColumn), colorFor(selected), ratio());
    request.key = keyFor(request);
    return request;
}

// Joins what changes the picture. For example /f/A.ttf with the name Arial, size 24, opaque black,
// actual faces, width 300, ratio 2 and no capitals gives "/f/A.ttf|Arial|24|4278190080|1|300|2|0".
// A new setting that alters the drawing must be added here too, or old images would be shown for
// it.
QString GNFontListNameDelegate::keyFor(const GNFontListNameRenderer::Request &request)
{
    const GNFontListNameRenderer::Look &look = request.look;
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(request.path, look.plainName)
        .arg(look.fontSize)
        .arg(look.color.rgba())
        .arg(look.actualFace ? 1 : 0)
        .arg(look.width)
        .arg(look.ratio)
        .arg(look.allCaps ? 1 : 0);
}

QImage GNFontListNameDelegate::renderName(const QModelIndex &index, int width, const QColor &color, qreal ratio,
                                          GNFaceLineMetrics *metrics) const
{
    const GNFontListNameRenderer::Look look = lookFor(index, width, color, ratio);
    // The index belongs to the filter the table shows, while fontAt counts rows of the unfiltered
    // model.
    const QModelIndex source = mTable->filter()->mapToSource(index);
    const auto font = mTable->fontListModel()->fontAt(source.row());
    if (!font) {
        // A row whose font is gone gets a transparent image of the usual size; it is not counted
        // as drawn and metrics is left as the caller set it. The size is in device pixels: width
        // 300 at ratio 2 makes 600.
        QImage blank(QSize(qMax(1, width), qMax(1, GNFontListTable::rowHeightForSize(look.fontSize))) * ratio,
                     QImage::Format_ARGB32_Premultiplied);
        blank.setDevicePixelRatio(ratio);
        blank.fill(Qt::transparent);
        return blank;
    }
    ++mRenderCount;
    try {
        // A font that cannot be made active is drawn as a faulty one.
        if (!font->isActive())
            font->activate();
    } catch (const PlatformException &) {
        // Drawn as it is.
    }
    const QImage image = GNFontListNameRenderer::drawName(font, look, metrics);
    // The name is kept drawn, so the row needs the file no longer: a list
    // scrolled through thousands of fonts does not keep every file it has
    // shown. The faces made last keep theirs a while, so a row drawn again
    // soon (selected, say) does not read its file again.
    font->releaseFaceData();
    return image;
}

void GNFontListNameDelegate::keep(const QString &key, const QImage &image, const QModelIndex &index,
                                  const GNFaceLineMetrics &metrics) const
{
    // QCache refuses an entry that costs more than its limit, so the cost is capped at the limit:
    // an oversized image is still kept, at the price of pushing out the others.
    const int cost = int(qMin<qint64>(image.sizeInBytes(), kCacheCost));
    mCache.insert(key, new QImage(image), cost);
    // An invalid index means that the image belongs to no row as shown now, so it is stored
    // without touching a row height.
    if (index.isValid())
        mTable->faceDrawn(index, metrics);
}

int GNFontListNameDelegate::drawnHeight(const QModelIndex &index) const
{
    const QImage *image = mCache.object(keyFor(requestFor(index)));
    // Turns device pixels back into layout units: an image 60 pixels high at ratio 2 gives 30.
    return image ? qRound(image->height() / image->devicePixelRatio()) : -1;
}

// Blocks until the rows are drawn. Requests already under way in mRequested are not waited for;
// the row is drawn here as well, and nameDrawn discards the later result.
void GNFontListNameDelegate::drawRowsNow(const QModelIndexList &rows) const
{
    QList<GNFontListNameRenderer::Request> requests;
    QModelIndexList indexes;
    QModelIndexList onMainThread;
    QSet<QString> keys;
    for (const QModelIndex &index : rows) {
        GNFontListNameRenderer::Request request = requestFor(index);
        // Rows that share a key share one image, so the second of them is left out of the batch.
        if (mCache.contains(request.key) || keys.contains(request.key))
            continue;
        keys.insert(request.key);
        if (mOnMainThread.contains(request.key)) {
            onMainThread.append(index);
            continue;
        }
        // The two faces are fetched once, for the first request, and the later ones share its
        // bytes.
        if (requests.isEmpty()) {
            request.standardFace = faceBytes(GNTextDrawing::standardFont(mTable->fontSize()));
            request.defaultFace = faceBytes(GNTextDrawing::defaultFont());
        } else {
            request.standardFace = requests.constFirst().standardFace;
            request.defaultFace = requests.constFirst().defaultFace;
        }
        requests.append(request);
        // Kept in step with requests: the results are matched to both lists by position below.
        indexes.append(index);
    }
    const QList<GNFontListNameRenderer::Drawn> drawn = mRenderer->drawNow(requests);
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        if (drawn.at(i).drawn) {
            ++mRenderCount;
            keep(requests.at(i).key, drawn.at(i).image, indexes.at(i), drawn.at(i).metrics);
        } else {
            // Remembered, so that later calls go straight to the main thread instead of trying the
            // workers again.
            mOnMainThread.insert(requests.at(i).key);
            onMainThread.append(indexes.at(i));
        }
    }
    for (const QModelIndex &index : std::as_const(onMainThread)) {
        const GNFontListNameRenderer::Request request = requestFor(index);
        GNFaceLineMetrics metrics;
        const QImage image = renderName(index, request.look.width, request.look.color, request.look.ratio, &metrics);
        keep(request.key, image, index, metrics);
    }
}

// Returns without waiting; results come in through nameDrawn. Rows already drawn, already
// requested or left to the main thread are passed over, so calling it again while scrolling adds
// no duplicates.
void GNFontListNameDelegate::drawRowsAhead(const QModelIndexList &rows,
                                           std::function<bool(const QPersistentModelIndex &)> wanted) const
{
    QByteArray standardFace, defaultFace;
    for (const QModelIndex &index : rows) {
        GNFontListNameRenderer::Request request = requestFor(index);
        if (mCache.contains(request.key) || mRequested.contains(request.key) || mOnMainThread.contains(request.key))
            continue;
        if (standardFace.isNull()) {
            standardFace = faceBytes(GNTextDrawing::standardFont(mTable->fontSize()));
            defaultFace = faceBytes(GNTextDrawing::defaultFont());
        }
        request.standardFace = standardFace;
        request.defaultFace = defaultFace;
        // Persistent, because the model may change before a worker gets to the row: the index then
        // follows its row or turns invalid, which also ends the request's being wanted.
        const QPersistentModelIndex row(index);
        mRequested.insert(request.key, row);
        mRenderer->request(request, [wanted, row] { return row.isValid() && (!wanted || wanted(row)); });
    }
}

void GNFontListNameDelegate::nameDrawn(const QString &key, const QImage &image, const GNFaceLineMetrics &metrics,
                                       bool drawn)
{
    // Taken out before any return below, so the key does not stay marked as requested whatever the
    // outcome.
    const QPersistentModelIndex where = mRequested.take(key);
    // Drawn meanwhile for a paint that could not wait for it.
    if (mCache.contains(key))
        return;
    if (drawn) {
        ++mRenderCount;
        // Another look since (a colour, a size): only kept, the row is not
        // the one this image shows.
        const bool sameLook = where.isValid() && keyFor(requestFor(where)) == key;
        // For example, a row requested unselected and selected since has another text colour and
        // so another key: its image is stored for when the selection leaves, but sets no height.
        keep(key, image, sameLook ? QModelIndex(where) : QModelIndex(), metrics);
    } else {
        // Nothing is drawn here; the name waits until drawRowsNow or a paint asks for it.
        mOnMainThread.insert(key);
    }
}

void GNFontListNameDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        const bool focused = option.widget && option.widget->hasFocus();
        painter->fillRect(option.rect, focused ? option.palette.color(QPalette::Active, QPalette::Highlight)
                                               : QColor(200, 208, 220));
    }
    // A selected row in a list without focus has the grey background filled above and keeps the
    // ordinary text colour.
    const QColor color = selected && option.widget && option.widget->hasFocus()
        ? option.palette.color(QPalette::Active, QPalette::HighlightedText)
        : mTable->fontListForeColor();
    // The ratio comes from the device painted on, which need not be the table's viewport; a
    // different ratio makes a different key and so a separate image.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    GNFontListNameRenderer::Request request;
    request.path = index.data(GNFontListModel::FaceFileRole).toString();
    request.look = lookFor(index, option.rect.width(), color, ratio);
    const QString key = keyFor(request);
    if (const QImage *cached = mCache.object(key)) {
        painter->drawImage(option.rect.topLeft(), *cached);
        return;
    }
    // Not drawn ahead (a paint of the list's own is always ahead of its
    // rows; another painter, or a look the list did not foresee): drawn now.
    ++mUndrawnPaints;
    const QImage image = renderName(index, option.rect.width(), color, ratio);
    const int cost = int(qMin<qint64>(image.sizeInBytes(), kCacheCost));
    // Stored directly and not through keep, so the table is not told of a face, and no row height
    // is set, in the middle of a paint.
    mCache.insert(key, new QImage(image), cost);
    painter->drawImage(option.rect.topLeft(), image);
}
