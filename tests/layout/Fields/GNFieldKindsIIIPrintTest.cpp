// The last ten field kinds on paper: layouts printed to PDF as the catalog
// prints them, read back with poppler's tools: word positions and order with
// pdftotext -bbox, the faces with pdffonts, pictures with pdfimages and
// pdftoppm.

#include "FieldsOnPaperFixture.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Sets/GNSetsManager.h"
#include "layout/Fields/GNPrintPagewrightFontType.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrintPagewrightLine.h"
#include "layout/Fields/GNPrintPagewrightPageNumber.h"
#include "layout/Fields/GNPrintPagewrightRoundRectangle.h"
#include "layout/Fields/GNPrintPagewrightSizeAndSample.h"
#include "layout/Fields/GNPrintPagewrightTextBlock.h"
#include "layout/Fields/GNPrintPagewrightTextBlockList.h"
#include "layout/Fields/GNPrintPagewrightWaterfall.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Printing/PrintInfo.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Field = GNPrinterLayoutField;
using FieldPtr = std::shared_ptr<Field>;

// Both tests that use this system font look for it first and fail, rather than skip, when it is
// absent, so a machine without the package can't pass by testing nothing.
const QString kSymbol = QStringLiteral("/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1");

QString fixture(const char *relative) { return TestSupport::fixturePath(QLatin1String(relative)); }

using Word = LayoutPrintSupport::PdfWord;

// Prints fields for the selected fonts and reads the PDF back. A test calls selectFonts() first,
// then builds its fields, then calls print(), and checks the returned file page by page, counting
// pages from 1. What it asserts is therefore what poppler finds on the paper, not what the fields
// say of themselves.
class KindsIIIOnPaper : public FieldsOnPaperFixture
{
protected:
    void SetUp() override
    {
        FieldsOnPaperFixture::SetUp();
        // A fatal failure in SetUp makes googletest leave out the test body, so no test goes on to
        // read empty tool output as if it were a page. TearDown still runs.
        if (!TestSupport::haveTool(QStringLiteral("pdftotext")) || !TestSupport::haveTool(QStringLiteral("pdffonts")))
            GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    }
    void TearDown() override
    {
        // The symbol font tests install a preference that answers true, and it is held outside the
        // fixture object. Without this reset it would still be in force for the tests that run
        // after them in the same process.
        GNTextDrawing::setSymbolMappingPreference(nullptr);
        FieldsOnPaperFixture::TearDown();
    }

    // A set of the fonts, every row selected.
    void selectFonts(const QStringList &paths)
    {
        // Rows are counted from 0 in the order of the paths: three paths give rows 0, 1 and 2.
        IndexSet rows;
        for (int i = 0; i < paths.size(); ++i)
            rows.insert(uint32_t(i));
        // The call has to be qualified: the one-argument selectFonts() above hides the base's
        // function of the same name, so the unqualified name would not find it.
        FieldsOnPaperFixture::selectFonts(paths, rows);
    }

    // The fields written as a layout file, read and printed as the catalog
    // prints: the PDF's path.
    QString print(const QList<FieldPtr> &fields, int *pages = nullptr)
    {
        qsizetype loaded = 0;
        const QString pdf = printNext(fields, &loaded, pages);
        // An expectation and not an assertion, because this function returns a value: a negative
        // count fails the test, yet the path still goes back to the caller.
        EXPECT_GE(loaded, 0);
        return pdf;
    }

    // Pages count from 1, and the words keep the order in which the tool gives them, which several
    // tests compare as a whole list.
    static QList<Word> wordsOfPage(const QString &pdf, int page) { return LayoutPrintSupport::wordsOfPage(pdf, page); }
    static QStringList textsOf(const QList<Word> &words)
    {
        QStringList texts;
        for (const Word &w : words)
            texts.append(w.text);
        return texts;
    }
    static QStringList fontsOnPage(const QString &pdf, int page) { return LayoutPrintSupport::fontsOnPage(pdf, page); }

};

// Finds the given occurrence of a word, counted from 0, or answers nullptr, so callers assert the
// result before using it. The pointer leads into the list passed in, which must outlive it: keep
// the list in a variable, don't pass a temporary.
const Word *find(const QList<Word> &words, const QString &text, int occurrence = 0)
{
    for (const Word &w : words) {
        // The counter goes down only when the text matches, since the second half isn't evaluated
        // otherwise. With occurrence 1, the first match compares 1 with 0 and leaves 0, and the
        // second match compares 0 with 0 and is returned.
        if (w.text == text && occurrence-- == 0)
            return &w;
    }
    return nullptr;
}

TEST_F(KindsIIIOnPaper, TheWaterfallPrintsItsSizesSmallestFirstInTheFaceOfEachPage)
{
    selectFonts({fixture("fonts/GnfixSans.ttf"), fixture("fonts/GnfixSerif.otf")});
    auto waterfall = Field::make<GNPrintPagewrightWaterfall>();
    waterfall->setBounds(QRectF(36, 36, 540, 720));
    auto shortOne = Field::make<GNPrintPagewrightWaterfall>();
    shortOne->setBounds(QRectF(36, 760, 540, 30));
    // Its own sample word lets the rows of this field be counted apart from those of the tall
    // field on the same page.
    shortOne->setTextText(QStringLiteral("Short"));
    int pages = 0;
    const QString pdf = print({waterfall, shortOne}, &pages);
    // Two fonts give two pages, one for each font. The loop below depends on this, as it reads
    // both pages and indexes the faces by page number.
    ASSERT_EQ(pages, 2);
    const QStringList faces{QStringLiteral("GnfixSans-Regular"), QStringLiteral("GnfixSerif-Regular")};
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        // The list must hold this one face and nothing else, so the labels as well as the samples
        // are in the page's face.
        EXPECT_EQ(fontsOnPage(pdf, page), QStringList{faces[page - 1]});
        const QList<Word> words = wordsOfPage(pdf, page);
        // Each row: its label, then the sample; rows go down the page.
        qreal lastTop = 0;
        for (int size : GNPrintPagewrightWaterfall::kSizes) {
            SCOPED_TRACE(size);
            // A label is the size as a bare number. Its height is held under 1.6 times the smaller
            // of its size and 12: under 9.6 points for size 6, and under 19.2 points for size 72,
            // whose sample is far taller.
            const Word *label = find(words, QString::number(size));
            ASSERT_TRUE(label);
            EXPECT_GT(label->box.top(), lastTop);
            lastTop = label->box.top();
            // Labels are at the font-name size, never above their row's.
            EXPECT_LT(label->box.height(), std::min(size, 12) * 1.6);
        }
        // A row dropped at the bottom of the tall field would bring this count below 19.
        EXPECT_EQ(textsOf(words).count(QStringLiteral("quick")), 19);
        // The short field holds the rows that fit above its bottom, then
        // stops: 6 to 11 points (about 7 to 13 points high each) do not
        // all fit in 30 points.
        const int shortRows = textsOf(words).count(QStringLiteral("Short"));
        // A range and not one number, because the same check runs for two faces, whose line
        // heights need not agree.
        EXPECT_GE(shortRows, 2);
        EXPECT_LE(shortRows, 4);
    }
}

TEST_F(KindsIIIOnPaper, ASymbolFontsWaterfallIsSetWhollyInItsOwnFace)
{
    if (!QFileInfo::exists(kSymbol))
        GTEST_FAIL() << "fonts-urw-base35 missing (scripts/install-deps.sh installs it)";
    // Turned on before anything is drawn; TearDown takes it away again.
    GNTextDrawing::setSymbolMappingPreference([] { return true; });
    selectFonts({kSymbol});
    auto waterfall = Field::make<GNPrintPagewrightWaterfall>();
    waterfall->setBounds(QRectF(36, 36, 540, 720));
    waterfall->setTextText(QStringLiteral("abgd"));
    const QString pdf = print({waterfall});
    // Labels and samples alike are in the symbol face; its digits are
    // digits.
    EXPECT_EQ(fontsOnPage(pdf, 1), QStringList{QStringLiteral("StandardSymbolsPS")});
    // The labels must also read back as ordinary digits, which shows that the mapping applied to
    // the sample letters has not turned the numbers into other characters.
    const QStringList words = textsOf(wordsOfPage(pdf, 1));
    EXPECT_TRUE(words.contains(QStringLiteral("6")));
    EXPECT_TRUE(words.contains(QStringLiteral("72")));
}

TEST_F(KindsIIIOnPaper, TheWaterfallsPreviewAndPrintStartAtTheSameTop)
{
    selectFonts({fixture("fonts/GnfixSans.ttf")});
    auto waterfall = Field::make<GNPrintPagewrightWaterfall>();
    waterfall->setBounds(QRectF(10, 10, 380, 280));
    waterfall->setTopMargin(20, false);
    // Draws on a white image at four pixels a point and answers the height of the first dark pixel
    // in points, or -1 when there is none. The 1600 x 1200 image covers 400 x 300 points, enough
    // for the whole field, and a first dark row at pixel 130 gives 32.5.
    auto firstInk = [](const std::function<void(QPainter &)> &draw) {
        QImage image(1600, 1200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(4, 4);
        draw(painter);
        // The painter is finished before the pixels are read, so that everything drawn is in the
        // image.
        painter.end();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // All three channels must be dark, so pale edge pixels of the letters and coloured
                // lines don't count as ink.
                if (c.red() < 110 && c.green() < 110 && c.blue() < 110)
                    return y / 4.0;
            }
        return -1.0;
    };
    const qreal preview = firstInk([&](QPainter &p) { waterfall->drawInViewSinglePage(p); });
    const qreal printed = firstInk([&](QPainter &p) { waterfall->drawInViewPrintSinglePage(p, mSet, {0}, 1); });
    // The field's top at 10 plus the margin of 20 makes 30, and ink can only begin below that. The
    // same check rules out the -1 of a print that drew nothing, which could otherwise agree with
    // an equally empty preview.
    ASSERT_GT(printed, 30);
    EXPECT_NEAR(preview, printed, 1.5);
}

TEST_F(KindsIIIOnPaper, SizeAndSampleSetsTheLabelAndTheSampleOnOneRow)
{
    selectFonts({fixture("fonts/GnfixSans.ttf")});
    auto sized = Field::make<GNPrintPagewrightSizeAndSample>();
    sized->setBounds(QRectF(36, 100, 540, 60));
    sized->setTopMargin(10, false);
    auto large = Field::make<GNPrintPagewrightSizeAndSample>();
    large->setBounds(QRectF(36, 300, 540, 80));
    large->setTextFontSize(36);
    const QString pdf = print({sized, large});
    EXPECT_EQ(fontsOnPage(pdf, 1), QStringList{QStringLiteral("GnfixSans-Regular")});
    const QList<Word> words = wordsOfPage(pdf, 1);
    // No size was set on the first field, so its label shows the size it starts with, 12.
    const Word *label = find(words, QStringLiteral("12"));
    const Word *sample = find(words, QStringLiteral("The"));
    ASSERT_TRUE(label && sample);
    // One top: label and sample stand on the same line, the margin below
    // the field's top.
    EXPECT_NEAR(label->box.top(), sample->box.top(), 1.0);
    EXPECT_NEAR(label->box.bottom(), sample->box.bottom(), 1.0);
    // The top at 100 plus the margin of 10 makes 110; the bounds of 108 and 116 leave room for how
    // the tool measures a word's box.
    EXPECT_GT(label->box.top(), 108);
    EXPECT_LT(label->box.top(), 116);
    EXPECT_LT(label->box.right(), sample->box.left());
    const Word *bigLabel = find(words, QStringLiteral("36"));
    // Occurrence 1 is the second "The" on the page, the one from the large field; occurrence 0 was
    // taken by the first field above.
    const Word *bigSample = find(words, QStringLiteral("The"), 1);
    ASSERT_TRUE(bigLabel && bigSample);
    // Here the label grows with the sample: at 36 points its box is over 30 points high, whereas a
    // waterfall keeps its labels small.
    EXPECT_GT(bigLabel->box.height(), 30);
    EXPECT_NEAR(bigLabel->box.top(), bigSample->box.top(), 1.0);
}

TEST_F(KindsIIIOnPaper, TheTextBlockListPrintsEachFontsBlockInOrderWithEveryLine)
{
    selectFonts({fixture("fonts/GnfixSans.ttf"), fixture("fonts/GnfixSerif.otf"), fixture("fonts/GnfixSerifIntl.ttf")});
    auto list = Field::make<GNPrintPagewrightTextBlockList>();
    list->setTextText(QStringLiteral("Alpha\nBravo\nCharlie"));
    // Three lines at 14 points each make 42. The bounds below are two such blocks and one point
    // more, 85 in all, so two blocks fit and the third font's block has to go to a second page.
    ASSERT_EQ(list->singleItemHeight(), 42);
    // Two blocks a page.
    list->setBounds(QRectF(36, 36, 540, 2 * 42 + 1));
    int pages = 0;
    const QString pdf = print({list}, &pages);
    ASSERT_EQ(pages, 2);
    EXPECT_EQ(fontsOnPage(pdf, 1), (QStringList{QStringLiteral("GnfixSans-Regular"), QStringLiteral("GnfixSerif-Regular")}));
    EXPECT_EQ(fontsOnPage(pdf, 2), QStringList{QStringLiteral("GnfixSerifIntl-Book")});
    const QList<Word> words = wordsOfPage(pdf, 1);
    // The last line of every block is there: the lines are one text size
    // plus leading apart, as the item height counts them.
    EXPECT_EQ(textsOf(words), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"),
                                           QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")}));
    // The comparison above doesn't stop the test when it fails, so the size is asserted before the
    // words are indexed up to 5.
    ASSERT_EQ(words.size(), 6);
    EXPECT_NEAR(words[1].box.top() - words[0].box.top(), 14, 1.0);
    EXPECT_NEAR(words[2].box.top() - words[1].box.top(), 14, 1.0);
    // The second block begins where a fourth line of the first would stand, 3 x 14 = 42 points
    // down, so no extra gap comes between blocks. The last word must then end above the field's
    // bottom, at 36 + 85 = 121.
    EXPECT_NEAR(words[3].box.top() - words[0].box.top(), 42, 2.0);
    EXPECT_LT(words[5].box.bottom(), 36 + 2 * 42 + 1);
    EXPECT_EQ(textsOf(wordsOfPage(pdf, 2)),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")}));
}

TEST_F(KindsIIIOnPaper, PageNumbersAndFontTypesFollowThePagesFonts)
{
    selectFonts({fixture("fonts/GnfixSans.ttf"), fixture("fonts/GnfixSerif.otf"), fixture("fonts/GnfixSerifIntl.ttf")});
    auto number = Field::make<GNPrintPagewrightPageNumber>();
    number->setBounds(QRectF(36, 36, 100, 20));
    auto type = Field::make<GNPrintPagewrightFontType>();
    type->setBounds(QRectF(36, 100, 300, 20));
    auto plain = Field::make<GNPrintPagewrightPageNumber>();
    plain->setBounds(QRectF(300, 36, 100, 20));
    // This number is set in the font-name font instead of the page's face. It is why
    // NimbusSans-Regular is expected on each page beside the selected font.
    plain->setFontNameInActualFace(false);
    int pages = 0;
    const QString pdf = print({number, type, plain}, &pages);
    ASSERT_EQ(pages, 3);
    const QStringList faces{QStringLiteral("GnfixSans-Regular"), QStringLiteral("GnfixSerif-Regular"),
                            QStringLiteral("GnfixSerifIntl-Book")};
    const QStringList kinds{QStringLiteral("True Type"), QStringLiteral("Open Type"), QStringLiteral("True Type")};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QList<Word> words = wordsOfPage(pdf, page);
        // Two, because both page number fields print the same number, one in each font.
        EXPECT_EQ(textsOf(words).count(QString::number(page)), 2);
        // The tool gives "True" and "Type" as separate words, so the page's words are joined with
        // spaces before the whole phrase is looked for.
        const QString typeLine = QStringList(textsOf(words).mid(0)).join(QLatin1Char(' '));
        EXPECT_TRUE(typeLine.contains(kinds[page - 1])) << typeLine.toStdString();
        // In the page's face, and in the font-name font where asked.
        EXPECT_EQ(fontsOnPage(pdf, page).join(QLatin1Char(' ')).toStdString(),
                  (faces[page - 1] + QStringLiteral(" NimbusSans-Regular")).toStdString());
    }
}

TEST_F(KindsIIIOnPaper, ATextBlockListingAllFacesPrintsABlockPerFaceOfTheFirstFont)
{
    // The first entry is a collection of three faces. The serif font after it is there to show
    // that a block listing all faces stays with the first font.
    selectFonts({PrintTestFonts::makeCollection(mTemp.path(), 3), fixture("fonts/GnfixSerif.otf")});
    auto block = Field::make<GNPrintPagewrightTextBlock>();
    block->setTextText(QStringLiteral("Every\nface"));
    // The bounds below are worked out from singleItemHeight(), so the text and this choice are set
    // before the height is asked for.
    block->setListAllFaces(true, true);
    // Two blocks a page: the third face goes to page 2.
    block->setBounds(QRectF(36, 36, 540, 2 * block->singleItemHeight() + 1));
    int pages = 0;
    const QString pdf = print({block}, &pages);
    // Three blocks at two a page fill two pages. Blocks for the second font would need more room,
    // and the word lists below leave no place for them.
    ASSERT_EQ(pages, 2);
    EXPECT_EQ(textsOf(wordsOfPage(pdf, 1)), (QStringList{QStringLiteral("Every"), QStringLiteral("face"),
                                                         QStringLiteral("Every"), QStringLiteral("face")}));
    EXPECT_EQ(textsOf(wordsOfPage(pdf, 2)), (QStringList{QStringLiteral("Every"), QStringLiteral("face")}));
    EXPECT_EQ(fontsOnPage(pdf, 2), QStringList{QStringLiteral("GnfixSans-Regular")});
}

TEST_F(KindsIIIOnPaper, ATextBlockMapsASymbolFontsTextOnlyInThatFace)
{
    if (!QFileInfo::exists(kSymbol))
        GTEST_FAIL() << "fonts-urw-base35 missing (scripts/install-deps.sh installs it)";
    GNTextDrawing::setSymbolMappingPreference([] { return true; });
    selectFonts({kSymbol});
    auto inFace = Field::make<GNPrintPagewrightTextBlock>();
    inFace->setBounds(QRectF(36, 36, 540, 60));
    inFace->setTextText(QStringLiteral("abgd"));
    auto chosen = Field::make<GNPrintPagewrightTextBlock>();
    chosen->setBounds(QRectF(36, 200, 540, 60));
    chosen->setTextText(QStringLiteral("Typed words"));
    // Both fields print from the same symbol font, but this one's text is set in its chosen font,
    // so the mapping that is on for the other must leave its letters alone.
    chosen->setTextInActualFace(false);
    const QString pdf = print({inFace, chosen});
    EXPECT_EQ(fontsOnPage(pdf, 1), (QStringList{QStringLiteral("NimbusSans-Regular"), QStringLiteral("StandardSymbolsPS")}));
    // In the chosen font the words are printed as typed.
    EXPECT_TRUE(textsOf(wordsOfPage(pdf, 1)).contains(QStringLiteral("Typed")));
    EXPECT_TRUE(textsOf(wordsOfPage(pdf, 1)).contains(QStringLiteral("words")));
}

// ---- Pictures ----

class PicturesOnPaper : public KindsIIIOnPaper
{
protected:
    // The printed page as a picture at 72 pixels an inch: one pixel a point.
    QImage renderPage(const QString &pdf)
    {
        // Each rendering gets a new file name, so a failed run of the tool can't hand back the
        // picture of an earlier page in the same test.
        const QString prefix = mTemp.filePath(QStringLiteral("page%1").arg(++mRenders));
        // With -singlefile the tool adds only ".png" to the prefix and no page number, which is
        // the name loaded below. If nothing was written the image is null, so callers check for
        // that before looking at pixels.
        TestSupport::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                                          QStringLiteral("-singlefile"), pdf, prefix});
        return QImage(prefix + QStringLiteral(".png"));
    }
    // Which of the four colours (or white) a pixel is closest to.
    static QString colourAt(const QImage &image, int x, int y)
    {
        const QColor c = image.pixelColor(x, y);
        // Cyan is on no expected list: it gives a wrongly coloured pixel a name of its own, where
        // it would otherwise pass for the nearest of the others.
        const std::pair<const char *, QColor> named[] = {{"red", Qt::red},       {"green", Qt::green},
                                                          {"blue", Qt::blue},     {"yellow", Qt::yellow},
                                                          {"white", Qt::white},   {"cyan", Qt::cyan}};
        QString best;
        int bestDistance = INT_MAX;
        for (const auto &[name, colour] : named) {
            // The distance is the sum of the three channel differences. A pixel of 250, 240, 10 is
            // 5 + 15 + 10 = 30 from yellow and 5 + 240 + 10 = 255 from red, so it counts as
            // yellow. On a tie the colour named first stays.
            const int d = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                + std::abs(c.blue() - colour.blue());
            if (d < bestDistance) {
                bestDistance = d;
                best = QLatin1String(name);
            }
        }
        return best;
    }
    std::shared_ptr<GNPrintPagewrightImage> pictureField(const QRectF &bounds,
                                                         const char *name = "pictures/four-colours.png")
    {
        auto image = Field::make<GNPrintPagewrightImage>();
        image->setImagePath(fixture(name));
        // A picture that can't be read is reported here with its reason, before it shows up only
        // as wrong colours on the page.
        EXPECT_TRUE(image->imageError().isEmpty()) << image->imageError().toStdString();
        image->setStoreFileReference(false);
        image->setBounds(bounds);
        return image;
    }
    int mRenders = 0;
};

TEST_F(PicturesOnPaper, PngAndPdfPicturesPrintSharpAndFlipAndTurnAsAsked)
{
    // SetUp asks only for pdftotext and pdffonts, so the tools for pictures are checked here.
    if (!TestSupport::haveTool(QStringLiteral("pdftoppm")) || !TestSupport::haveTool(QStringLiteral("pdfimages")))
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    selectFonts({fixture("fonts/GnfixSans.ttf")});
    struct Case
    {
        const char *name;
        bool flipH, flipV;
        int rotation;
        // Upper-left, upper-right, lower-left, lower-right quarters.
        QStringList corners;
    };
    // A positive turn is counter-clockwise: at 90 the upper-right green goes to the upper left,
    // the lower-right yellow to the upper right, and the red from the upper left to the lower
    // left.
    const Case cases[] = {
        {"as is", false, false, 0, {"red", "green", "blue", "yellow"}},
        {"flipped horizontally", true, false, 0, {"green", "red", "yellow", "blue"}},
        {"flipped vertically", false, true, 0, {"blue", "yellow", "red", "green"}},
        {"turned 90", false, false, 90, {"green", "yellow", "red", "blue"}},
        {"turned -90", false, false, -90, {"blue", "red", "yellow", "green"}},
        {"turned 180", false, false, 180, {"yellow", "blue", "green", "red"}},
    };
    // The PNG goes in as itself, 2 x 2 pixels, not a copy made for a screen;
    // the 80 x 40 point PDF page in the same colours is made at the
    // printer's resolution (the 200 point frame at 1200 dots an inch).
    const std::pair<const char *, int> pictures[] = {{"pictures/four-colours.png", 2},
                                                     {"pictures/four-colours.pdf", 3333}};
    // The PDF picture's 3333 pixels come from 200 points / 72 x 1200 = 3333.3; the tolerance of 2
    // below takes up the rounding.
    for (const auto &[name, pixels] : pictures) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(name) + ", " + c.name);
            auto image = pictureField(QRectF(100, 100, 200, 200), name);
            image->setFlippedHorizontally(c.flipH);
            image->setFlippedVertically(c.flipV);
            image->setRotation(c.rotation);
            const QString pdf = print({image});
            const QString list = TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
            const QStringList rows = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            ASSERT_GE(rows.size(), 3) << list.toStdString();
            // The listing opens with two heading lines, so row 2 is the first picture. Its columns
            // 3 and 4, counted from 0, are the width and height in pixels.
            const QStringList columns = rows[2].simplified().split(QLatin1Char(' '));
            EXPECT_NEAR(columns.value(3).toInt(), pixels, 2);
            EXPECT_NEAR(columns.value(4).toInt(), pixels, 2);
            const QImage page = renderPage(pdf);
            ASSERT_FALSE(page.isNull());
            // One pixel is one point here, and the frame runs from 100 to 300 both ways. The
            // points at 150 and 250 are the middles of its quarters, well away from the edges
            // where colours blend.
            EXPECT_EQ((QStringList{colourAt(page, 150, 150), colourAt(page, 250, 150), colourAt(page, 150, 250),
                                   colourAt(page, 250, 250)}),
                      c.corners);
            // Stretched to the frame exactly: white just outside it.
            EXPECT_EQ((QStringList{colourAt(page, 97, 200), colourAt(page, 303, 200), colourAt(page, 200, 97),
                                   colourAt(page, 200, 303)}),
                      (QStringList{"white", "white", "white", "white"}));
        }
    }
}

TEST_F(PicturesOnPaper, ScaledAndTurnedPicturesStandOnTheLowerLeftCornerWithNoFrameOnPaper)
{
    if (!TestSupport::haveTool(QStringLiteral("pdftoppm")))
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    selectFonts({fixture("fonts/GnfixSans.ttf")});
    // Half the frame, from its lower-left corner.
    auto scaled = pictureField(QRectF(100, 100, 200, 100));
    scaled->setImageScalingMethod(3);
    scaled->setHorizontalScale(50);
    scaled->setVerticalScale(50);
    // A 200 x 100 frame turned by 90 stands 100 x 200 on its lower-left
    // corner, rising above the frame.
    auto turned = pictureField(QRectF(100, 500, 200, 100));
    turned->setRotation(90);
    const QImage page = renderPage(print({scaled, turned}));
    ASSERT_FALSE(page.isNull());
    // The half-size picture covers x 100 to 200 and y 150 to 200, so this point is in its
    // upper-left quarter and the next in its lower-right one. The point at 250, 125 is inside the
    // frame but outside the picture.
    EXPECT_EQ(colourAt(page, 125, 165), QStringLiteral("red"));
    EXPECT_EQ(colourAt(page, 175, 190), QStringLiteral("yellow"));
    EXPECT_EQ(colourAt(page, 250, 125), QStringLiteral("white"));
    // The turned picture covers x 100 to 200 and y 400 to 600. This point lies 90 points above the
    // frame's top at 500, so it is green only if the picture may rise out of its frame. The right
    // half of the frame, at x 250, stays empty.
    EXPECT_EQ(colourAt(page, 125, 410), QStringLiteral("green"));
    EXPECT_EQ(colourAt(page, 175, 590), QStringLiteral("blue"));
    EXPECT_EQ(colourAt(page, 250, 550), QStringLiteral("white"));
    // No fields-guide frame on paper.
    for (int x = 98; x <= 302; ++x) {
        // The scaled field's top edge, with the picture starting only 50 points below it, so the
        // whole line must be white from 2 points before the frame to 2 points after it.
        ASSERT_EQ(colourAt(page, x, 100), QStringLiteral("white")) << x;
        // The turned field's bottom edge. From x 100 to 200 the picture itself stands on this
        // line, so a pixel there is compared with itself and may have any colour; only the rest of
        // the edge has to be white.
        ASSERT_EQ(colourAt(page, x, 600), x < 100 || x > 200 ? QStringLiteral("white") : colourAt(page, x, 600)) << x;
    }
}

} // namespace
