// Printing many fonts takes the memory of a page's fonts, not of all of
// them: the resident size sampled between pages stays within a bound while
// 200 fonts are printed through the shipped font list layout.

#include "PrintTestFonts.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetsManager.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"
#include "layout/Printing/GNShippedLayouts.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Printing/PrintInfo.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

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
    PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    GNSetsManager::resetSharedInstance();
    const auto set = PrintTestFonts::setOfFiles(paths);
    GNSetsManager::sharedInstance().setSelectedSetEntry(set);
    // Named in the list, as the catalog's window shows them, the fonts are
    // active and their faces counted.
    for (int i = 0; i < set->numberOfSetEntries(); ++i)
        std::dynamic_pointer_cast<GNSetEntryData_Font>(set->setEntryAtIndex(i)->setEntryData())->font()->activate();
    ASSERT_TRUE(GNShippedLayouts::writeAll(dir.filePath(QStringLiteral("Resources"))));
    GNSetsPrinterLayoutRef layout;
    layout.setPath(dir.filePath(QStringLiteral("Resources/Font List.gnly")));
    GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
    view.setPrinterLayout(layout);
    ASSERT_FALSE(view.lastLoadError()) << view.lastLoadError()->failureReason.toStdString();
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

} // namespace
