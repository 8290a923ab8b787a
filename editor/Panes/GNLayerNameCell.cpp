/*
 * Paints a layer's name cell in three steps: the style's item panel, a colour square from the
 * decoration role, and the display text.
 */
#include "editor/Panes/GNLayerNameCell.h"

#include <QApplication>
#include <QPainter>

GNLayerNameCell::GNLayerNameCell(QObject *parent) : QStyledItemDelegate(parent) {}

void GNLayerNameCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row's background (selection) only; the name and swatch are drawn
    // here.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);
    const QRect frame = option.rect;
    const int h = frame.height();
    const QColor color = index.data(Qt::DecorationRole).value<QColor>();
    painter->save();
    // The square is inset 4 pixels above and below, so a row 20 high gets one of 12 by 12. The
    // text starts one row height in, with or without a valid colour, which keeps the names
    // aligned.
    if (color.isValid())
        painter->fillRect(QRectF(frame.x() + 2, frame.y() + 4, h - 8, h - 8), color);
    painter->setPen((option.state & QStyle::State_Selected) ? option.palette.color(QPalette::HighlightedText)
                                                            : option.palette.color(QPalette::Text));
    painter->drawText(QRect(frame.x() + h, frame.y(), frame.width() - h, h), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}
