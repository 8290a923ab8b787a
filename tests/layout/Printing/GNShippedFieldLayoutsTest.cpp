// The shipped layouts made of the sample lists and the single-font fields,
// read back from the files the build writes and printed to PDF.

#include "PrintTestFonts.h"
#include "ShippedLayoutsFixture.h"

namespace {

// Selects a set of two font files, prints shipped layouts through the base fixture and reads the
// PDFs back as text and as lists of fonts. SetUp puts the set and its rows in the shared sets
// manager before a test calls print, which gets no fonts itself. The sheet test expects a page per
// face and the list tests a sample per font, so the two-face collection counts twice in the first
// and once in the second.
class ShippedFieldLayouts : public ShippedLayoutsFixture
{
protected:
    void SetUp() override
    {
        ShippedLayoutsFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        // Two fonts, the first a collection of two faces.
        mSet = PrintTestFonts::setOfFiles({TestSupport::fixturePath(QStringLiteral("fonts/linux/GnfixSans.ttc")),
                                           TestSupport::fixturePath(QStringLiteral("fonts/GnfixSerif.otf"))});
        std::dynamic_pointer_cast<GNSetEntryData_Set>(mSet->setEntryData())->setDirectory(QStringLiteral("/srv/fonts/Gnfix"));
        GNSetsManager::sharedInstance().setSelectedSetEntry(mSet);
        GNSetsManager::sharedInstance().setSelectedEntryFonts({0, 1});
    }
    static QString fonts(const QString &pdf, int page)
    {
        // First and last page are the same, so a face used on another page cannot satisfy a check.
        return TestSupport::runTool(QStringLiteral("pdffonts"), {QStringLiteral("-f"), QString::number(page),
                                                                 QStringLiteral("-l"), QString::number(page), pdf});
    }

    std::shared_ptr<GNSetEntry> mSet;
};

TEST_F(ShippedFieldLayouts, TheFaceSheetPrintsEachFaceOnItsOwnPageWithItsFolderAndAlphabet)
{
    const QString pdf = mTemp.filePath(QStringLiteral("sheet.pdf"));
    // Rows 0 and 1 are files, not faces: two faces and one make three pages.
    ASSERT_EQ(print(QStringLiteral("Specimen Sheet.gnly"), pdf), 3);
    const char *faces[] = {"GnfixSans-Regular", "GnfixSans-Bold", "GnfixSerif-Regular"};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QString face = QLatin1String(faces[page - 1]);
        const QString pageText = text(pdf, page);
        EXPECT_TRUE(pageText.contains(face)) << pageText.toStdString();
        EXPECT_TRUE(pageText.contains(QStringLiteral("/srv/fonts/Gnfix"))) << pageText.toStdString();
        EXPECT_TRUE(pageText.contains(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))) << pageText.toStdString();
        // The name in the text may be drawn in another face; this looks for the font itself, and
        // contains allows for a subset prefix.
        EXPECT_TRUE(fonts(pdf, page).contains(face));
    }
}

TEST_F(ShippedFieldLayouts, TheSampleListsPrintEveryFontWithItsSample)
{
    const QString samples = mTemp.filePath(QStringLiteral("samples.pdf"));
    ASSERT_EQ(print(QStringLiteral("Sample Rows.gnly"), samples), 1);
    QString pageText = text(samples, 1);
    EXPECT_EQ(pageText.count(QStringLiteral("The quick brown fox jumps over the lazy dog.")), 2) << pageText.toStdString();
    EXPECT_TRUE(pageText.contains(QStringLiteral("Gnfix Serif")));

    const QString alphabets = mTemp.filePath(QStringLiteral("alphabets.pdf"));
    ASSERT_EQ(print(QStringLiteral("Sample Alphabets.gnly"), alphabets), 1);
    pageText = text(alphabets, 1);
    // Two rows, one alphabet each, though the set holds three faces.
    EXPECT_EQ(pageText.count(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")), 2) << pageText.toStdString();
    EXPECT_TRUE(pageText.contains(QStringLiteral("GnfixSerif-Regular")));
    EXPECT_TRUE(fonts(alphabets, 1).contains(QStringLiteral("GnfixSans-Regular")));
}

} // namespace
