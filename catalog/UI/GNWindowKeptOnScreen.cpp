/*
 * Corrects a window's position and size from an event filter that is a child of that window.
 * eventFilter decides on Show and Resize events whether to act, and keepInside works out the
 * wanted frame and applies it. Those corrections raise events of their own, which mMoving keeps
 * the filter from answering. Events are passed on in all cases.
 */
#include "catalog/UI/GNWindowKeptOnScreen.h"

#include "platform/Interface/PanelFrames.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>

GNWindowKeptOnScreen::GNWindowKeptOnScreen(QWidget *window) : QObject(window), mWindow(window) {}

void GNWindowKeptOnScreen::install(QWidget *window)
{
    // The filter is a direct child of its window, so finding one there means the window is already
    // watched and a second install does nothing.
    if (!window || window->findChild<GNWindowKeptOnScreen *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new GNWindowKeptOnScreen(window));
}

void GNWindowKeptOnScreen::keepInside(QWidget *window, bool centre, const QWidget *anchor)
{
    if (!window)
        return;
    const QSize outer = PanelFrames::outerSize(window);
    // resize takes the size without the frame, so the border is taken off again below. With a
    // border of 16 by 39, a frame cut to 600 high means a window 561 high.
    const QSize border = outer - window->size();
    QRect frame(window->frameGeometry().topLeft(), outer);
    QRect available;
    if (centre) {
        const QRect over = anchor && anchor->isVisible() ? anchor->frameGeometry() : QRect();
        // With no visible anchor, a one-pixel rectangle at the origin selects the area, and the
        // frame is centred in it.
        available = PanelFrames::availableAreaFor(over.isValid() ? over : QRect(0, 0, 1, 1));
        frame.moveCenter(over.isValid() ? over.center() : available.center());
    } else {
        available = PanelFrames::availableAreaFor(frame);
    }
    const QRect kept = PanelFrames::keptWithin(frame, available);
    if (kept.size() != frame.size())
        window->resize(kept.size() - border);
    // A window's position is that of its frame.
    if (kept.topLeft() != window->frameGeometry().topLeft())
        window->move(kept.topLeft());
}

bool GNWindowKeptOnScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mWindow || mMoving)
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window, and leave the position alone.
    if (type == QEvent::Show && !event->spontaneous()) {
        // Shown by the program: the first time over the window in front,
        // later where it was, inside.
        mMoving = true;
        const bool first = !mShownBefore;
        mShownBefore = true;
        QWidget *front = QApplication::activeWindow();
        keepInside(mWindow, first, front != mWindow ? front : nullptr);
        mMoving = false;
    } else if (type == QEvent::Resize && mWindow->isVisible()) {
        // Grown past the area's edge from inside it (a pane larger than the
        // last): moved back in. A window the user put partly outside stays.
        const auto *resize = static_cast<QResizeEvent *>(event);
        const QSize border = PanelFrames::outerSize(mWindow) - mWindow->size();
        const QPoint corner = mWindow->frameGeometry().topLeft();
        // The window already has its new size here, so the old frame is rebuilt from oldSize. In
        // an area 1000 high, a frame at y 200 growing from 700 to 900 ended at 900 and now ends at
        // 1100, so keepInside runs.
        const QRect before(corner, resize->oldSize() + border);
        const QRect after(corner, resize->size() + border);
        const QRect available = PanelFrames::availableAreaFor(before);
        if (resize->oldSize().isValid() && available.contains(before) && !available.contains(after)) {
            mMoving = true;
            keepInside(mWindow, false);
            mMoving = false;
        }
    }
    return QObject::eventFilter(watched, event);
}
