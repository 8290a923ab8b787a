// How long printing a set of 1,000 fonts through the shipped font list
// layout to PDF takes, beside a bare QPainter loop that draws the same names
// in the same faces on as many pages into a QPdfWriter; how large the PDFs
// are per font, and the peak resident size while each prints. The two take
// turns, after a warm-up round of each, so both see the same load on a busy
// machine. Then one face printed alone through the specimen sheet (its
// processor time), and how long the event loop stands still in each phase
// of a print of one face and of the whole set.
// scripts/benchmark-print.sh runs it and prints the ratios.
//
// The fonts are the TrueType and OpenType files of this computer (and the
// test fixtures), or those under GN_BENCH_PRINT_TREE when it is set, taken in
// turn until there are GN_BENCH_PRINT_FONTS (default 1000) in the set.

#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/GNSetsManager.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"
#include "layout/Printing/GNShippedLayouts.h"
#include "layout/Printing/GNPrintProgress.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Printing/PdfFileOutput.h"
#include "platform/Printing/PrintInfo.h"

#include "BenchmarkMemory.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
QTemporaryDir *gScratch = nullptr;
QStringList gFiles; // one path per font of the set, in set order
std::shared_ptr<GNSetEntry> gSet;
QString gLayout;
int gPages = 0;

QStringList fontFiles(int count)
{
    const QString tree = qEnvironmentVariable("GN_BENCH_PRINT_TREE");
    QStringList sources;
    if (tree.isEmpty())
        sources = {QStringLiteral(GN_FIXTURES_DIR "/fonts/GnfixSans.ttf"),
                   QStringLiteral(GN_FIXTURES_DIR "/fonts/GnfixSerif.otf")};
    QDirIterator it(tree.isEmpty() ? QStringLiteral("/usr/share/fonts") : tree,
                    {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        sources.append(it.next());
    sources.sort();
    QStringList files;
    for (int i = 0; i < count; ++i)
        files.append(sources.at(i % sources.size()));
    return files;
}

void makeSet()
{
    GNSetsManager::resetSharedInstance();
    GNFontFilesManager::resetSharedInstance();
    gSet = GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(QStringLiteral("Benchmark")), nullptr);
    for (const QString &path : gFiles) {
        auto file = GNFontFile::initWithFile(GNFileRef::initWithPath(path), false);
        GNFontFilesManager::sharedInstance().addFont(file);
        gSet->addSetEntry(
            GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithFont(GNFont::initWithFontFile(file)), gSet));
    }
    GNSetsManager::sharedInstance().setSelectedSetEntry(gSet);
}

qint64 fileSize(const QString &path) { return QFileInfo(path).size(); }

// The shipped font list layout, loaded in a printing view of its own.
std::shared_ptr<GNPrinterLayoutPrintingView> fontListView()
{
    GNSetsPrinterLayoutRef layout;
    layout.setPath(gLayout);
    auto view = std::make_shared<GNPrinterLayoutPrintingView>(QRectF(0, 0, 612, 792));
    view->setPrinterLayout(layout);
    return view;
}

// Turns the event loop until the printed documents' faces are all let go;
// answers the turns, noting the longest.
int turnUntilFacesLetGo(double &longestTurnMs)
{
    int turns = 0;
    for (; FaceRenderer::printFacesLeft() > 0; ++turns) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents();
        longestTurnMs = std::max(longestTurnMs, double(turn.nsecsElapsed()) / 1e6);
    }
    return turns;
}

// Sets the printer to print to that PDF file on the shared paper.
void toPdf(QPrinter &printer, const QString &pdf)
{
    printer.setPageLayout(PrintInfo::sharedPrintInfo());
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
}


void BM_PrintThroughFontListLayout(benchmark::State &state)
{
    const QString pdf = gScratch->filePath(QStringLiteral("layout.pdf"));
    // A new set each time, so no face is already loaded or measured.
    makeSet();
    PeakMemory peak(state);
    for (auto _ : state) {
        const auto view = fontListView();
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        gPages = GNPrinterLayoutPrintOperation::drawPages(*view, printer, 1, 0);
    }
    state.counters["pages"] = gPages;
    state.counters["fonts"] = double(gFiles.size());
    state.counters["pdf_bytes_per_font"] = double(fileSize(pdf)) / gFiles.size();
}

// Asks to stop as the last page is drawn, or at the second time the
// finishing of the document asks to go on (the finishing then under way),
// and notes the moment and the faces embedded so far.
class StopPrint : public GNPrintProgress
{
public:
    // Never stops when whole.
    StopPrint(bool whileFinishing, bool whole = false) : mWhileFinishing(whileFinishing), mWhole(whole)
    {
        turning.setInterval(0);
        QObject::connect(&turning, &QTimer::timeout, [this] {
            longestGapAfterStopMs = std::max(longestGapAfterStopMs, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.start();
        });
    }
    void printingPage(int page, int pages) override { lastPage = page == pages; }
    void finishingDocument() override { finishing = true; }
    bool itemDone() override
    {
        // The longest stretch between two moments at which the event loop
        // could turn, from the first.
        if (sinceLast.isValid())
            longestGapMs = std::max(longestGapMs, double(sinceLast.nsecsElapsed()) / 1e6);
        sinceLast.start();
        if (finishing)
            ++calls;
        return !cancelRequested();
    }
    bool cancelRequested() override
    {
        if (mWhole)
            return false;
        const bool stop = mWhileFinishing ? finishing && calls >= 2 : lastPage;
        if (stop && !stopped.isValid()) {
            facesAtStop = PdfFileOutput::facesEmbedded();
            stopped.start();
            // The turns of the event loop from the stop on.
            sinceTurn.start();
            turning.start();
        }
        return stop;
    }
    // The print is over for whoever waits on it: the stop answered.
    void finished() override
    {
        if (stopped.isValid() && answeredMs < 0)
            answeredMs = double(stopped.nsecsElapsed()) / 1e6;
    }
    // The print has returned: the longest stretch without a turn since the
    // stop, the last one up to now included.
    void returned()
    {
        turning.stop();
        if (sinceTurn.isValid())
            longestGapAfterStopMs = std::max(longestGapAfterStopMs, double(sinceTurn.nsecsElapsed()) / 1e6);
    }
    bool lastPage = false;
    bool finishing = false;
    int calls = 0;
    quint64 facesAtStop = 0;
    QElapsedTimer stopped;
    QElapsedTimer sinceLast;
    double longestGapMs = 0;
    double answeredMs = -1;
    double longestGapAfterStopMs = 0;

private:
    bool mWhileFinishing;
    bool mWhole;
    QElapsedTimer sinceTurn;
    QTimer turning;
};

// A print through the layout stopped on its last page, or while its
// document is finished: how long after Cancel the print answers, how many
// faces were embedded after it (beside the faces the whole document
// embeds), and then how the dropped document's faces are let go: in how
// many turns of the event loop, the longest of them, and how long in all.
void cancelledPrint(benchmark::State &state, bool whileFinishing)
{
    const QString pdf = gScratch->filePath(QStringLiteral("cancelled.pdf"));
    makeSet();
    double answeredMs = 0;
    double returnedMs = 0;
    double writerEndedMs = 0;
    double longestGapAfterStopMs = 0;
    double longestTurnMs = 0;
    double lettingGoMs = 0;
    double longestGapMs = 0;
    int turns = 0;
    qsizetype left = 0;
    quint64 after = 0;
    quint64 whole = 0;
    for (auto _ : state) {
        const auto view = fontListView();
        const quint64 before = PdfFileOutput::facesEmbedded();
        {
            QPrinter printer(QPrinter::HighResolution);
            toPdf(printer, pdf);
            GNPrinterLayoutPrintOperation::drawPages(*view, printer, 1, 0);
        }
        whole = PdfFileOutput::facesEmbedded() - before;
        while (FaceRenderer::printFacesLeft() > 0)
            QCoreApplication::processEvents();
        StopPrint stopping(whileFinishing);
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        GNPrinterLayoutPrintOperation::drawPages(*view, printer, 1, 0, nullptr, &stopping);
        returnedMs = stopping.stopped.isValid() ? double(stopping.stopped.nsecsElapsed()) / 1e6 : -1;
        stopping.returned();
        // A document stopped while it is finished has its writer go on over
        // the faces left, on a thread of its own, until it ends.
        PdfFileOutput::waitForFinishedDocuments();
        writerEndedMs = stopping.stopped.isValid() ? double(stopping.stopped.nsecsElapsed()) / 1e6 : -1;
        answeredMs = stopping.answeredMs;
        longestGapAfterStopMs = stopping.longestGapAfterStopMs;
        after = PdfFileOutput::facesEmbedded() - stopping.facesAtStop;
        left = FaceRenderer::printFacesLeft();
        QElapsedTimer all;
        all.start();
        turns = turnUntilFacesLetGo(longestTurnMs);
        lettingGoMs = double(all.nsecsElapsed()) / 1e6;
        longestGapMs = stopping.longestGapMs;
    }
    state.counters["answered_ms"] = answeredMs;
    state.counters["returned_ms"] = returnedMs;
    state.counters["writer_ended_ms"] = writerEndedMs;
    state.counters["longest_gap_after_stop_ms"] = longestGapAfterStopMs;
    state.counters["faces_after_cancel"] = double(after);
    state.counters["faces_whole"] = double(whole);
    state.counters["left_at_answer"] = double(left);
    state.counters["turns"] = turns;
    state.counters["longest_turn_ms"] = longestTurnMs;
    state.counters["letting_go_ms"] = lettingGoMs;
    state.counters["longest_gap_before_ms"] = longestGapMs;
}

// The phases of a print: its pages counted (the layout read), its pages
// drawn, its document finished.
enum Phase { Counting, Pages, Finishing, kPhases };
const char *const kPhaseNames[kPhases] = {"counting", "pages", "finishing"};

// Watches a whole print as the print panel watches it: each moment at which
// the event loop could turn (an item done, a page begun, the document's
// finishing begun, the print's start, the count's end and the print's end)
// or did (a zero timer fired: the print waits with the loop turning), and
// in each phase the longest stretch between two of them, a stretch counted
// in the phase it ends in.
class PhaseWatch : public GNPrintProgress
{
public:
    PhaseWatch()
    {
        mSince.start();
        mTurning.setInterval(0);
        QObject::connect(&mTurning, &QTimer::timeout, [this] { turn(mPhase); });
        mTurning.start();
    }
    void printingPage(int, int) override { turn(Pages); }
    void finishingDocument() override { turn(Finishing); }
    bool itemDone() override
    {
        turn(mPhase);
        return true;
    }
    bool cancelRequested() override { return false; }
    void finished() override {}
    // The count ends, or the print: the event loop turns.
    void turnNow() { turn(mPhase); }
    // The stretch since the last moment the event loop could turn.
    double sinceLastMs() const { return double(mSince.nsecsElapsed()) / 1e6; }
    void putIn(benchmark::State &state, const char *prefix) const
    {
        for (int phase = 0; phase < kPhases; ++phase)
            state.counters[std::string(prefix) + kPhaseNames[phase] + "_ms"] = longestMs[phase];
    }
    double longestMs[kPhases] = {};

private:
    void turn(Phase phase)
    {
        mPhase = phase;
        longestMs[phase] = std::max(longestMs[phase], sinceLastMs());
        mSince.start();
    }
    Phase mPhase = Counting;
    QElapsedTimer mSince;
    QTimer mTurning;
};

// Reads the layout at that path into a printing view of its own and counts
// its pages, the watch told of each item counted, as a print's count is.
std::shared_ptr<GNPrinterLayoutPrintingView> countedView(const QString &path, PhaseWatch &watch)
{
    const LongWork::Scope counting([&watch] { return watch.itemDone(); });
    GNSetsPrinterLayoutRef layout;
    layout.setPath(path);
    auto view = std::make_shared<GNPrinterLayoutPrintingView>(QRectF(0, 0, 612, 792));
    view->setPrinterLayout(layout);
    watch.turnNow();
    return view;
}

// A whole print through the layout, watched as the print panel watches it:
// the longest stretch between two moments at which the event loop could
// turn in each phase (the count, the pages, the finishing of the
// document), how long its end takes after the last of them (the PDF put in
// place, the writer let go), and then how its faces are let go.
void BM_WholePrintWatched(benchmark::State &state)
{
    const QString pdf = gScratch->filePath(QStringLiteral("watched.pdf"));
    makeSet();
    for (auto _ : state) {
        while (FaceRenderer::printFacesLeft() > 0)
            QCoreApplication::processEvents();
        PhaseWatch watching;
        const auto view = countedView(gLayout, watching);
        QPrinter printer(QPrinter::HighResolution);
        toPdf(printer, pdf);
        gPages = GNPrinterLayoutPrintOperation::drawPages(*view, printer, 1, 0, nullptr, &watching);
        state.counters["end_ms"] = watching.sinceLastMs();
        watching.turnNow();
        watching.putIn(state, "gap_");
        state.counters["longest_gap_ms"] = *std::max_element(watching.longestMs, watching.longestMs + kPhases);
        double longestTurnMs = 0;
        state.counters["turns"] = turnUntilFacesLetGo(longestTurnMs);
        state.counters["longest_turn_ms"] = longestTurnMs;
    }
    state.counters["pages"] = gPages;
}

// The processor time of the whole process so far, its threads included, in
// milliseconds.
double processorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One face printed through the shipped specimen sheet, as a user prints
// the faces of a set one by one: a set of as many faces as there are
// rounds, each a face of its own, and each round chooses the next face in
// it and prints it: its layout read and its pages counted, the pages drawn,
// the document finished and its faces let go. The processor time (the
// process's threads included) and the real time of each round (medians),
// and the longest stretch without a turn of the event loop in each phase
// (the longest of any round).
void BM_PrintOneFace(benchmark::State &state)
{
    const QString pdf = gScratch->filePath(QStringLiteral("one-face.pdf"));
    const QString layout = gScratch->filePath(QStringLiteral("Resources/Specimen Sheet.gnly"));
    const int rounds = qEnvironmentVariableIsEmpty("GN_BENCH_PRINT_ONE_FACE_ROUNDS")
        ? 9
        : std::max(1, qEnvironmentVariableIntValue("GN_BENCH_PRINT_ONE_FACE_ROUNDS"));
    const QStringList all = gFiles;
    QStringList faces(all.cbegin(), all.cend());
    faces.removeDuplicates();
    faces = faces.mid(0, rounds + 1);
    gFiles = faces;
    makeSet();
    std::vector<double> processor;
    std::vector<double> real;
    double longestMs[kPhases] = {};
    int pages = 0;
    for (auto _ : state) {
        // A warm-up round first, not counted.
        for (int round = 0; round <= rounds; ++round) {
            // The face chosen in the set, as the user prints it.
            GNSetsManager::sharedInstance().setSelectedEntryFonts({uint32_t(round % faces.size())});
            const double processorStart = processorMs();
            QElapsedTimer whole;
            whole.start();
            PhaseWatch watching;
            {
                const auto view = countedView(layout, watching);
                QPrinter printer(QPrinter::HighResolution);
                toPdf(printer, pdf);
                pages = GNPrinterLayoutPrintOperation::drawPages(*view, printer, 1, 0, nullptr, &watching);
                watching.turnNow();
            }
            while (FaceRenderer::printFacesLeft() > 0)
                QCoreApplication::processEvents();
            if (round == 0)
                continue;
            processor.push_back(processorMs() - processorStart);
            real.push_back(double(whole.nsecsElapsed()) / 1e6);
            for (int phase = 0; phase < kPhases; ++phase)
                longestMs[phase] = std::max(longestMs[phase], watching.longestMs[phase]);
        }
    }
    gFiles = all;
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["processor_ms"] = median(processor);
    state.counters["real_ms"] = median(real);
    state.counters["rounds"] = rounds;
    state.counters["pages"] = pages;
    state.counters["pdf_bytes"] = double(fileSize(pdf));
    for (int phase = 0; phase < kPhases; ++phase)
        state.counters[std::string("gap_") + kPhaseNames[phase] + "_ms"] = longestMs[phase];
    state.SetLabel(std::to_string(faces.size()) + " faces one by one");
}

void BM_CancelOnTheLastPage(benchmark::State &state) { cancelledPrint(state, false); }
void BM_CancelWhileFinishing(benchmark::State &state) { cancelledPrint(state, true); }

// The faces of the bare loop, registered with the font database before it
// is timed, and let go once it is done: the font database reads every
// registered face again each time a face is registered, so a thousand left
// registered would weigh on each face the prints after it register.
QHash<QString, QFont> bareFaces(QList<int> &registered)
{
    QHash<QString, QFont> faces;
    for (const QString &path : gFiles) {
        if (faces.contains(path))
            continue;
        const QRawFont raw(path, 14);
        registered.append(QFontDatabase::addApplicationFont(path));
        QFont font(raw.familyName());
        font.setStyleName(raw.styleName());
        font.setPixelSize(14);
        faces.insert(path, font);
    }
    return faces;
}

// The same names, each in its file's own face, two columns a page on as
// many pages, with nothing between the fonts and the painter.
void BM_BarePainterLoop(benchmark::State &state)
{
    QList<int> registered;
    const QHash<QString, QFont> faces = bareFaces(registered);
    const QString pdf = gScratch->filePath(QStringLiteral("bare.pdf"));
    const int pages = std::max(1, gPages);
    const int perPage = (int(gFiles.size()) + pages - 1) / pages;
    const int perColumn = (perPage + 1) / 2;
    PeakMemory peak(state);
    for (auto _ : state) {
        QPdfWriter writer(pdf);
        writer.setPageLayout(PrintInfo::sharedPrintInfo());
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int i = 0; i < gFiles.size(); ++i) {
            if (i > 0 && i % perPage == 0)
                writer.newPage();
            const QFont font = faces.value(gFiles.at(i));
            const int slot = i % perPage;
            const QPointF at(36 + (slot / perColumn) * 279, 36 + (slot % perColumn) * 25 + 18);
            painter.setFont(font);
            painter.drawText(at, QStringLiteral("%1   (%2)").arg(font.family(), font.styleName()));
        }
        painter.end();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_bytes_per_font"] = double(fileSize(pdf)) / gFiles.size();
    for (const int id : std::as_const(registered))
        QFontDatabase::removeApplicationFont(id);
}

// A warm-up round, then the rounds measured, each one run of each.
void registerRounds(int rounds)
{
    for (int round = 0; round <= rounds; ++round) {
        const std::string suffix = round == 0 ? "/warmup" : "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark(("BM_PrintThroughFontListLayout" + suffix).c_str(), BM_PrintThroughFontListLayout)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
        benchmark::RegisterBenchmark(("BM_BarePainterLoop" + suffix).c_str(), BM_BarePainterLoop)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    }
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/gn-bench-print-XXXXXX"));
    gScratch = &scratch;
    qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);

    const int count = qEnvironmentVariableIsEmpty("GN_BENCH_PRINT_FONTS") ? 1000
                                                                         : qEnvironmentVariableIntValue("GN_BENCH_PRINT_FONTS");
    gFiles = fontFiles(count);
    PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    const QString resources = scratch.filePath(QStringLiteral("Resources"));
    if (!GNShippedLayouts::writeAll(resources)) {
        std::fprintf(stderr, "The shipped layouts could not be written\n");
        return 1;
    }
    gLayout = resources + QStringLiteral("/Font List.gnly");
    std::fprintf(stderr, "%lld fonts from %lld files\n", (long long)gFiles.size(),
                 (long long)QSet<QString>(gFiles.cbegin(), gFiles.cend()).size());

    registerRounds(qEnvironmentVariableIsEmpty("GN_BENCH_PRINT_ROUNDS") ? 3 : qEnvironmentVariableIntValue("GN_BENCH_PRINT_ROUNDS"));
    benchmark::RegisterBenchmark("BM_PrintOneFace", BM_PrintOneFace)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    benchmark::RegisterBenchmark("BM_WholePrintWatched", BM_WholePrintWatched)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    benchmark::RegisterBenchmark("BM_CancelOnTheLastPage", BM_CancelOnTheLastPage)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    benchmark::RegisterBenchmark("BM_CancelWhileFinishing", BM_CancelWhileFinishing)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
