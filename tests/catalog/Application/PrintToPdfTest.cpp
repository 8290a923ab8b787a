// Printing sets of real fonts to PDF through layouts, checked with poppler's
// tools: the page count (pdfinfo), the faces embedded on each page
// (pdffonts) and the names printed on each page, in order (pdftotext).

#include "AppTestSupport.h"
#include "LayoutPrintSupport.h"
#include "PrintTestFonts.h"

#include "core/Misc/Base64.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Printing/GNChoosePrinterLayoutManager.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"
#include "layout/Printing/GNShippedLayouts.h"
#include "platform/Files/AliasRecord.h"
#include "platform/Printing/PrintInfo.h"
#include "platform/Coding/PropertyList.h"

#include <QRegularExpression>

namespace {

using LayoutPrintSupport::inOrder;

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

class PrintToPdf : public AppControllerTest
{
protected:
    void SetUp() override
    {
        AppControllerTest::SetUp();
        if (!TestSupport::haveTool(QStringLiteral("pdffonts")) || !TestSupport::haveTool(QStringLiteral("pdftotext")))
            GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
        GNChoosePrinterLayoutManager::resetSharedInstance();
        ASSERT_TRUE(GNShippedLayouts::writeAll(temp(QStringLiteral("Resources"))));
        GNChoosePrinterLayoutManager::setResourceFolder(temp(QStringLiteral("Resources")));
        PrintInfo::setSharedPrintInfo(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        start();
    }
    void TearDown() override
    {
        GNChoosePrinterLayoutManager::resetSharedInstance();
        GNChoosePrinterLayoutManager::setResourceFolder(QString());
        AppControllerTest::TearDown();
    }
    // Selects a user set of the font files, with the rows given.
    std::shared_ptr<GNSetEntry> selectFonts(const QStringList &paths, const IndexSet &rows = {})
    {
        auto set = PrintTestFonts::setOfFiles(paths);
        category(GNAppController::kUserSetsName)->addSetEntry(set);
        GNSetsManager::sharedInstance().setSelectedSetEntry(set);
        GNSetsManager::sharedInstance().setSelectedEntryFonts(rows);
        return set;
    }
    GNAppController::PrintResult print(const QString &layoutPath, const QString &pdf)
    {
        GNSetsPrinterLayoutRef layout;
        layout.setPath(layoutPath);
        return mController->printDocumentWithLayout(layout, pdf);
    }
    QString shipped(const QString &name) const { return temp(QStringLiteral("Resources/") + name); }
    // Prints the selected fonts through the shipped layouts that draw names
    // in the faces themselves: the page that shows the name has it set in
    // Helvetica (its URW stand-in), and the face itself only where the
    // layout draws a sample; latinFace is printed somewhere.
    void checkNameInStandardFace(const QRegularExpression &name, const QString &face, const QString &latinFace);
    // A layout of one font list field, `perColumn` names a column.
    QString smallListLayout(int perColumn, int columns, bool allFaces)
    {
        auto field = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
        field->setBounds(QRectF(36, 36, 540, perColumn * field->singleItemHeight() + 2));
        field->setNumberColumns(columns);
        field->setListAllFaces(allFaces, false);
        auto layer = GNPrinterLayoutLayoutLayer::make();
        layer->insertLayoutField(field, 0);
        const QString path = temp(QStringLiteral("small.gnly"));
        writeFile(path, PropertyList::writeXml(
                            QVariantMap{{QStringLiteral("LayoutLayersList"), QVariantList{layer->propertyListRepresentation(false)}}}));
        return path;
    }

    static int pageCount(const QString &pdf)
    {
        const QString info = TestSupport::runTool(QStringLiteral("pdfinfo"), {pdf});
        const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    // The embedded fonts of a page, without their subset tags, sorted.
    static std::string fontsOnPage(const QString &pdf, int page)
    {
        return LayoutPrintSupport::fontsOnPage(pdf, page).join(QStringLiteral(", ")).toStdString();
    }
    // The page's text, ligatures taken apart ("fi" set as one glyph).
    static QString textOfPage(const QString &pdf, int page)
    {
        return runText(pdf, page).normalized(QString::NormalizationForm_KC);
    }
    static QString runText(const QString &pdf, int page)
    {
        return TestSupport::runTool(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                     QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    }
};

QStringList dejaVuCore()
{
    QStringList paths;
    for (const char *name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf",
                             "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"})
        paths.append(kDejaVu + QLatin1String(name));
    return paths;
}

// The face the shipped layouts number their pages in: Helvetica, which is
// URW's Nimbus Sans here.
const QString kPageNumberFace = QStringLiteral("NimbusSans-Regular");

// The names sorted, as fontsOnPage gives them.
std::string sorted(QStringList list)
{
    list.sort();
    list.removeDuplicates();
    return list.join(QStringLiteral(", ")).toStdString();
}

TEST_F(PrintToPdf, ListLayoutPutsEachFontInItsOwnFaceOnItsPage)
{
    QStringList files = dejaVuCore();
    files << TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))
          << TestSupport::fixturePath(QStringLiteral("fonts/GnfixSerif.otf"));
    selectFonts(files);
    const QString pdf = temp(QStringLiteral("list.pdf"));
    // Three names a column, two columns: six a page.
    const auto result = print(smallListLayout(3, 2, false), pdf);
    ASSERT_TRUE(result.printed) << result.problem.toStdString();
    EXPECT_EQ(result.pages, 2);
    EXPECT_TRUE(result.skippedFonts.isEmpty());
    EXPECT_EQ(pageCount(pdf), 2);

    EXPECT_EQ(fontsOnPage(pdf, 1),
              sorted({QStringLiteral("DejaVuSans"), QStringLiteral("DejaVuSans-Bold"), QStringLiteral("DejaVuSerif"),
                      QStringLiteral("DejaVuSerif-Bold"), QStringLiteral("DejaVuSansMono"),
                      QStringLiteral("DejaVuSansMono-Bold")}));
    EXPECT_EQ(fontsOnPage(pdf, 2), sorted({QStringLiteral("GnfixSans-Regular"), QStringLiteral("GnfixSerif-Regular")}));
    // Each name line is the family name, in the order of the set, column
    // after column.
    const QString page1 = textOfPage(pdf, 1);
    EXPECT_TRUE(inOrder(page1, {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")})) << page1.toStdString();
    EXPECT_TRUE(inOrder(textOfPage(pdf, 2), {QStringLiteral("Gnfix Sans"), QStringLiteral("Gnfix Serif")}));
}

TEST_F(PrintToPdf, AllFacesListPrintsEveryFaceUnderItsPostScriptName)
{
    selectFonts({TestSupport::fixturePath(QStringLiteral("fonts/GnfixSerif.otf")),
                 TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.dfont")), kDejaVu + QStringLiteral("DejaVuSans.ttf")});
    const QString pdf = temp(QStringLiteral("faces.pdf"));
    const auto result = print(smallListLayout(3, 1, true), pdf);
    ASSERT_TRUE(result.printed) << result.problem.toStdString();
    EXPECT_EQ(pageCount(pdf), 2);
    EXPECT_EQ(fontsOnPage(pdf, 1),
              sorted({QStringLiteral("GnfixSerif-Regular"), QStringLiteral("GnfixSans-Regular"), QStringLiteral("GnfixSans-Bold")}));
    EXPECT_EQ(fontsOnPage(pdf, 2), "DejaVuSans");
    // Face 0 under the family name, the second face under its PostScript
    // name.
    EXPECT_TRUE(inOrder(textOfPage(pdf, 1),
                        {QStringLiteral("Gnfix Serif"), QStringLiteral("Gnfix Sans"), QStringLiteral("GnfixSans-Bold")}));
    EXPECT_TRUE(textOfPage(pdf, 2).contains(QStringLiteral("DejaVu Sans")));
}

TEST_F(PrintToPdf, ShippedLayoutsPrintEveryFontOfTheSet)
{
    QStringList files = dejaVuCore();
    QStringList expected{QStringLiteral("DejaVuSans"), QStringLiteral("DejaVuSans-Bold"), QStringLiteral("DejaVuSerif"),
                         QStringLiteral("DejaVuSerif-Bold"), QStringLiteral("DejaVuSansMono"),
                         QStringLiteral("DejaVuSansMono-Bold")};
    const QDir urw(QStringLiteral("/usr/share/fonts/opentype/urw-base35"));
    for (const QString &name : urw.entryList({QStringLiteral("*.otf")}, QDir::Files, QDir::Name)) {
        files.append(urw.filePath(name));
        expected.append(QFileInfo(name).completeBaseName());
    }
    ASSERT_GE(files.size(), 6 + 35);
    selectFonts(files, {0});

    // The list layout holds them all on one page, each in its own face but
    // the dingbat and symbol faces, which have no Latin letters to spell
    // their names with: theirs are set in Helvetica.
    expected.removeOne(QStringLiteral("D050000L"));
    expected.removeOne(QStringLiteral("StandardSymbolsPS"));
    const QString list = temp(QStringLiteral("shipped-list.pdf"));
    auto result = print(shipped(QStringLiteral("Font List.gnly")), list);
    ASSERT_TRUE(result.printed) << result.problem.toStdString();
    EXPECT_EQ(pageCount(list), 1);
    EXPECT_EQ(fontsOnPage(list, 1), sorted(expected));
    const QString text = textOfPage(list, 1);
    for (const char *family : {"DejaVu Serif", "Nimbus Sans Narrow", "URW Bookman", "C059"})
        EXPECT_TRUE(text.contains(QLatin1String(family))) << family;

    // The specimen: twelve faces a page, so four pages for 41 fonts.
    const QString specimen = temp(QStringLiteral("shipped-specimen.pdf"));
    result = print(shipped(QStringLiteral("Font Specimen.gnly")), specimen);
    ASSERT_TRUE(result.printed) << result.problem.toStdString();
    const int pages = pageCount(specimen);
    EXPECT_EQ(pages, result.pages);
    EXPECT_GE(pages, 2);
    QStringList seen;
    for (int p = 1; p <= pages; ++p)
        seen += LayoutPrintSupport::fontsOnPage(specimen, p);
    EXPECT_EQ(sorted(seen), sorted(expected));
    // Rows are as tall as their faces' lines, so pages hold different
    // numbers of them; the first page is filled before the next begins.
    // The page number's Helvetica is not one of the set's faces.
    QStringList first = LayoutPrintSupport::fontsOnPage(specimen, 1);
    first.removeOne(kPageNumberFace);
    EXPECT_GE(first.size(), 41 / pages + (41 % pages ? 1 : 0));
    const QString names = textOfPage(list, 1);
    for (const char *name : {"D050000L", "Standard Symbols PS"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name << " missing from " << names.toStdString();
}

TEST_F(PrintToPdf, FontsThatCannotBeShownKeepTheirPlaceAndAreReported)
{
    selectFonts({TestSupport::fixturePath(QStringLiteral("fonts/type1-missing/GnfixTimes")),
                 TestSupport::fixturePath(QStringLiteral("fonts/broken/notafont.ttf")),
                 TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))});
    const QString pdf = temp(QStringLiteral("damaged.pdf"));
    const auto result = print(smallListLayout(5, 1, false), pdf);
    ASSERT_TRUE(result.printed) << result.problem.toStdString();
    EXPECT_EQ(result.skippedFonts.size(), 2) << result.skippedFonts.join(QLatin1Char('|')).toStdString();
    const QString text = textOfPage(pdf, 1);
    EXPECT_TRUE(inOrder(text, {QStringLiteral("Missing printer font file"), QStringLiteral("Bad font - unknown reason"),
                               QStringLiteral("Gnfix Sans")}))
        << text.toStdString();
    // The status lines are set in Helvetica (its URW stand-in).
    EXPECT_EQ(fontsOnPage(pdf, 1), sorted({QStringLiteral("GnfixSans-Regular"), QStringLiteral("NimbusSans-Regular")}));
}

// Files with no face in them, imported from a folder and read back by the
// next run, print as their status and are reported; the PDF is made as
// the user's umask says, and one printed again keeps the mode it was given.
TEST_F(PrintToPdf, BadFontsOfAnImportPrintTheirStatusIntoAPdfMadeAsTheUmaskSays)
{
    const TestSupport::ScopedUmask mask(022);
    const QString folder = temp(QStringLiteral("Imported"));
    copyFixture(QStringLiteral("GnfixSans.ttf"), folder);
    writeFile(folder + QStringLiteral("/Empty.ttf"), QByteArray());
    writeFile(folder + QStringLiteral("/Notes.otf"), "Notes, not a font.\n");
    importFolderTold(folder, QStringLiteral("2 files with no font face in them"));
    ASSERT_TRUE(mController->saveSetsToFile());
    restart();
    const auto set = category(QStringLiteral("User Sets"))->setEntryAtIndex(0);
    ASSERT_EQ(set->numberOfSetEntries(), 3);
    GNSetsManager::sharedInstance().setSelectedSetEntry(set);
    GNSetsManager::sharedInstance().setSelectedEntryFonts({});

    const QString pdf = temp(QStringLiteral("imported.pdf"));
    const auto result = print(smallListLayout(5, 1, false), pdf);
    ASSERT_TRUE(result.printed) << result.problem.toStdString();
    EXPECT_EQ(result.skippedFonts.size(), 2) << result.skippedFonts.join(QLatin1Char('|')).toStdString();
    const QString text = textOfPage(pdf, 1);
    EXPECT_EQ(text.count(QStringLiteral("Bad font - unknown reason")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Gnfix Sans"))) << text.toStdString();
    EXPECT_EQ(TestSupport::modeOf(pdf), 0644);

    ASSERT_EQ(::chmod(QFile::encodeName(pdf).constData(), 0640), 0);
    ASSERT_TRUE(print(smallListLayout(5, 1, false), pdf).printed);
    EXPECT_EQ(TestSupport::modeOf(pdf), 0640);
}

TEST_F(PrintToPdf, NamesInTheFontNameFontShowTheFacesStyle)
{
    selectFonts({kDejaVu + QStringLiteral("DejaVuSerif-Bold.ttf")});
    auto field = GNPrinterLayoutField::make<GNPrintPagewrightFontList>();
    field->setBounds(QRectF(36, 36, 540, 100));
    field->setFontNameInActualFace(false);
    field->setShowFontStyle(true);
    field->setShowFontType(true);
    field->setFontNameInAllCaps(true);
    auto layer = GNPrinterLayoutLayoutLayer::make();
    layer->insertLayoutField(field, 0);
    const QString layout = temp(QStringLiteral("system.gnly"));
    writeFile(layout, PropertyList::writeXml(QVariantMap{
                          {QStringLiteral("LayoutLayersList"), QVariantList{layer->propertyListRepresentation(false)}}}));
    const QString pdf = temp(QStringLiteral("system.pdf"));
    ASSERT_TRUE(print(layout, pdf).printed);
    EXPECT_EQ(fontsOnPage(pdf, 1), "NimbusSans-Regular");
    const QString text = textOfPage(pdf, 1).simplified();
    EXPECT_EQ(text, QStringLiteral("DEJAVUSERIF-BOLD (BOLD) (TRUE TYPE)"));
}

TEST_F(PrintToPdf, ASingleFontPrintsThroughTheListLayoutsFromAScriptlessDefault)
{
    // The list default layout, set in the preferences, with no row selected.
    GNPreferences *preferences = GNPreferences::sharedInstance();
    preferences->displayedValues().insert(GNAppController::kDefaultListLayoutKey,
                                          Base64::encodeBase64(AliasRecord::fromPath(shipped(QStringLiteral("Font List.gnly"))).data()));
    preferences->commitDisplayedValues();
    selectFonts({kDejaVu + QStringLiteral("DejaVuSansMono.ttf"), kDejaVu + QStringLiteral("DejaVuSerif.ttf")});
    const QString pdf = temp(QStringLiteral("default.pdf"));
    const auto result = mController->printDocumentWithDefaultLayout(pdf);
    ASSERT_TRUE(result.printed) << result.problem.toStdString();
    EXPECT_EQ(fontsOnPage(pdf, 1),
              sorted({QStringLiteral("DejaVuSansMono"), QStringLiteral("DejaVuSerif"), kPageNumberFace}));
}

} // namespace

namespace {

TEST_F(PrintToPdf, APanelLessPrintNeedsNoLayoutTab)
{
    selectFonts({kDejaVu + QStringLiteral("DejaVuSans.ttf")});
    GNChoosePrinterLayoutManager::setInterfaceFilesAvailable(false);
    const QString pdf = temp(QStringLiteral("no-tab.pdf"));
    const auto result = print(shipped(QStringLiteral("Font Specimen.gnly")), pdf);
    GNChoosePrinterLayoutManager::setInterfaceFilesAvailable(true);
    ASSERT_TRUE(result.printed) << result.problem.toStdString();
    EXPECT_EQ(fontsOnPage(pdf, 1), sorted({QStringLiteral("DejaVuSans"), kPageNumberFace}));
}

} // namespace

namespace {

TEST_F(PrintToPdf, AFaceThatCannotSpellItsNamePrintsItInTheStandardFaceAndItsSampleInItself)
{
    // Gnfix Greek has the Greek letters only: its name line is set in
    // Helvetica (its URW stand-in), its sample, where the layout has one, in
    // the face itself.
    selectFonts({TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")),
                 TestSupport::fixturePath(QStringLiteral("fonts/GnfixGreek.ttf"))},
                {0, 1});
    const QRegularExpression greekName(QStringLiteral("Gnfix ?Greek"));
    checkNameInStandardFace(greekName, QStringLiteral("GnfixGreek-Regular"), QStringLiteral("GnfixSans-Regular"));
    const QString list = temp(QStringLiteral("Font List.gnly.pdf"));
    EXPECT_EQ(fontsOnPage(list, 1), sorted({QStringLiteral("GnfixSans-Regular"), QStringLiteral("NimbusSans-Regular")}));
    EXPECT_TRUE(inOrder(textOfPage(list, 1).simplified(),
                        {QStringLiteral("Gnfix Sans (Regular)"), QStringLiteral("Gnfix Greek (Regular)")}))
        << textOfPage(list, 1).toStdString();
}

TEST_F(PrintToPdf, ADingbatFacePrintsItsNameInTheStandardFace)
{
    // URW's dingbats map the ASCII codes to pictures: "D" is a dingbat.
    const QString dingbats = QStringLiteral("/usr/share/fonts/opentype/urw-base35/D050000L.otf");
    if (!QFileInfo::exists(dingbats))
        GTEST_FAIL() << "fonts-urw-base35 missing (scripts/install-deps.sh installs it)";
    selectFonts({TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")), dingbats}, {0, 1});
    checkNameInStandardFace(QRegularExpression(QStringLiteral("D050000L")), QStringLiteral("D050000L"),
                            QStringLiteral("GnfixSans-Regular"));
}

} // namespace

namespace {

void PrintToPdf::checkNameInStandardFace(const QRegularExpression &name, const QString &face, const QString &latinFace)
{
    struct Case
    {
        const char *layout;
        bool hasSample;
    };
    for (const Case &c : {Case{"Font List.gnly", false}, Case{"Font Specimen.gnly", false},
                          Case{"Sample Rows.gnly", true}, Case{"Sample Alphabets.gnly", true},
                          Case{"Specimen Sheet.gnly", true}}) {
        const QString pdf = temp(QLatin1String(c.layout) + QStringLiteral(".pdf"));
        const auto result = print(shipped(QLatin1String(c.layout)), pdf);
        ASSERT_TRUE(result.printed) << c.layout << ": " << result.problem.toStdString();
        EXPECT_TRUE(result.skippedFonts.isEmpty()) << c.layout;
        int namePage = 0;
        for (int page = 1; page <= pageCount(pdf) && namePage == 0; ++page)
            if (textOfPage(pdf, page).contains(name))
                namePage = page;
        ASSERT_GT(namePage, 0) << c.layout << " does not print " << name.pattern().toStdString();
        const QStringList fonts = LayoutPrintSupport::fontsOnPage(pdf, namePage);
        EXPECT_TRUE(fonts.contains(QStringLiteral("NimbusSans-Regular"))) << c.layout << ": " << fonts.join(u' ').toStdString();
        EXPECT_EQ(fonts.contains(face), c.hasSample) << c.layout << ": " << fonts.join(u' ').toStdString();
        // The Latin face spells its own name.
        QStringList all;
        for (int page = 1; page <= pageCount(pdf); ++page)
            all += LayoutPrintSupport::fontsOnPage(pdf, page);
        EXPECT_TRUE(all.contains(latinFace)) << c.layout;
    }
}

} // namespace
