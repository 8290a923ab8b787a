#pragma once

// Printing fields of a layout to PDF with real fonts: a folder for the
// layout files and PDFs, Letter paper as the page setup, and a set of font
// files made the selected set.

#include "LayoutPrintSupport.h"
#include "PrintTestFonts.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Printing/PrintInfo.h"

#include <QPageLayout>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class FieldsOnPaperFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mTemp.isValid());
        PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        GNSetsManager::resetSharedInstance();
    }
    void TearDown() override
    {
        GNSetsManager::resetSharedInstance();
        GNFontFilesManager::resetSharedInstance();
    }

    // The fonts of the files as the selected set, with those rows selected.
    void selectFonts(const QStringList &paths, const IndexSet &rows)
    {
        mSet = PrintTestFonts::setOfFiles(paths);
        GNSetsManager::sharedInstance().setSelectedSetEntry(mSet);
        GNSetsManager::sharedInstance().setSelectedEntryFonts(rows);
    }

    // Writes the fields as a layout file of their own, prints it as the
    // catalog does and answers the PDF's path; the pages printed and the
    // number of fields read back from the file where asked.
    QString printNext(const QList<std::shared_ptr<GNPrinterLayoutField>> &fields, qsizetype *loaded, int *pages)
    {
        ++mPrints;
        const QString pdf = mTemp.filePath(QStringLiteral("print%1.pdf").arg(mPrints));
        const int drawn = LayoutPrintSupport::printFields(
            fields, mTemp.filePath(QStringLiteral("layout%1.gnly").arg(mPrints)), pdf, loaded);
        if (pages)
            *pages = drawn;
        return pdf;
    }

    QTemporaryDir mTemp;
    std::shared_ptr<GNSetEntry> mSet;
    int mPrints = 0;
};
