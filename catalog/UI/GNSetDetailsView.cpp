/*
 * Paints a panel with the name, font count and folder of the set it currently holds. A
 * "SetChanged" notification replaces that set and repaints, while a changed entry causes a repaint
 * only if it is the one shown. The texts are computed in rows() on request, so no copy of them is
 * kept here that could grow stale.
 */
#include "GNSetDetailsView.h"

#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QPainter>

GNSetDetailsView::GNSetDetailsView(QWidget *parent) : GNInfoPanelView(parent)
{
    setObjectName(QStringLiteral("mSetsDetailView"));
    // Holds because paintEvent() first fills the whole rectangle; without that fill, old pixels
    // could stay visible.
    setAttribute(Qt::WA_OpaquePaintEvent);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("SetChanged"),
                                                    [this](const Notification &notification) {
                                                        setSetEntry(notification.objectAs<GNSetEntry>());
                                                        update();
                                                    });
    // The set shown renamed elsewhere.
    NotificationCenter::defaultCenter().addObserver(this, GNSetEntry::SetEntryChangedNotification,
                                                    [this](const Notification &notification) {
                                                        if (notification.objectAs<GNSetEntry>() == setEntry())
                                                            update();
                                                    });
}

GNInfoPanelView::Rows GNSetDetailsView::rows() const
{
    const auto entry = setEntry();
    // The order matters: each null test stands before the calls that depend on it. An empty list
    // leaves the panel blank.
    if (!entry || entry->setEntryDataType() != GNSetEntryData::UserSets || !entry->setEntryData() ||
        entry->setEntryData()->isCatagory())
        return {};
    // The cast gives null for data of another class; the folder row then stays, with an empty
    // text.
    const auto data = std::dynamic_pointer_cast<GNSetEntryData_Set>(entry->setEntryData());
    return {{tr("Name:"), entry->setEntryData()->name()},
            {tr("No. Fonts:"), QString::number(entry->numberOfSetEntries())},
            {tr("Location:"), data ? data->directory() : QString()}};
}

void GNSetDetailsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    drawRows(&painter, false);
    painter.setPen(QPen(Qt::darkGray, 0.5));
    painter.drawLine(QPointF(0, 1), QPointF(width(), 1));
    painter.setPen(QPen(QColor(180, 180, 180), 1));
    // The last pixel column is width() - 1: in a panel 200 wide the line runs at x = 199, as x =
    // 200 would be clipped.
    painter.drawLine(width() - 1, 0, width() - 1, height());
}
