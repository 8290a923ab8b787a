// How long the catalog takes to import a large tree of font files, to write
// the catalog file and to read it back. scripts/benchmark-catalog.sh runs it
// beside fontconfig and xmllint on the same tree and file.
//
// Environment:
//   GN_BENCH_TREE           the tree of font files; made there when the folder
//                           is missing or empty (default: a temporary folder)
//   GN_BENCH_FONTS          how many font files to make (default 10000)
//   GN_BENCH_REAL_FONTS     when set, the tree is made of this computer's own
//                           font files and the fixtures' suitcases
//                           (makeRealTree), not of small copies
//   GN_BENCH_DATA           the data folder the catalog file is written in
//                           (default: a temporary folder)
//   GN_BENCH_CONFIG         the settings folder (default: a temporary folder,
//                           removed at the end); the whole processes timed
//                           are given one kept between them, so none of them
//                           pays for making and removing a folder as the
//                           program does not
//   GN_BENCH_GENERATE_ONLY  when set, make the tree and stop
//   GN_BENCH_FILE_LIST      when set, the files the import takes are written
//                           there, one a line, and the program stops
//   GN_BENCH_READ_ONCE      when set, the program starts, reads the catalog
//                           file in GN_BENCH_DATA once (not at all when the
//                           value is 0) and stops: the whole process is timed
//                           from outside, as xmllint is; it starts as the
//                           program does (the heap's start-up room, and when
//                           it reads, the read beside the window's build)
//   GN_BENCH_READ_AHEAD     0: that read is made without parsing the file
//                           beside the window's build, as the start-up did
//   GN_BENCH_BARE_START     when set, the program makes a bare main window with
//                           a line edit in it (fonts and a style, no catalog)
//                           and stops: the least a start of a Qt program with
//                           these libraries costs here
//   GN_BENCH_FIRST_PAINT    when set (not 0), the program starts as for
//                           GN_BENCH_READ_ONCE=1 (the same read-ahead, the
//                           same controller), finishes launching, shows the
//                           largest user set in the main window at 1200x800
//                           until the font list has painted with every name
//                           it shows in its own face, prints
//                           "painted <seconds>" (the wall clock then) on
//                           stdout and stops as the read does: the script
//                           times the whole process from exec to that paint

#include "BenchmarkFonts.h"
#include "BenchmarkMemory.h"
#include "BenchmarkWindow.h"
#include "GNAppController.h"
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Misc/XMLDocumentReader.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetEntrySetCatagory.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Interface/ScriptedUserInteraction.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>

#include <optional>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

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

// The floor under any import: for each file the import takes, only the
// bytes that name a font (the table directory and the name table) read
// with pread into one buffer. Files that are not plain sfnt fonts (suitcases,
// Type 1, collections) are opened and their header read, no more.
void BM_ReadNameTablesOnly(benchmark::State &state)
{
    QStringList paths;
    gController->iterateDirectory(GNFileRef::initWithPath(gTree), paths);
    QList<QByteArray> names;
    for (const QString &path : std::as_const(paths))
        names.append(QFile::encodeName(path));
    std::vector<unsigned char> buffer(64 * 1024);
    auto big16 = [&](size_t at) { return unsigned(buffer[at]) << 8 | buffer[at + 1]; };
    auto big32 = [&](size_t at) { return big16(at) << 16 | big16(at + 2); };
    qint64 nameBytes = 0;
    auto pass = [&] {
        nameBytes = 0;
        for (const QByteArray &name : std::as_const(names)) {
            const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            if (::pread(fd, buffer.data(), 12, 0) == 12) {
                const unsigned tables = std::min(big16(4), 256u);
                const ssize_t directory = ssize_t(tables) * 16;
                if (::pread(fd, buffer.data() + 12, size_t(directory), 12) == directory) {
                    for (unsigned t = 0; t < tables; ++t) {
                        const size_t entry = 12 + size_t(t) * 16;
                        if (std::memcmp(&buffer[entry], "name", 4) != 0)
                            continue;
                        const unsigned offset = big32(entry + 8);
                        const size_t length = std::min<size_t>(big32(entry + 12), buffer.size());
                        const ssize_t got = ::pread(fd, buffer.data(), length, offset);
                        nameBytes += got > 0 ? got : 0;
                        break;
                    }
                }
            }
            ::close(fd);
        }
        benchmark::DoNotOptimize(nameBytes);
    };
    pass(); // warm-up
    for (auto _ : state)
        pass();
    state.counters["files"] = double(names.size());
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
    PeakMemory peak(state);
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

// Parsing the file into its tree alone, as the catalog reader does, to tell
// it from making the catalog.
void BM_ParseCatalog(benchmark::State &state)
{
    QFile file(GNAppController::catalogFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no catalog file; run BM_SaveCatalog first");
        return;
    }
    const QByteArray bytes = file.readAll();
    auto parse = [&bytes] {
        XMLDocument document;
        if (!XMLDocumentReader::read(bytes, GNAppController::kMaxCatalogDepth, document))
            benchmark::DoNotOptimize(QDomDocument().setContent(bytes));
    };
    parse(); // warm-up
    for (auto _ : state)
        parse();
}

void BM_ReadCatalog(benchmark::State &state)
{
    if (!QFileInfo::exists(GNAppController::catalogFilePath())) {
        state.SkipWithError("no catalog file; run BM_SaveCatalog first");
        return;
    }
    int fonts = 0;
    gController->readFontListDoc(); // warm-up
    PeakMemory peak(state);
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

// The start up to the first painted list, once the controller is made as
// the read's start makes it: launching finished (the catalog read), the
// largest user set shown in the window until the list has painted with
// every name it shows in its own face.
int showFirstPaintedList(GNAppController &controller)
{
    controller.applicationDidFinishLaunching();
    if (showLargestUserSet(controller)) {
        // The time that counts ends here; what quitting costs after it is
        // no part of it.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("painted %lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
        std::fflush(stdout);
        return 0;
    }
    std::fprintf(stderr, "The catalog %s holds no user set to show\n", qPrintable(GNAppController::catalogFilePath()));
    return 1;
}

BENCHMARK(BM_WalkTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadNameTablesOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ImportWithoutNames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SaveCatalog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ParseCatalog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ReadCatalog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The first paint starts as the read does: no tree made, the same
    // read-ahead, the same controller.
    const bool firstPaint = qEnvironmentVariableIntValue("GN_BENCH_FIRST_PAINT") != 0;
    if (firstPaint)
        qputenv("GN_BENCH_READ_ONCE", "1");
    // Never the user's own catalog or settings. A scratch folder is made
    // (and removed at the end) only for what was not given.
    std::optional<QTemporaryDir> scratch;
    auto scratchPath = [&scratch](const QString &name) {
        if (!scratch)
            scratch.emplace(QDir::tempPath() + QStringLiteral("/gn-bench-XXXXXX"));
        return scratch->filePath(name);
    };
    const QString data = qEnvironmentVariableIsEmpty("GN_BENCH_DATA") ? scratchPath(QStringLiteral("data"))
                                                                     : qEnvironmentVariable("GN_BENCH_DATA");
    const QString config = qEnvironmentVariableIsEmpty("GN_BENCH_CONFIG") ? scratchPath(QStringLiteral("config"))
                                                                         : qEnvironmentVariable("GN_BENCH_CONFIG");
    QDir().mkpath(data);
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_CONFIG_HOME", config.toUtf8());

    gTree = qEnvironmentVariableIsEmpty("GN_BENCH_TREE") ? scratchPath(QStringLiteral("tree"))
                                                        : qEnvironmentVariable("GN_BENCH_TREE");
    if (QDir(gTree).isEmpty() && qEnvironmentVariableIsEmpty("GN_BENCH_READ_ONCE")
        && qEnvironmentVariableIsEmpty("GN_BENCH_BARE_START")) {
        const int count = qEnvironmentVariableIsEmpty("GN_BENCH_FONTS") ? 10000 : qEnvironmentVariableIntValue("GN_BENCH_FONTS");
        std::fprintf(stderr, "Making %d font files in %s\n", count, qPrintable(gTree));
        makeBenchmarkTree(gTree, count);
    }
    if (!qEnvironmentVariableIsEmpty("GN_BENCH_GENERATE_ONLY"))
        return 0;

    // The catalog file parsed beside Qt's start and the window's build, as
    // the program starts.
    if (qEnvironmentVariableIntValue("GN_BENCH_READ_ONCE") != 0 && qgetenv("GN_BENCH_READ_AHEAD") != "0")
        GNAppController::startCatalogReadAhead();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("GlyphnestBenchmark"));
    // No alert waits for an answer (the import's report of the files it
    // could not take, say): each is told on stderr.
    ScriptedUserInteraction noAnswers(
        [](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message.section(QLatin1Char('\n'), 0, 0))); });
    if (!qEnvironmentVariableIsEmpty("GN_BENCH_BARE_START")) {
        QMainWindow window;
        auto *field = new QLineEdit(&window);
        field->setClearButtonEnabled(true);
        window.setCentralWidget(field);
        return 0;
    }
    GNAppController controller;
    gController = &controller;

    if (!qEnvironmentVariableIsEmpty("GN_BENCH_FILE_LIST")) {
        QStringList paths;
        controller.iterateDirectory(GNFileRef::initWithPath(gTree), paths);
        QFile list(qEnvironmentVariable("GN_BENCH_FILE_LIST"));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        for (const QString &path : std::as_const(paths))
            list.write(QFile::encodeName(path) + '\n');
        return 0;
    }
    if (firstPaint)
        return showFirstPaintedList(controller);

    if (!qEnvironmentVariableIsEmpty("GN_BENCH_READ_ONCE")) {
        if (qEnvironmentVariableIntValue("GN_BENCH_READ_ONCE") != 0)
            controller.readFontListDoc();
        return 0;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
