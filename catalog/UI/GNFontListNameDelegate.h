#pragma once

#include "GNFontListNameRenderer.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStyledItemDelegate>

class GNFontListTable;

// Draws a font's name in the font list: in the font's own face when the
// list uses actual faces, else in Helvetica, at the list's size and text
// colour. A name is drawn the first time its row is painted (only visible
// rows are), by the workers of a GNFontListNameRenderer: until its image
// comes the row shows the name in Helvetica, then that row alone is painted
// again. A font the workers leave to the main thread is drawn there as the
// row is painted. The images are kept in a bounded cache keyed by the face,
// the text, the size, the colours, capitals and the device pixel ratio, so
// scrolling back costs a copy; it is emptied when the tables are reloaded
// (the catalog's fonts or the list's preferences changed).
class GNFontListNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GNFontListNameDelegate(GNFontListTable *table);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Names drawn since the cache was last emptied (for the benchmark).
    int renderCount() const { return mRenderCount; }
    void clearCache() const;
    GNFontListNameRenderer *renderer() const { return mRenderer; }

    // The row's name drawn on the main thread from its catalog font, as the
    // workers draw it from the font's file.
    QImage renderName(const QModelIndex &index, const QSize &size, const QColor &color, qreal ratio) const;

private:
    GNFontListNameRenderer::Look lookFor(const QModelIndex &index, const QSize &size, const QColor &color,
                                         qreal ratio) const;
    void nameDrawn(const QString &key, const QImage &image, const GNFaceLineMetrics &metrics, bool drawn);
    void keep(const QString &key, const QImage &image) const;

    GNFontListTable *mTable;
    GNFontListNameRenderer *mRenderer;
    mutable QCache<QString, QImage> mCache;
    // The rows whose names the workers are drawing, by key.
    mutable QHash<QString, QPersistentModelIndex> mRequested;
    // The names the workers left to the main thread.
    mutable QSet<QString> mOnMainThread;
    mutable int mRenderCount = 0;
};
