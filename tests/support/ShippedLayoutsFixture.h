#pragma once

// Printing the layouts that ship with the catalog, written by their own
// writer into a folder of the test's, as the catalog prints them.

#include "TestSupport.h"
#include "core/Fonts/GNFontFilesManager.h"
#include "core/Sets/GNSetsManager.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"
#include "layout/Printing/GNShippedLayouts.h"
#include "platform/Printing/PrintInfo.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ShippedLayoutsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TestSupport::haveTool(QStringLiteral("pdftotext")) || !TestSupport::haveTool(QStringLiteral("pdffonts")))
            GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(mTemp.isValid());
        ASSERT_TRUE(GNShippedLayouts::writeAll(mTemp.path()));
        PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        GNSetsManager::resetSharedInstance();
    }
    void TearDown() override
    {
        GNSetsManager::resetSharedInstance();
        GNFontFilesManager::resetSharedInstance();
    }

    // Prints the shipped layout of that file name, from the first page
    // asked for up to the last (0: every page); answers the pages printed.
    int print(const QString &name, const QString &pdf, int lastPage = 0, int firstPage = 1)
    {
        GNSetsPrinterLayoutRef layout;
        layout.setPath(mTemp.filePath(name));
        GNPrinterLayoutPrintingView view(QRectF(0, 0, 612, 792));
        view.setPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        view.setPrinterLayout(layout);
        EXPECT_FALSE(view.lastLoadError());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return GNPrinterLayoutPrintOperation::drawPages(view, printer, firstPage, lastPage);
    }
    // The text of a page, or of the whole file for page 0, ligatures taken
    // apart ("fi" set as one glyph).
    static QString text(const QString &pdf, int page = 0)
    {
        QStringList arguments;
        if (page > 0)
            arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
        arguments << pdf << QStringLiteral("-");
        return TestSupport::runTool(QStringLiteral("pdftotext"), arguments).normalized(QString::NormalizationForm_KC);
    }

    QTemporaryDir mTemp;
};
