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
// colour. A row never shows a stand-in: the list has the rows it is about
// to show drawn first (drawRowsNow), by the workers of a
// GNFontListNameRenderer and the main thread together, and the rows around
// them drawn ahead by the workers (drawRowsAhead), so that a scroll finds
// them drawn. A font the workers leave to the main thread is drawn there
// from its catalog font. Each drawn name tells the list the face it was
// drawn in, which makes its row's height. The images are kept in a bounded
// cache keyed by the face, the text, the size, the colours, capitals, the
// column's width and the device pixel ratio, so scrolling back costs a
// copy; it is emptied when the tables are reloaded (the catalog's fonts or
// the list's preferences changed).
class GNFontListNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GNFontListNameDelegate(GNFontListTable *table);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Names drawn since the cache was last emptied (for the benchmark).
    int renderCount() const { return mRenderCount; }
    // Rows painted before their names were drawn, since the list was made:
    // none, as long as the list draws the rows it shows first.
    int undrawnPaintCount() const { return mUndrawnPaints; }
    void clearCache() const;
    GNFontListNameRenderer *renderer() const { return mRenderer; }

    // Whether the row's name is drawn as the row shows now (selected or
    // not, with the list's look).
    bool isDrawn(const QModelIndex &index) const { return drawnHeight(index) >= 0; }
    // The height of the row's name drawn as the row shows now, -1 when it
    // is not drawn.
    int drawnHeight(const QModelIndex &index) const;
    // Draws the names of the rows not drawn yet, now, workers and main
    // thread together; each row drawn tells the list its face.
    void drawRowsNow(const QModelIndexList &rows) const;
    // Has the workers draw the rows not drawn yet, in the order given, while
    // wanted tells, when a worker is free for a row, that it is still wanted.
    void drawRowsAhead(const QModelIndexList &rows, std::function<bool(const QPersistentModelIndex &)> wanted) const;

    // The row's name drawn on the main thread from its catalog font, as the
    // workers draw it from the font's file; metrics those of the face it was
    // drawn in.
    QImage renderName(const QModelIndex &index, int width, const QColor &color, qreal ratio,
                      GNFaceLineMetrics *metrics = nullptr) const;

private:
    GNFontListNameRenderer::Look lookFor(const QModelIndex &index, int width, const QColor &color, qreal ratio) const;
    // The row as it shows now.
    GNFontListNameRenderer::Request requestFor(const QModelIndex &index) const;
    static QString keyFor(const GNFontListNameRenderer::Request &request);
    QColor colorFor(bool selected) const;
    qreal ratio() const;
    void nameDrawn(const QString &key, const QImage &image, const GNFaceLineMetrics &metrics, bool drawn);
    // Keeps a name drawn for the row and tells the list its face.
    void keep(const QString &key, const QImage &image, const QModelIndex &index, const GNFaceLineMetrics &metrics) const;

    GNFontListTable *mTable;
    GNFontListNameRenderer *mRenderer;
    mutable QCache<QString, QImage> mCache;
    // The rows whose names the workers are drawing ahead, by key.
    mutable QHash<QString, QPersistentModelIndex> mRequested;
    // The names the workers left to the main thread.
    mutable QSet<QString> mOnMainThread;
    mutable int mRenderCount = 0;
    mutable int mUndrawnPaints = 0;
};
