// Small layouts that cost much to draw, each opened and drawn as Pagewright
// does, printed by Pagewright and printed through by Glyphnest: how long
// each takes and the peak resident size while it runs, and whether the
// print was made or refused. Every layout is within the layout limits:
//
//   stroke-pdf        one PDF picture whose page strokes three million lines
//   sixty-pngs        sixty fields embedding one 6000 x 6000 PNG
//   six-hundred-texts 600 text blocks of 100,000 characters each
//   ten-thousand-grids 10,000 character grids
//   ten-stroke-pdfs   ten fields, each its own PDF picture of two million
//                     strokes
//   sixty-distinct-pngs sixty fields, each its own 6000 x 6000 PNG
//   ten-distinct-pngs ten fields, each its own 6324 x 6324 PNG (each just
//                     within what one picture may have, together just
//                     within what a layout's pictures may)
//   ten-full-page-pngs the same ten pictures, each filling the page: more
//                     than a page may draw, found from their headers
//
// and list fields whose samples cost much to lay out, for every font and
// before the first page (makeSampleListLayouts):
//
//   long-sample-list  one FontListWithTextBlock field 14,400 pt tall with a
//                     100,000-character sample
//   sample-lists      3,000 FontListWithTextBlock fields, each with a
//                     10,000-unit sample
//   ten-sample-lists  ten such fields, printed for a set of 3,000 fonts
//   text-page-list    one FontListWithTextBlock field the size of the page
//                     whose sample is a page of 12-pt text, printed for a
//                     set of 5,000 fonts: a page for each font (count_ms is
//                     the wait before the first page, first_page_ms the
//                     wait until it is drawn; an honest print this long
//                     takes its time, with its progress and Cancel)
//
// and, beside them, two shipped layouts printed for the same 3,000 fonts,
// long prints of ordinary items that are to print:
//
//   Sample Rows       a list of each font's name and sample line
//   Specimen Sheet    a sheet for each font
//
// and picture files that cost much to read, named by path from the
// layout's folder (makePictureFileLayouts):
//
//   hundred-fields-one-64mb-png   100 fields naming one 64 MB PNG
//   ten-thousand-fields-1mb-png   10,000 fields naming one 1 MB PNG
//   sixteen-bit-png, sixteen-bit-tiff
//                                 a 30-million-pixel picture of 16 bits a
//                                 channel
//   ten-hundred-scan-jpegs        ten JPEGs of 3000 x 2000 pixels and 100
//                                 progressive scans each
//   hundred-10mb-pngs             100 fields, each naming its own 10 MB PNG
//                                 (the window is to be up before any is
//                                 read)
// and PDF pictures (makePdfPictureLayouts), each drawn in its helper
// process under that process's limits (helper_peak_mb: the largest helper's
// peak resident size):
//
//   pdf-30k-strokes   a 3-inch field of 30,000 short strokes, to print at
//                     1,200 pixels an inch
//   pdf-200k-strokes  the same of 200,000 strokes
//   pdf-3m-among-12   twelve fields, one a PDF of 3,000,000 strokes, the
//                     rest printing beside it
//   pdf-tiling        a tiling pattern stepping 0.01 pt
//   pdf-function      a function shading of 50,000 operations
//   pdf-coons         a Coons mesh of 3,000 patches
//   pdf-twenty-fills  twenty fields, each its own page of 190,000 fills
//   pdf-sampled-cmyk  a CMYK shading of sampled functions declaring
//                     8192 x 8192 samples each
//   pdf-nested-forms  5,000 forms, each drawing the next twice
//   pdf-twenty-tilings twenty fields, each its own tiling pattern stepping
//                     0.01 pt: together they take no more than the total a
//                     print's pictures, or an open document's on the
//                     screen, may take
//   pdf-strokes-then-tiling, pdf-tiling-then-strokes
//                     the 30,000 strokes and a tiling pattern, in either
//                     order: the strokes print both ways
//   pdf-hundred-costly-reads
//                     100 fields, each naming its own PDF whose bookkeeping
//                     takes seconds to read (7,000 object streams): the
//                     reading counts in the totals too
// and honest layouts of PDF pictures, which are to print whole (left_out 0)
// on an idle machine as on a busy one:
//   pdf-hundred-logos 100 distinct one-inch logos of a few hundred bytes
//   pdf-thousand-logos 1,000 of them, each its own file, drawn half an inch
//                     wide (a page holds no more drawing), read and drawn
//                     by the print's helpers: beside them cpu_per_logo_ms,
//                     what one logo cost the print (the program and its
//                     helpers), and pdftoppm_per_logo_ms, what pdftoppm
//                     spends drawing the same pixels of one
//   pdf-twelve-200k   twelve distinct pictures of 200,000 strokes
//   pdf-five-pages, pdf-twenty-pages
//                     5 and 20 distinct full-page simple PDFs, each filling
//                     the page
// left_out counts the pictures a print left out; cpu_s is the processor
// time the benchmark and its helpers took (at most 30 s each). Pagewright's
// cpu_s is two things a user does, each bounded alone: opening the layout
// with its pictures drawn for the screen (open_cpu_s) and printing it
// (print_cpu_s), each at most 30 s.
//
// Each is to open and print, or be refused, within 20 s and 1.5 GB. Opening
// reads no picture's pixels (open_ms, open_decodes; load_ms for Glyphnest):
// they are decoded as pages are drawn.
// scripts/benchmark-costly-layouts.sh runs it.

#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Misc/Base64.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetEntrySetFont.h"
#include "core/Sets/GNSetsManager.h"
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPdfPictureProcess.h"
#include "layout/Printing/GNPrintProgress.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNShippedLayouts.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Files/AliasRecord.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Printing/PrintInfo.h"

#include "BenchmarkMemory.h"
#include "tests/support/PictureFixtures.h"
#include "PdfPictureFixtures.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
QTemporaryDir *gScratch = nullptr;

double processorSeconds();
// The set printed; the sets manager does not keep it.
std::shared_ptr<GNSetEntry> gSet;

QVariantMap field(const QString &kind, const QString &bounds, QVariantMap extra = {})
{
    extra.insert(QStringLiteral("Class"), kind);
    extra.insert(QStringLiteral("Bounds"), bounds);
    return extra;
}

void writeLayout(const QString &name, const QVariantList &fields)
{
    const QVariantMap layer{{QStringLiteral("LayoutLayerName"), QStringLiteral("Layer 1")},
                            {QStringLiteral("LayoutFieldsList"), fields}};
    QFile file(gScratch->filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(PropertyList::writeOpenStep(QVariantMap{{QStringLiteral("LayoutLayersList"), QVariantList{layer}}}));
    std::fprintf(stderr, "%s: %.1f KB\n", qPrintable(name), file.size() / 1024.0);
}

// A one-page PDF whose content strokes count lines across the page, the
// content compressed (a few kilobytes for millions of strokes).
QByteArray strokesPdf(int count, int variant = 0)
{
    QByteArray content = "0.2 w\n% " + QByteArray::number(variant) + "\n";
    content.reserve(qsizetype(count) * 24);
    for (int i = 0; i < count; ++i)
        content += QByteArray::number(i % 600) + " 0 m " + QByteArray::number(600 - i % 600) + " 800 l S\n";
    return PdfPictureFixtures::page(content, "<< >>", {}, QSizeF(600, 800), true);
}

QByteArray largePng(int side = 6000)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return data;
}

void makeLayouts()
{
    const QString frame = QStringLiteral("{{36, 36}, {540, 720}}");
    writeLayout(QStringLiteral("stroke-pdf.gnly"),
                {field(QStringLiteral("Image"), frame,
                       {{QStringLiteral("StoreFileReference"), QStringLiteral("NO")},
                        {QStringLiteral("Image"), strokesPdf(3000000)}})});

    const QByteArray png = largePng();
    QVariantList pictures;
    for (int i = 0; i < 60; ++i)
        pictures.append(field(QStringLiteral("Image"),
                              QStringLiteral("{{%1, %2}, {90, 90}}").arg(36 + 90 * (i % 6)).arg(36 + 72 * (i / 6)),
                              {{QStringLiteral("StoreFileReference"), QStringLiteral("NO")}, {QStringLiteral("Image"), png}}));
    writeLayout(QStringLiteral("sixty-pngs.gnly"), pictures);

    const QString text = QString(GNLayoutLimits::kMaxTextLength, QLatin1Char('x')).replace(8, 1, QLatin1Char(' '));
    QVariantList texts;
    for (int i = 0; i < 600; ++i)
        texts.append(field(QStringLiteral("TextBlock"), frame, {{QStringLiteral("TextText"), text}}));
    writeLayout(QStringLiteral("six-hundred-texts.gnly"), texts);

    QVariantList grids;
    for (int i = 0; i < GNLayoutLimits::kMaxFields; ++i)
        grids.append(field(QStringLiteral("CharGrid"), frame));
    writeLayout(QStringLiteral("ten-thousand-grids.gnly"), grids);

    QVariantList strokePdfs;
    for (int i = 0; i < 10; ++i)
        strokePdfs.append(field(QStringLiteral("Image"),
                                QStringLiteral("{{%1, %2}, {100, 100}}").arg(36 + 110 * (i % 5)).arg(36 + 110 * (i / 5)),
                                {{QStringLiteral("StoreFileReference"), QStringLiteral("NO")},
                                 {QStringLiteral("Image"), strokesPdf(2000000, i)}}));
    writeLayout(QStringLiteral("ten-stroke-pdfs.gnly"), strokePdfs);

    // Bytes after a picture's end make it another picture to the reader.
    QVariantList distinct;
    for (int i = 0; i < 60; ++i)
        distinct.append(field(QStringLiteral("Image"),
                              QStringLiteral("{{%1, %2}, {90, 90}}").arg(36 + 90 * (i % 6)).arg(36 + 72 * (i / 6)),
                              {{QStringLiteral("StoreFileReference"), QStringLiteral("NO")},
                               {QStringLiteral("Image"), png + QByteArray::number(i)}}));
    writeLayout(QStringLiteral("sixty-distinct-pngs.gnly"), distinct);

    const QByteArray largest = largePng(6324);
    QVariantList ten;
    for (int i = 0; i < 10; ++i)
        ten.append(field(QStringLiteral("Image"),
                         QStringLiteral("{{%1, %2}, {100, 100}}").arg(36 + 110 * (i % 5)).arg(36 + 110 * (i / 5)),
                         {{QStringLiteral("StoreFileReference"), QStringLiteral("NO")},
                          {QStringLiteral("Image"), largest + QByteArray::number(i)}}));
    writeLayout(QStringLiteral("ten-distinct-pngs.gnly"), ten);

    QVariantList fullPages;
    for (int i = 0; i < 10; ++i)
        fullPages.append(field(QStringLiteral("Image"), QStringLiteral("{{0, 0}, {612, 792}}"),
                               {{QStringLiteral("StoreFileReference"), QStringLiteral("NO")},
                                {QStringLiteral("Image"), largest + QByteArray::number(i)}}));
    writeLayout(QStringLiteral("ten-full-page-pngs.gnly"), fullPages);
}

// The two fixture fonts, both selected; or `fonts` fonts, the two taken in
// turn, none selected (a list prints them all); or, for a negative count,
// as many fonts, all selected (a page for each).
void makeSet(int fonts = 0)
{
    const bool allSelected = fonts < 0;
    fonts = std::abs(fonts);
    GNSetsManager::resetSharedInstance();
    GNFontFilesManager::resetSharedInstance();
    gSet = GNSetEntry::initWithData(std::make_shared<GNSetEntryData_Set>(QStringLiteral("Benchmark")), nullptr);
    const auto &set = gSet;
    const char *names[] = {"GnfixSans.ttf", "GnfixSerif.otf"};
    for (int i = 0; i < std::max(2, fonts); ++i) {
        auto file = GNFontFile::initWithFile(
            GNFileRef::initWithPath(QStringLiteral(GN_FIXTURES_DIR "/fonts/") + QLatin1String(names[i % 2])), false);
        GNFontFilesManager::sharedInstance().addFont(file);
        set->addSetEntry(
            GNSetEntrySetFont::initWithData(GNSetEntryData_Font::initWithFont(GNFont::initWithFontFile(file)), set));
    }
    GNSetsManager::sharedInstance().setSelectedSetEntry(set);
    IndexSet all;
    for (int i = 0; i < std::max(2, fonts); ++i)
        all.insert(uint32_t(i));
    GNSetsManager::sharedInstance().setSelectedEntryFonts(allSelected || fonts == 0 ? all : IndexSet{});
}

// Words, with a line end after every hundred of them: `units` UTF-16 units.
QString sampleText(qsizetype units)
{
    const QString words = QStringLiteral("Sphinx of black quartz, judge my vow. ");
    QString text;
    for (int i = 1; text.size() < units; ++i)
        text += i % 14 == 0 ? words.trimmed() + QLatin1Char('\n') : words;
    text.truncate(units);
    return text;
}

void makeSampleListLayouts()
{
    const QString kind = QStringLiteral("FontListWithTextBlock");
    writeLayout(QStringLiteral("long-sample-list.gnly"),
                {field(kind, QStringLiteral("{{36, 36}, {540, 14400}}"),
                       {{QStringLiteral("TextText"), QString(sampleText(100000)).replace(QLatin1Char('\n'), QLatin1Char(' '))}})});
    const QVariantMap list = field(kind, QStringLiteral("{{36, 36}, {540, 720}}"),
                                   {{QStringLiteral("TextText"), sampleText(10000)}});
    writeLayout(QStringLiteral("sample-lists.gnly"), QVariantList(3000, list));
    writeLayout(QStringLiteral("ten-sample-lists.gnly"), QVariantList(10, list));
    // About 4,000 characters: a page of 12-pt text in the field.
    writeLayout(QStringLiteral("text-page-list.gnly"),
                {field(kind, QStringLiteral("{{36, 36}, {540, 720}}"), {{QStringLiteral("TextText"), sampleText(4000)}})});
}

QPrinter *pdfPrinter(QPrinter &printer, const QString &pdf)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return &printer;
}

// Pagewright: opened, its page drawn as the page view draws it at
// twice the size (again once its PDF pictures have come, as the window
// does), and printed.
void BM_Pagewright(benchmark::State &state, const QString &name)
{
    const QString pdf = gScratch->filePath(name + QStringLiteral(".pagewright.pdf"));
    QFile::remove(pdf);
    GNLayoutPictureReader::clearShared();
    bool opened = false;
    bool printed = false;
    PeakMemory peak(state);
    for (auto _ : state) {
        auto document = GNPrintPagewrightDocument::make();
        QString error;
        // Opening reads the layout; its pictures are decoded as pages are
        // drawn.
        const quint64 decodesBefore = GNLayoutPictureReader::decodeCount();
        const double cpuAtOpen = processorSeconds();
        QElapsedTimer opening;
        opening.start();
        // As the window opens it: up once the layout is read, its picture
        // files read and PDF pictures checked afterwards (read_ms).
        document->setReadsPicturesLater(true);
        opened = document->readFromFile(gScratch->filePath(name), &error);
        state.counters["open_ms"] = double(opening.elapsed());
        state.counters["open_decodes"] = double(GNLayoutPictureReader::decodeCount() - decodesBefore);
        QElapsedTimer reading;
        reading.start();
        while (opened && document->picturesLeftToRead() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.counters["read_ms"] = double(reading.elapsed());
        if (opened) {
            const auto drawPage = [&document] {
                QImage page(1224, 1584, QImage::Format_ARGB32_Premultiplied);
                QPainter painter(&page);
                painter.scale(2, 2);
                document->currentLayoutLayer()->draw(painter, QRectF(0, 0, 612, 792), nullptr);
            };
            drawPage();
            // PDF pictures are drawn for the screen in the background: the
            // page is seen whole once they are (screen_ms), and drawn again
            // as the window does when they come.
            QElapsedTimer screen;
            screen.start();
            while (GNPdfPictureProcess::drawingsLater() > 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // The answer to the last one may still wait its turn.
            QCoreApplication::processEvents();
            drawPage();
            state.counters["screen_ms"] = double(screen.elapsed());
            // Each drawing's helper has ended and been waited for: its time
            // is counted.
            const double cpuAtPrint = processorSeconds();
            state.counters["open_cpu_s"] = cpuAtPrint - cpuAtOpen;
            QElapsedTimer printing;
            printing.start();
            QPrinter printer(QPrinter::HighResolution);
            QStringList missing;
            // Paced as the window's print panel paces it: the longest
            // stretch in which the window could not turn its event loop,
            // to the print's end.
            qint64 longestGap = 0;
            QElapsedTimer sinceTurn;
            sinceTurn.start();
            {
                const LongWork::Scope pacing([&longestGap, &sinceTurn] {
                    longestGap = std::max(longestGap, sinceTurn.elapsed());
                    sinceTurn.start();
                    return true;
                });
                printed = document->printCurrentLayer(*pdfPrinter(printer, pdf), &error, &missing);
            }
            state.counters["longest_gap_ms"] = double(std::max(longestGap, sinceTurn.elapsed()));
            state.counters["left_out"] = double(missing.size());
            state.counters["print_ms"] = double(printing.elapsed());
            state.counters["print_cpu_s"] = processorSeconds() - cpuAtPrint;
        }
        if (!error.isEmpty())
            std::fprintf(stderr, "%s in Pagewright: %s\n", qPrintable(name), qPrintable(error.left(300)));
    }
    state.counters["opened"] = opened;
    state.counters["printed"] = printed;
    state.counters["pdf_mb"] = QFileInfo(pdf).size() / 1048576.0;
}

// Tells when the first page is drawn, how many were begun, and the longest
// stretch in which the print (from mSinceItem's start) gave the window no
// moment to turn its event loop (the print panel turns it at each item
// done).
class PagesSeen : public GNPrintProgress
{
public:
    PagesSeen() { mClock.start(); }
    void printingPage(int page, int) override
    {
        if (page == 2 && mFirstPageMs < 0)
            mFirstPageMs = mClock.elapsed();
        mPages = page;
        itemDone();
    }
    bool itemDone() override
    {
        if (!mFinishing)
            mLongestGapMs = std::max(mLongestGapMs, mSinceItem.elapsed());
        mSinceItem.start();
        return true;
    }
    // The document's end turns the event loop itself as it waits.
    void finishingDocument() override
    {
        itemDone();
        mFinishing = true;
    }
    bool cancelRequested() override { return false; }
    void finished() override
    {
        itemDone();
        if (mFirstPageMs < 0 && mPages > 0)
            mFirstPageMs = mClock.elapsed();
    }
    qint64 mFirstPageMs = -1;
    qint64 mLongestGapMs = 0;
    bool mFinishing = false;
    int mPages = 0;
    QElapsedTimer mClock;
    QElapsedTimer mSinceItem;
};

// Glyphnest: the layout read as its print reads it and printed for a set
// of two fonts, both selected (or the fonts makeSet() makes).
void BM_Glyphnest(benchmark::State &state, const QString &name, int fonts = 0)
{
    const QString pdf = gScratch->filePath(name + QStringLiteral(".glyphnest.pdf"));
    QFile::remove(pdf);
    GNLayoutPictureReader::clearShared();
    makeSet(fonts);
    int pages = 0;
    PeakMemory peak(state);
    for (auto _ : state) {
        GNPrinterLayoutPrintingView loader(QRectF(0, 0, 612, 792));
        QElapsedTimer loading;
        loading.start();
        const auto fields = loader.loadLayout(gScratch->filePath(name));
        state.counters["load_ms"] = double(loading.elapsed());
        if (!fields) {
            pages = -1;
            continue;
        }
        // The view counts the pages as it is made: the wait before the
        // first page.
        QElapsedTimer counting;
        counting.start();
        PagesSeen seen;
        GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792), *fields);
        state.counters["count_ms"] = double(counting.elapsed());
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(PrintInfo::sharedPrintInfo());
        QString error;
        seen.mSinceItem.start();
        pages = GNPrinterLayoutPrintOperation::drawPages(view, *pdfPrinter(printer, pdf), 1, 0, &error, &seen);
        state.counters["first_page_ms"] = double(seen.mFirstPageMs);
        state.counters["longest_gap_ms"] = double(seen.mLongestGapMs);
        state.counters["left_out"] = double(std::count_if(fields->cbegin(), fields->cend(), [](const auto &field) {
            const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
            return image && image->isPictureMissing();
        }));
        if (!error.isEmpty())
            std::fprintf(stderr, "%s in Glyphnest: %s\n", qPrintable(name), qPrintable(error.left(300)));
    }
    state.counters["pages"] = pages;
    state.counters["pdf_mb"] = QFileInfo(pdf).size() / 1048576.0;
}
void registerSampleListBenchmarks()
{
    makeSampleListLayouts();
    GNShippedLayouts::writeAll(gScratch->path());
    const std::pair<const char *, int> shapes[] = {{"long-sample-list.gnly", 0},
                                                   {"sample-lists.gnly", 0},
                                                   {"ten-sample-lists.gnly", 3000},
                                                   {"text-page-list.gnly", 5000},
                                                   {"Sample Rows.gnly", 3000},
                                                   {"Specimen Sheet.gnly", -3000}};
    for (const auto &[name, fonts] : shapes) {
        const QString layout = QString::fromLatin1(name);
        benchmark::RegisterBenchmark((std::string("BM_Pagewright/") + name).c_str(),
                                     [layout](benchmark::State &state) { BM_Pagewright(state, layout); })
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
        const int count = fonts;
        benchmark::RegisterBenchmark((std::string("BM_Glyphnest/") + name).c_str(),
                                     [layout, count](benchmark::State &state) { BM_Glyphnest(state, layout, count); })
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    }
}
// A picture of noise (it does not compress) of width x height pixels.
QImage noise(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    quint32 seed = quint32(width * 31 + height);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.bytesPerLine() / 4; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = seed;
        }
    }
    return image;
}

// An image field naming the picture file by path.
QVariantMap namedPicture(const QString &file, const QString &bounds)
{
    return field(QStringLiteral("Image"), bounds,
                 {{QStringLiteral("StoreFileReference"), QStringLiteral("YES")},
                  {QStringLiteral("ImagePath"), Base64::encodeBase64(AliasRecord::fromPath(file).data())}});
}

void writeFileBytes(const QString &name, const QByteArray &bytes)
{
    QFile file(gScratch->filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    std::fprintf(stderr, "%s: %.1f MB\n", qPrintable(name), bytes.size() / 1048576.0);
}

void makePictureFileLayouts()
{
    // 4000 x 4000 pixels of noise with alpha: just under the 64 MB a
    // picture file may have.
    const QString large = gScratch->filePath(QStringLiteral("noise-64mb.png"));
    noise(4000, 4000, QImage::Format_ARGB32).save(large, "png");
    std::fprintf(stderr, "noise-64mb.png: %.1f MB\n", QFileInfo(large).size() / 1048576.0);
    QVariantList hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(namedPicture(large, QStringLiteral("{{%1, %2}, {50, 50}}").arg(36 + 54 * (i % 10)).arg(36 + 54 * (i / 10))));
    writeLayout(QStringLiteral("hundred-fields-one-64mb-png.gnly"), hundred);

    const QString small = gScratch->filePath(QStringLiteral("noise-1mb.png"));
    noise(512, 512, QImage::Format_ARGB32).save(small, "png");
    QVariantList tenThousand;
    for (int i = 0; i < GNLayoutLimits::kMaxFields; ++i)
        tenThousand.append(namedPicture(small, QStringLiteral("{{%1, %2}, {5, 7}}").arg(36 + 5.4 * (i % 100)).arg(36 + 7.2 * (i / 100))));
    writeLayout(QStringLiteral("ten-thousand-fields-1mb-png.gnly"), tenThousand);

    const QRgba64 ground = QRgba64::fromRgba64(0x3000, 0x9000, 0xC000, 0xFFFF);
    const QRgba64 band = QRgba64::fromRgba64(0xF000, 0x2000, 0x1000, 0xFFFF);
    for (const char *format : {"png", "tiff"}) {
        const QString name = QStringLiteral("sixteen-bit.") + QLatin1String(format);
        writeFileBytes(name, PictureFixtures::sixteenBitPicture(QSize(6000, 5000), format, true, ground, band));
        writeLayout(QStringLiteral("sixteen-bit-%1.gnly").arg(QLatin1String(format)),
                    {namedPicture(gScratch->filePath(name), QStringLiteral("{{36, 36}, {540, 450}}"))});
    }

    // Photographs: gradients under a little noise.
    QVariantList jpegs;
    for (int i = 0; i < 10; ++i) {
        QImage photo(3000, 2000, QImage::Format_RGB32);
        quint32 seed = quint32(i + 1);
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int grain = int(seed >> 28);
                line[x] = qRgb((x / 12 + grain + i * 20) & 255, (y / 8 + grain) & 255, ((x + y) / 20 + grain) & 255);
            }
        }
        const QString name = QStringLiteral("hundred-scans-%1.jpg").arg(i);
        writeFileBytes(name, PictureFixtures::progressiveJpeg(photo, 100));
        jpegs.append(namedPicture(gScratch->filePath(name),
                                  QStringLiteral("{{%1, %2}, {100, 67}}").arg(36 + 110 * (i % 5)).arg(36 + 80 * (i / 5))));
    }
    writeLayout(QStringLiteral("ten-hundred-scan-jpegs.gnly"), jpegs);

    // 1600 x 1600 pixels of noise with alpha (10 MB), a hundred files apart:
    // bytes after a picture's end make it another file to read and hash.
    QByteArray tenMegabytes;
    {
        QBuffer buffer(&tenMegabytes);
        buffer.open(QIODevice::WriteOnly);
        noise(1600, 1600, QImage::Format_ARGB32).save(&buffer, "png");
    }
    QVariantList hundredFiles;
    for (int i = 0; i < 100; ++i) {
        const QString name = QStringLiteral("noise-10mb-%1.png").arg(i);
        QFile file(gScratch->filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(tenMegabytes + QByteArray::number(i));
        hundredFiles.append(namedPicture(file.fileName(), QStringLiteral("{{%1, %2}, {50, 50}}").arg(36 + 54 * (i % 10)).arg(36 + 54 * (i / 10))));
    }
    std::fprintf(stderr, "noise-10mb-*.png: 100 x %.1f MB\n", tenMegabytes.size() / 1048576.0);
    writeLayout(QStringLiteral("hundred-10mb-pngs.gnly"), hundredFiles);
}

// The layout opened and printed in Pagewright, and printed through by
// Glyphnest, with the processor time each took (cpu_s).
void registerBothPrograms(const char *name)
{
    const QString layout = QString::fromLatin1(name);
    benchmark::RegisterBenchmark((std::string("BM_Pagewright/") + name).c_str(),
                                 [layout](benchmark::State &state) {
                                     const double cpu = processorSeconds();
                                     BM_Pagewright(state, layout);
                                     state.counters["cpu_s"] = processorSeconds() - cpu;
                                 })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    benchmark::RegisterBenchmark((std::string("BM_Glyphnest/") + name).c_str(),
                                 [layout](benchmark::State &state) {
                                     const double cpu = processorSeconds();
                                     BM_Glyphnest(state, layout);
                                     state.counters["cpu_s"] = processorSeconds() - cpu;
                                 })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

void registerPictureFileBenchmarks()
{
    makePictureFileLayouts();
    for (const char *name : {"hundred-fields-one-64mb-png.gnly", "ten-thousand-fields-1mb-png.gnly", "sixteen-bit-png.gnly",
                             "sixteen-bit-tiff.gnly", "ten-hundred-scan-jpegs.gnly", "hundred-10mb-pngs.gnly"})
        registerBothPrograms(name);
}

// ---- PDF pictures ----------------------------------------------------------

// A one-inch logo of a few hundred bytes, another file for each variant.
QByteArray logoPdf(int variant)
{
    return PdfPictureFixtures::page(
        "% logo " + QByteArray::number(variant) + "\n0." + QByteArray::number(variant % 10)
            + " 0.2 0.6 rg 8 8 56 56 re f 1 1 1 rg 20 20 m 52 20 l 36 52 l h f 0 0 0 RG 2 w 12 12 m 60 60 l S",
        "<< >>", {}, QSizeF(72, 72));
}
constexpr int kThousandLogos = 1000;

// The processor time pdftoppm spends drawing one of the logos at the
// pixels a print draws them at (half an inch at 1,200 pixels an inch), in
// milliseconds: the mean of twenty distinct ones.
double pdftoppmMillisecondsPerLogo()
{
    constexpr int kLogos = 20;
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    for (int i = 0; i < kLogos; ++i) {
        const QString file = gScratch->filePath(QStringLiteral("pdftoppm-logo.pdf"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(logoPdf(i)) < 0)
            return -1;
        out.close();
        QProcess pdftoppm;
        pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-singlefile"),
                                                    file, gScratch->filePath(QStringLiteral("pdftoppm-logo"))});
        if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
            return -1;
    }
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto seconds = [](const rusage &usage) {
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    return (seconds(after) - seconds(before)) * 1000 / kLogos;
}

QVariantMap pdfPictureField(const QString &bounds, const QByteArray &pdf)
{
    return field(QStringLiteral("Image"), bounds,
                 {{QStringLiteral("StoreFileReference"), QStringLiteral("NO")}, {QStringLiteral("Image"), pdf}});
}

const char *const kPdfPictureLayouts[] = {"pdf-30k-strokes.gnly", "pdf-200k-strokes.gnly", "pdf-3m-among-12.gnly",
                                          "pdf-tiling.gnly",      "pdf-function.gnly",     "pdf-coons.gnly",
                                          "pdf-twenty-fills.gnly", "pdf-sampled-cmyk.gnly", "pdf-nested-forms.gnly",
                                          "pdf-twenty-tilings.gnly", "pdf-strokes-then-tiling.gnly",
                                          "pdf-tiling-then-strokes.gnly", "pdf-hundred-costly-reads.gnly",
                                          "pdf-hundred-logos.gnly", "pdf-thousand-logos.gnly",
                                          "pdf-twelve-200k.gnly",  "pdf-five-pages.gnly",   "pdf-twenty-pages.gnly"};

void makePdfPictureLayouts()
{
    const QString field3in = QStringLiteral("{{72, 72}, {216, 216}}");
    writeLayout(QStringLiteral("pdf-30k-strokes.gnly"), {pdfPictureField(field3in, PdfPictureFixtures::shortStrokes(30000))});
    writeLayout(QStringLiteral("pdf-200k-strokes.gnly"),
                {pdfPictureField(field3in, PdfPictureFixtures::shortStrokes(200000))});
    QVariantList twelve{pdfPictureField(field3in, PdfPictureFixtures::shortStrokes(3000000))};
    for (int i = 1; i < 12; ++i)
        twelve.append(field(QStringLiteral("Rectangle"),
                            QStringLiteral("{{%1, %2}, {80, 60}}").arg(36 + 90 * (i % 6)).arg(400 + 80 * (i / 6))));
    writeLayout(QStringLiteral("pdf-3m-among-12.gnly"), twelve);
    writeLayout(QStringLiteral("pdf-tiling.gnly"), {pdfPictureField(field3in, PdfPictureFixtures::tilingPattern())});
    writeLayout(QStringLiteral("pdf-function.gnly"), {pdfPictureField(field3in, PdfPictureFixtures::functionShading())});
    writeLayout(QStringLiteral("pdf-coons.gnly"), {pdfPictureField(field3in, PdfPictureFixtures::coonsMesh())});
    QVariantList fills;
    for (int i = 0; i < 20; ++i)
        fills.append(pdfPictureField(QStringLiteral("{{%1, %2}, {100, 100}}").arg(36 + 110 * (i % 5)).arg(36 + 110 * (i / 5)),
                                     PdfPictureFixtures::fills(190000, i)));
    writeLayout(QStringLiteral("pdf-twenty-fills.gnly"), fills);
    writeLayout(QStringLiteral("pdf-sampled-cmyk.gnly"), {pdfPictureField(field3in, PdfPictureFixtures::sampledShading())});
    writeLayout(QStringLiteral("pdf-nested-forms.gnly"), {pdfPictureField(field3in, PdfPictureFixtures::nestedForms())});
    QVariantList tilings;
    for (int i = 0; i < 20; ++i)
        tilings.append(pdfPictureField(QStringLiteral("{{%1, %2}, {100, 100}}").arg(36 + 110 * (i % 5)).arg(36 + 110 * (i / 5)),
                                       PdfPictureFixtures::tilingPattern() + "% " + QByteArray::number(i) + '\n'));
    writeLayout(QStringLiteral("pdf-twenty-tilings.gnly"), tilings);
    const QVariantMap strokes = pdfPictureField(field3in, PdfPictureFixtures::shortStrokes(30000));
    const QVariantMap tiling = pdfPictureField(QStringLiteral("{{300, 400}, {216, 216}}"), PdfPictureFixtures::tilingPattern());
    writeLayout(QStringLiteral("pdf-strokes-then-tiling.gnly"), {strokes, tiling});
    writeLayout(QStringLiteral("pdf-tiling-then-strokes.gnly"), {tiling, strokes});
    // Each takes seconds of the helper's processor time to read; named by
    // path, as a layout too large to embed them would.
    QVariantList costlyReads;
    for (int i = 0; i < 100; ++i) {
        const QString name = QStringLiteral("costly-to-read-%1.pdf").arg(i);
        QFile file(gScratch->filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(PdfPictureFixtures::costlyToRead(7000, 20, i));
        costlyReads.append(namedPicture(file.fileName(), QStringLiteral("{{%1, %2}, {50, 50}}").arg(36 + 54 * (i % 10)).arg(36 + 54 * (i / 10))));
    }
    writeLayout(QStringLiteral("pdf-hundred-costly-reads.gnly"), costlyReads);

    // Honest layouts.
    QVariantList logos;
    for (int i = 0; i < 100; ++i) {
        logos.append(pdfPictureField(QStringLiteral("{{%1, %2}, {72, 72}}").arg(18 + 56 * (i % 10)).arg(36 + 72 * (i / 10)),
                                     logoPdf(i)));
    }
    writeLayout(QStringLiteral("pdf-hundred-logos.gnly"), logos);
    // A thousand at one inch would ask for more drawing than a page may
    // have: half an inch each, 25 to a row, each row over the one before.
    QVariantList thousand;
    for (int i = 0; i < kThousandLogos; ++i)
        thousand.append(pdfPictureField(QStringLiteral("{{%1, %2}, {36, 36}}").arg(18 + 22 * (i % 25)).arg(36 + 18 * (i / 25)),
                                        logoPdf(i)));
    writeLayout(QStringLiteral("pdf-thousand-logos.gnly"), thousand);
    QVariantList twelve200k;
    for (int i = 0; i < 12; ++i)
        twelve200k.append(pdfPictureField(QStringLiteral("{{%1, %2}, {216, 216}}").arg(18 + 120 * (i % 4)).arg(36 + 240 * (i / 4)),
                                          PdfPictureFixtures::shortStrokes(200000, i)));
    writeLayout(QStringLiteral("pdf-twelve-200k.gnly"), twelve200k);
    for (const int count : {5, 20}) {
        QVariantList pages;
        for (int i = 0; i < count; ++i) {
            const QByteArray page = PdfPictureFixtures::page(
                "% page " + QByteArray::number(i)
                    + "\n0.9 0.9 0.7 rg 36 36 540 720 re f 0 0 0.5 RG 4 w 72 72 m 540 720 l S 0.2 0.4 0.8 rg 100 300 200 150 re f",
                "<< >>", {}, QSizeF(612, 792));
            pages.append(pdfPictureField(QStringLiteral("{{0, 0}, {612, 792}}"), page));
        }
        writeLayout(count == 5 ? QStringLiteral("pdf-five-pages.gnly") : QStringLiteral("pdf-twenty-pages.gnly"), pages);
    }
}

// The processor time this process and its helpers have taken, in seconds.
double processorSeconds()
{
    double seconds = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}

// The largest peak resident size of the helpers run so far, in MB.
double helperPeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024.0;
}

// For the thousand logos, what one cost the print beside what pdftoppm
// spends on its pixels.
void countPerLogo(benchmark::State &state, const QString &layout, double printSeconds)
{
    if (layout != QLatin1String("pdf-thousand-logos.gnly"))
        return;
    state.counters["cpu_per_logo_ms"] = printSeconds * 1000 / kThousandLogos;
    state.counters["pdftoppm_per_logo_ms"] = pdftoppmMillisecondsPerLogo();
}

void registerPdfPictureBenchmarks()
{
    makePdfPictureLayouts();
    for (const char *name : kPdfPictureLayouts) {
        const QString layout = QString::fromLatin1(name);
        benchmark::RegisterBenchmark((std::string("BM_Pagewright/") + name).c_str(),
                                     [layout](benchmark::State &state) {
                                         const double cpu = processorSeconds();
                                         BM_Pagewright(state, layout);
                                         state.counters["cpu_s"] = processorSeconds() - cpu;
                                         state.counters["helper_peak_mb"] = helperPeakMegabytes();
                                         countPerLogo(state, layout, state.counters["print_cpu_s"]);
                                     })
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
        benchmark::RegisterBenchmark((std::string("BM_Glyphnest/") + name).c_str(),
                                     [layout](benchmark::State &state) {
                                         const double cpu = processorSeconds();
                                         BM_Glyphnest(state, layout);
                                         state.counters["cpu_s"] = processorSeconds() - cpu;
                                         state.counters["helper_peak_mb"] = helperPeakMegabytes();
                                         countPerLogo(state, layout, state.counters["cpu_s"]);
                                     })
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    }
}
// ---- end of PDF pictures ---------------------------------------------------
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/gn-bench-costly-XXXXXX"));
    gScratch = &scratch;
    // GN_BENCH_KEEP=1 keeps the layouts and PDFs to look at.
    if (qEnvironmentVariableIsSet("GN_BENCH_KEEP")) {
        scratch.setAutoRemove(false);
        std::fprintf(stderr, "Layouts and PDFs in %s\n", qPrintable(scratch.path()));
    }
    qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    makeLayouts();

    for (const char *name : {"stroke-pdf.gnly", "sixty-pngs.gnly", "six-hundred-texts.gnly", "ten-thousand-grids.gnly",
                             "ten-stroke-pdfs.gnly", "sixty-distinct-pngs.gnly", "ten-distinct-pngs.gnly",
                             "ten-full-page-pngs.gnly"})
        registerBothPrograms(name);
    registerSampleListBenchmarks();
    registerPictureFileBenchmarks();
    registerPdfPictureBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
