// Lines of text on paper as their faces set them: names and sample lines
// stand where the face's ascent, descent and line gap put them and print at
// the size asked, marks stacked above a face's ascent are drawn whole on
// every line, each column's text ends in "…" inside the column, and a face
// without "…" shows one all the same. Printed to PDF through layout files
// and read back with poppler's pdftotext -bbox, pdffonts and pdftoppm.

#include "FieldsOnPaperFixture.h"
#include "core/Misc/GNTextDrawing.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Fields/GNPrintPagewrightAlphabet.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"
#include "layout/Fields/GNPrintPagewrightFontName.h"
#include "layout/Fields/GNPrintPagewrightTextBlock.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "platform/Fonts/FaceRenderer.h"

#include <QImage>
#include <gtest/gtest.h>

// Named: the tests of a folder are built as one file.
namespace linesonpaper {

using Field = GNPrinterLayoutField;
using FieldPtr = std::shared_ptr<Field>;

const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kDejaVuSerif = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
const QString kNotoSans = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
const QString kNimbusRoman = QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf");
const QString kNimbusSans = QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
const QString kPhetsarath = QStringLiteral("/usr/share/fonts/truetype/lao/Phetsarath_OT.ttf");
const QString kJunicode = QStringLiteral("/usr/share/fonts/opentype/junicode/JunicodeTwoBeta-Regular.otf");
const QString kAwami = QStringLiteral("/usr/share/fonts/truetype/awami/AwamiNastaliq-Regular.ttf");
// Culmus's Hadasim has Latin letters but no "…".
const QString kHadasim = QStringLiteral("/usr/share/fonts/truetype/culmus/HadasimCLM-Regular.ttf");
// Faces of other scripts whose lines stand far taller than their Latin
// letters, and a Type 1 face.
const QString kUmpush = QStringLiteral("/usr/share/fonts/truetype/tlwg/Umpush.ttf");
const QString kChandas = QStringLiteral("/usr/share/fonts/truetype/fonts-deva-extra/chandas1-2.ttf");
const QString kLohitTelugu = QStringLiteral("/usr/share/fonts/truetype/lohit-telugu/Lohit-Telugu.ttf");
const QString kPadauk = QStringLiteral("/usr/share/fonts/truetype/padauk/Padauk-Regular.ttf");
const QString kNimbusRomanType1 = QStringLiteral("/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1");

const QString kEllipsis = QString(QChar(0x2026));

using Word = LayoutPrintSupport::PdfWord;

class LinesOnPaper : public FieldsOnPaperFixture
{
protected:
    void SetUp() override
    {
        FieldsOnPaperFixture::SetUp();
        for (const char *tool : {"pdftotext", "pdffonts", "pdftoppm"}) {
            if (!TestSupport::haveTool(QLatin1String(tool)))
                GTEST_FAIL() << "poppler-utils is not installed (scripts/install-deps.sh installs it)";
        }
    }

    void selectFace(const QString &path)
    {
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString() << " (scripts/install-deps.sh installs it)";
        selectFonts({path}, {0});
    }

    QString print(const QList<FieldPtr> &fields, int *pages = nullptr)
    {
        qsizetype loaded = 0;
        const QString pdf = printNext(fields, &loaded, pages);
        EXPECT_EQ(loaded, fields.size());
        return pdf;
    }

    static QList<Word> wordsOfPage(const QString &pdf) { return LayoutPrintSupport::wordsOfPage(pdf, 1); }

    // The page at 144 dpi in grey: two pixels a point.
    QImage pageImage(const QString &pdf, int page = 1)
    {
        const QString prefix = pdf + QStringLiteral("-page");
        TestSupport::runTool(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-gray"),
                              QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
                              QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, prefix});
        return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    }
};

bool rowHasInk(const QImage &image, int y, qreal x0, qreal x1)
{
    if (y < 0 || y >= image.height())
        return false;
    const uchar *row = image.constScanLine(y);
    for (int x = std::max(0, int(x0 * 2)); x < std::min(image.width(), int(x1 * 2)); ++x) {
        if (row[x] < 200)
            return true;
    }
    return false;
}

// The bands of rows (in pixels, two a point) that hold ink inside the
// rectangle (in points); bands fewer than `joined` rows apart are one (a
// mark standing clear above its base).
QList<QPair<int, int>> inkBands(const QImage &image, const QRectF &points, int joined = 1)
{
    QList<QPair<int, int>> bands;
    for (int y = int(points.top() * 2); y < int(points.bottom() * 2); ++y) {
        if (!rowHasInk(image, y, points.left(), points.right()))
            continue;
        if (!bands.isEmpty() && y - bands.last().second < joined)
            bands.last().second = y + 1;
        else
            bands.append({y, y + 1});
    }
    return bands;
}

// The rightmost column of pixels with ink inside the rectangle (points),
// in points; -1 without ink.
qreal rightmostInk(const QImage &image, const QRectF &points)
{
    int right = -1;
    for (int y = std::max(0, int(points.top() * 2)); y < std::min(image.height(), int(points.bottom() * 2)); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = std::max(0, int(points.left() * 2)); x < std::min(image.width(), int(points.right() * 2)); ++x) {
            if (row[x] < 200)
                right = std::max(right, x);
        }
    }
    return right < 0 ? -1 : (right + 1) / 2.0;
}

// ---- Lines by the face's metrics ----

TEST_F(LinesOnPaper, NamesPrintAtTheSizeAskedWhereTheFaceAscentPutsThem)
{
    // A name field 14 points tall at 12 points, beside the same field with
    // room to spare: the name prints at 12 points in both, at the same place,
    // its baseline one ascent below the field's top.
    // With its style too: "Regular" reaches below the baseline, and its
    // glyphs still fit the box, so it keeps its size; it is drawn as much
    // higher as its descenders would reach below the box's foot.
    for (const auto &[path, withStyle] : {std::pair{kDejaVuSerif, false}, std::pair{kNotoSans, false},
                                          std::pair{kNimbusRoman, false}, std::pair{kDejaVuSans, false},
                                          std::pair{kNotoSans, true}, std::pair{kNimbusRoman, true}}) {
        SCOPED_TRACE(path.toStdString() + (withStyle ? " with its style" : ""));
        selectFace(path);
        auto tight = Field::make<GNPrintPagewrightFontName>();
        tight->setFontNameFontSize(12);
        tight->setShowFontStyle(withStyle);
        tight->setBounds(QRectF(36, 36, 540, 14));
        auto roomy = Field::make<GNPrintPagewrightFontName>();
        roomy->setFontNameFontSize(12);
        roomy->setShowFontStyle(withStyle);
        roomy->setBounds(QRectF(36, 136, 540, 100));
        const QList<Word> words = wordsOfPage(print({tight, roomy}));
        ASSERT_GE(words.size(), 2);
        const Word &first = words.first();
        const auto second = std::find_if(words.begin(), words.end(),
                                         [&](const Word &w) { return w.box.top() > 100 && w.text == first.text; });
        ASSERT_NE(second, words.end());
        EXPECT_NEAR(first.box.height(), second->box.height(), 0.05) << "the same size";
        EXPECT_NEAR(first.box.left(), second->box.left(), 0.05);
        // pdftotext puts a word's top one ascent (the face's own, as the
        // PDF's font descriptor gives it) above the baseline.
        EXPECT_NEAR(second->box.top(), 136, 0.6);
        const auto face = FaceRenderer::fromFile(path, 0);
        EXPECT_NEAR(first.box.height(), face->ascent(12) + face->descent(12), 0.6);
        if (!withStyle) {
            EXPECT_NEAR(first.box.top() + 100, second->box.top(), 0.05);
            EXPECT_NEAR(first.box.top(), 36, 0.6);
        } else {
            // Raised, never lowered, and by less than the descent.
            EXPECT_LE(first.box.top(), 36 + 0.6);
            EXPECT_GT(first.box.top(), 36 - face->descent(12));
        }
    }
}

TEST_F(LinesOnPaper, AlphabetLinesStepByTheFaceLineAndStandWholeInTheDefaultBox)
{
    for (const QString &path : {kDejaVuSans, kDejaVuSerif, kNimbusRoman}) {
        SCOPED_TRACE(path.toStdString());
        selectFace(path);
        auto alphabet = Field::make<GNPrintPagewrightAlphabet>();
        // Three lines at 12 points in the default 42-point box.
        ASSERT_EQ(alphabet->textFontSize(), 12);
        ASSERT_EQ(GNFieldTextDrawers::sampleLineCount(*alphabet), 3);
        ASSERT_EQ(alphabet->singleItemHeight(), 42);
        alphabet->setBounds(QRectF(36, 36, 540, 42));
        const QString pdf = print({alphabet});
        const QList<Word> words = wordsOfPage(pdf);
        ASSERT_GE(words.size(), 3);
        // The lines a line advance apart: the leading or the face's line box,
        // whichever is more, as the drawers have always spaced them.
        const auto face = FaceRenderer::fromFile(path, 0);
        const int advance = std::max(12 + alphabet->multiLineLeading(),
                                     GNTextDrawing::lineBoxHeight(GNSizedFont{face, 12}));
        QList<qreal> tops;
        for (const Word &w : words) {
            if (tops.isEmpty() || w.box.top() > tops.last() + 1)
                tops.append(w.box.top());
            EXPECT_NEAR(w.box.height(), words.first().box.height(), 0.05) << w.text.toStdString();
        }
        ASSERT_EQ(tops.size(), 3);
        EXPECT_NEAR(tops[0], 36, 0.6);
        EXPECT_NEAR(tops[1] - tops[0], advance, 0.1);
        EXPECT_NEAR(tops[2] - tops[1], advance, 0.1);
        // The digits' ink ends inside the box.
        const QList<QPair<int, int>> bands = inkBands(pageImage(pdf), QRectF(36, 30, 540, 60));
        ASSERT_EQ(bands.size(), 3);
        EXPECT_LE(bands.last().second, (36 + 42) * 2);
        EXPECT_GE(bands.first().first, 36 * 2);
    }
}

// ---- No ink cut by a line ----

struct StackCase
{
    QString path;
    QString text;
    // Whether the marks rise above the face's ascent (Awami's ascent,
    // held to 1.5 em, is above them; its lines reach far below).
    bool aboveAscent;
};

TEST_F(LinesOnPaper, MarksStackedAboveTheAscentStandWholeOnEveryLine)
{
    // Two lines far apart in a text block: each line's ink is as tall as
    // HarfBuzz's extents of its shaped glyphs say, none of it cut by its own
    // line, and the first line's marks stand below the field's top.
    const StackCase cases[] = {
        {kPhetsarath, QStringLiteral("\u0E81\u0EB5\u0EC9\u0E81\u0EB5\u0EC8"), true},
        {kJunicode, QStringLiteral("a\u0301\u0302\u0303a"), true},
        {kAwami, QStringLiteral("\u0627\u0644\u0631\u062D\u0645\u0670\u0646"), false},
    };
    for (const StackCase &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        selectFace(c.path);
        const auto face = FaceRenderer::fromFile(c.path, 0);
        ASSERT_TRUE(face);
        const FaceRenderer::ShapedText shaped = face->shape(c.text, 24);
        const QRectF ink = face->inkBounds(shaped, 0, shaped.glyphs.size());
        // The marks rise above the face's ascent, where the line box ends.
        if (c.aboveAscent) {
            ASSERT_LT(ink.top(), -face->ascent(24) + 0.5);
        }

        auto block = Field::make<GNPrintPagewrightTextBlock>();
        block->setTextText(c.text + QLatin1Char('\n') + c.text);
        block->setTextFontSize(24);
        block->setMultiLineLeading(60);
        block->setBounds(QRectF(36, 36, 540, 200));
        const QString pdf = print({block});
        const QList<QPair<int, int>> bands = inkBands(pageImage(pdf), QRectF(36, 30, 540, 210), 24);
        ASSERT_EQ(bands.size(), 2);
        for (const auto &band : bands) {
            // Two pixels a point; a pixel either way for antialiasing.
            EXPECT_GE(band.second - band.first, int(ink.height() * 2) - 2);
        }
        // The first line moved down for its marks: they stand inside the
        // box, from its top edge.
        EXPECT_GE(bands.first().first, 36 * 2);
    }
}

TEST_F(LinesOnPaper, HelveticaInABoxItsSizeTallHasItsCapitalsWhole)
{
    // 12-point Helvetica (URW's Nimbus Sans) in a single line 12 points
    // tall: the baseline is inside the box, the capitals' feet on it.
    selectFace(kNimbusSans);
    auto block = Field::make<GNPrintPagewrightTextBlock>();
    block->setTextText(QStringLiteral("HHHH"));
    block->setTextFontSize(12);
    block->setMultiLineLeading(0);
    block->setBounds(QRectF(36, 36, 300, 12));
    const QString pdf = print({block});
    const QList<QPair<int, int>> bands = inkBands(pageImage(pdf), QRectF(36, 30, 300, 30));
    ASSERT_EQ(bands.size(), 1);
    const auto face = FaceRenderer::fromFile(kNimbusSans, 0);
    // The capitals' feet on the baseline at the face's ascent.
    EXPECT_NEAR(bands.first().second / 2.0, 36 + face->ascent(12), 1.0);
    EXPECT_LT(bands.first().second, (36 + 12) * 2);
}

// ---- Names whole in their boxes ----

// The rows of the image, in pixels, from the first that holds ink inside
// the rectangle (points) to past the last; an empty pair without ink.
QPair<int, int> inkRows(const QImage &image, const QRectF &points)
{
    const QList<QPair<int, int>> bands = inkBands(image, points);
    return bands.isEmpty() ? QPair<int, int>{0, 0} : QPair<int, int>{bands.first().first, bands.last().second};
}

struct NameBox
{
    int size;
    int height;
    bool showType;
};

TEST_F(LinesOnPaper, NamesStandWholeInTheirBoxesAtTheSizeAsked)
{
    // A name field 14 points tall at 12 points with the style shown, and
    // the Specimen Sheet's name box, 44 points tall at 32 points with style
    // and type. Each name's glyphs fit its box: it prints at the size
    // asked, its ink inside the box and as tall as the same name's in a box
    // with room to spare, none of it cut.
    const NameBox boxes[] = {{12, 14, false}, {32, 44, true}};
    for (const QString &path : {kNotoSans, kNimbusRomanType1, kDejaVuSerif, kUmpush, kChandas, kLohitTelugu, kPadauk}) {
        SCOPED_TRACE(path.toStdString());
        selectFace(path);
        QList<FieldPtr> fields;
        QList<QRectF> tight;
        QList<QRectF> roomy;
        qreal y = 36;
        for (const NameBox &box : boxes) {
            for (const int height : {box.height, box.height + 100}) {
                auto name = Field::make<GNPrintPagewrightFontName>();
                name->setFontNameFontSize(box.size);
                name->setShowFontStyle(true);
                name->setShowFontType(box.showType);
                name->setBounds(QRectF(36, y, 540, height));
                (height == box.height ? tight : roomy).append(name->bounds());
                fields.append(name);
                y += height + 40;
            }
        }
        const QString pdf = print(fields);
        const QImage page = pageImage(pdf);
        const QList<Word> words = wordsOfPage(pdf);
        for (int i = 0; i < tight.size(); ++i) {
            SCOPED_TRACE(boxes[i].size);
            // The same size: the name's first word as tall in both.
            const auto firstIn = [&](const QRectF &box) {
                return std::find_if(words.begin(), words.end(), [&](const Word &w) {
                    return w.box.center().y() > box.top() && w.box.center().y() < box.bottom();
                });
            };
            const auto inTight = firstIn(tight[i]);
            const auto inRoomy = firstIn(roomy[i]);
            ASSERT_NE(inTight, words.end());
            ASSERT_NE(inRoomy, words.end());
            EXPECT_EQ(inTight->text, inRoomy->text);
            // All of its ink inside the box (a pixel either way, where the
            // box's clip falls on it).
            const QPair<int, int> whole = inkRows(page, roomy[i].adjusted(0, -20, 0, 0));
            const QPair<int, int> drawn = inkRows(page, tight[i].adjusted(0, -20, 0, 20));
            ASSERT_GT(whole.second, whole.first);
            EXPECT_GE(drawn.first, int(tight[i].top() * 2) - 1);
            EXPECT_LE(drawn.second, int(tight[i].bottom() * 2) + 1);
            if (whole.second - whole.first <= tight[i].height() * 2) {
                // Its glyphs fit: the size asked (its first word as tall as
                // with room to spare), its ink as tall, none of it cut.
                EXPECT_NEAR(inTight->box.height(), inRoomy->box.height(), 0.05);
                EXPECT_NEAR(drawn.second - drawn.first, whole.second - whole.first, 1);
            } else {
                // Taller than the box (Padauk's parentheses): set smaller.
                EXPECT_LT(inTight->box.height(), inRoomy->box.height());
            }
        }
    }
}

// ---- Samples at the size asked ----

TEST_F(LinesOnPaper, ASampleInABoxTooShortKeepsItsSizeAndCutsItsLastLine)
{
    // 18-point alphabets in boxes too short for their three lines: a Font
    // name with alphabet field 60 points tall under a 14-point name, an
    // Alphabet field and a text block 40 points tall. Each prints as the same
    // field with room for every line prints its top: the same size, the
    // lines whose tops are in the box where they stand there, the last of
    // them cut by the box's foot, nothing below it.
    const std::pair<const char *, int> kinds[] = {
        {"GNPrintPagewrightFontNameWithAlphabet", 60}, {"GNPrintPagewrightAlphabet", 40}, {"GNPrintPagewrightTextBlock", 40}};
    for (const QString &path : {kNotoSans, kDejaVuSerif, kNimbusRoman}) {
        SCOPED_TRACE(path.toStdString());
        selectFace(path);
        for (const auto &[kind, height] : kinds) {
            SCOPED_TRACE(kind);
            const QRectF tight(36, 36, 540, height);
            const QRectF roomy(36, 300, 540, 300);
            auto fields = LayoutPrintSupport::makeFields({{QLatin1String(kind), tight}, {QLatin1String(kind), roomy}});
            ASSERT_EQ(fields.size(), 2);
            for (const FieldPtr &field : fields) {
                field->setFontNameFontSize(14);
                field->setTextFontSize(18);
                field->setTextText(Field::defaultTextText());
            }
            const QString pdf = print(fields);
            const QList<Word> words = wordsOfPage(pdf);
            const auto alphabetIn = [&](const QRectF &box) {
                return std::find_if(words.begin(), words.end(), [&](const Word &w) {
                    return w.text == QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") && box.contains(w.box.center());
                });
            };
            ASSERT_NE(alphabetIn(tight), words.end());
            ASSERT_NE(alphabetIn(roomy), words.end());
            EXPECT_NEAR(alphabetIn(tight)->box.height(), alphabetIn(roomy)->box.height(), 0.05) << "the size asked";
            EXPECT_NEAR(alphabetIn(tight)->box.top() - tight.top(), alphabetIn(roomy)->box.top() - roomy.top(), 0.05);

            // Pixel for pixel the top of the roomy field, and no ink below.
            const QImage page = pageImage(pdf);
            const int top = int(tight.top() * 2);
            const int shift = int((roomy.top() - tight.top()) * 2);
            int differing = 0;
            int inked = 0;
            for (int y = top; y < int(tight.bottom() * 2); ++y) {
                const uchar *cut = page.constScanLine(y);
                const uchar *whole = page.constScanLine(y + shift);
                for (int x = int(tight.left() * 2); x < int(tight.right() * 2); ++x) {
                    differing += std::abs(int(cut[x]) - int(whole[x])) > 64;
                    inked += whole[x] < 200;
                }
            }
            EXPECT_GT(inked, 500);
            EXPECT_LE(differing, inked / 100);
            // (The box's clip may leave a pixel's row at its foot.)
            EXPECT_TRUE(inkBands(page, QRectF(tight.left(), tight.bottom() + 1, tight.width(), 30)).isEmpty());
            // The roomy field shows more lines below that height.
            EXPECT_FALSE(inkBands(page, QRectF(roomy.left(), roomy.top() + height, roomy.width(), 60)).isEmpty());
        }
    }
}

TEST_F(LinesOnPaper, AFontNameWithAlphabetsSampleStandsWhereTheSizesPutItUnderItsWholeName)
{
    // A Font name with alphabet field 60 points tall, 14-point name and
    // 18-point alphabet, beside the same field with no sample (its name
    // alone) and an Alphabet field standing where the sample's lines start,
    // 14 + 3 points below the field's top: the field prints as the two
    // together. A tall face's name reaches below its line whole, not
    // painted over by the sample, and the sample does not move down for it.
    for (const QString &path : {kUmpush, kLohitTelugu, kChandas, kPadauk, kNotoSans, kNimbusRomanType1}) {
        SCOPED_TRACE(path.toStdString());
        selectFace(path);
        const QRectF both(36, 36, 540, 60);
        const QRectF nameOnly(36, 136, 540, 60);
        const QRectF sampleOnly(36, 236 + 17, 540, 60 - 17);
        auto fields = LayoutPrintSupport::makeFields({{QStringLiteral("GNPrintPagewrightFontNameWithAlphabet"), both},
                                                      {QStringLiteral("GNPrintPagewrightFontNameWithAlphabet"), nameOnly},
                                                      {QStringLiteral("GNPrintPagewrightAlphabet"), sampleOnly}});
        ASSERT_EQ(fields.size(), 3);
        for (const FieldPtr &field : fields) {
            field->setFontNameFontSize(14);
            field->setTextFontSize(18);
            field->setTextText(Field::defaultTextText());
        }
        fields[1]->setTextText(QString());
        const QImage page = pageImage(print(fields));
        int inked = 0;
        int differing = 0;
        for (int y = int(both.top() * 2); y < int(both.bottom() * 2); ++y) {
            const uchar *drawn = page.constScanLine(y);
            const uchar *name = page.constScanLine(y + int((nameOnly.top() - both.top()) * 2));
            const uchar *sample = page.constScanLine(y + int((236 - both.top()) * 2));
            for (int x = int(both.left() * 2); x < int(both.right() * 2); ++x) {
                const int expected = std::min(name[x], sample[x]);
                inked += expected < 200;
                differing += std::abs(int(drawn[x]) - expected) > 64;
            }
        }
        EXPECT_GT(inked, 500);
        EXPECT_LE(differing, inked / 100) << differing << " of " << inked;
    }
}

// ---- Text that copies as it reads ----

TEST_F(LinesOnPaper, TextCopiesOutOfThePdfAsItWasPrinted)
{
    // A Type 1 face whose own encoding puts its dashes, quotes, bullet, "€"
    // and "…" at codes below their characters' (the fixture's as the Mac
    // has them; a Windows-1252 face's at 0x80 to 0x9F), a face of layered
    // colour glyphs (A and B; C is an outline), one of colour bitmaps, and
    // faces whose glyphs stand for characters beyond U+FFFF (emoji,
    // mathematical letters, CJK Extension B, emoji sequences of several
    // characters drawn as one glyph) among others of the plane in the same
    // line, and a ligature: what each prints, and the Type 1
    // face's name cut with "…", copies out of the PDF as it was printed
    // (the ligature as its letters).
    const QString emoji = QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    const std::pair<QString, QString> cases[] = {
        {TestSupport::fixturePath(QStringLiteral("fonts/linux/GnfixTimes-Roman.pfb")),
         QStringLiteral("\u201CQuoted\u201D \u2018q\u2019 a\u2013b c\u2014d \u2022 \u20AC x\u2026")},
        {TestSupport::fixturePath(QStringLiteral("fonts/GnfixColor.ttf")), QStringLiteral("ABC")},
        {emoji, QStringLiteral("\u263A\u2764")},
        {emoji, QStringLiteral("\u263A\U0001F600\u2764\U0001F389")},
        // A family joined by U+200D, a flag and a keycap, each one glyph.
        {emoji, QStringLiteral("\u263A\U0001F468\u200D\U0001F469\u200D\U0001F467\u2764\U0001F1EB\U0001F1F7"
                               "\u0031\uFE0F\u20E3\u263A")},
        {QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansMath-Regular.ttf"),
         QStringLiteral("a\U0001D400b\U0001D465c")},
        {QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"),
         QStringLiteral("\u4E2D\U0002000B\u56FD")},
        {kNimbusRoman, QStringLiteral("office fit")},
    };
    for (const auto &[path, text] : cases) {
        SCOPED_TRACE(path.toStdString());
        selectFace(path);
        auto block = Field::make<GNPrintPagewrightTextBlock>();
        block->setTextText(text);
        block->setTextFontSize(24);
        block->setBounds(QRectF(36, 36, 540, 60));
        auto name = Field::make<GNPrintPagewrightFontName>();
        name->setFontNameFontSize(24);
        name->setShowFontStyle(true);
        name->setBounds(QRectF(36, 136, 150, 40));
        const QList<Word> words = wordsOfPage(print({block, name}));
        QStringList printed;
        QString nameLine;
        for (const Word &w : words) {
            if (w.box.top() < 120)
                printed.append(w.text);
            else
                nameLine = w.text;
        }
        // Word for word; pdftotext may part what stands in separate runs.
        // A ligature of Latin letters (U+FB00 to U+FB06) read as them.
        QString copied;
        for (const QChar c : printed.join(QString())) {
            const bool ligature = c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06;
            copied += ligature ? QString(c).normalized(QString::NormalizationForm_KC) : QString(c);
        }
        EXPECT_EQ(copied, QString(text).remove(QLatin1Char(' ')));
        if (path.endsWith(QStringLiteral(".pfb"))) {
            EXPECT_TRUE(nameLine.endsWith(kEllipsis)) << nameLine.toStdString();
        }
    }
}

// ---- Each column's text inside its column ----

TEST_F(LinesOnPaper, EveryTwoColumnListEndsItsLeftColumnsTextInsideTheColumnWithAnEllipsis)
{
    selectFonts({kDejaVuSans, kDejaVuSerif, kNotoSans, kNimbusRoman}, {0, 1, 2, 3});
    const QString longLine = QStringLiteral("The quick brown fox jumps over the lazy dog, again and again and again");
    for (const char *stored :
         {"FontList", "FontListWithAlphabet", "FontListWithTextBlock", "FontListWithAlphabetBordered",
          "FontListWithTextBlockBordered", "FontListWithAlphabetDecorative", "FontListWithAlphabetSingleLine",
          "FontListWithTextSingleLine"}) {
        SCOPED_TRACE(stored);
        const QString className =
            GNPrinterLayoutFieldRegistry::shared().classNameForStoredClass(QString::fromLatin1(stored));
        FieldPtr field = GNPrinterLayoutFieldRegistry::shared().makeField(className);
        ASSERT_TRUE(field);
        field->setNumberColumns(2);
        field->setColumnsBorder(18);
        // Names too wide for the column at this size.
        field->setFontNameFontSize(48);
        field->setTextText(longLine);
        field->setTextFontSize(24);
        field->setBounds(QRectF(36, 36, 540, 700));
        const QString pdf = print({field});
        // The left column is 270 points wide, 252 of them show.
        const qreal clipRight = 36 + 270 - 18;
        // No ink between the columns, and every word of the left column
        // whole inside it (a word cut by the clip would reach past it).
        const QImage page = pageImage(pdf);
        EXPECT_LT(rightmostInk(page, QRectF(clipRight + 0.5, 36, 17, 700)), 0);
        EXPECT_GT(rightmostInk(page, QRectF(36, 36, 252, 700)), 36);
        int ellipses = 0;
        for (const Word &w : wordsOfPage(pdf)) {
            if (w.box.left() >= clipRight)
                continue;
            EXPECT_LE(w.box.right(), clipRight + 0.5) << w.text.toStdString();
            if (w.text.endsWith(kEllipsis))
                ++ellipses;
        }
        EXPECT_GE(ellipses, 1);
    }
}

// ---- "…" that shows ----

TEST_F(LinesOnPaper, AFaceWithoutAnEllipsisEndsACutNameWithTheStandardFacesOne)
{
    selectFace(kHadasim);
    const auto face = FaceRenderer::fromFile(kHadasim, 0);
    ASSERT_TRUE(face);
    ASSERT_EQ(face->glyphForCodePoint(0x2026), 0u);
    ASSERT_NE(face->glyphForCodePoint('H'), 0u);
    auto list = Field::make<GNPrintPagewrightFontList>();
    list->setFontNameInActualFace(true);
    list->setFontNameFontSize(24);
    list->setBounds(QRectF(36, 36, 90, list->singleItemHeight() + 1));
    const QString pdf = print({list});
    const QList<Word> words = wordsOfPage(pdf);
    ASSERT_FALSE(words.isEmpty());
    EXPECT_TRUE(words.first().text.endsWith(kEllipsis)) << words.first().text.toStdString();
    EXPECT_LE(words.last().box.right(), 36 + 90 + 0.5);
    const QStringList fonts = LayoutPrintSupport::fontsOnPage(pdf, 1);
    EXPECT_TRUE(fonts.contains(QStringLiteral("NimbusSans-Regular"))) << fonts.join(u' ').toStdString();
    EXPECT_EQ(fonts.size(), 2) << fonts.join(u' ').toStdString();
}

} // namespace linesonpaper
