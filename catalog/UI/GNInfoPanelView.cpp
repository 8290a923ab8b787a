/*
 * Draws an entry's details as rows of a caption and a wrapped text. drawRows() asks the subclass
 * for its rows and stacks them, moving down by the height drawInfoItem() answers, so a long text
 * pushes the later rows down.
 */
#include "GNInfoPanelView.h"

#include "core/Misc/GNDrawMultiLineSystem.h"
#include "core/Misc/GNDrawSingleLineSystem.h"

#include <QPainter>

GNInfoPanelView::GNInfoPanelView(QWidget *parent) : QWidget(parent) {}

void GNInfoPanelView::setSetEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    // Null always goes through: once the old entry is deleted, lock() gives null too, and a plain
    // comparison would skip the repaint that blanks the panel.
    if (entry && entry == mSetEntry.lock())
        return;
    mSetEntry = entry;
    update();
}

int GNInfoPanelView::drawInfoItem(QPainter *painter, int y, const QRect &bounds, const QString &caption,
                                  const QString &info, bool skipEmpty)
{
    const double width = bounds.width();
    const double top = bounds.top() + y;
    // The caption takes the left quarter and the text starts 5 further on: in bounds 400 wide from
    // 0, the caption ends at 100 and the text begins at 105.
    drawInfoCaption(painter, caption, QRectF(bounds.left(), top, width / 4, 18));
    // 24 is the caption's height of 18 plus the gap of 6 that follows a row with text.
    if (skipEmpty && info.isEmpty())
        return 24;
    GNDrawMultiLineSystem infoDrawer;
    // Text and font must be set before the height is measured, as both decide how the lines wrap.
    setUpInfoText(infoDrawer, info);
    const double left = bounds.left() + width / 4 + 5;
    const int height = infoDrawer.heightNeededForLines(QRectF(left, top, 3 * width / 4, 18));
    infoDrawer.draw(painter, QRectF(left, top, 3 * width / 4 - 5, height));
    return height + 6;
}

void GNInfoPanelView::drawInfoCaption(QPainter *painter, const QString &caption, const QRectF &rect)
{
    GNDrawSingleLineSystem captionDrawer;
    captionDrawer.setContents(caption);
    captionDrawer.setFontName(QStringLiteral("Helvetica"));
    captionDrawer.setFontSize(12);
    captionDrawer.setForegroundColor(Qt::gray);
    captionDrawer.setTextJustification(1);
    captionDrawer.draw(painter, rect);
}

void GNInfoPanelView::setUpInfoText(GNDrawMultiLineSystem &drawer, const QString &text)
{
    drawer.setContents(text);
    drawer.setFontName(QStringLiteral("Helvetica-Bold"));
    drawer.setFontSize(12);
    drawer.setForegroundColor(Qt::black);
    drawer.setTextJustification(0);
}

void GNInfoPanelView::drawRows(QPainter *painter, bool skipEmpty)
{
    int y = 10;
    for (const auto &row : rows())
        y += drawInfoItem(painter, y, rect(), row.first, row.second, skipEmpty);
}
