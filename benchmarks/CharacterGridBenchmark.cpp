// How long the character grid of the font properties window takes to turn a
// page over a large CJK face: the cells' states from the face's character
// map and the drawing of every cell in the face.
//
// Environment:
//   GN_BENCH_CJK_FONT   the font file (default: the first of the usual
//                       Debian CJK fonts that is installed)

#include "catalog/UI/GNFontProperties_GridViewMatrix.h"
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QString cjkFont()
{
    const QString chosen = qEnvironmentVariable("GN_BENCH_CJK_FONT");
    if (!chosen.isEmpty())
        return chosen;
    for (const char *path : {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                             "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                             "/usr/share/fonts/truetype/arphic/uming.ttc"}) {
        if (QFileInfo::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return {};
}

// The CJK font, or nothing (the benchmark is skipped).
std::shared_ptr<GNFont> cjkCatalogFont(benchmark::State &state)
{
    const QString path = cjkFont();
    if (path.isEmpty()) {
        state.SkipWithError("no CJK font installed");
        return nullptr;
    }
    return GNFont::initWithFontFile(GNFontFile::initWithFile(GNFileRef::initWithPath(path), false));
}

// One step to the next page of the CJK Unified Ideographs (U+4E00 on), its
// cells refreshed and all 256 drawn into an image of the grid's size.
void BM_PageThroughIdeographs(benchmark::State &state)
{
    const auto font = cjkCatalogFont(state);
    if (!font)
        return;
    GNFontProperties_GridViewMatrix grid;
    grid.resize(760, 600);
    grid.setSelectedFont(font);
    grid.setFaceIndex(0);
    grid.setFontSize(18);
    grid.pageChangedToPageContainingChar(0x4E00);
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid.goToNextPage();
        if (grid.displayedPageNumber() > 0x9F00 / 256)
            grid.pageChangedToPageContainingChar(0x4E00);
        grid.render(&image);
    }
    if (!qEnvironmentVariableIsEmpty("GN_BENCH_SAVE_PAGE"))
        image.save(qEnvironmentVariable("GN_BENCH_SAVE_PAGE"));
}
BENCHMARK(BM_PageThroughIdeographs)->Unit(benchmark::kMillisecond);

// A search across the whole code space with a 1 × 1 grid (a million steps).
void BM_SearchWholeRangeOneCell(benchmark::State &state)
{
    const auto font = cjkCatalogFont(state);
    if (!font)
        return;
    GNFontProperties_GridViewMatrix grid;
    grid.setSelectedFont(font);
    grid.setFontSize(18);
    grid.setNumberRowsColumnsDisplayed(1);
    for (auto _ : state) {
        grid.goToPage(grid.grid().pageCount());
        benchmark::DoNotOptimize(grid.grid().performSearch(false));
    }
}
BENCHMARK(BM_SearchWholeRangeOneCell)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
