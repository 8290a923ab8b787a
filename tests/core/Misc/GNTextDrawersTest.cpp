/*
 * Draws text through the single-line, multi-line and font-name drawers that find their face by
 * name, then judges them by ink boxes, pixel counts, whole-image comparison and the values they
 * report. Single-line tests mostly go from a LineSpec through drawLine to an image, and the same
 * images are the reference for the font-name drawer. Expected sizes are computed from the face the
 * resolver returns for Helvetica. Contents are set before the text attributes, because attributes
 * act on the text already held. The symbol map and its preference are shared by the whole process,
 * so the test that changes them puts them back.
 */
#include "core/Misc/GNDrawFontNameSystem.h"
#include "core/Misc/GNDrawMultiLineSystem.h"
#include "core/Misc/GNDrawSingleLineSystem.h"
#include "core/Misc/GNDrawerFont.h"
#include "core/Misc/GNStringToUnicodeManager.h"
#include "core/Misc/Utilities.h"
#include "platform/Fonts/FontResolver.h"
#include "tests/platform/Fonts/TextTestSupport.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace TextTestSupport;

namespace {
// Larger than the default LineSpec rectangle, which ends at x 380 and y 170, so ink that strays
// past those edges still lands on the image and shows in the ink box.
const QSize Canvas(400, 220);

// Expected heights and widths are taken from this face instead of being written as numbers, so
// they follow whichever installed font answers to the name.
std::shared_ptr<FaceRenderer> helvetica() { return FontResolver::sharedInstance().faceForName(QStringLiteral("Helvetica")); }

struct LineSpec
{
    QString text;
    QString font = QStringLiteral("Helvetica");
    qint32 size = 24;
    // 0 puts the text at the top of the rectangle, 1 centres it and 2 puts it at the bottom; an
    // unlisted value such as 7 acts like 0.
    qint32 placement = 0;
    QRectF rect = QRectF(20, 20, 360, 150);
    // When this is set, drawLine passes it on and ignores the alignment. Mode 2 keeps the text on
    // one line and cuts it at the edge.
    std::optional<qint32> lineBreakMode;
    // 0 is left, 1 is right and 2 is centred.
    qint32 alignment = 0;
};

// Uses a new drawer for each image, so no attribute carries over from one image to the next. The
// contents go in first: a colour set on a drawer without text is lost.
QImage drawLine(const LineSpec &spec)
{
    return render(Canvas, [&](QPainter &p) {
        GNDrawSingleLineSystem drawer;
        drawer.setContents(spec.text);
        drawer.setFontName(spec.font);
        drawer.setFontSize(spec.size);
        drawer.setForegroundColor(Qt::black);
        // Exactly one of the two setters is called, so a spec with a break mode keeps the drawer's
        // own alignment.
        if (spec.lineBreakMode)
            drawer.setLineBreakMode(*spec.lineBreakMode);
        else
            drawer.setTextJustification(spec.alignment);
        drawer.setVerticalJustification(spec.placement);
        drawer.draw(&p, spec.rect);
    });
}

// A catalog font as the drawers see it.
class FakeFont : public GNDrawerFont
{
public:
    // The fields are public so that a test can change the font between two calls on the same
    // drawer.
    QString ps = QStringLiteral("Foo");
    QString family = QStringLiteral("Foo Family");
    QString style = QStringLiteral("Bold");
    QString kind = QStringLiteral("Open Type");
    // 0 is a good face. 1 gives the missing-file description and any other value the
    // unknown-reason one.
    int status = 0;
    // With 30 the names are shown as they are; the symbol test sets 6 to have them mapped to
    // Greek.
    unsigned encoding = 30;

    // The face index is ignored here and below, so every face of this font gives the same answers.
    QString postscriptName(int) override { return ps; }
    QString familyName() override { return family; }
    QString fontStyle(int) override { return style; }
    QString fontKind() override { return kind; }
    int faceStatus(int) override { return status; }
    QString faceStatusDescription(int) override
    {
        return status == 1 ? QStringLiteral("Missing printer font file") : QStringLiteral("Bad font - unknown reason");
    }
    unsigned fontEncoding() override { return encoding; }
    // Offers no face to draw with, so a drawer given this font has to find one by name. Tests that
    // look at pixels therefore set ps to the name of an installed font.
    std::shared_ptr<FaceRenderer> faceRenderer(int) override { return nullptr; }
};

// Accepts nearly solid red only: an edge pixel blended half way to white, about (255, 128, 128),
// fails the green and blue limits.
bool isRed(QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; }
// Tells a painted white background from the blue canvas, whose red and green are 0.
bool isWhite(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }
} // namespace

TEST(GNDrawSingleLineSystem, PlacementFromTheNaturalHeight)
{
    ASSERT_NE(helvetica(), nullptr);
    const qreal line = helvetica()->lineHeight(24);
    LineSpec spec{QStringLiteral("Hxg")};
    // The top placement is the reference. Comparing the tops of two ink boxes cancels the gap
    // between a line's top and its first ink, which is the same in both.
    const QRect top = inkBox(drawLine(spec));
    spec.placement = 1;
    const QRect centre = inkBox(drawLine(spec));
    spec.placement = 2;
    const QRect bottom = inkBox(drawLine(spec));
    spec.placement = 7;
    const QRect other = inkBox(drawLine(spec));
    ASSERT_FALSE(top.isEmpty());
    // Centring moves the line down by half the spare height, the bottom placement by all of it.
    // For a line height of 28 in the 150 high rectangle that is 61 and 122.
    EXPECT_NEAR(centre.top() - top.top(), (150 - line) / 2, 1.0);
    EXPECT_NEAR(bottom.top() - top.top(), 150 - line, 1.0);
    EXPECT_LE(bottom.bottom(), 20 + 150);
    EXPECT_EQ(other, top);
    // The baseline sits one ascent below the top.
    EXPECT_NEAR(top.bottom() + 1 - helvetica()->descent(24) * 0.9, 20 + helvetica()->ascent(24), 3.0);

    // Centring counts every paragraph, though only the first is drawn.
    spec = LineSpec{QStringLiteral("Hxg\nHxg"), QStringLiteral("Helvetica"), 24, 1};
    // The second paragraph takes one more line height from the spare space, so the drawn line
    // starts half a line higher than the centred single line did.
    EXPECT_NEAR(inkBox(drawLine(spec)).top() - top.top(), (150 - 2 * line) / 2, 1.0);
}

TEST(GNDrawSingleLineSystem, DrawsTheFirstLineOnlyAndClips)
{
    const QImage firstOnly = drawLine(LineSpec{QStringLiteral("Hello")});
    // Whole images are compared, so a trace of the second line anywhere would fail, and a carriage
    // return before the line feed must leave no mark either.
    EXPECT_EQ(drawLine(LineSpec{QStringLiteral("Hello\nWorld")}), firstOnly);
    EXPECT_EQ(drawLine(LineSpec{QStringLiteral("Hello\r\nWorld")}), firstOnly);

    // Word wrapping: the words that wrap are not drawn.
    const qreal width = helvetica()->advance(QStringLiteral("Wide words"), 24) - 1;
    LineSpec wrapped{QStringLiteral("Wide words that wrap")};
    // The width is one unit short of "Wide words", so the second word moves to the next line and
    // is not drawn.
    wrapped.rect = QRectF(20, 20, width, 150);
    LineSpec first = wrapped;
    first.text = QStringLiteral("Wide");
    // A space kept at the end of the broken line leaves no ink, so the image equals that of the
    // word alone.
    EXPECT_EQ(drawLine(wrapped), drawLine(first));

    // Clipping: one line, cut at the rectangle's right edge.
    wrapped.lineBreakMode = 2;
    const QRect clipped = inkBox(drawLine(wrapped));
    // Together the two limits put the last ink within about two pixels of the edge; the slack
    // allows for a gap between letters falling just there.
    EXPECT_LE(clipped.right(), 20 + width);
    EXPECT_GE(clipped.right(), 20 + width - 2);

    // A rectangle lower than the text: placed at the top, cut below.
    LineSpec low{QStringLiteral("Hxg"), QStringLiteral("Helvetica"), 30, 1, QRectF(20, 50, 300, 10)};
    // The rectangle covers pixel rows 50 to 59, as QRect's bottom is the last row inside. Ink on
    // row 59 shows the letters reach the clip and are cut by it.
    const QRect lowInk = inkBox(drawLine(low));
    EXPECT_GE(lowInk.top(), 50);
    EXPECT_LE(lowInk.bottom(), 59);
    EXPECT_EQ(lowInk.bottom(), 59);
}

TEST(GNDrawSingleLineSystem, AlignmentWithinTheRectangle)
{
    LineSpec spec{QStringLiteral("Mid")};
    spec.alignment = 1;
    // The right-aligned ink ends near x 380. The tolerance covers the blank space beside the last
    // letter and QRect's right being the last column inside.
    EXPECT_NEAR(inkBox(drawLine(spec)).right(), 20 + 360, 3);
    spec.alignment = 2;
    EXPECT_NEAR(inkBox(drawLine(spec)).center().x(), 20 + 180, 2);
}

TEST(GNDrawSingleLineSystem, EmptyTextLeavesEverythingAlone)
{
    // Starts as true, so the check for false passes only if the painter was really asked after the
    // draw.
    bool clipped = true;
    QColor pen;
    const QImage image = render(Canvas, [&](QPainter &p) {
        p.setPen(Qt::blue);
        GNDrawSingleLineSystem drawer;
        drawer.setContents(QString());
        drawer.setFontName(QStringLiteral("Helvetica"));
        drawer.draw(&p, QRectF(0, 0, 100, 100));
        // Read inside the callback, while the painter is still active, to show that the draw added
        // no clip and left the blue pen in place.
        clipped = p.hasClipping();
        pen = p.pen().color();
    });
    EXPECT_TRUE(inkBox(image).isEmpty());
    EXPECT_FALSE(clipped);
    EXPECT_EQ(pen, QColor(Qt::blue));
}

TEST(GNDrawSingleLineSystem, UnknownFontDrawsInTheDefaultFont)
{
    LineSpec unknown{QStringLiteral("Default font"), QStringLiteral("NoSuchFont-Regular"), 30};
    // The asked size of 30 is dropped together with the unknown name: the fallback is Helvetica at
    // 12, not Helvetica at 30.
    const QImage expected = drawLine(LineSpec{QStringLiteral("Default font"), QStringLiteral("Helvetica"), 12});
    EXPECT_EQ(drawLine(unknown), expected);
    // A size of 0 is the default size.
    EXPECT_EQ(drawLine(LineSpec{QStringLiteral("Default font"), QStringLiteral("Helvetica"), 0}), expected);
}

TEST(GNDrawSingleLineSystem, DesiredHeightCountsEveryLine)
{
    const qreal line = helvetica()->lineHeight(20);
    GNDrawSingleLineSystem drawer;
    drawer.setContents(QStringLiteral("aaa bbb ccc"));
    drawer.setFontName(QStringLiteral("Helvetica"));
    drawer.setFontSize(20);
    // Between one and two units wider than "aaa" and too narrow for two words, so each of the
    // three words gets a line of its own.
    const qint32 oneWord = qint32(helvetica()->advance(QStringLiteral("aaa"), 20)) + 2;
    // The sum is truncated, not each line: a line height of 23.4 gives 70 for three lines, where
    // truncating each line first would give 69.
    EXPECT_EQ(drawer.desiredHeightForWidth(oneWord), qint32(std::trunc(3 * line)));
    EXPECT_EQ(drawer.desiredHeightForWidth(1000), qint32(std::trunc(line)));
    EXPECT_EQ(drawer.font().face, helvetica());
    drawer.setContents(QStringLiteral("aaa\n"));
    // A line feed at the end opens an empty last line, which counts with its full height.
    EXPECT_EQ(drawer.desiredHeightForWidth(1000), qint32(std::trunc(2 * line)));
}

TEST(GNDrawSingleLineSystem, SecondTextKeepsTheFirstTextsAttributes)
{
    GNDrawSingleLineSystem drawer;
    drawer.setContents(QStringLiteral("12"));
    drawer.setFontName(QStringLiteral("Helvetica"));
    drawer.setFontSize(40);
    drawer.setForegroundColor(Qt::red);
    drawer.setTextJustification(1);
    // The new text takes over what was set on the old one, so it is drawn at size 40, in red and
    // against the right edge.
    drawer.setContents(QStringLiteral("HH"));
    const QImage image = render(Canvas, [&](QPainter &p) { drawer.draw(&p, QRectF(0, 0, 400, 100)); });
    EXPECT_GT(countPixels(image, isRed), 100);
    EXPECT_NEAR(inkBox(image, isRed).right(), 400, 6);

    // Colours set before any text act on nothing: the text draws black.
    GNDrawSingleLineSystem early;
    early.setForegroundColor(Qt::red);
    early.setContents(QStringLiteral("HH"));
    early.setFontName(QStringLiteral("Helvetica"));
    early.setFontSize(40);
    const QImage black = render(Canvas, [&](QPainter &p) { early.draw(&p, QRectF(0, 0, 400, 100)); });
    EXPECT_EQ(countPixels(black, isRed), 0);
    // Without this count an image with no text at all would also pass the check for no red.
    EXPECT_GT(countPixels(black, isInk), 100);

    const auto copy = drawer.copy();
    EXPECT_EQ(copy->contents(), drawer.contents());
    EXPECT_EQ(copy->fontName(), drawer.fontName());
}

TEST(GNDrawSingleLineSystem, PrintsInTheResolvedFont)
{
    // A missing tool fails the test instead of skipping it, so the PDF checks cannot drop out
    // unnoticed.
    if (!TestSupport::haveTool(QStringLiteral("pdffonts")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("line.pdf"));
    writePdf(pdf, [](QPainter &p) {
        GNDrawSingleLineSystem drawer;
        drawer.setContents(QStringLiteral("Printed line"));
        drawer.setFontName(QStringLiteral("Times-Roman"));
        drawer.setFontSize(18);
        drawer.setTextJustification(0);
        drawer.draw(&p, QRectF(72, 72, 400, 40));
    });
    // This is the installed font that stands in for Times-Roman. A single entry in the list means
    // that no second font was mixed in.
    EXPECT_EQ(pdfFontNames(pdf), QStringList{QStringLiteral("NimbusRoman-Regular")});
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Printed line")));
}

TEST(GNDrawMultiLineSystem, LinesKeepTheirEndsAndBreakShortOfTheWidth)
{
    GNDrawMultiLineSystem drawer;
    drawer.setFontName(QStringLiteral("Helvetica"));
    drawer.setFontSize(20);
    const QRectF wide(0, 0, 400, 100);
    // Each line keeps its line feed, so the lines joined together give the text back, and an empty
    // paragraph is a line holding only its line feed.
    EXPECT_EQ(drawer.lines(QStringLiteral("A\n\nB"), wide), (QStringList{QStringLiteral("A\n"), QStringLiteral("\n"), QStringLiteral("B")}));
    EXPECT_TRUE(drawer.lines(QString(), wide).isEmpty());
    const qreal width = helvetica()->advance(QStringLiteral("aaa bbb"), 20);
    // Five units more than the text needs still break it, while 10.5 do not: the drawer breaks at
    // a width smaller than the rectangle's.
    EXPECT_EQ(drawer.lines(QStringLiteral("aaa bbb"), QRectF(0, 0, width + 5, 100)),
              (QStringList{QStringLiteral("aaa "), QStringLiteral("bbb")}));
    EXPECT_EQ(drawer.lines(QStringLiteral("aaa bbb"), QRectF(0, 0, width + 10.5, 100)), QStringList{QStringLiteral("aaa bbb")});
    EXPECT_EQ(drawer.font().face, helvetica());
}

// A long text's first lines are broken from a part of it: they are the
// whole text's first lines, for words, paragraphs, words longer than a line,
// runs of spaces and line ends of every kind, at narrow and wide widths; and
// a block drawn in a rectangle that shows a few lines is the same pixels as
// before, at each placement.
TEST(GNDrawMultiLineSystem, TheFirstLinesOfALongTextAreTheWholeTextsFirstLines)
{
    const QString words = QStringLiteral("Sphinx of black quartz, judge my vow. Waltz, nymph, for quick jigs vex! ");
    const QString texts[] = {
        words.repeated(400),
        (words.repeated(6) + QStringLiteral("\n")).repeated(60),
        (QStringLiteral("Supercalifragilistic").repeated(40) + QStringLiteral("   ") + words).repeated(30),
        (words + QStringLiteral("\r\n\r\n") + words.repeated(3) + QChar(0x2029)).repeated(50),
        (QStringLiteral("a,b.c-d/e ") + QStringLiteral("1234567890").repeated(30) + QStringLiteral(" (x) ")).repeated(80),
    };
    GNDrawMultiLineSystem drawer;
    drawer.setFontName(QStringLiteral("Helvetica"));
    for (const qint32 size : {9, 14, 30}) {
        drawer.setFontSize(size);
        for (const qreal width : {40.0, 180.0, 540.0, 3000.0}) {
            for (qsizetype t = 0; t < std::size(texts); ++t) {
                SCOPED_TRACE(testing::Message() << "size " << size << ", width " << width << ", text " << t);
                const QRectF bounds(0, 0, width, 100);
                // Breaking without a limit gives the reference that each limited call below is
                // compared with.
                const QStringList whole = drawer.lines(texts[t], bounds);
                for (const qsizetype wanted : {1, 7, 53, 400}) {
                    const QStringList first = drawer.lines(texts[t], bounds, wanted);
                    // mid stops at the end of the list, so a limit above the number of lines must
                    // give back all of them.
                    EXPECT_EQ(first, whole.mid(0, wanted)) << wanted << " lines";
                }
            }
        }
    }
    // Drawn: only the lines the rectangle shows are broken, and they are
    // the pixels of the text cut after them.
    drawer.setFontSize(14);
    // A leading of 0 stands for one still to be computed, here from the face at size 14.
    drawer.setLeading(0);
    for (const qint32 placement : {0, 1, 2}) {
        SCOPED_TRACE(placement);
        drawer.setVerticalJustification(placement);
        const auto draw = [&](const QString &text) {
            drawer.setContents(text);
            return render(Canvas, [&](QPainter &p) { drawer.draw(&p, QRectF(20, 20, 300, 100)); });
        };
        const QString longText = texts[1].repeated(20);
        // 3000 characters fill far more 300-wide lines than fit in a height of 100, so the cut
        // lies well below the visible part and cannot change it.
        const QImage cut = draw(texts[1].left(3000));
        EXPECT_TRUE(draw(longText) == cut);
        // Two blank images would be equal as well, so the block must show some ink.
        EXPECT_FALSE(inkBox(cut).isEmpty());
    }
}

TEST(GNDrawMultiLineSystem, LeadingAndPlacement)
{
    GNDrawMultiLineSystem drawer;
    drawer.setContents(QStringLiteral("A\nB\nC"));
    drawer.setFontName(QStringLiteral("Helvetica"));
    drawer.setFontSize(18);
    // A computed leading is the face's own line height, rounded up.
    const qint32 lineHeight = GNTextDrawing::lineSpacing(GNSizedFont{helvetica(), 18});
    EXPECT_EQ(drawer.heightNeededForLines(QRectF(0, 0, 300, 100)), 3 * lineHeight);
    EXPECT_EQ(drawer.leading(), lineHeight);

    const auto draw = [&](qint32 placement) {
        return inkBox(render(Canvas, [&](QPainter &p) {
            drawer.setLeading(20);
            drawer.setVerticalJustification(placement);
            drawer.draw(&p, QRectF(20, 20, 300, 100));
        }));
    };
    const QRect top = draw(0);
    // Three lines with a leading of 20 take 60 of the 100 available. The 40 left over move the
    // block by 40 at the bottom placement and by 20 when centred.
    EXPECT_EQ(draw(2).top() - top.top(), 40);
    EXPECT_EQ(draw(1).top() - top.top(), 20);
    EXPECT_EQ(drawer.leading(), 20);

    // More text than fits: the block starts at the top.
    drawer.setContents(QStringLiteral("A\nB\nC\nD\nE\nF\nG"));
    // Seven lines need 140, which is 40 more than there is. Centring would start the block 20
    // above the rectangle; it is held at the top and the rest is clipped at y 120.
    EXPECT_EQ(draw(1).top(), top.top());
    EXPECT_LE(draw(0).bottom(), 120);
}

TEST(GNDrawMultiLineSystem, UnknownFontDrawsWithTheDefaultFontsLeading)
{
    GNDrawMultiLineSystem drawer;
    drawer.setContents(QStringLiteral("First\nSecond"));
    drawer.setFontName(QStringLiteral("NoSuchFont-Regular"));
    drawer.setFontSize(30);
    const QImage image = render(Canvas, [&](QPainter &p) { drawer.draw(&p, QRectF(10, 10, 300, 200)); });
    // The leading follows the face that is really used, the default one at 12, and not the 30 that
    // was asked for.
    const qint32 leading = GNTextDrawing::lineSpacing(GNSizedFont{helvetica(), 12});
    EXPECT_EQ(drawer.leading(), leading);
    const QRect ink = inkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    // Two lines of 12-point text, one leading apart.
    EXPECT_GT(ink.height(), leading);
    // For a leading of 14 the ink has to span between 15 and 31 units: one leading plus the height
    // of the letters.
    EXPECT_LT(ink.height(), 2 * leading + 4);
}

TEST(GNDrawMultiLineSystem, PaintsItsBackgroundBehindEachLine)
{
    GNDrawMultiLineSystem drawer;
    drawer.setContents(QStringLiteral("On blue"));
    drawer.setFontName(QStringLiteral("Helvetica"));
    // The blue canvas makes the drawer's background visible. No background has been set on the
    // first call, so the white counted there is the default.
    const auto paint = [&] { return render(Canvas, [&](QPainter &p) { drawer.draw(&p, QRectF(10, 10, 300, 100)); }, Qt::blue); };
    EXPECT_GT(countPixels(paint(), isWhite), 200);
    drawer.setBackgroundColor(Qt::transparent);
    EXPECT_EQ(countPixels(paint(), isWhite), 0);
    const auto copy = drawer.copy();
    EXPECT_EQ(copy->backgroundColor(), QColor(Qt::transparent));
    EXPECT_EQ(copy->contents(), drawer.contents());
}

TEST(GNDrawMultiLineSystem, DesiredHeightAtTheWidth)
{
    GNDrawMultiLineSystem drawer;
    drawer.setContents(QStringLiteral("aaa bbb ccc"));
    drawer.setFontName(QStringLiteral("Helvetica"));
    drawer.setFontSize(20);
    const qint32 oneWord = qint32(helvetica()->advance(QStringLiteral("aaa"), 20)) + 2;
    // The result is truncated and counts three wrapped lines, the same rule as for the single-line
    // drawer.
    EXPECT_EQ(drawer.desiredHeightForWidth(oneWord), qint32(std::trunc(3 * helvetica()->lineHeight(20))));
}

TEST(GNDrawFontNameSystem, ComposesTheNameLine)
{
    auto font = std::make_shared<FakeFont>();
    struct Case
    {
        bool style, type, caps;
        const char *line;
    };
    // The exact spaces matter: three before a style shown alone, four before a type or before
    // both, and two between style and type.
    const Case cases[] = {
        {false, false, false, "Foo"},
        {true, false, false, "Foo   (Bold)"},
        {false, true, false, "Foo    (Open Type)"},
        {true, true, false, "Foo    (Bold)  (Open Type)"},
        {true, true, true, "FOO    (BOLD)  (OPEN TYPE)"},
    };
    for (const Case &c : cases) {
        GNDrawFontNameSystem drawer;
        // The second argument chooses the name: true takes the face's PostScript name, false the
        // family name.
        drawer.setGNFont(font, true, 0);
        drawer.setShowStyle(c.style);
        drawer.setShowType(c.type);
        drawer.setAllCaps(c.caps);
        EXPECT_EQ(drawer.composedLine(), QString::fromLatin1(c.line));
        // Style, type and capitals change only the composed line; the name used to find the font
        // stays as it was.
        EXPECT_EQ(drawer.fontNameString(), QStringLiteral("Foo"));
    }

    GNDrawFontNameSystem plain;
    plain.setFontNameContentString(QStringLiteral("Foo"));
    plain.setShowStyle(true);
    plain.setShowType(true);
    // With no font to ask, the words Style and Type take the places of the real values.
    EXPECT_EQ(plain.composedLine(), QStringLiteral("Foo    (Style)  (Type)"));

    font->style.clear();
    font->kind = QString();
    GNDrawFontNameSystem blank;
    blank.setGNFont(font, false, 0);
    blank.setShowStyle(true);
    blank.setShowType(true);
    // An empty or null value is shown as three spaces, so the brackets stay in the line.
    EXPECT_EQ(blank.composedLine(), QStringLiteral("Foo Family    (   )  (   )"));

    // A face without a name shows its status description.
    font->ps = QString();
    font->status = 1;
    GNDrawFontNameSystem missing;
    missing.setGNFont(font, true, 0);
    EXPECT_EQ(missing.composedLine(), QStringLiteral("Missing printer font file"));
}

TEST(GNDrawFontNameSystem, SymbolFontNamesAreMapped)
{
    // The manager is shared by all tests, so it is reset before the map is used and again at the
    // end.
    GNStringToUnicodeManager::sharedInstance().reset();
    auto font = std::make_shared<FakeFont>();
    font->ps = QStringLiteral("abc");
    font->encoding = 6;
    GNDrawFontNameSystem drawer;
    drawer.setGNFont(font, true, 0);
    EXPECT_EQ(drawer.fontNameContentString(), QStringLiteral("\u03B1\u03B2\u03C7"));
    // Only the shown text is mapped. The font name stays Latin, as it is what the face is looked
    // up by.
    EXPECT_EQ(drawer.fontNameString(), QStringLiteral("abc"));
    GNTextDrawing::setSymbolMappingPreference([] { return false; });
    // The font is set again because that call decides what the name content is; changing the
    // preference alone is not relied on.
    drawer.setGNFont(font, true, 0);
    EXPECT_EQ(drawer.fontNameContentString(), QStringLiteral("abc"));
    // Takes the lambda out again, so that it does not decide the mapping in later tests.
    GNTextDrawing::setSymbolMappingPreference(nullptr);
    GNStringToUnicodeManager::sharedInstance().reset();
}

TEST(GNDrawFontNameSystem, DrawingFontFromTheFace)
{
    auto font = std::make_shared<FakeFont>();
    font->family.clear();
    GNDrawFontNameSystem drawer;
    drawer.setGNFont(font, true, 0);
    drawer.setFamilyNameSize(14);
    // With an empty family name the drawer falls back to Helvetica but keeps the size it was
    // given.
    EXPECT_EQ(drawer.fontNameString(), QStringLiteral("Helvetica"));
    EXPECT_EQ(drawer.fontSize(), 14);
    font->ps = QStringLiteral("DejaVuSans");
    drawer.setFontFaceAndSize(0, 20);
    EXPECT_EQ(drawer.fontNameString(), QStringLiteral("DejaVuSans"));

    GNDrawFontNameSystem alone;
    alone.setFamilyNameSize(10);
    EXPECT_EQ(alone.fontNameString(), QStringLiteral("Helvetica"));
    alone.setFontName(QStringLiteral("Times-Roman"));
    // A font name that was set earlier survives the call; Helvetica is used only where there is
    // none.
    alone.setFamilyNameSize(10);
    EXPECT_EQ(alone.fontNameString(), QStringLiteral("Times-Roman"));

    // The line is drawn in the face the name was taken from.
    drawer.setGNFont(font, true, 0);
    drawer.setFontSize(24);
    const QImage name = render(Canvas, [&](QPainter &p) { drawer.draw(&p, QRectF(20, 20, 360, 60)); });
    // The fake font has no face of its own, so this match shows that DejaVuSans was found through
    // its name.
    EXPECT_EQ(name, drawLine(LineSpec{QStringLiteral("DejaVuSans"), QStringLiteral("DejaVuSans"), 24, 0, QRectF(20, 20, 360, 60)}));
}

TEST(GNDrawFontNameSystem, FaultyFaceDrawsInRed)
{
    auto font = std::make_shared<FakeFont>();
    font->ps = QStringLiteral("Helvetica");
    // Each call makes a new drawer that asks the font for its status afresh, so changing the
    // status between calls is enough.
    const auto draw = [&](bool withFont) {
        return render(Canvas, [&](QPainter &p) {
            GNDrawFontNameSystem drawer;
            if (withFont)
                drawer.setGNFont(font, true, 0);
            else {
                drawer.setFontName(QStringLiteral("Helvetica"));
                drawer.setFontNameContentString(QStringLiteral("Helvetica"));
            }
            drawer.setFontSize(30);
            // Black is asked for in each case, so any red comes from the drawer reacting to the
            // face's status.
            drawer.setForegroundColor(Qt::black);
            drawer.draw(&p, QRectF(10, 10, 380, 100));
        });
    };
    EXPECT_EQ(countPixels(draw(true), isRed), 0);
    font->status = 2;
    EXPECT_GT(countPixels(draw(true), isRed), 100);
    // The font still has status 2, but a drawer that was never given it has no status to react to.
    EXPECT_EQ(countPixels(draw(false), isRed), 0);
}

TEST(GNTextDrawing, CalculateFontSizeMeasuresInTheResolvedFont)
{
    const QSizeF hello = calculateFontSize(QStringLiteral("Helvetica"), 20, QStringLiteral("Hello"));
    EXPECT_DOUBLE_EQ(hello.width(), helvetica()->advance(QStringLiteral("Hello"), 20));
    EXPECT_DOUBLE_EQ(hello.height(), helvetica()->lineHeight(20));
    // The fallback applies to measuring as it does to drawing: the unknown name at 20 measures
    // like Helvetica at 12.
    EXPECT_EQ(calculateFontSize(QStringLiteral("NoSuchFont-Regular"), 20, QStringLiteral("Hello")),
              calculateFontSize(QStringLiteral("Helvetica"), 12, QStringLiteral("Hello")));
    EXPECT_GT(calculateFontSize(QStringLiteral("Times-Roman"), 20, QStringLiteral("Hello")).width(), 0);
    EXPECT_NE(calculateFontSize(QStringLiteral("Times-Roman"), 20, QStringLiteral("Hello")).width(), hello.width());
}
