// The font information table, the character grid and the font sizes on
// paper: fixture fonts printed through layout files to PDF and read back
// with poppler (pdftotext, with word boxes where places matter), compared
// with what outside readers (fc-query, fontTools) say of the same files.

#include "FieldsOnPaperFixture.h"
#include "core/Misc/GNSingleLineDrawer.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Sets/GNSetsManager.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Fields/GNPrintPagewrightCharGrid.h"
#include "layout/Fields/GNPrintPagewrightFontInfo.h"
#include "layout/Fields/GNPrintPagewrightFontSizes.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"
#include "platform/Fonts/FaceCharacterMap.h"
#include "platform/Fonts/TextLayout.h"
#include "platform/Printing/PrintInfo.h"
#include "platform/Coding/PropertyList.h"

#include <QDir>
#include <QImage>
#include <QPdfWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Field = GNPrinterLayoutField;
using FieldPtr = std::shared_ptr<Field>;

QString fixture(const QString &relative) { return TestSupport::fixturePath(relative); }

// One word of a PDF page as pdftotext -bbox places it.
struct Word
{
    QString text;
    // In points from the page's top left corner with y growing downwards, so a box can be compared
    // directly with the bounds given to a field.
    QRectF box;
};

// Each test first picks its fonts with selectFonts, then builds fields and either prints them with
// print() or draws them straight into an image. Printed pages are read back through textOfPage,
// where only order and wording matter, or wordsOfPage, where places matter.
class ReferenceFieldsOnPaper : public FieldsOnPaperFixture
{
protected:
    // pdftotext stands for the whole of poppler-utils here; the test that renders pages with
    // pdftoppm asks the same question.
    static bool havePoppler() { return TestSupport::haveTool(QStringLiteral("pdftotext")); }

    // A layout file of the fields, chosen for a printing view and printed to
    // PDF by a panel-less print job, as the catalog prints; answers the PDF
    // and the pages printed.
    QString print(const QList<FieldPtr> &fields, int *pages = nullptr)
    {
        // The fields go through a written file rather than straight to the view, so what is
        // printed is what survives the property list. A setting that a field does not save and
        // load again is missing on the page, and the test that set it fails.
        auto layer = GNPrinterLayoutLayoutLayer::make();
        int position = 0;
        for (const FieldPtr &field : fields)
            layer->insertLayoutField(field, position++);
        // The counter gives each call its own file names, so a test that prints twice, such as a
        // wide and a narrow table, keeps both PDFs.
        const QString name = QStringLiteral("reference%1").arg(++mPrints);
        const QString path = mTemp.filePath(name + QStringLiteral(".gnly"));
        const QVariantList layers{layer->propertyListRepresentation(false)};
        // The file has to be on disk before the view is given the layout that points to it.
        TestSupport::writeFile(path, PropertyList::writeXml(QVariantMap{{QStringLiteral("LayoutLayersList"), layers}}));
        GNSetsPrinterLayoutRef layout;
        layout.setPath(path);
        // The view covers the full Letter sheet, 612 × 792 points from the origin, and mLetter has
        // no margins. A field placed at 36, 36 is therefore found half an inch from both paper
        // edges.
        auto view = std::make_shared<GNPrinterLayoutPrintingView>(QRectF(QPointF(0, 0), mLetter.fullRectPoints().size()));
        view->setPrinterLayout(layout);
        // A field lost while the file is read would otherwise show up only as missing text. This
        // is an EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(view->layoutFields().size(), fields.size());
        GNPrinterLayoutPrintOperation job(view, mLetter);
        job.setShowsPrintPanel(false);
        job.setOutputFileName(mTemp.filePath(name + QStringLiteral(".pdf")));
        job.runOperation();
        if (pages)
            *pages = job.pagesPrinted();
        return mTemp.filePath(name + QStringLiteral(".pdf"));
    }

    // The page's text, its blanks and lines run together.
    static QString textOfPage(const QString &pdf, int page)
    {
        const QString number = QString::number(page);
        // With -layout a caption and the value beside it come out on one line, which the searches
        // for "caption value" depend on. Giving the same number to -f and -l limits the output to
        // that one page.
        const QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                    pdf, QStringLiteral("-")};
        // Compatibility normalization turns a ligature such as "ﬁ" back into "fi" and composes
        // accents, so the text compares equal to plain literals whichever glyphs the font used.
        return TestSupport::runTool(QStringLiteral("pdftotext"), arguments).normalized(QString::NormalizationForm_KC).simplified();
    }
    // The words of a page with their boxes in points.
    static QList<Word> wordsOfPage(const QString &pdf, int page)
    {
        const QString number = QString::number(page);
        const QStringList arguments{QStringLiteral("-bbox"), QStringLiteral("-f"), number, QStringLiteral("-l"), number,
                                    pdf, QStringLiteral("-")};
        QList<Word> words;
        QXmlStreamReader xml(TestSupport::runTool(QStringLiteral("pdftotext"), arguments));
        // A parse error also ends this loop, so output that is empty or broken gives a short or
        // empty list, and the failure appears when a test does not find its word.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("word"))
                continue;
            // The attributes belong to the start tag and must be taken before readElementText
            // moves the reader on to the end tag.
            const auto a = xml.attributes();
            const QPointF topLeft(a.value("xMin").toDouble(), a.value("yMin").toDouble());
            const QPointF bottomRight(a.value("xMax").toDouble(), a.value("yMax").toDouble());
            words.append({xml.readElementText().normalized(QString::NormalizationForm_KC), QRectF(topLeft, bottomRight)});
        }
        return words;
    }
    static std::optional<Word> findWord(const QList<Word> &words, const QString &text)
    {
        // The match is exact and on whole words: "65" does not find "165". With duplicates the
        // first in pdftotext's order wins, so callers look for words that occur once on their
        // page.
        for (const Word &word : words)
            if (word.text == text)
                return word;
        return std::nullopt;
    }

    // The paper the fixture sets up.
    const QPageLayout mLetter{QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()};
};

QString fcQuery(const QString &path, const char *format)
{
    // The format carries no newline, so the answer can be compared as it is. No face index is
    // passed, and fc-query then prints every face of a collection run together; the callers pass
    // files with a single face.
    return TestSupport::runTool(QStringLiteral("fc-query"), {QStringLiteral("--format=") + QLatin1String(format), path});
}

// A name-table string of the file as fontTools reads it (Windows English
// record).
QString nameRecord(const QString &path, int nameId)
{
    // A record that does not exist prints nothing instead of raising an error. An empty answer can
    // thus mean no such record or no usable fontTools, and the caller takes an empty version
    // string as the sign of the latter.
    const QString script = QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                          "n = TTFont(sys.argv[1])['name'].getName(int(sys.argv[2]), 3, 1, 0x409)\n"
                                          "sys.stdout.write(n.toUnicode() if n else '')\n");
    return TestSupport::runTool(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"), script, path, QString::number(nameId)});
}

// ---- Font information ----

TEST_F(ReferenceFieldsOnPaper, FontInfoPrintsEachCaptionWithTheValueOutsideReadersFind)
{
    // A missing tool fails the test instead of skipping it, so a machine without the tools cannot
    // report success. GTEST_FAIL also leaves the test at once, before anything tries to read empty
    // output.
    if (!havePoppler() || !TestSupport::haveTool(QStringLiteral("fc-query")))
        GTEST_FAIL() << "poppler-utils or fontconfig is not installed (scripts/install-deps.sh installs it)";
    const QString path = fixture(QStringLiteral("fonts/GnfixSans.ttf"));
    selectFonts({path}, {0});
    // The unique name alone, from a font not yet drawn.
    auto unique = Field::make<GNPrintPagewrightFontInfo>();
    // Switching every other row off makes shownRows return a single entry, so the value can be
    // checked directly, without printing.
    for (int row = 0; row < GNPrintPagewrightFontInfo::RowCount; ++row)
        unique->setShowsRow(GNPrintPagewrightFontInfo::Row(row), row == GNPrintPagewrightFontInfo::UniqueName);
    // fontForPage counts pages from 1 within the list of selected font indexes: with {0}, page 1
    // is the font at index 0.
    const auto uniqueRows = unique->shownRows(GNPrintPagewrightSingleFontField::fontForPage(mSet, {0}, 1), 0);
    ASSERT_EQ(uniqueRows.size(), 1);
    EXPECT_EQ(uniqueRows.first().value, QStringLiteral("Gnfix Sans Regular; Glyphnest test fixture"));

    auto info = Field::make<GNPrintPagewrightFontInfo>();
    info->setBounds(QRectF(36, 36, 540, 400));
    const QString page = textOfPage(print({info}), 1);

    const QString version = nameRecord(path, 5);
    const QString trademark = nameRecord(path, 7);
    const QString copyright = nameRecord(path, 0);
    if (version.isEmpty())
        GTEST_FAIL() << "fontTools is not installed (scripts/install-deps.sh installs it)";
    // The entries stand in the order in which the table prints them, because the loop below
    // searches each row only behind the one before it.
    const std::pair<const char *, QString> rows[] = {
        {"Postscript Name:", fcQuery(path, "%{postscriptname}")},
        {"Full name:", fcQuery(path, "%{fullname}")},
        {"Family:", fcQuery(path, "%{family}")},
        {"Style:", fcQuery(path, "%{style}")},
        {"Kind:", QStringLiteral("True Type")},
        {"Version:", version},
        {"Location:", path},
        {"Unique Name:", nameRecord(path, 3)},
        {"Trademark:", trademark},
        // The long copyright wraps: its first words follow the caption.
        {"Copyright:", copyright.section(QLatin1Char(' '), 0, 4)},
    };
    // This moves forward past each row found, so a row printed too early counts as missing even
    // though its text is on the page.
    qsizetype from = 0;
    for (const auto &[caption, value] : rows) {
        SCOPED_TRACE(caption);
        // A null value would reduce the expected row to its caption, and the search would then
        // succeed without checking any value.
        ASSERT_FALSE(value.isNull());
        // The page text has its blanks collapsed, so the expected row needs the same treatment: a
        // double blank inside a name would otherwise never match.
        const QString row = (QString::fromLatin1(caption) + QLatin1Char(' ') + value).simplified();
        const qsizetype at = page.indexOf(row, from);
        EXPECT_GE(at, from) << page.toStdString();
        // After a miss the position stays where it was, so one missing row is reported once and
        // the rows after it are still checked.
        if (at >= 0)
            from = at + row.size();
    }
    // Every word of the copyright is printed, however it wraps.
    for (const QString &word : copyright.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        EXPECT_TRUE(page.contains(word)) << word.toStdString();
    // Only the caption is looked for, since no outside reader supplies a value for this row here.
    EXPECT_TRUE(page.contains(QStringLiteral("Language:"))) << page.toStdString();
}

TEST_F(ReferenceFieldsOnPaper, FontInfoOfAFacePageNamesThatFaceAndHidesTheRowsTheLayoutHides)
{
    if (!havePoppler())
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    selectFonts({fixture(QStringLiteral("fonts/linux/GnfixSans.ttc"))}, {0});
    auto info = Field::make<GNPrintPagewrightFontInfo>();
    info->setBounds(QRectF(36, 36, 540, 400));
    // One font is selected, but its collection file holds two faces. Listing all faces gives each
    // of them a page of its own, which is where the two pages expected below come from.
    info->setListAllFaces(true, false);
    info->setShowsLocation(false);
    info->setShowsCopyright(false);
    info->setShowsTrademark(false);
    int pages = 0;
    const QString pdf = print({info}, &pages);
    // Fatal, because the second page is read next and the checks on the bold face mean nothing
    // without it.
    ASSERT_EQ(pages, 2);
    const QString regular = textOfPage(pdf, 1);
    const QString bold = textOfPage(pdf, 2);
    EXPECT_TRUE(regular.contains(QStringLiteral("Postscript Name: GnfixSans-Regular"))) << regular.toStdString();
    EXPECT_TRUE(regular.contains(QStringLiteral("Style: Regular"))) << regular.toStdString();
    EXPECT_TRUE(bold.contains(QStringLiteral("Postscript Name: GnfixSans-Bold"))) << bold.toStdString();
    EXPECT_TRUE(bold.contains(QStringLiteral("Full name: Gnfix Sans Bold"))) << bold.toStdString();
    EXPECT_TRUE(bold.contains(QStringLiteral("Style: Bold"))) << bold.toStdString();
    // A blank page would also lack the three hidden captions. The version row, which stays on,
    // proves that the table was printed at all.
    for (const QString &page : {regular, bold}) {
        EXPECT_FALSE(page.contains(QStringLiteral("Location:"))) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("Copyright:"))) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("Trademark:"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Version:"))) << page.toStdString();
    }
}

TEST_F(ReferenceFieldsOnPaper, AValueThatWrapsPushesTheNextRowsDown)
{
    if (!havePoppler())
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    selectFonts({fixture(QStringLiteral("fonts/GnfixSans.ttf"))}, {0});
    // Only the trademark and the copyright; the trademark fits one line in
    // the wide table and wraps in the narrow one.
    auto tableOfWidth = [](qreal width) {
        auto info = Field::make<GNPrintPagewrightFontInfo>();
        for (int row = 0; row < GNPrintPagewrightFontInfo::RowCount; ++row)
            info->setShowsRow(GNPrintPagewrightFontInfo::Row(row), false);
        info->setShowsTrademark(true);
        info->setShowsCopyright(true);
        info->setBounds(QRectF(36, 36, width, 300));
        return info;
    };
    const auto wide = wordsOfPage(print({tableOfWidth(540)}), 1);
    const auto narrow = wordsOfPage(print({tableOfWidth(260)}), 1);
    const auto gap = [](const QList<Word> &words) {
        // Captions are measured rather than values because a caption starts at the top of its row
        // however many lines the value beside it takes.
        const auto trademark = findWord(words, QStringLiteral("Trademark:"));
        const auto copyright = findWord(words, QStringLiteral("Copyright:"));
        EXPECT_TRUE(trademark && copyright);
        // If a caption is missing the gap is 0, which fails both comparisons below instead of
        // reading an empty optional.
        return trademark && copyright ? copyright->box.top() - trademark->box.top() : 0.0;
    };
    // One line: the row is 12 + 5 high.
    EXPECT_NEAR(gap(wide), 17, 0.5);
    // Several lines: the trademark row is as tall as its lines, and the
    // copyright caption starts below them.
    const qreal narrowGap = gap(narrow);
    // Two lines of 12 points are the least a wrapped value can take, so a gap no larger than 24
    // would mean that the row kept its one-line height or that its lines overlap.
    EXPECT_GT(narrowGap, 2 * 12);
    // The literal has composed accents, and wordsOfPage composes those of the page, so the two
    // match even if the PDF yields an "e" and a separate accent.
    const auto lastTrademarkWord = findWord(narrow, QStringLiteral("déposée"));
    ASSERT_TRUE(lastTrademarkWord);
    const auto copyright = findWord(narrow, QStringLiteral("Copyright:"));
    ASSERT_TRUE(copyright);
    // One point of slack allows for word boxes that touch or slightly overlap between neighbouring
    // lines.
    EXPECT_GT(copyright->box.top(), lastTrademarkWord->box.bottom() - 1);
}

TEST_F(ReferenceFieldsOnPaper, ASymbolFontsCaptionsAreMappedWithItsValues)
{
    const QString symbol = QStringLiteral("/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1");
    if (!QFileInfo::exists(symbol))
        GTEST_FAIL() << "fonts-urw-base35 is not installed (scripts/install-deps.sh installs it)";
    selectFonts({symbol}, {0});
    const auto font = GNPrintPagewrightSingleFontField::fontForPage(mSet, {0}, 1);
    ASSERT_TRUE(font);
    auto info = Field::make<GNPrintPagewrightFontInfo>();
    // The ink of a row: the symbol face has Greek letters where the mapped
    // text has them, next to nothing at the Latin letters as typed.
    auto inkOf = [&](const QString &caption, const QString &value, bool map) {
        // The preference is shared by all text drawing, not held by this field. It is set just
        // before the row is drawn and taken away again right after, so that neither the next call
        // nor another test inherits it.
        GNTextDrawing::setSymbolMappingPreference([map] { return map; });
        QImage image(400, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        info->drawInfoItem(painter, 0, QRectF(0, 0, 400, 20), caption, value, font, 0);
        painter.end();
        GNTextDrawing::setSymbolMappingPreference(nullptr);
        int ink = 0;
        // Only pixels darker than 160 of 255 count, which leaves out the white ground and the
        // faint edges of smoothed glyphs.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 160;
        return ink;
    };
    // Unmapped, the face lacks the characters and shows its missing-glyph
    // boxes instead.
    for (const auto &[caption, value] : {std::pair{QStringLiteral("Family:"), QString()},
                                         std::pair{QString(), QStringLiteral("Standard")}}) {
        // Equal ink would mean that the preference had no effect on this string. Both counts are
        // also required to be above zero, so that a row that draws nothing cannot pass as
        // different.
        const int mapped = inkOf(caption, value, true);
        const int unmapped = inkOf(caption, value, false);
        EXPECT_GT(mapped, 0);
        EXPECT_GT(unmapped, 0);
        EXPECT_NE(mapped, unmapped);
    }
}

TEST_F(ReferenceFieldsOnPaper, CraftedLayoutsPrintTheTableTheGridAndTheSizesAndReturn)
{
    selectFonts({fixture(QStringLiteral("fonts/GnfixSans.ttf"))}, {0});
    // The numbers are the ends of the 32-bit integer range, where adding a border or a gap to a
    // width already overflows. The test looks at no pixels: it passes when each field loads and
    // both ways of drawing it come back.
    const QVariantMap info{{QStringLiteral("Class"), QStringLiteral("FontInfo")},
                           {QStringLiteral("CaptionWidth"), QStringLiteral("2147483647")},
                           {QStringLiteral("FontNameFontSize"), QStringLiteral("2147483647")},
                           {QStringLiteral("TextFontSize"), QStringLiteral("-2147483648")},
                           {QStringLiteral("ColumnsBorder"), QStringLiteral("2147483647")},
                           {QStringLiteral("Bounds"), QStringLiteral("{{0, 0}, {300, 300}}")}};
    // insert replaces the keys of the copy, so the two tables pair the extremes the other way
    // round: a huge caption width with the smallest text size, then the smallest width with the
    // largest text size.
    QVariantMap narrowInfo = info;
    narrowInfo.insert(QStringLiteral("CaptionWidth"), QStringLiteral("-2147483648"));
    narrowInfo.insert(QStringLiteral("TextFontSize"), QStringLiteral("2147483647"));
    // Rows times columns would be 2147483647 × 3 = 6442450941, beyond 32 bits, and the start
    // character does not fit into 32 bits either. Neither may turn into a wrapped index or a loop
    // over every cell asked for.
    const QVariantMap grid{{QStringLiteral("Class"), QStringLiteral("CharGrid")},
                           {QStringLiteral("CharGridGridFontSize"), QStringLiteral("2147483647")},
                           {QStringLiteral("CharGridNumberRows"), QStringLiteral("2147483647")},
                           {QStringLiteral("CharGridNumberColumns"), QStringLiteral("3")},
                           {QStringLiteral("CharGridLineWeight"), QStringLiteral("-1e30")},
                           {QStringLiteral("CharGridCharCodeDisplay"), QStringLiteral("-7")},
                           {QStringLiteral("CharGridStartCharacter"), QStringLiteral("99999999999999")},
                           {QStringLiteral("Bounds"), QStringLiteral("{{0, 0}, {300, 300}}")}};
    // From the smallest to the largest integer there are over four thousand million sizes, and the
    // negative spacing works against any advance down the page. Drawing returns in reasonable time
    // only if the field bounds both.
    const QVariantMap sizes{{QStringLiteral("Class"), QStringLiteral("FontSizes")},
                            {QStringLiteral("StartFontSize"), QStringLiteral("-2147483648")},
                            {QStringLiteral("EndFontSize"), QStringLiteral("2147483647")},
                            {QStringLiteral("SpaceBetweenItems"), QStringLiteral("-2147483648")},
                            {QStringLiteral("Bounds"), QStringLiteral("{{0, 0}, {300, 300}}")}};
    for (const QVariantMap &plist : {info, narrowInfo, grid, sizes}) {
        SCOPED_TRACE(plist.value(QStringLiteral("Class")).toString().toStdString());
        // The general loader picks the field type from the "Class" entry, just as it does for a
        // layout file, so an unknown name would show here as null.
        const FieldPtr field = Field::layoutFieldWithPropertyListRepresentation(plist);
        ASSERT_TRUE(field);
        QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The screen path runs without a view and the print path with a page and a selection; a
        // field has to cope with both.
        field->drawInView(painter, nullptr, true, mSet);
        field->drawInViewPrint(painter, QRectF(0, 0, 300, 300), 1, mSet, {0});
    }
}

// ---- Character grid ----

QList<char32_t> charsetInRange(const QString &path, char32_t first, char32_t last)
{
    QList<char32_t> codePoints;
    // fontconfig writes the set as hexadecimal ranges in rising order, separated by blanks, for
    // example "20-7e a0". The list built here rises too, which matters because the caller compares
    // it element by element.
    const QString charset = fcQuery(path, "%{charset}");
    for (const QString &range : charset.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A lone code such as "a0" has no hyphen and splits into one element, which then serves as
        // both the first and the last code.
        const QStringList ends = range.split(QLatin1Char('-'));
        const char32_t from = ends.first().toUInt(nullptr, 16);
        const char32_t to = ends.last().toUInt(nullptr, 16);
        // Both ends are cut to the range asked for. With 1 to 256, "20-7e" gives 32 to 126; with
        // 8193 to 8448 the loop would run from 8193 to 126 and so adds nothing.
        for (char32_t c = std::max(from, first); c <= std::min(to, last); ++c)
            codePoints.append(c);
    }
    return codePoints;
}

TEST_F(ReferenceFieldsOnPaper, CharGridDrawsExactlyTheCodePointsOfTheFacesOwnMap)
{
    if (!TestSupport::haveTool(QStringLiteral("fc-query")))
        GTEST_FAIL() << "fontconfig is not installed (scripts/install-deps.sh installs it)";
    for (const char *file : {"fonts/GnfixSans.ttf", "fonts/GnfixSerif.otf"}) {
        SCOPED_TRACE(file);
        const QString path = fixture(QString::fromLatin1(file));
        selectFonts({path}, {0});
        const auto font = GNPrintPagewrightSingleFontField::fontForPage(mSet, {0}, 1);
        ASSERT_TRUE(font);
        auto grid = Field::make<GNPrintPagewrightCharGrid>();
        // The default grid: the code points 1 to 256, and one further page of
        // them.
        for (quint32 start : {0u, 256u, 8192u}) {
            // The start character is the code just before the first cell, so 256 stands for the
            // codes 257 to 512 and 8192 for 8193 to 8448.
            grid->setStartCharacter(start);
            const auto drawn = grid->charactersToDraw(GNPrintPagewrightCharGrid::coverage(font, 0, QString()));
            EXPECT_EQ(drawn, charsetInRange(path, start + 1, start + 256)) << start;
        }
    }
}

TEST_F(ReferenceFieldsOnPaper, CharGridFromSixtyFourShowsALabelledSixtyFiveFirst)
{
    if (!havePoppler())
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    selectFonts({fixture(QStringLiteral("fonts/GnfixSans.ttf"))}, {0});
    auto grid = Field::make<GNPrintPagewrightCharGrid>();
    grid->setBounds(QRectF(36, 36, 480, 120));
    grid->setStartCharacter(64);
    // Two rows of eight are sixteen cells, holding the codes 65 to 80.
    grid->setRows(2);
    grid->setColumns(8);
    grid->setFontSize(18);
    grid->setCharCodeDisplay(2);
    const auto words = wordsOfPage(print({grid}), 1);
    // Cells are 60 × 60: the first holds "A" and its label "65" under it.
    const QRectF firstCell(36, 36, 60, 60);
    const auto a = findWord(words, QStringLiteral("A"));
    const auto label = findWord(words, QStringLiteral("65"));
    ASSERT_TRUE(a && label);
    // The centre of a word is tested, not its whole box, since a text box can reach beyond the
    // visible glyph and over the edge of the cell.
    EXPECT_TRUE(firstCell.contains(a->box.center()));
    EXPECT_TRUE(firstCell.contains(label->box.center()));
    EXPECT_GT(label->box.top(), a->box.bottom());
    // The last cell: "P", 80.
    const QRectF lastCell(36 + 7 * 60, 96, 60, 60);
    const auto p = findWord(words, QStringLiteral("P"));
    const auto lastLabel = findWord(words, QStringLiteral("80"));
    ASSERT_TRUE(p && lastLabel);
    EXPECT_TRUE(lastCell.contains(p->box.center()));
    EXPECT_TRUE(lastCell.contains(lastLabel->box.center()));
    // "@" is 64 and "Q" is 81, the neighbours on either side of the range. Their absence shows
    // that the grid neither starts a cell early nor runs one over.
    EXPECT_FALSE(findWord(words, QStringLiteral("@")));
    EXPECT_FALSE(findWord(words, QStringLiteral("Q")));
}

TEST_F(ReferenceFieldsOnPaper, CharGridLabelsTheCellsAFaceLacksAndAMissingFontHasNoCoverage)
{
    if (!havePoppler())
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    selectFonts({fixture(QStringLiteral("fonts/GnfixSans.ttf"))}, {0});
    // U+0391 to U+0398 (Greek capitals): the fixture has none of them.
    auto grid = Field::make<GNPrintPagewrightCharGrid>();
    grid->setBounds(QRectF(36, 36, 480, 60));
    // 0x390 is 912, so the eight labels begin with 913, which is U+0391.
    grid->setStartCharacter(0x390);
    grid->setRows(1);
    grid->setColumns(8);
    grid->setCharCodeDisplay(1);
    const auto lacking = textOfPage(print({grid}), 1);
    // The whole page is compared, so a substitute glyph that came out as text in one of the empty
    // cells would fail the test as well as a missing label.
    EXPECT_EQ(lacking, QStringLiteral("913 914 915 916 917 918 919 920"));
    // A face the catalog cannot draw has no coverage, and neither has a
    // preference font that is not installed.
    EXPECT_TRUE(GNPrintPagewrightCharGrid::coverage(nullptr, 0, QStringLiteral("NoSuchFont-Regular")).isEmpty());
    const auto font = GNPrintPagewrightSingleFontField::fontForPage(mSet, {0}, 1);
    // The file holds a single face, so index 5 is past its end. The line after it asks for face 0
    // of the same font, which shows that the empty result comes from the index and not from the
    // font.
    EXPECT_TRUE(GNPrintPagewrightCharGrid::coverage(font, 5, QString()).isEmpty());
    EXPECT_FALSE(GNPrintPagewrightCharGrid::coverage(font, 0, QString()).isEmpty());
}

// What draw paints on white into the rectangle at that zoom, as a page
// paints it.
QImage paintedAt(const QRectF &rect, qreal scale, const std::function<void(QPainter &)> &draw)
{
    QImage image((rect.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling first and moving second means that the move is counted in unscaled units, which puts
    // the rectangle's corner on pixel 0, 0 at every zoom. At zoom 2, a point one unit right of the
    // corner lands on pixel 2.
    painter.scale(scale, scale);
    painter.translate(-rect.topLeft());
    draw(painter);
    return image;
}

// What draw paints into the rectangle printed to a PDF page of its size, as
// poppler shows the page at 144 dpi.
QImage printedAndShown(const QString &folder, const QString &name, const QRectF &rect,
                       const std::function<void(QPainter &)> &draw)
{
    const QString pdf = QDir(folder).filePath(name + QStringLiteral(".pdf"));
    {
        // The inner block ends the painter and then the writer, which completes the PDF on disk.
        // Without it pdftoppm would read an unfinished file.
        QPdfWriter writer(pdf);
        // The page layout has to be set before the painter starts on the first page. ExactMatch
        // keeps the odd size of the rectangle from being swapped for a standard paper size close
        // to it.
        writer.setPageLayout(QPageLayout(QPageSize(rect.size(), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        // The painter starts in the writer's own dots. This factor makes one unit a point, so the
        // same drawing code serves for the image and for the page.
        painter.scale(writer.resolution() / 72.0, writer.resolution() / 72.0);
        painter.translate(-rect.topLeft());
        draw(painter);
    }
    const QString prefix = QDir(folder).filePath(name);
    // With -singlefile the picture is named after the prefix alone, without a page number, which
    // is the name read back below.
    TestSupport::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"),
                                                      QStringLiteral("-singlefile"), pdf, prefix});
    // A common pixel format lets two results be compared with ==. If no picture was written the
    // result is null, so the caller must check for that before comparing.
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The grid's characters drawn at that zoom.
void drawCharacters(QPainter &painter, const GNPrintPagewrightCharGrid &grid, const std::shared_ptr<GNFont> &font)
{
    // The coverage is worked out anew on each call, while the laid-out cells stay in the grid
    // object. Passing the same grid again therefore tests the kept cells, and passing a fresh one
    // tests a first layout.
    grid.drawCharacters(painter, grid.bounds(), GNPrintPagewrightCharGrid::coverage(font, 0, QString()), font, 0);
}

QImage drawnCharacters(const GNPrintPagewrightCharGrid &grid, const std::shared_ptr<GNFont> &font, qreal scale)
{
    return paintedAt(grid.bounds(), scale, [&](QPainter &painter) { drawCharacters(painter, grid, font); });
}

// Draws the drawer's line into the rectangle, cut at the rectangle by a clip
// of the painter's own: placed as a line cut there is, drawn as it was
// before lines were cut without one.
void drawThroughAClip(QPainter &painter, GNSingleLineDrawer &drawer, const QRectF &rect)
{
    // This leaves the drawer changed, so a drawer that has been through here must not be used
    // afterwards to show how a line cuts itself.
    drawer.setClip({false, rect.top()});
    painter.save();
    // Intersecting keeps a clip the caller has already set, such as the field's own. Replacing it
    // would let a cell paint outside the field, and the reference picture would no longer be
    // comparable.
    painter.setClipRect(rect, Qt::IntersectClip);
    drawer.draw(&painter, rect);
    painter.restore();
}

// The same drawn the long way, each cell's character laid out afresh by a
// drawer and clipped to its cell (a grid without labels, whose characters
// are drawn at its font size).
void drawCellByCell(QPainter &painter, const GNPrintPagewrightCharGrid &grid, const std::shared_ptr<GNFont> &font)
{
    for (const char32_t c : grid.charactersToDraw(GNPrintPagewrightCharGrid::coverage(font, 0, QString()))) {
        // The character is built from its full code point, so one above U+FFFF becomes a proper
        // surrogate pair rather than a cut-off value.
        auto drawer = GNFieldTextDrawers::singleLine(QString::fromUcs4(&c, 1), true, font, 0, QString(), false);
        drawer->setFontSize(grid.fontSize());
        drawer->setForegroundColor(grid.characterColor());
        // The justification has to equal the one the grid uses for its characters, or the two
        // pictures differ by an offset in every cell.
        drawer->setTextJustification(2);
        drawer->setVerticalJustification(1);
        // The cell index counts from the code after the start: with a start of 64, "A" (65) goes
        // to cell 0. The characters to draw all lie above the start, so the unsigned subtraction
        // cannot wrap.
        drawThroughAClip(painter, *drawer, grid.characterRect(grid.bounds(), int(c - grid.startCharacter() - 1)));
    }
}

QImage drawnCellByCell(const GNPrintPagewrightCharGrid &grid, const std::shared_ptr<GNFont> &font, qreal scale)
{
    return paintedAt(grid.bounds(), scale, [&](QPainter &painter) { drawCellByCell(painter, grid, font); });
}

// A grid of the same settings that has drawn nothing yet.
std::shared_ptr<GNPrintPagewrightCharGrid> freshCopy(const GNPrintPagewrightCharGrid &grid)
{
    auto fresh = GNPrinterLayoutField::make<GNPrintPagewrightCharGrid>();
    // Copying by way of the property list takes over the settings but nothing the grid has laid
    // out so far. The bounds are then set directly, so that both grids work with exactly the same
    // rectangle.
    fresh->loadPropertyListRepresentation(grid.propertyListRepresentation());
    fresh->setBounds(grid.bounds());
    return fresh;
}

TEST_F(ReferenceFieldsOnPaper, CharGridKeepsItsLaidOutCellsAcrossZoomsAndDrawsThemAsEachCellAfresh)
{
    if (!havePoppler())
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    selectFonts({fixture(QStringLiteral("fonts/GnfixSans.ttf"))}, {0});
    const auto font = GNPrintPagewrightSingleFontField::fontForPage(mSet, {0}, 1);
    ASSERT_TRUE(font);
    // Small characters lie inside their cells; large ones cross them and
    // must be cut at the cells' edges as before.
    for (const int size : {12, 40, 90}) {
        SCOPED_TRACE(size);
        auto grid = GNPrinterLayoutField::make<GNPrintPagewrightCharGrid>();
        // The cells are 320 / 8 = 40 wide and 160 / 4 = 40 high. Characters of size 12 have room
        // to spare, while those of size 90 are far taller than a cell. The fractional corner puts
        // cell edges between pixels.
        grid->setBounds(QRectF(30.5, 20.25, 320, 160));
        grid->setRows(4);
        grid->setColumns(8);
        grid->setStartCharacter(64);
        grid->setFontSize(size);
        // This first drawing fills the grid's kept cells; the loop over the zooms relies on it
        // having happened.
        const QImage first = drawnCharacters(*grid, font, 1.0);
        EXPECT_EQ(first, drawnCellByCell(*grid, font, 1.0));
        for (const qreal scale : {1.25, 2.0, 0.5, 1.0}) {
            SCOPED_TRACE(scale);
            // The counter covers all shaping in the program, including that of the reference
            // pictures. It has to be read right before the drawing and compared right after,
            // before drawnCellByCell shapes its own text.
            const quint64 shapedBefore = TextLayout::unitsShaped();
            const QImage kept = drawnCharacters(*grid, font, scale);
            // Drawn from the cells laid out at the first drawing.
            EXPECT_EQ(TextLayout::unitsShaped(), shapedBefore);
            EXPECT_EQ(kept, drawnCellByCell(*grid, font, scale));
            // A new grid laid out at this zoom must give the same picture, which shows that cells
            // first laid out at zoom 1 carry nothing of that zoom with them.
            EXPECT_EQ(kept, drawnCharacters(*freshCopy(*grid), font, scale));
        }
        // On paper too, where the cells are kept as well.
        const QString name = QStringLiteral("grid%1").arg(size);
        const QImage printed = printedAndShown(mTemp.path(), name, grid->bounds(),
                                               [&](QPainter &painter) { drawCharacters(painter, *grid, font); });
        // Two null images compare equal, so without this check a failed rendering on both sides
        // would pass.
        ASSERT_FALSE(printed.isNull());
        // The second name differs because both PDFs and their pictures go into the same folder.
        EXPECT_EQ(printed, printedAndShown(mTemp.path(), name + QStringLiteral("-cells"), grid->bounds(),
                                           [&](QPainter &painter) { drawCellByCell(painter, *grid, font); }));
    }
}

TEST_F(ReferenceFieldsOnPaper, CharGridCellsFarSmallerThanTheirCharactersAreCutInAWindowAsByAClipEach)
{
    selectFonts({fixture(QStringLiteral("fonts/GnfixSans.ttf"))}, {0});
    const auto font = GNPrintPagewrightSingleFontField::fontForPage(mSet, {0}, 1);
    ASSERT_TRUE(font);
    // Grids of a crowded page: every character many times its cell, each
    // cut at its cell's edges, on a page placed in its window at a fraction
    // of a pixel, clipped to the field as the page view clips it or not,
    // over a ground of fine lines (each pixel round a cell put back where
    // it was).
    struct Case
    {
        const char *name;
        QRectF bounds;
        int rows;
        int columns;
        int fontSize;
        QPointF windowAt; // in the window's pixels
        bool clipToField;
        qreal opacity;
    };
    // In the first case a cell is about 2.3 points wide and 0.84 high, for characters of 12
    // points. Each glyph reaches over many neighbouring cells, and an error in the cutting of one
    // cell shows in those around it.
    const std::vector<Case> cases{
        {"cells of a few pixels", QRectF(41.3, 17.7, 36.6, 13.44), 16, 16, 12, QPointF(3.5, 7), true, 1},
        {"in a window without a clip", QRectF(41.3, 17.7, 36.6, 13.44), 16, 16, 12, QPointF(0.3, 0.7), false, 1},
        // Glyphs of over 64 pixels, filled as outlines.
        {"characters filled as outlines", QRectF(12.6, 9.35, 60.2, 21.7), 16, 16, 40, QPointF(-1.25, 2.6), true, 1},
        // Cells cut at the window's right and bottom edges.
        {"cells past the window's edges", QRectF(70.4, 25.1, 40, 30), 12, 8, 30, QPointF(0.45, 0.2), false, 1},
        {"drawn half transparent", QRectF(41.3, 17.7, 36.6, 13.44), 16, 16, 12, QPointF(1.7, 0.35), true, 0.55},
        // Cells that hold their characters beside cells the tall ones cross.
        {"characters crossing some cells", QRectF(20.2, 4.6, 44, 31), 4, 5, 13, QPointF(0.6, 0.85), true, 1},
    };
    // A line of a field cut at its rectangle too.
    const QRectF label(44.1, 19.3, 7.5, 4.2);
    // Each picture gets a new drawer, because drawThroughAClip switches off the line's own
    // cutting, which is the very thing the other picture is meant to show.
    const auto labelDrawer = [&] {
        auto drawer = GNFieldTextDrawers::singleLine(QStringLiteral("Wg"), true, font, 0, QString(), false);
        drawer->setFontSize(14);
        return drawer;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = GNPrinterLayoutField::make<GNPrintPagewrightCharGrid>();
        grid->setBounds(c.bounds);
        grid->setRows(c.rows);
        grid->setColumns(c.columns);
        grid->setStartCharacter(32);
        grid->setFontSize(c.fontSize);
        // Two points wider than the grid, so the field's clip does not fall on the outer cell
        // edges and cannot hide what spills over them.
        const QRectF field = grid->bounds().adjusted(-2, -2, 2, 2);
        for (const qreal scale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(scale);
            const auto inWindow = [&](const std::function<void(QPainter &)> &draw) {
                return paintedAt(QRectF(0, 0, 90, 40), scale, [&](QPainter &painter) {
                    // The transform set up by paintedAt is dropped, so that the ground fills the
                    // image in device pixels whatever the zoom is.
                    painter.resetTransform();
                    // The pattern is painted before the clip and the opacity are set, so it covers
                    // the whole window at full strength.
                    painter.fillRect(QRect(0, 0, painter.device()->width(), painter.device()->height()),
                                     QBrush(QColor(40, 90, 200), Qt::DiagCrossPattern));
                    // Points are scaled first and then moved by whole or broken pixels. At zoom 2
                    // with a window at 3.5, x = 41.3 lands on 82.6 + 3.5 = 86.1. The offset is not
                    // scaled, so the fraction of a pixel stays as given.
                    painter.setWorldTransform(QTransform::fromTranslate(c.windowAt.x(), c.windowAt.y()).scale(scale, scale));
                    // The clip is set after the transform because the field's rectangle is in
                    // points.
                    if (c.clipToField)
                        painter.setClipRect(field);
                    painter.setOpacity(c.opacity);
                    draw(painter);
                });
            };
            EXPECT_EQ(inWindow([&](QPainter &painter) { drawCharacters(painter, *grid, font); }),
                      inWindow([&](QPainter &painter) { drawCellByCell(painter, *grid, font); }));
            // The left side lets the drawer cut its own line and the right side cuts it with the
            // painter's clip. At size 14 the text is much larger than the 7.5 × 4.2 rectangle, so
            // all its edges come into play.
            EXPECT_EQ(inWindow([&](QPainter &painter) { labelDrawer()->draw(&painter, label); }),
                      inWindow([&](QPainter &painter) { drawThroughAClip(painter, *labelDrawer(), label); }));
        }
    }
}

TEST_F(ReferenceFieldsOnPaper, CharGridLaysItsCellsOutAgainWhenTheRangeTheFaceOrTheSizeChanges)
{
    selectFonts({fixture(QStringLiteral("fonts/GnfixSans.ttf")), fixture(QStringLiteral("fonts/GnfixSerif.otf"))},
                {0, 1});
    const auto sans = GNPrintPagewrightSingleFontField::fontForPage(mSet, {0, 1}, 1);
    const auto serif = GNPrintPagewrightSingleFontField::fontForPage(mSet, {0, 1}, 2);
    ASSERT_TRUE(sans && serif);
    // If both pages gave the same font, the change of face below would test nothing.
    ASSERT_NE(sans, serif);
    struct Change
    {
        const char *name;
        std::function<void(GNPrintPagewrightCharGrid &)> apply;
        // The face is passed in at drawing time and is not a setting of the grid, so apply cannot
        // make this change; the flag picks the other font instead.
        bool otherFace;
    };
    const std::vector<Change> changes{
        {"another range", [](GNPrintPagewrightCharGrid &grid) { grid.setStartCharacter(96); }, false},
        {"another size", [](GNPrintPagewrightCharGrid &grid) { grid.setFontSize(30); }, false},
        {"another face", [](GNPrintPagewrightCharGrid &) {}, true},
        {"labels that shrink the characters", [](GNPrintPagewrightCharGrid &grid) { grid.setCharCodeDisplay(2); },
         false},
        {"another colour", [](GNPrintPagewrightCharGrid &grid) { grid.setCharacterColor(Qt::red); }, false},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        auto grid = GNPrinterLayoutField::make<GNPrintPagewrightCharGrid>();
        grid->setBounds(QRectF(0, 0, 240, 60));
        grid->setRows(2);
        grid->setColumns(8);
        grid->setStartCharacter(64);
        grid->setFontSize(20);
        // Drawing before the change fills the kept cells with the old state. Otherwise there would
        // be nothing out of date for the second drawing to reuse by mistake.
        const QImage before = drawnCharacters(*grid, sans, 1.0);
        change.apply(*grid);
        const auto font = change.otherFace ? serif : sans;
        for (const qreal scale : {1.0, 1.5}) {
            SCOPED_TRACE(scale);
            const QImage after = drawnCharacters(*grid, font, scale);
            // The copy is made after the change, so it has the new settings and no laid-out cells:
            // any difference comes from cells the grid should have laid out again.
            EXPECT_EQ(after, drawnCharacters(*freshCopy(*grid), font, scale));
            // Only the picture at zoom 1 has the size of the earlier one. At 1.5 it is 360 pixels
            // wide instead of 240, and the two would differ whatever the grid drew.
            if (scale == 1.0)
                EXPECT_NE(after, before);
        }
    }
}

// ---- Font sizes ----

TEST_F(ReferenceFieldsOnPaper, FontSizesListTheSizesInOrderDownTheColumns)
{
    if (!havePoppler())
        GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
    selectFonts({fixture(QStringLiteral("fonts/GnfixSerif.otf"))}, {0});
    auto sizes = Field::make<GNPrintPagewrightFontSizes>();
    sizes->setBounds(QRectF(36, 36, 540, 300));
    sizes->setNumberColumns(2);
    sizes->setStartFontSize(6);
    sizes->setEndFontSize(40);
    // The sample is a single word without blanks, so each printed line adds exactly one matching
    // word to the count at the end.
    sizes->setTextText(QStringLiteral("Hamburgefonstiv"));
    const auto words = wordsOfPage(print({sizes}), 1);
    QList<Word> labels[2];
    for (const Word &word : words) {
        static const QRegularExpression number(QStringLiteral("^\\d+$"));
        // The two columns are 270 wide each, so they meet at x = 306. The words are sorted into
        // them by their centres.
        if (number.match(word.text).hasMatch())
            labels[word.box.center().x() < 36 + 270 ? 0 : 1].append(word);
    }
    QList<int> order;
    for (auto &column : labels) {
        // The order in which pdftotext lists words is not relied on: each column is sorted from
        // top to bottom, and then the left one is read before the right one.
        std::sort(column.begin(), column.end(), [](const Word &a, const Word &b) { return a.box.top() < b.box.top(); });
        for (const Word &w : column)
            order.append(w.text.toInt());
    }
    // Both columns must hold labels, or the step from one to the next would not be tested, and
    // order.last() further down needs a list that is not empty.
    ASSERT_FALSE(labels[0].isEmpty());
    ASSERT_FALSE(labels[1].isEmpty());
    // 6, 7, 8, ... without a gap, the first column going on in the second;
    // the sizes that no longer fit are left out.
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], 6 + i);
    // The 35 sizes from 6 to 40 add up to 805 points, and two columns of 300 offer 600, so the
    // list has to stop before its end.
    EXPECT_LT(order.last(), 40);
    // Each line's sample is there as well.
    EXPECT_EQ(std::count_if(words.cbegin(), words.cend(),
                            [](const Word &w) { return w.text == QLatin1String("Hamburgefonstiv"); }),
              order.size());
}

} // namespace
