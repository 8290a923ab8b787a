// How long the catalog takes to import a large tree of font files, to write
// the catalog file and to read it back. scripts/benchmark-catalog.sh runs it
// beside fontconfig and xmllint on the same tree and file.
//
// Environment:
//   GN_BENCH_TREE           the tree of font files; made there when the folder
//                           is missing or empty (default: a temporary folder)
//   GN_BENCH_FONTS          how many font files to make (default 10000)
//   GN_BENCH_DATA           the data folder the catalog file is written in
//                           (default: a temporary folder)
//   GN_BENCH_GENERATE_ONLY  when set, make the tree and stop

#include "BenchmarkFonts.h"
#include "GNAppController.h"
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetEntrySetCatagory.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/GNSetsManager.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
QString gTree;
GNAppController *gController = nullptr;
bool gImported = false;

std::shared_ptr<GNSetEntry> freshUserSet()
{
    GNSetsManager::resetSharedInstance();
    GNFontFilesManager::resetSharedInstance();
    auto userSets = GNSetEntrySetCatagory::initWithData(
        std::make_shared<GNSetEntryData_Set>(GNAppController::kUserSetsName, true, GNSetEntryData::UserSets), nullptr);
    GNSetsManager::sharedInstance().addSet(userSets);
    auto set = gController->createParentSetEntryForPath(gTree, userSets);
    userSets->addSetEntry(set);
    return set;
}

void importTree()
{
    const auto set = freshUserSet();
    gController->addFontsInDirectoryToSetEntry(set, GNFileRef::initWithPath(gTree), true, nullptr);
    gImported = true;
}

// Finding the files only.
void BM_WalkTree(benchmark::State &state)
{
    qsizetype files = 0;
    for (auto _ : state) {
        QStringList paths;
        gController->iterateDirectory(GNFileRef::initWithPath(gTree), paths);
        files = paths.size();
    }
    state.counters["files"] = double(files);
}

// The import, with everything but the family name that activates each
// file: what naming the fonts costs is the difference to BM_Import.
void BM_ImportWithoutNames(benchmark::State &state)
{
    qsizetype files = 0;
    for (auto _ : state) {
        const auto set = freshUserSet();
        QStringList paths;
        gController->iterateDirectory(GNFileRef::initWithPath(gTree), paths);
        for (const QString &path : paths) {
            const auto fontFile = GNFontFile::initWithFile(GNFileRef::initWithPath(path), true);
            GNFontFilesManager::sharedInstance().addFont(fontFile);
            auto data = std::make_shared<GNSetEntryData_Font>();
            data->setFont(GNFont::initWithFontFile(fontFile));
            set->addSetEntry(GNSetEntrySetFont::initWithData(data, set));
        }
        files = set->numberOfSetEntries();
    }
    state.counters["fonts"] = double(files);
}

// The import as the folder command runs it. Once only: files stay active
// for the run, so a second import would not read them again.
void BM_Import(benchmark::State &state)
{
    for (auto _ : state)
        importTree();
    const int fonts = GNSetsManager::sharedInstance().sets().constFirst()->setEntryAtIndex(0)->numberOfSetEntries();
    state.counters["fonts"] = double(fonts);
    state.counters["fonts_per_second"] = benchmark::Counter(double(fonts), benchmark::Counter::kIsRate);
}

void BM_SaveCatalog(benchmark::State &state)
{
    if (!gImported)
        importTree();
    for (auto _ : state)
        if (!gController->saveSetsToFile())
            state.SkipWithError("the catalog could not be written");
    state.counters["bytes"] = double(QFileInfo(GNAppController::catalogFilePath()).size());
}

// Parsing the file alone, to tell it from making the tree.
void BM_ParseCatalog(benchmark::State &state)
{
    QFile file(GNAppController::catalogFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no catalog file; run BM_SaveCatalog first");
        return;
    }
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        QDomDocument document;
        benchmark::DoNotOptimize(document.setContent(bytes));
    }
}

void BM_ReadCatalog(benchmark::State &state)
{
    if (!QFileInfo::exists(GNAppController::catalogFilePath())) {
        state.SkipWithError("no catalog file; run BM_SaveCatalog first");
        return;
    }
    int fonts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GNSetsManager::resetSharedInstance();
        GNFontFilesManager::sharedInstance().removeAllFonts();
        state.ResumeTiming();
        gController->readFontListDoc();
    }
    for (const auto &category : GNSetsManager::sharedInstance().sets())
        for (const auto &set : category->setEntries())
            fonts += set->numberOfSetEntries();
    state.counters["fonts"] = double(fonts);
}

BENCHMARK(BM_WalkTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ImportWithoutNames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SaveCatalog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ParseCatalog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadCatalog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never the user's own catalog or settings.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/gn-bench-XXXXXX"));
    const QString data = qEnvironmentVariableIsEmpty("GN_BENCH_DATA") ? scratch.filePath(QStringLiteral("data"))
                                                                     : qEnvironmentVariable("GN_BENCH_DATA");
    QDir().mkpath(data);
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());

    gTree = qEnvironmentVariableIsEmpty("GN_BENCH_TREE") ? scratch.filePath(QStringLiteral("tree"))
                                                        : qEnvironmentVariable("GN_BENCH_TREE");
    if (QDir(gTree).isEmpty()) {
        const int count = qEnvironmentVariableIsEmpty("GN_BENCH_FONTS") ? 10000 : qEnvironmentVariableIntValue("GN_BENCH_FONTS");
        std::fprintf(stderr, "Making %d font files in %s\n", count, qPrintable(gTree));
        makeTree(gTree, count);
    }
    if (!qEnvironmentVariableIsEmpty("GN_BENCH_GENERATE_ONLY"))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GlyphnestBenchmark"));
    GNAppController controller;
    gController = &controller;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
