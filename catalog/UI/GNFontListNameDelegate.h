#pragma once

#include <QCache>
#include <QPixmap>
#include <QStyledItemDelegate>

class GNFontListTable;

// Draws a font's name in the font list: in the font's own face when the
// list uses actual faces, else in Helvetica, at the list's size and text
// colour. A name is rendered the first time its row is painted (only
// visible rows are) and kept in a bounded cache keyed by the face, the
// text, the size, the colours and the device pixel ratio, so scrolling back
// costs a copy.
class GNFontListNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GNFontListNameDelegate(GNFontListTable *table);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Renders count since the cache was last emptied (for the benchmark).
    int renderCount() const { return mRenderCount; }
    void clearCache() const;

private:
    QPixmap renderName(const QModelIndex &index, const QSize &size, const QColor &color, qreal ratio) const;

    GNFontListTable *mTable;
    mutable QCache<QString, QPixmap> mCache;
    mutable int mRenderCount = 0;
};
