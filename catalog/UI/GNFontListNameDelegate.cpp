#include "GNFontListNameDelegate.h"

#include "GNFontListFilter.h"
#include "GNFontListModel.h"
#include "GNFontListTable.h"
#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawFontNameUser.h"
#include "platform/Fonts/FaceRenderer.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Foundation/PlatformException.h"

#include <QPainter>

namespace {
// About 48 MB of rendered names.
constexpr int kCacheCost = 48 * 1024 * 1024;
} // namespace

GNFontListNameDelegate::GNFontListNameDelegate(GNFontListTable *table)
    : QStyledItemDelegate(table), mTable(table), mCache(kCacheCost)
{
}

void GNFontListNameDelegate::clearCache() const
{
    mCache.clear();
    mRenderCount = 0;
}

QSize GNFontListNameDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const int size = mTable->fontSize();
    return QSize(GNFontListTable::nameColumnWidthForSize(size), mTable->fittedRowHeight());
}

QPixmap GNFontListNameDelegate::renderName(const QModelIndex &index, const QSize &size, const QColor &color,
                                           qreal ratio) const
{
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    const QModelIndex source = mTable->filter()->mapToSource(index);
    const auto font = mTable->fontListModel()->fontAt(source.row());
    if (!font)
        return pixmap;
    ++mRenderCount;
    try {
        // A font that cannot be made active has no face: it is drawn as a
        // faulty one, its status in red.
        if (!font->isActive())
            font->activate();
        const bool faulty = font->faceStatus(0) != 0;
        GNDrawFontNameUser drawer;
        // In the face itself, which draws a name it cannot spell in
        // Helvetica.
        if (mTable->useActualFace()) {
            drawer.setGNFont(font, false, 0);
            drawer.setFamilyNameSize(mTable->fontSize());
        } else {
            // The font's one name, as the search and the set tree know it.
            const QString name = index.data(GNFontListModel::SearchNameRole).toString();
            drawer.setFontName(GNTextDrawing::StandardFaceName);
            drawer.setFontSize(mTable->fontSize());
            drawer.setFontNameContentString(name);
        }
        // The face the name is really drawn in tells the list how much room
        // a row needs; the name stands on the list's common baseline.
        GNSizedFont face;
        if (mTable->useActualFace() && !faulty)
            face = drawer.drawnFont();
        if (!face)
            face = GNTextDrawing::standardFont(mTable->fontSize());
        const qreal ascent = face ? face.face->lineAbove(face.size) : 0;
        mTable->noteFaceMetrics(font, GNFaceLineMetrics::of(face));
        // Without the face, the name of a faulty font is red as it is in
        // its own (the drawer sets it so there).
        drawer.setForegroundColor(faulty ? QColor(Qt::red) : color);
        drawer.setAllCaps(GNPreferences::boolForKey(QStringLiteral("FontListingTable_FontInCaps")));
        drawer.setVerticalJustification(0);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The line's top lies lineAbove above the baseline.
        const qreal top = mTable->baseline() - ascent;
        drawer.draw(&painter, QRectF(6, top, size.width() - 8, size.height() - top));
    } catch (const PlatformException &) {
        // The name stays blank; the list goes on.
    }
    // The name is kept drawn, so the row needs the file no longer: a list
    // scrolled through thousands of fonts does not keep every file it has
    // shown. The faces made last keep theirs a while, so a row drawn again
    // soon (selected, say) does not read its file again.
    font->releaseFaceData();
    return pixmap;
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
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6x%7|%8|%9")
                            .arg(index.data(GNFontListModel::FaceFileRole).toString(),
                                 index.data(GNFontListModel::SearchNameRole).toString())
                            .arg(mTable->fontSize())
                            .arg(color.rgba())
                            .arg(mTable->useActualFace() ? 1 : 0)
                            .arg(option.rect.width())
                            .arg(option.rect.height())
                            .arg(ratio)
                            .arg(mTable->baseline());
    QPixmap *cached = mCache.object(key);
    if (!cached) {
        QPixmap rendered = renderName(index, option.rect.size(), color, ratio);
        const int cost = int(qMin<qint64>(qint64(rendered.width()) * rendered.height() * 4, kCacheCost));
        cached = new QPixmap(rendered);
        if (!mCache.insert(key, cached, cost)) {
            painter->drawPixmap(option.rect.topLeft(), rendered);
            return;
        }
    }
    painter->drawPixmap(option.rect.topLeft(), *cached);
}
