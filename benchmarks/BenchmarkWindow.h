#pragma once

// What the benchmarks share of the main window: the largest user set shown
// in it until the font list has painted once, as a user's click shows it.

#include "GNAppController.h"
#include "catalog/UI/GNFontListModel.h"
#include "catalog/UI/GNFontListNameDelegate.h"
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

// Whether every row the list shows has its name drawn in its own face, and
// no row was ever painted before its name was.
inline bool shownNamesInTheirFaces(GNFontListTable *list)
{
    auto *names = static_cast<GNFontListNameDelegate *>(list->itemDelegateForColumn(GNFontListModel::NameColumn));
    if (names->undrawnPaintCount() > 0)
        return false;
    const int top = list->rowAt(0);
    int bottom = list->rowAt(list->viewport()->height() - 1);
    if (bottom < 0)
        bottom = list->model()->rowCount() - 1;
    for (int row = top; top >= 0 && row <= bottom; ++row)
        if (!names->isDrawn(list->model()->index(row, GNFontListModel::NameColumn)))
            return false;
    return true;
}

// Once the catalog is read (applicationDidFinishLaunching): the largest user
// set selected as a click selects it (the tree's selection tells the
// window), the window shown at 1200x800, and events processed until the
// font list's viewport has painted with every name it shows in its own
// face. False when there is no user set.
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
    for (;;) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!watch.painted)
            continue;
        if (shownNamesInTheirFaces(controller.fontListTable()))
            break;
        // A paint with names not in their faces does not count: the next.
        watch.painted = false;
    }
    viewport->removeEventFilter(&watch);
    return true;
}
} // namespace
