/*
 * Works on plain rectangles to decide where floating windows stand. Tiling turns a list of sizes
 * into corners, saving writes a window's geometry to the user defaults as a string, and restoring
 * reads that string back. Tiling and restoring both pass their rectangles through keptWithin,
 * which shrinks and moves them into the free area. Nothing is remembered here between calls except
 * what goes into the user defaults.
 */
#include "platform/Interface/PanelFrames.h"

#include "platform/Coding/GeometryStrings.h"
#include "platform/Foundation/UserDefaults.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QList<QPoint> PanelFrames::tileBeside(const QRect &anchor, const QList<QSize> &sizes, const QRect &available)
{
    QList<QPoint> places;
    if (sizes.isEmpty())
        return places;
    int widest = 0;
    for (const QSize &size : sizes)
        widest = std::max(widest, size.width());
    const int top = std::clamp(anchor.top(), available.top(), available.bottom());
    // Which way the columns grow, and where the first one stands.
    int direction = 1;
    // QRect::right() is the last column inside, hence the + 1: an anchor at 0, 800 wide, puts the
    // first column at 810. A widest panel of 300 then ends at 1110, which fits a free area 1200
    // wide but not one of 1000.
    int columnLeft = anchor.right() + 1 + kGap;
    if (columnLeft + widest > available.right() + 1) {
        if (anchor.left() - kGap - widest >= available.left()) {
            direction = -1;
            columnLeft = anchor.left() - kGap;
        } else {
            direction = -1;
            columnLeft = available.right() + 1;
        }
    }
    int y = top;
    int columnWidth = 0;
    for (const QSize &size : sizes) {
        // The first panel of a column is placed even when it is too tall, since a new column would
        // give it no more room.
        if (y != top && y + size.height() > available.bottom() + 1) {
            // The column is full: the next one beside it.
            columnLeft += direction * (columnWidth + kGap);
            y = top;
            columnWidth = 0;
        }
        // When growing leftwards columnLeft is the column's right edge, so panels of different
        // widths line up on the right.
        const int x = direction > 0 ? columnLeft : columnLeft - size.width();
        places.append(QPoint(x, y));
        y += size.height() + kGap;
        columnWidth = std::max(columnWidth, size.width());
    }
    // A screen too small for them all still shows each panel whole, and no
    // two on the same spot: those that would be are cascaded.
    constexpr int kCascade = 24;
    QList<QPoint> used;
    for (qsizetype i = 0; i < places.size(); ++i) {
        QRect frame = keptWithin(QRect(places[i], sizes[i]), available);
        // The shifts go right and left in turn, always downwards. The step limit ends the loop
        // even when keptWithin keeps returning a corner already used.
        for (int step = 0; used.contains(frame.topLeft()) && step < 100; ++step)
            frame = keptWithin(frame.translated(step % 2 ? -kCascade : kCascade, kCascade), available);
        places[i] = frame.topLeft();
        used.append(places[i]);
    }
    return places;
}

QRect PanelFrames::areaBesidePanels(const QRect &available, const QList<QWidget *> &panels)
{
    // The smallest room worth giving a document window.
    constexpr int kLeast = 320;
    int right = available.right();
    for (const QWidget *panel : panels)
        if (panel && panel->isVisible())
            right = std::min(right, panel->frameGeometry().left() - kGap);
    const QRect area(available.topLeft(), QPoint(right, available.bottom()));
    // With a free area from 0 and a panel at 1000, right becomes 990 and the area is 991 wide; a
    // panel at 300 would leave 291, below kLeast.
    return area.width() >= kLeast ? area : available;
}

QSize PanelFrames::outerSize(const QWidget *window)
{
    constexpr int kTitleBarAllowance = 32;
    const QRect outer = window->frameGeometry();
    // Equal sizes mean no decoration has been added yet.
    if (outer.size() != window->geometry().size())
        return outer.size();
    return window->size() + QSize(0, kTitleBarAllowance);
}

QRect PanelFrames::keptWithin(const QRect &frame, const QRect &available)
{
    if (!available.isValid())
        return frame;
    QRect kept = frame;
    kept.setWidth(std::min(kept.width(), available.width()));
    kept.setHeight(std::min(kept.height(), available.height()));
    // The size is cut first, so bringing in the right or bottom edge cannot push the opposite edge
    // out.
    if (kept.right() > available.right())
        kept.moveRight(available.right());
    if (kept.bottom() > available.bottom())
        kept.moveBottom(available.bottom());
    if (kept.left() < available.left())
        kept.moveLeft(available.left());
    if (kept.top() < available.top())
        kept.moveTop(available.top());
    return kept;
}

QRect PanelFrames::availableAreaFor(const QRect &frame)
{
    const QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect shared = screen->geometry().intersected(frame);
        const qint64 area = qint64(shared.width()) * shared.height();
        // A frame on no screen shares an area of 0, so best stays null; on a tie the earlier
        // screen wins.
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : QRect();
}

bool PanelFrames::restoreFrame(QWidget *window, const QString &key)
{
    const auto frame = GeometryStrings::strictRectFromString(UserDefaults::standardUserDefaults().stringForKey(key));
    if (!frame || frame->width() <= 0 || frame->height() <= 0)
        return false;
    const QRect rect = frame->toRect();
    window->setGeometry(keptWithin(rect, availableAreaFor(rect)));
    return true;
}

void PanelFrames::saveFrame(const QWidget *window, const QString &key)
{
    // The geometry without decoration is saved because restoreFrame uses setGeometry; mixing in
    // frameGeometry would shift the window at each run.
    UserDefaults::standardUserDefaults().setString(GeometryStrings::stringFromRect(QRectF(window->geometry())), key);
}
