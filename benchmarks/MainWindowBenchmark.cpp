// How fast the main window shows and searches a large set, each figure
// beside the least the same work could cost:
//   - start (the catalog read, the window made) to the first painted font
//     list with the whole tree's set selected and every name it shows in its
//     own face, beside the catalog read alone;
//   - typing "N" or "-" into the window's search field, right after the
//     list first paints and after the fonts' PostScript names were read in
//     the background, beside a loop over the shown names;
//   - scrolling the list from top to bottom a page at a time, each page
//     painted (its names in their faces) before the next, the rows drawn
//     ahead meanwhile taken, beside loading each row's face from its file and
//     drawing its name with QPainter into an image (over the whole set, and
//     over each page's own rows, so that the slowest page is set beside its
//     own faces); then how many font files are still held.
// The start and the catalog read are measured in turns, after a warm-up,
// and the median of the runs is given.
//
// Environment:
//   GN_BENCH_TREE   the tree of font files; made there when missing or empty
//   GN_BENCH_FONTS  how many font files to make (default 10000)
//   GN_BENCH_REAL_FONTS  set: the tree is made of this computer's own font
//                   files and the fixtures' suitcases (makeRealTree)
//   GN_BENCH_SEARCH_ROUNDS  how many rounds of each search, each in a new
//                   window (default 5); the median is given
//   GN_BENCH_PAGES  how many pages to scroll (default: all of them)
//   GN_BENCH_STARTS how many starts (each beside a catalog read) are timed
//                   after the warm-up (default 3); more give a steadier median
//   GN_BENCH_READ_AHEAD  0: the start reads the catalog file without
//                   parsing it beside the window's build
//   GN_BENCH_START_ONLY  set: each start and read is printed, and the
//                   searches and the scrolling are left out
//
// Run: QT_QPA_PLATFORM=offscreen build/benchmarks/MainWindowBenchmark
// (or under xvfb-run with QT_QPA_PLATFORM=xcb). Figures are in the notes of
// the change that made them.

#include "BenchmarkFonts.h"
#include "BenchmarkWindow.h"
#include "GNAppController.h"
#include "catalog/UI/GNFontListFilter.h"
#include "catalog/UI/GNFontListModel.h"
#include "catalog/UI/GNFontListNameDelegate.h"
#include "catalog/UI/GNFontListNameRenderer.h"
#include "catalog/UI/GNFontListTable.h"
#include "catalog/UI/GNSourceListView.h"
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Interface/ScriptedUserInteraction.h"
#include "platform/Files/SharedFileBytes.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double least(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double most(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double msSince(const QElapsedTimer &clock) { return clock.nsecsElapsed() / 1e6; }

// The catalog read alone, as the window's start does it.
double readCatalogAlone()
{
    GNSetsManager::resetSharedInstance();
    GNFontFilesManager::resetSharedInstance();
    GNAppController controller;
    QElapsedTimer clock;
    clock.start();
    controller.readFontListDoc();
    return msSince(clock);
}


// Paints the list's rows as a scroll paints them, then takes what the
// workers drew ahead meanwhile: whether every shown name was in its own
// face at that paint.
bool paintShownRows(GNFontListTable *list)
{
    list->viewport()->repaint();
    const bool inFaces = shownNamesInTheirFaces(list);
    QApplication::processEvents();
    return inFaces;
}

// The window made, the catalog read, the large set selected, until the font
// list has painted with its shown names in their own faces (ms).
std::unique_ptr<GNAppController> startWindow(double *ms)
{
    GNSetsManager::resetSharedInstance();
    GNFontFilesManager::resetSharedInstance();
    QElapsedTimer clock;
    clock.start();
    // As the program starts: the catalog parsed while the window is built.
    if (qgetenv("GN_BENCH_READ_AHEAD") != "0")
        GNAppController::startCatalogReadAhead();
    auto controller = std::make_unique<GNAppController>();
    controller->applicationDidFinishLaunching();
    if (!showLargestUserSet(*controller))
        return nullptr;
    *ms = msSince(clock);
    return controller;
}

// A key typed into the search field, as the keyboard delivers it; the time
// until the list is filtered.
double typeKey(QLineEdit *field, int key, const QString &text = QString(), Qt::KeyboardModifiers modifiers = {})
{
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(field, &release);
    return msSince(clock);
}

// The searches measured: "N", which most names hold, and "-", which
// hardly a shown name holds and most PostScript names do.
struct Search
{
    int key;
    const char *text;
    Qt::KeyboardModifiers modifiers;
};
constexpr Search kSearches[] = {{Qt::Key_N, "N", Qt::ShiftModifier}, {Qt::Key_Minus, "-", Qt::NoModifier}};

void waitForNames(GNFontListModel *model)
{
    while (model->isReadingPostScriptNames())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

// The least a search could cost: the shown names held in a list, tested
// with the same comparison.
double bareSearch(GNFontListModel *model, const QString &text, int *kept)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data(GNFontListModel::SearchNameRole).toString());
    QElapsedTimer clock;
    clock.start();
    *kept = 0;
    for (const QString &name : std::as_const(names))
        *kept += name.contains(text, Qt::CaseInsensitive) ? 1 : 0;
    return msSince(clock);
}

// The least drawing the rows could cost: each row's face loaded from its
// file and its name drawn with QPainter into an image of the row's size.
// The rows are the list's as it shows them, from first to last.
double bareDrawing(GNFontListTable *list, int first, int last)
{
    const QAbstractItemModel *model = list->model();
    const QSize size(list->columnWidth(GNFontListModel::NameColumn), list->rowHeight(0));
    const qreal pixels = list->fontSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    FaceRenderer::releaseRecent();
    QElapsedTimer clock;
    clock.start();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model->index(row, 0);
        const auto face = FaceRenderer::fromFile(index.data(GNFontListModel::FaceFileRole).toString(), 0);
        image.fill(Qt::transparent);
        if (!face)
            continue;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        face->drawText(&painter, QPointF(6, face->ascent(pixels)),
                       index.data(GNFontListModel::SearchNameRole).toString(), pixels);
    }
    const double ms = msSince(clock);
    FaceRenderer::releaseRecent();
    // Nor are the files read here kept for the list to find.
    SharedFileBytes::releaseUnused();
    return ms;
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
        makeBenchmarkTree(tree, count);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GlyphnestWindowBenchmark"));
    // No alert waits for an answer (the import's report of the files it
    // could not take, say): each is told on stderr.
    ScriptedUserInteraction noAnswers(
        [](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message.section(QLatin1Char('\n'), 0, 0))); });
    writeCatalog(tree);

    // The catalog read and the start in turns, the first of each a warm-up.
    std::vector<double> reads, starts, namesRead;
    std::unique_ptr<GNAppController> controller;
    const int timedStarts =
        qEnvironmentVariableIsEmpty("GN_BENCH_STARTS") ? 3 : std::max(1, qEnvironmentVariableIntValue("GN_BENCH_STARTS"));
    const bool startOnly = !qEnvironmentVariableIsEmpty("GN_BENCH_START_ONLY");
    for (int run = 0; run <= timedStarts; ++run) {
        if (controller) {
            controller->applicationWillTerminate();
            controller.reset();
        }
        const double read = readCatalogAlone();
        double start = 0;
        controller = startWindow(&start);
        if (!controller) {
            std::fprintf(stderr, "no set was read\n");
            return 1;
        }
        if (run > 0) {
            reads.push_back(read);
            starts.push_back(start);
        }
        // How long the names take to come in once the list shows, all but
        // in the last run, whose window is searched right away.
        if (run < timedStarts) {
            QElapsedTimer clock;
            clock.start();
            waitForNames(controller->fontListTable()->fontListModel());
            if (run > 0)
                namesRead.push_back(msSince(clock));
        }
    }
    if (startOnly) {
        for (size_t i = 0; i < starts.size(); ++i)
            std::printf("start %zu: catalog read %.1f ms, first painted list (its names in their faces) %.1f ms "
                        "(%.3f)\n",
                        i + 1, reads[i], starts[i], starts[i] / reads[i]);
        std::printf("first painted list / catalog read = %6.3f   (target <= 1.2; medians %.1f / %.1f ms)\n",
                    median(starts) / median(reads), median(starts), median(reads));
        controller->applicationWillTerminate();
        return 0;
    }
    // Each search typed right after the list first paints, in a window of
    // its own, then again once every name has been read, the list filled
    // afresh as showing the set again fills it; as many rounds of each as
    // asked, each in a new window.
    struct Typed
    {
        std::vector<double> coldMs, warmMs, bareMs;
        int keptCold = 0, keptNamed = 0, keptBare = 0;
        bool stillReading = false;
    };
    const int rounds = qEnvironmentVariableIsEmpty("GN_BENCH_SEARCH_ROUNDS")
                           ? 5
                           : std::max(1, qEnvironmentVariableIntValue("GN_BENCH_SEARCH_ROUNDS"));
    std::vector<Typed> typed;
    bool freshWindow = true;
    for (const Search &search : kSearches) {
        Typed t;
        const QString text = QString::fromLatin1(search.text);
        for (int round = 0; round < rounds; ++round) {
            if (!freshWindow) {
                controller->applicationWillTerminate();
                controller.reset();
                double ignored = 0;
                controller = startWindow(&ignored);
            }
            freshWindow = false;
            GNFontListModel *model = controller->fontListTable()->fontListModel();
            QLineEdit *field = controller->searchField();
            t.stillReading = t.stillReading || model->isReadingPostScriptNames();
            t.coldMs.push_back(typeKey(field, search.key, text, search.modifiers));
            t.keptCold = controller->fontListTable()->model()->rowCount();
            // What the search keeps once the names are in.
            waitForNames(model);
            t.keptNamed = controller->fontListTable()->model()->rowCount();
            typeKey(field, Qt::Key_Backspace);
            // Filled afresh, the rows take the names read once drawn again.
            model->reload();
            waitForNames(model);
            t.warmMs.push_back(typeKey(field, search.key, text, search.modifiers));
            if (controller->fontListTable()->model()->rowCount() != t.keptNamed)
                std::fprintf(stderr, "the search \"%s\" kept other fonts typed again with the names read\n", search.text);
            typeKey(field, Qt::Key_Backspace);
            t.bareMs.push_back(bareSearch(model, text, &t.keptBare));
        }
        typed.push_back(t);
    }
    GNFontListTable *list = controller->fontListTable();
    const int fonts = list->fontListModel()->rowCount();

    // Scrolling: a page at a time, each page painted before the next. The
    // rows each page shows are drawn bare first, so that the slowest page
    // can be set beside its own faces loaded and drawn.
    auto *names = static_cast<GNFontListNameDelegate *>(list->itemDelegateForColumn(0));
    QScrollBar *bar = list->verticalScrollBar();
    const int page = std::max(1, list->viewport()->height());
    const int pageLimit = qEnvironmentVariableIsEmpty("GN_BENCH_PAGES") ? -1 : qEnvironmentVariableIntValue("GN_BENCH_PAGES");
    std::vector<double> pageFloorMs;
    for (int position = 0;; position += page) {
        bar->setValue(std::min(position, bar->maximum()));
        const int last = list->rowAt(list->viewport()->height() - 1);
        pageFloorMs.push_back(bareDrawing(list, list->rowAt(0), last < 0 ? fonts - 1 : last));
        if (position >= bar->maximum() || int(pageFloorMs.size()) == pageLimit)
            break;
    }
    bar->setValue(0);
    names->clearCache();
    FaceRenderer::releaseRecent();
    int pages = 0;
    int pagesNotInFaces = 0;
    int slowestPage = 0;
    double slowestMs = 0;
    QElapsedTimer clock;
    clock.start();
    for (int position = 0;; position += page) {
        QElapsedTimer step;
        step.start();
        bar->setValue(std::min(position, bar->maximum()));
        pagesNotInFaces += paintShownRows(list) ? 0 : 1;
        if (const double ms = msSince(step); ms > slowestMs) {
            slowestMs = ms;
            slowestPage = pages;
        }
        ++pages;
        if (position >= bar->maximum() || pages == pageLimit)
            break;
    }
    const double scrollMs = msSince(clock);
    const int rendered = names->renderCount();
    const int filesHeld = SharedFileBytes::filesHeld();
    const double megabytesHeld = SharedFileBytes::bytesHeld() / 1e6;
    const double floorMs = bareDrawing(list, 0, fonts - 1) * rendered / std::max(1, fonts);
    const double slowestFloorMs = pageFloorMs.at(size_t(slowestPage));
    double pagesFloorMs = 0;
    for (int i = 0; i < pages; ++i)
        pagesFloorMs += pageFloorMs.at(size_t(i));

    const double readMs = median(reads), startMs = median(starts);
    std::printf("fonts in the set                 %d\n", fonts);
    std::printf("catalog read alone               %.0f ms\n", readMs);
    std::printf("start to first painted list      %.0f ms (every shown name in its own face)\n", startMs);
    std::printf("PostScript names read behind it  %.0f ms after the list shows\n", median(namesRead));
    for (size_t i = 0; i < typed.size(); ++i) {
        const Typed &t = typed[i];
        std::printf("search \"%s\", %d rounds (median, least-most):\n", kSearches[i].text, int(t.coldMs.size()));
        std::printf("  right after the list paints     %.1f ms (%.1f-%.1f; %d fonts kept, %d once the names are in%s)\n",
                    median(t.coldMs), least(t.coldMs), most(t.coldMs), t.keptCold, t.keptNamed,
                    t.stillReading ? "; names still being read" : "");
        std::printf("  with every name read            %.1f ms (%.1f-%.1f)\n", median(t.warmMs), least(t.warmMs),
                    most(t.warmMs));
        std::printf("  floor: loop over shown names    %.1f ms (%.1f-%.1f; %d of them hold \"%s\")\n", median(t.bareMs),
                    least(t.bareMs), most(t.bareMs), t.keptBare, kSearches[i].text);
    }
    std::printf("scroll top to bottom             %.0f ms in %d pages (%.1f ms a page, slowest %.1f ms)\n", scrollMs,
                pages, scrollMs / pages, slowestMs);
    std::printf("slowest page (page %d)            %.1f ms; its faces loaded, drawn bare %.1f ms\n", slowestPage + 1,
                slowestMs, slowestFloorMs);
    std::printf("names rendered while scrolling   %d\n", rendered);
    std::printf("pages painted with a name not in its face %d\n", pagesNotInFaces);
    std::printf("font files held after scrolling  %d (%.1f MB)\n", filesHeld, megabytesHeld);
    std::printf("floor: same faces loaded, drawn  %.0f ms (%.1f ms a page)\n", floorMs, floorMs / pages);
    std::printf("  the pages' own rows, bare      %.0f ms (%.1f ms a page)\n", pagesFloorMs, pagesFloorMs / pages);
    std::printf("\n");
    std::printf("first painted list / catalog read = %6.2f   (target <= 1.2)\n", startMs / readMs);
    // A keystroke may cost 20 ms up to 10,000 fonts, 50 ms up to 30,000.
    const int searchTargetMs = fonts <= 10000 ? 20 : 50;
    for (size_t i = 0; i < typed.size(); ++i) {
        std::printf("search \"%s\" after showing          = %6.1f ms, loop %.1f ms (target <= %d)\n", kSearches[i].text,
                    median(typed[i].coldMs), median(typed[i].bareMs), searchTargetMs);
        std::printf("search \"%s\" with the names read    = %6.1f ms, loop %.1f ms (target <= %d)\n", kSearches[i].text,
                    median(typed[i].warmMs), median(typed[i].bareMs), searchTargetMs);
    }
    std::printf("scrolling / bare drawing          = %6.2f   (target <= 1.5)\n", scrollMs / std::max(floorMs, 1e-3));
    std::printf("scrolling / its pages bare        = %6.2f\n", scrollMs / std::max(pagesFloorMs, 1e-3));
    std::printf("slowest page / its bare drawing   = %6.2f\n", slowestMs / std::max(slowestFloorMs, 1e-3));
    controller->applicationWillTerminate();
    return 0;
}
