// Printing many fonts takes the memory of a page's fonts, not of all of
// them: the resident size sampled between pages stays within a bound while
// 200 fonts are printed through the shipped font list layout, and the files
// of the printed faces hold no memory while the document is finished or
// after.

#include "PrintTestFonts.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetsManager.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"
#include "layout/Printing/GNShippedLayouts.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Fonts/SfntTables.h"
#include "platform/Printing/PdfFileOutput.h"
#include "platform/Printing/PrintInfo.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <optional>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

// A set of font files, selected (the selection does not keep it), and the
// shipped font list layout loaded in a printing view.
struct FontList
{
    std::shared_ptr<GNSetEntry> set;
    std::unique_ptr<GNPrinterLayoutPrintingView> view;
};

// The set of those font files selected, on Letter paper, and the shipped
// font list layout (written in folder) loaded in a new printing view.
void loadFontList(FontList &list, const QStringList &paths, const QString &folder)
{
    PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    GNSetsManager::resetSharedInstance();
    const auto set = list.set = PrintTestFonts::setOfFiles(paths);
    GNSetsManager::sharedInstance().setSelectedSetEntry(set);
    // Named in the list, as the catalog's window shows them, the fonts are
    // active and their faces counted.
    for (int i = 0; i < set->numberOfSetEntries(); ++i)
        std::dynamic_pointer_cast<GNSetEntryData_Font>(set->setEntryAtIndex(i)->setEntryData())->font()->activate();
    ASSERT_TRUE(GNShippedLayouts::writeAll(QDir(folder).filePath(QStringLiteral("Resources"))));
    GNSetsPrinterLayoutRef layout;
    layout.setPath(QDir(folder).filePath(QStringLiteral("Resources/Font List.gnly")));
    list.view = std::make_unique<GNPrinterLayoutPrintingView>(QRectF(0, 0, 612, 792));
    list.view->setPrinterLayout(layout);
    ASSERT_FALSE(list.view->lastLoadError()) << list.view->lastLoadError()->failureReason.toStdString();
}

TEST(PrintMemory, ResidentSizeBetweenPagesDoesNotGrowWithTheFontsPrinted)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GN_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(GN_ADDRESS_SANITIZER)
    // AddressSanitizer keeps freed blocks in its quarantine (256 MB) to catch
    // late uses, so resident memory there says nothing about what printing
    // keeps; the ordinary build checks the bound.
    GTEST_SKIP() << "resident memory is the sanitizer's quarantine in this build";
#endif
    const QString source = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!QFileInfo::exists(source))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 200 catalogued files of a large face (three quarters of a megabyte
    // each): kept after their page, they would add 150 MB.
    QStringList paths;
    for (int i = 0; i < 200; ++i) {
        paths.append(dir.filePath(QStringLiteral("Face%1.ttf").arg(i, 3, 10, QLatin1Char('0'))));
        ASSERT_TRUE(QFile::copy(source, paths.last()));
    }
    FontList list;
    ASSERT_NO_FATAL_FAILURE(loadFontList(list, paths, dir.path()));
    GNPrinterLayoutPrintingView &view = *list.view;
    ASSERT_FALSE(view.layoutFields().isEmpty());
    const int pages = int(view.numberOfPages());
    ASSERT_GE(pages, 3);

    // The page loop of a print operation, with the resident size taken
    // after each page.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("fonts.pdf")));
    printer.setFullPage(true);
    QList<qint64> resident;
    {
        const FaceRenderer::PrintScope printing;
        QPainter painter;
        ASSERT_TRUE(painter.begin(&printer));
        const qreal scale = printer.resolution() / 72.0;
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                printer.newPage();
            const QRectF rect = view.rectForPage(page);
            painter.save();
            painter.scale(scale, scale);
            painter.translate(view.locationOfPrintRect(rect) - rect.topLeft());
            painter.setClipRect(rect);
            view.drawRect(&painter, rect);
            painter.restore();
            view.pageDrawn();
            resident.append(residentBytes());
        }
        painter.end();
    }
    ASSERT_GT(resident.first(), 0);
    const qint64 growth = *std::max_element(resident.cbegin(), resident.cend()) - resident.first();
    EXPECT_LT(growth, qint64(40) * 1024 * 1024) << "pages " << pages << ", resident after the first "
                                                 << resident.first() / 1024 << " KB, grew by " << growth / 1024 << " KB";
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);
    GNSetsManager::resetSharedInstance();
}

// The mappings of the printed faces' files (in the print's scratch folder),
// and how many of them hold pages of this process's memory.
struct PrintFaceFiles
{
    int mapped = 0;
    int resident = 0;
};

PrintFaceFiles printFaceFiles()
{
    const QByteArray folder = QFile::encodeName(FaceRenderer::printFaceFolder()) + '/';
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    PrintFaceFiles files;
    if (folder == "/" || !smaps.open(QIODevice::ReadOnly))
        return {-1, -1};
    bool inFolder = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (!line.isEmpty() && std::isxdigit(uchar(line.at(0))) && line.contains('-')) {
            inFolder = line.contains(folder);
            files.mapped += inFolder ? 1 : 0;
        } else if (inFolder && line.startsWith("Rss:") && line.mid(4).trimmed().split(' ').value(0).toLongLong() > 0) {
            ++files.resident;
        }
    }
    return files;
}

// The PDF writer reads each printed face's file again as it embeds it at the
// document's end: those pages are let go a few faces at a time, so a print
// of thousands of faces never holds them all, and none is held once the
// document is done, before the faces' registrations are let go.
TEST(PrintMemory, TheFilesOfThePrintedFacesHoldNoMemoryAsTheDocumentIsFinishedOrAfter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Faces of their own, each registered and embedded for itself.
    constexpr int kPerRelease = FaceRenderer::kPrintFacesEmbeddedPerRelease;
    constexpr int kFaces = 3 * kPerRelease;
    const QByteArray fixture = TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")));
    QStringList paths;
    for (int i = 0; i < kFaces; ++i) {
        const std::optional<QByteArray> face = SfntTables::withFamilyName(fixture, QStringLiteral("Gnfix Kept %1").arg(i));
        ASSERT_TRUE(face);
        paths.append(dir.filePath(QStringLiteral("Face%1.ttf").arg(i, 3, 10, QLatin1Char('0'))));
        TestSupport::writeFile(paths.last(), *face);
    }
    FontList list;
    ASSERT_NO_FATAL_FAILURE(loadFontList(list, paths, dir.path()));

    // At each face the writer embeds, on its thread: how many of the faces'
    // files hold memory.
    std::atomic<int> embedded = 0;
    std::atomic<int> most = 0;
    PdfFileOutput::setWhenFaceWrittenOnThread([&](int faces) {
        embedded = faces;
        most = std::max(most.load(), printFaceFiles().resident);
    });
    const auto unhook = qScopeGuard([] { PdfFileOutput::setWhenFaceWrittenOnThread({}); });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("faces.pdf")));
    QString error;
    EXPECT_GT(GNPrinterLayoutPrintOperation::drawPages(*list.view, printer, 1, 0, &error), 0) << error.toStdString();
    EXPECT_GE(embedded.load(), kFaces);
    EXPECT_GE(most.load(), 0);
    EXPECT_LE(most.load(), kPerRelease);
    // The faces are still registered, their files mapped.
    const PrintFaceFiles done = printFaceFiles();
    EXPECT_GE(done.mapped, kFaces);
    EXPECT_EQ(done.resident, 0) << "once the document is done";
    GNSetsManager::resetSharedInstance();
}

} // namespace
