/*
 * Paints a cell in two steps: the selection's background, then either the classification's name as
 * text or a square in the colour found under that name. The preference is read at each paint, so a
 * change shows at the next repaint. The base class's painting is not called, so what is drawn here
 * is all the cell shows.
 */
#include "GNFontListClassificationDelegate.h"

#include "core/Misc/GNDrawSingleLineSystem.h"
#include "core/Preferences/GNClassification.h"
#include "core/Preferences/GNPreferences.h"

#include <QPainter>

QRect GNFontListClassificationDelegate::swatchRect(const QRect &cell)
{
    // A cell 21 wide and 30 high gives offsets 6 and 11. One smaller than 8 gives offset 0, and
    // the square, still 8 wide, reaches past the cell's edge.
    const int x = cell.width() > 8 ? (cell.width() - 8) / 2 : 0;
    const int y = cell.height() > 8 ? (cell.height() - 8) / 2 : 0;
    return QRect(cell.left() + x, cell.top() + y, 8, 8);
}

void GNFontListClassificationDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = option.widget && option.widget->hasFocus();
    if (selected)
        painter->fillRect(option.rect, focused ? option.palette.color(QPalette::Active, QPalette::Highlight)
                                               : QColor(200, 208, 220));
    const QString name = index.data(Qt::DisplayRole).toString();
    if (GNPreferences::boolForKey(QStringLiteral("FontListingTable_ClassificationBySize"))) {
        GNDrawSingleLineSystem drawer;
        drawer.setContents(name);
        drawer.setFontName(QStringLiteral("Helvetica"));
        drawer.setFontSize(12);
        // Follows the same condition as the background: highlighted text belongs on the active
        // highlight, while the grey of an unfocused list keeps black.
        drawer.setForegroundColor(selected && focused ? option.palette.color(QPalette::Active, QPalette::HighlightedText)
                                                      : QColor(Qt::black));
        drawer.setVerticalJustification(1);
        drawer.draw(painter, QRectF(option.rect).adjusted(4, 0, -2, 0));
        return;
    }
    const auto classification = GNPreferences::sharedInstance()->classificationByName(name);
    // A name without a classification leaves just the background.
    if (!classification)
        return;
    painter->save();
    painter->fillRect(swatchRect(option.rect), classification->color());
    painter->restore();
}
