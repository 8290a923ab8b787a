// How fast the main window shows a large set: the time from start (the
// catalog read, the window made) to the first painted font list with a
// 10,000-font set selected, and scrolling that list from top to bottom a
// page at a time with every row painted once.
//
// Environment:
//   GN_BENCH_TREE   the tree of font files; made there when missing or empty
//   GN_BENCH_FONTS  how many font files to make (default 10000)
//
// Run: QT_QPA_PLATFORM=offscreen build/benchmarks/MainWindowBenchmark
// (or under xvfb-run with QT_QPA_PLATFORM=xcb).
//
// Measured on the development machine (8 cores, offscreen, 10,000 copies
// of the fixtures and of /usr/share/fonts files up to 256 KB, size 18,
// window 1200 by 800):
//   start to first painted window   220 ms (catalog read included)
//   scroll top to bottom            3.0 s for 616 pages: 4.9 ms a page,
//                                   slowest page 28 ms; 10,000 names
//                                   rendered, each once

#include "BenchmarkFonts.h"
#include "GNAppController.h"
#include "catalog/UI/GNFontListNameDelegate.h"
#include "catalog/UI/GNFontListTable.h"
#include "catalog/UI/GNSourceListView.h"
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Foundation/UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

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

std::shared_ptr<GNSetEntry> largestUserSet()
{
    const auto userSets = GNSetsManager::sharedInstance().categoryOfType(GNSetEntryData::UserSets);
    std::shared_ptr<GNSetEntry> largest;
    for (const auto &set : userSets ? userSets->setEntries() : QList<std::shared_ptr<GNSetEntry>>())
        if (!largest || set->numberOfSetEntries() > largest->numberOfSetEntries())
            largest = set;
    return largest;
}

// A catalog file with one user set holding the whole tree.
void writeCatalog(const QString &tree)
{
    GNAppController controller;
    controller.applicationDidFinishLaunching();
    const auto userSets = GNSetsManager::sharedInstance().categoryOfType(GNSetEntryData::UserSets);
    const auto set = controller.createParentSetEntryForPath(tree, userSets);
    userSets->addSetEntry(set);
    controller.addFontsInDirectoryToSetEntry(set, GNFileRef::initWithPath(tree), true, nullptr);
    controller.saveSetsToFile();
    controller.applicationWillTerminate();
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/gn-window-bench-XXXXXX"));
    qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    const QString tree = qEnvironmentVariableIsEmpty("GN_BENCH_TREE") ? scratch.filePath(QStringLiteral("tree"))
                                                                     : qEnvironmentVariable("GN_BENCH_TREE");
    if (QDir(tree).isEmpty()) {
        const int count = qEnvironmentVariableIsEmpty("GN_BENCH_FONTS") ? 10000 : qEnvironmentVariableIntValue("GN_BENCH_FONTS");
        std::fprintf(stderr, "Making %d font files in %s\n", count, qPrintable(tree));
        makeTree(tree, count);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GlyphnestWindowBenchmark"));
    writeCatalog(tree);
    GNSetsManager::resetSharedInstance();
    GNFontFilesManager::resetSharedInstance();

    // Start: the window is made, the catalog read, the large set selected,
    // until the font list has painted once.
    QElapsedTimer clock;
    clock.start();
    GNAppController controller;
    controller.applicationDidFinishLaunching();
    const auto set = largestUserSet();
    if (!set) {
        std::fprintf(stderr, "no set was read\n");
        return 1;
    }
    controller.setsTable()->selectEntry(set);
    controller.setsTableSelectionDidChange();
    PaintWatch watch;
    GNFontListTable *list = controller.fontListTable();
    list->viewport()->installEventFilter(&watch);
    controller.mainWindow()->resize(1200, 800);
    controller.mainWindow()->show();
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double startMs = clock.nsecsElapsed() / 1e6;

    // Scrolling: a page at a time, each page painted before the next.
    auto *names = static_cast<GNFontListNameDelegate *>(list->itemDelegateForColumn(0));
    names->clearCache();
    QScrollBar *bar = list->verticalScrollBar();
    const int page = std::max(1, list->viewport()->height());
    int pages = 0;
    double slowestMs = 0;
    clock.restart();
    for (int position = 0;; position += page) {
        QElapsedTimer step;
        step.start();
        bar->setValue(std::min(position, bar->maximum()));
        list->viewport()->repaint();
        slowestMs = std::max(slowestMs, step.nsecsElapsed() / 1e6);
        ++pages;
        if (position >= bar->maximum())
            break;
    }
    const double scrollMs = clock.nsecsElapsed() / 1e6;
    std::printf("fonts in the set                 %d\n", set->numberOfSetEntries());
    std::printf("start to first painted window    %.0f ms\n", startMs);
    std::printf("scroll top to bottom             %.0f ms in %d pages (%.1f ms a page, slowest %.1f ms)\n", scrollMs,
                pages, scrollMs / pages, slowestMs);
    std::printf("names rendered while scrolling   %d\n", names->renderCount());
    controller.applicationWillTerminate();
    return 0;
}
