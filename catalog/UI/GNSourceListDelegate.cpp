/*
 * Paints the source list's rows from what the set tree model answers for each index. Headers and
 * sets take separate paths through paint: a header returns early, while a set is laid out from
 * both ends, icon from the left and badge from the right, and its name gets what remains. Small
 * helpers place the badge and the disclosure mark, and the view tells which row has its menu open.
 */
#include "GNSourceListDelegate.h"

#include "GNSourceListView.h"

#include "GNSetTreeModel.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Foundation/TextLimits.h"

#include <QApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {
// Used both to measure and to draw the badge, so the count fits its rectangle. A base font sized
// in pixels reports -1 points and gets the minimum of 7.
QFont badgeFont(const QFont &base)
{
    QFont font(base);
    font.setBold(true);
    font.setPointSizeF(qMax(7.0, base.pointSizeF() - 1));
    return font;
}
} // namespace

QSize GNSourceListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int line = option.fontMetrics.height();
    const bool category = index.data(GNSetTreeModel::IsCategoryRole).toBool();
    // A line of 16 gives a header 28 and a set 22, so the view must not assume uniform row
    // heights.
    return QSize(120, category ? line + 12 : line + 6);
}

QRect GNSourceListDelegate::badgeRect(const QRect &row, const QString &text, const QFont &font)
{
    const QFontMetrics metrics(badgeFont(font));
    const int textHeight = metrics.height();
    // A count 7 wide and 14 high gives max(17, 18) + 1 = 19, so a single digit still gets a nearly
    // round badge; in a row of 22 its height is min(18, 16) = 16.
    const int width = qMax(metrics.horizontalAdvance(text) + 10, textHeight + 4) + 1;
    const int height = qMin(row.height() - 4, textHeight + 2);
    return QRect(row.right() - width - 6, row.top() + (row.height() - height) / 2, width, height);
}

QRect GNSourceListDelegate::disclosureRect(const QRect &row)
{
    constexpr int kSide = 8;
    // The 4 matches the header text's top inset, which keeps the mark centred on the text: a row
    // of 28 puts it 12 below the top.
    return QRect(row.right() - kSide - 8, row.top() + 4 + (row.height() - 4 - kSide) / 2, kSide, kSide);
}

QLinearGradient GNSourceListDelegate::selectionBand(const QRect &row, bool focused)
{
    // The gradient runs in the painter's coordinates, so it has to be built for each row.
    QLinearGradient band(row.topLeft(), row.bottomLeft());
    band.setColorAt(0, focused ? QColor(92, 147, 214) : QColor(162, 177, 207));
    band.setColorAt(1, focused ? QColor(37, 96, 180) : QColor(115, 133, 170));
    return band;
}

void GNSourceListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect row = option.rect;
    const bool category = index.data(GNSetTreeModel::IsCategoryRole).toBool();
    const QString name = index.data(Qt::DisplayRole).toString();

    // Null when another kind of widget paints the row: no row then counts as the menu's, and
    // State_Open decides the mark.
    const auto *view = qobject_cast<const GNSourceListView *>(option.widget);
    const bool menuTarget = view && view->menuTarget().isValid() && view->menuTarget() == index;
    if (category) {
        QFont font(option.font);
        font.setBold(true);
        font.setPointSizeF(qMax(7.0, option.font.pointSizeF() - 1));
        painter->setFont(font);
        const QRect text = row.adjusted(8, 4, -4, 0);
        // A header is never selected, but looks it while its menu is open.
        if (menuTarget)
            painter->fillRect(QRect(0, row.top(), row.right() + 1, row.height()), selectionBand(row, true));
        painter->setPen(menuTarget ? QColor(37, 96, 180) : Qt::white);
        painter->drawText(text.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, name.toUpper());
        // Drawn over the same text one pixel lower, which gives the embossed look.
        painter->setPen(menuTarget ? Qt::white : QColor(96, 108, 124));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name.toUpper());
        // A header that holds sets shows that it does: a triangle at its
        // right, pointing down while open, right while closed.
        if (index.model() && index.model()->hasChildren(index)) {
            const bool open = view ? view->isExpanded(index) : bool(option.state & QStyle::State_Open);
            const QRectF mark = disclosureRect(row);
            QPolygonF triangle;
            if (open)
                triangle << mark.topLeft() << mark.topRight() << QPointF(mark.center().x(), mark.bottom());
            else
                triangle << mark.topLeft() << QPointF(mark.right(), mark.center().y()) << mark.bottomLeft();
            painter->setPen(Qt::NoPen);
            painter->setBrush(menuTarget ? QColor(Qt::white) : QColor(96, 108, 124));
            painter->drawPolygon(triangle);
        }
        painter->restore();
        return;
    }

    const bool selected = (option.state & QStyle::State_Selected) || menuTarget;
    if (selected) {
        const bool active = (option.state & QStyle::State_HasFocus) || (option.state & QStyle::State_Active);
        const bool focused = menuTarget || (active && option.widget && option.widget->hasFocus());
        // Starts at 0 rather than at the row's left edge, so the band also covers the indentation.
        painter->fillRect(QRect(0, row.top(), row.right() + 1, row.height()), selectionBand(row, focused));
    }

    int left = row.left() + 6;
    const QVariant icon = index.data(Qt::DecorationRole);
    if (icon.isValid()) {
        // The model's string is tried as a theme icon name first, then as a file name.
        const QIcon image = QIcon::fromTheme(icon.toString(), QIcon(icon.toString()));
        const int side = qMin(16, row.height() - 2);
        image.paint(painter, QRect(left, row.top() + (row.height() - side) / 2, side, side));
        left += side + 3;
    }

    int right = row.right();
    if (GNPreferences::boolForKey(QStringLiteral("FontSetsTable_ShowSetEntryCount"))) {
        const QString count = QString::number(index.data(GNSetTreeModel::CountRole).toInt());
        const QRect badge = badgeRect(row, count, option.font);
        QPainterPath path;
        path.addRoundedRect(QRectF(badge), badge.height() / 2.0, badge.height() / 2.0);
        painter->fillPath(path, selected ? QColor(255, 255, 255) : QColor(140, 156, 184));
        painter->setFont(badgeFont(option.font));
        painter->setPen(selected ? QColor(55, 100, 170) : Qt::white);
        painter->drawText(badge, Qt::AlignCenter, count);
        right = badge.left() - 4;
    }

    painter->setFont(option.font);
    painter->setPen(selected ? Qt::white : QColor(20, 20, 20));
    // For a row from 10 to 199 with a 16-pixel icon and a badge at 174, the name starts at 37 and
    // has 133 pixels.
    const QRect text(left + 2, row.top(), right - left - 2, row.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(TextLimits::lineWorth(name, text.width(), option.font.pointSizeF()),
                                                    Qt::ElideMiddle, text.width()));
    painter->restore();
}
