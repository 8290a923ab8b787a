#pragma once

// What the benchmarks share of the main window: the largest user set shown
// in it until the font list has painted once, as a user's click shows it.

#include "GNAppController.h"
#include "catalog/UI/GNFontListTable.h"
#include "catalog/UI/GNSourceListView.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetsManager.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMainWindow>

#include <memory>

namespace {
// Notes the first paint of a widget.
class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

inline std::shared_ptr<GNSetEntry> largestUserSet()
{
    const auto userSets = GNSetsManager::sharedInstance().categoryOfType(GNSetEntryData::UserSets);
    std::shared_ptr<GNSetEntry> largest;
    for (const auto &set : userSets ? userSets->setEntries() : QList<std::shared_ptr<GNSetEntry>>())
        if (!largest || set->numberOfSetEntries() > largest->numberOfSetEntries())
            largest = set;
    return largest;
}

// Once the catalog is read (applicationDidFinishLaunching): the largest user
// set selected as a click selects it (the tree's selection tells the
// window), the window shown at 1200x800, and events processed until the
// font list's viewport has painted once. False when there is no user set.
inline bool showLargestUserSet(GNAppController &controller)
{
    const auto set = largestUserSet();
    if (!set)
        return false;
    controller.setsTable()->selectEntry(set);
    PaintWatch watch;
    QWidget *viewport = controller.fontListTable()->viewport();
    viewport->installEventFilter(&watch);
    controller.mainWindow()->resize(1200, 800);
    controller.mainWindow()->show();
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    viewport->removeEventFilter(&watch);
    return true;
}
} // namespace
