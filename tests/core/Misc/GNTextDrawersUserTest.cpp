// The drawers that draw in a catalogued font's own face: single line,
// multi-line and font name, on screen (offscreen images) and on paper
// (PDFs checked with poppler's tools).
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Misc/GNDrawFontNameUser.h"
#include "core/Misc/GNFaceCoverage.h"
#include "core/Misc/GNDrawMultiLineSystem.h"
#include "core/Misc/GNDrawMultiLineUser.h"
#include "core/Misc/GNDrawSingleLineSystem.h"
#include "core/Misc/GNDrawSingleLineUser.h"
#include "core/Misc/GNStringToUnicodeManager.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Fonts/FontResolver.h"
#include "platform/Fonts/TextLayout.h"
#include "tests/platform/Fonts/TextTestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace TextTestSupport;

namespace {
const QSize UserCanvas(400, 240);
// An installed font and not a fixture, so the test that needs it first checks that the file
// exists.
const QString SymbolFontPath = QStringLiteral("/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1");

bool isRedPixel(QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; }
// Solid red has a red channel of 255 and is not counted, so a line drawn in red alone gives 0
// here.
bool isBlackInk(QRgb c) { return qRed(c) < 120 && qGreen(c) < 120 && qBlue(c) < 120; }

// Catalogued fonts made from files; every file a test activated is
// deactivated after it, so no test sees another's faces.
class UserDrawers : public ::testing::Test
{
protected:
    // Every font is made through here and recorded, which is what lets TearDown find it. A font
    // made another way would stay active after its test.
    std::shared_ptr<GNFont> catalogFont(const QString &path)
    {
        auto font = GNFont::initWithFontFile(GNFontFile::initWithFile(GNFileRef::initWithPath(path), false));
        mFonts.append(font);
        return font;
    }
    std::shared_ptr<GNFont> fixtureFont(const QString &relative)
    {
        return catalogFont(TestSupport::fixturePath(QStringLiteral("fonts/") + relative));
    }
    // Runs even when a failed assertion has ended the test body early. Fonts that were never
    // activated are deactivated too.
    void TearDown() override
    {
        for (const auto &font : mFonts)
            font->deactivate();
    }

private:
    // Shares ownership, so a font whose local pointer has gone out of scope still exists when
    // TearDown deactivates it.
    QList<std::shared_ptr<GNFont>> mFonts;
};

struct UserLine
{
    UserLine(QString text, qint32 face = 0, qint32 size = 24, qint32 placement = 0,
             QRectF rect = QRectF(20, 20, 360, 150), std::optional<qint32> lineBreakMode = std::nullopt)
        : text(std::move(text)), face(face), size(size), placement(placement), rect(rect), lineBreakMode(lineBreakMode)
    {
    }
    QString text;
    // Index of the face inside the font file, for files such as a suitcase that hold more than
    // one.
    qint32 face;
    qint32 size;
    // 0 is top, 1 centred and 2 bottom, as in the drawers' vertical justification.
    qint32 placement;
    QRectF rect;
    // 0 wraps at words and 2 clips. When it is empty, drawUserLine sets left alignment instead.
    std::optional<qint32> lineBreakMode;
};

// Takes a painter and not an image, so the same steps serve offscreen images and PDFs. Setting the
// font also activates it, which TearDown undoes.
void drawUserLine(QPainter &p, const std::shared_ptr<GNFont> &font, const UserLine &spec)
{
    GNDrawSingleLineUser drawer;
    drawer.setContents(spec.text);
    drawer.setGNFont(font, true, spec.face);
    drawer.setFontSize(spec.size);
    drawer.setForegroundColor(Qt::black);
    if (spec.lineBreakMode)
        drawer.setLineBreakMode(*spec.lineBreakMode);
    else
        drawer.setTextJustification(0);
    drawer.setVerticalJustification(spec.placement);
    drawer.draw(&p, spec.rect);
}

// Each image comes from a new drawer, so equal images mean that equal settings gave equal pixels,
// with no state left from an earlier draw.
QImage userLine(const std::shared_ptr<GNFont> &font, const UserLine &spec)
{
    return render(UserCanvas, [&](QPainter &p) { drawUserLine(p, font, spec); });
}

// Draws by font name, without a catalogued font. It is the reference for what the drawers with a
// catalogued font must show when they fall back, or when the same face is found by its name.
QImage systemLine(const QString &fontName, const QString &text, qint32 size, const QRectF &rect)
{
    return render(UserCanvas, [&](QPainter &p) {
        GNDrawSingleLineSystem drawer;
        drawer.setContents(text);
        drawer.setFontName(fontName);
        drawer.setFontSize(size);
        drawer.setForegroundColor(Qt::black);
        drawer.setTextJustification(0);
        drawer.draw(&p, rect);
    });
}

// Sets the catalog preference for the life of the object.
class SymbolMappingPreference
{
public:
    explicit SymbolMappingPreference(bool on) { set(on); }
    // Turns the preference on and does not restore an earlier value, so on has to be the state
    // that the tests start from.
    ~SymbolMappingPreference() { set(true); }

private:
    static void set(bool on)
    {
        GNPreferences *preferences = GNPreferences::sharedInstance();
        // insert replaces a value already stored under the key, so the object can be made and
        // destroyed repeatedly; the commit has to come after it.
        preferences->displayedValues().insert(QStringLiteral("Fonts_MapSymbolFontsToUnicodeChars"), on);
        preferences->commitDisplayedValues();
    }
};
} // namespace

TEST_F(UserDrawers, SingleLinePlacementFromWhereTheInkLands)
{
    const auto font = fixtureFont(QStringLiteral("GnfixSans.ttf"));
    const UserLine top{QStringLiteral("Hxg")};
    const QRect topInk = inkBox(userLine(font, top));
    ASSERT_FALSE(topInk.isEmpty());

    const auto face = font->faceRenderer(0);
    ASSERT_NE(face, nullptr);
    // Lays the text out separately, with the same face, size and width as the drawer uses, to find
    // out how much of the rectangle's height is left over.
    TextLayout layout(top.text, face, top.size);
    layout.layout(top.rect.width(), 0, TextLayout::WordWrap, TextLayout::AlignLeft);
    const qreal spare = top.rect.height() - layout.naturalHeight();
    // With no height to spare all three placements would coincide and the comparisons below would
    // show nothing.
    ASSERT_GT(spare, 0);

    // The first ink sits a little below the rectangle's top (the line's
    // ascent above a capital's top).
    EXPECT_GE(topInk.top(), top.rect.top());
    EXPECT_LT(topInk.top(), top.rect.top() + face->ascent(top.size));
    // Pairs each placement with its expected shift: half of the spare height when centred, all of
    // it at the bottom. With a spare height of 122 that is 61 and 122.
    for (const auto &[placement, offset] : {std::pair{1, spare * 0.5}, std::pair{2, spare}}) {
        UserLine placed = top;
        placed.placement = placement;
        const QRect ink = inkBox(userLine(font, placed));
        EXPECT_NEAR(ink.top() - topInk.top(), offset, 1.0) << "placement " << placement;
        // The shift can end between two pixel rows, so edge smoothing may change the ink's height
        // by one row. Sideways nothing moves, and the left edge must match exactly.
        EXPECT_NEAR(ink.height(), topInk.height(), 1.0) << "placement " << placement;
        EXPECT_EQ(ink.left(), topInk.left()) << "placement " << placement;
    }
    // The bottom placement puts the bottom of the line's height on the
    // rectangle's bottom edge: the descender ends above it.
    UserLine bottom = top;
    bottom.placement = 2;
    EXPECT_LE(inkBox(userLine(font, bottom)).bottom(), top.rect.bottom());
}

TEST_F(UserDrawers, SingleLineDrawsItsFirstLineOnlyAndClips)
{
    const auto font = fixtureFont(QStringLiteral("GnfixSans.ttf"));
    const qreal lineHeight = 24 * 1.5; // more than one line of DejaVu at 24 points, less than two
    struct Case
    {
        const char *what;
        UserLine line;
    };
    // The first text has line feeds, the second wraps at words in a width of 120 and the third is
    // clipped at that width. The clip case has to stay third, as it is picked by index below.
    const Case cases[] = {
        {"line feed", UserLine{QStringLiteral("Hxg\nHxg\nHxg")}},
        {"word wrap", UserLine{QStringLiteral("Hxg Hxg Hxg Hxg Hxg Hxg"), 0, 24, 0, QRectF(20, 20, 120, 150), 0}},
        {"clip", UserLine{QStringLiteral("HHHHHHHHHHHHHHHHHHHH"), 0, 24, 0, QRectF(20, 20, 120, 150), 2}},
    };
    for (const Case &c : cases) {
        const QRect ink = inkBox(userLine(font, c.line));
        ASSERT_FALSE(ink.isEmpty()) << c.what;
        // Below 36 units there is room for one line of ink only, so a second line drawn by mistake
        // would show up here.
        EXPECT_LT(ink.height(), lineHeight) << c.what;
        EXPECT_GE(ink.left(), c.line.rect.left()) << c.what;
        EXPECT_LE(ink.right(), c.line.rect.right()) << c.what;
    }
    // Clipped, the line runs to the rectangle's right edge and is cut there.
    const QRect clipped = inkBox(userLine(font, cases[2].line));
    // The ink has to come within two pixels of the right edge at x 140, so the line was cut there
    // and not ended early at a letter that fits.
    EXPECT_GE(clipped.right(), cases[2].line.rect.right() - 2);

    // A rectangle lower than the line: the text starts at its top and the
    // clip cuts what lies below it.
    UserLine low{QStringLiteral("Hxg"), 0, 24, 1, QRectF(20, 20, 360, 12)};
    // The rectangle covers rows 20 to 31. Centring a line taller than 12 must not lift it above
    // the top.
    const QRect cut = inkBox(userLine(font, low));
    ASSERT_FALSE(cut.isEmpty());
    EXPECT_GE(cut.top(), 20);
    EXPECT_LE(cut.bottom(), 31);
}

// A letter followed by a hundred characters that shaping hides (variation
// selectors, the grapheme joiner) is drawn and measured as the letter
// alone: past the marks a letter carries placed too, each is hidden,
// neither box nor width, in a face that has a glyph for it as in one that
// lacks it.
TEST_F(UserDrawers, CharactersShapingHidesAfterALetterTakeNoBoxAndNoWidth)
{
    const qint32 size = 48;
    const QRectF rect(20, 20, 360, 150);
    const QString letter = QStringLiteral("a");
    const struct
    {
        const char *name;
        // 32 bits wide because U+E0100 does not fit in one QChar; fromUcs4 turns it into a
        // surrogate pair.
        char32_t hidden;
    } cases[] = {
        {"variation selector 17", 0xE0100},
        {"variation selector 1", 0xFE00},
        {"combining grapheme joiner", 0x034F},
    };
    const std::shared_ptr<GNFont> fonts[] = {
        catalogFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")),
        fixtureFont(QStringLiteral("GnfixSans.ttf")),
    };
    for (const auto &font : fonts) {
        // The letter alone, in the same face and rectangle, is the image that each longer text has
        // to match pixel for pixel.
        const QImage alone = userLine(font, UserLine{letter, 0, size, 0, rect});
        ASSERT_FALSE(inkBox(alone).isEmpty());
        const auto face = font->faceRenderer(0);
        ASSERT_NE(face, nullptr);
        SCOPED_TRACE(face->postScriptName().toStdString());
        // A width limit of a million and the clip mode keep the whole text on one line. No line at
        // all gives -1, so it cannot be taken for a line of width 0.
        const auto lineWidth = [&](const QString &text) {
            TextLayout layout(text, face, size);
            layout.layout(1e6, 0, TextLayout::Clip, TextLayout::AlignLeft);
            return layout.lines().isEmpty() ? -1.0 : layout.lines().first().width;
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            QString text = letter;
            // A hundred copies go far beyond a few marks on a letter. For U+E0100 the text grows
            // to 201 QChars, one for the letter and two for each copy.
            for (int i = 0; i < 100; ++i)
                text += QString::fromUcs4(&c.hidden, 1);
            // Width and image are both checked: a hidden character could take up room without
            // showing, or show a box without taking room.
            EXPECT_EQ(lineWidth(text), lineWidth(letter));
            EXPECT_EQ(userLine(font, UserLine{text, 0, size, 0, rect}), alone);
        }
    }
}

TEST_F(UserDrawers, FacesWithoutAFontDrawInTheDefaultFont)
{
    const auto font = fixtureFont(QStringLiteral("GnfixSans.ttf"));
    const QRectF rect(20, 20, 360, 60);
    // Size 0 asks for the default size, so the reference is what the default font shows at its own
    // size.
    const QImage helvetica = systemLine(QStringLiteral("Helvetica"), QStringLiteral("Sample"), 0, rect);
    ASSERT_FALSE(inkBox(helvetica).isEmpty());
    // The file has one face, at index 0, so these indexes are just past the end, far past it and
    // negative. Each must fall back without an error.
    for (const qint32 face : {1, 7, -1}) {
        EXPECT_EQ(userLine(font, UserLine{QStringLiteral("Sample"), face, 0, 0, rect}), helvetica) << "face " << face;
        EXPECT_EQ(font->faceRenderer(face), nullptr) << "face " << face;
    }
    // Without a catalog font.
    const QImage none = render(UserCanvas, [&](QPainter &p) {
        // Neither a font nor a size is set here, so the drawer's own defaults must lead to the
        // same image.
        GNDrawSingleLineUser drawer;
        drawer.setContents(QStringLiteral("Sample"));
        drawer.setForegroundColor(Qt::black);
        drawer.draw(&p, rect);
    });
    EXPECT_EQ(none, helvetica);
}

TEST_F(UserDrawers, SingleLineRecordsTheFaceName)
{
    const auto dfont = fixtureFont(QStringLiteral("GnfixSans.dfont"));
    const auto missing = fixtureFont(QStringLiteral("type1-missing/GnfixTimes"));
    GNDrawSingleLineUser drawer;
    drawer.setGNFont(dfont, true, 1);
    // Setting the font on a drawer is enough to activate it; the test makes no call of its own for
    // that.
    EXPECT_TRUE(dfont->isActive());
    EXPECT_EQ(drawer.fontNameString(), QStringLiteral("GnfixSans-Bold"));
    EXPECT_EQ(drawer.faceIndex(), 1);
    // With false the family name is recorded, even though the face index still points at the bold
    // face.
    drawer.setGNFont(dfont, false, 1);
    EXPECT_EQ(drawer.fontNameString(), dfont->familyName());
    // A face without its printer font answers the file's stand-in name.
    drawer.setGNFont(missing, true, 0);
    // Status 1 marks a face whose printer font file is missing.
    EXPECT_EQ(missing->faceStatus(0), 1);
    EXPECT_EQ(drawer.fontNameString(), QStringLiteral("Helvetica"));

    const auto copy = drawer.copy();
    EXPECT_EQ(copy->gnFont(), drawer.gnFont());
    EXPECT_EQ(copy->fontNameString(), drawer.fontNameString());
    // The copy carries the index from the latest setGNFont call, 0, and not the 1 that was set
    // before it.
    EXPECT_EQ(copy->faceIndex(), 0);
}

TEST_F(UserDrawers, ActivatedFacesAnswerToTheirNames)
{
    const QString name = QStringLiteral("GnfixSans-Bold");
    // If an installed font had this name, the text would be drawn in it before activation and
    // after deactivation, and the comparisons would prove nothing.
    ASSERT_FALSE(FontResolver::sharedInstance().resolve(name)) << "an installed font answers to the fixture's name";
    const QRectF rect(20, 20, 360, 60);
    // Nothing answers to the name yet, so this is the text in the default font.
    const QImage before = systemLine(name, QStringLiteral("Bold sample"), 30, rect);

    const auto font = fixtureFont(QStringLiteral("GnfixSans.dfont"));
    font->activate();
    const auto found = FontResolver::sharedInstance().resolve(name);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, FontResolver::Source::Activated);
    const QImage byName = systemLine(name, QStringLiteral("Bold sample"), 30, rect);
    EXPECT_NE(byName, before);
    // Looking the face up by name and picking it by index 1 in its file must lead to the same
    // outlines.
    EXPECT_EQ(byName, userLine(font, UserLine{QStringLiteral("Bold sample"), 1, 30, 0, rect}));

    font->deactivate();
    EXPECT_FALSE(FontResolver::sharedInstance().resolve(name));
    // Deactivation brings back the earlier image exactly, so no drawer goes on using the face
    // under that name.
    EXPECT_EQ(systemLine(name, QStringLiteral("Bold sample"), 30, rect), before);
}

TEST_F(UserDrawers, PrintsTheCataloguedFace)
{
    if (!TestSupport::haveTool(QStringLiteral("pdffonts")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    struct Case
    {
        // A path below the fixtures' fonts directory; some of them include a subdirectory.
        const char *file;
        qint32 face;
        const char *postscriptName;
    };
    // The face index matters for the two files that hold several faces, where index 1 is the bold
    // one. The expected name is the one stored in the PDF.
    const Case cases[] = {
        {"GnfixSans.ttf", 0, "GnfixSans-Regular"},
        {"GnfixSerif.otf", 0, "GnfixSerif-Regular"},
        {"GnfixSans.dfont", 1, "GnfixSans-Bold"},
        {"GnfixSansSuit", 1, "GnfixSans-Bold"},
        {"type1/GnfixTimes", 0, "GnfixTimes-Roman"},
        {"type1-family/GnfixBooLig", 0, "GnfixBook-Light"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const auto font = fixtureFont(QString::fromLatin1(c.file));
        // Keeps only the last part of the path, since "type1/GnfixTimes" would otherwise point
        // into a subdirectory that does not exist. The extension stays, so the ttf and the dfont
        // of the same base name get different PDFs.
        const QString pdf = dir.filePath(QFileInfo(QString::fromLatin1(c.file)).fileName() + QStringLiteral(".pdf"));
        writePdf(pdf, [&](QPainter &p) {
            drawUserLine(p, font, UserLine{QStringLiteral("Catalogued sample"), c.face, 18, 0, QRectF(72, 72, 400, 40)});
        });
        // The list has to hold this one name only, so a sample partly set in a fallback font would
        // fail as well.
        EXPECT_EQ(pdfFontNames(pdf), QStringList{QString::fromLatin1(c.postscriptName)}) << c.file;
        // The font name alone does not show that the text can be read back, so the text is
        // extracted too.
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Catalogued sample"))) << c.file;
    }
}

TEST_F(UserDrawers, TwoFilesOfOneFamilyPrintTheirOwnFaces)
{
    if (!TestSupport::haveTool(QStringLiteral("pdffonts")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    const auto ttf = fixtureFont(QStringLiteral("GnfixSans.ttf"));
    const auto dfont = fixtureFont(QStringLiteral("GnfixSans.dfont"));
    ttf->activate();
    dfont->activate();
    // The test depends on this: only when both files share a family name could one face be printed
    // in place of the other.
    ASSERT_EQ(dfont->familyName(), ttf->familyName());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("family.pdf"));
    // Both lines go through the same painter into one PDF, so a mix-up between the two faces would
    // leave out one of the names.
    writePdf(pdf, [&](QPainter &p) {
        drawUserLine(p, ttf, UserLine{QStringLiteral("Regular line"), 0, 18, 0, QRectF(72, 72, 400, 40)});
        drawUserLine(p, dfont, UserLine{QStringLiteral("Bold line"), 1, 18, 0, QRectF(72, 120, 400, 40)});
    });
    QStringList fonts = pdfFontNames(pdf);
    // Sorted because the order in which the PDF lists its fonts is of no interest here.
    fonts.sort();
    EXPECT_EQ(fonts, (QStringList{QStringLiteral("GnfixSans-Bold"), QStringLiteral("GnfixSans-Regular")}));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Regular line")));
    EXPECT_TRUE(text.contains(QStringLiteral("Bold line")));

    // On screen too each face shows its own outlines: the bold one is darker.
    const UserLine line{QStringLiteral("Same text"), 0, 30, 0, QRectF(20, 20, 360, 60)};
    UserLine bold = line;
    bold.face = 1;
    // Bold has to show over a fifth more inked pixels: for 1000 in the regular face, more than
    // 1200. Multiplying before dividing keeps the integer arithmetic from rounding 6 / 5 down to
    // 1.
    EXPECT_GT(countPixels(userLine(dfont, bold), isInk), countPixels(userLine(ttf, line), isInk) * 6 / 5);
}

TEST_F(UserDrawers, MultiLinePlacementLeadingAndLines)
{
    const auto font = fixtureFont(QStringLiteral("GnfixSans.ttf"));
    const QRectF rect(20, 20, 360, 200);
    // Builds a new drawer on every call, so a placement or leading from one image cannot affect
    // the next.
    const auto draw = [&](qint32 placement, qint32 leading) {
        return render(UserCanvas, [&](QPainter &p) {
            GNDrawMultiLineUser drawer;
            drawer.setContents(QStringLiteral("Hxg\nHxg\nHxg"));
            drawer.setGNFont(font, true, 0);
            drawer.setFontSize(20);
            drawer.setBackgroundColor(Qt::transparent);
            drawer.setVerticalJustification(placement);
            drawer.setLeading(leading);
            drawer.draw(&p, rect);
        });
    };
    const QRect top = inkBox(draw(0, 30));
    ASSERT_FALSE(top.isEmpty());
    // Three lines one leading apart: the ink spans two leadings and a line.
    EXPECT_GT(top.height(), 60);
    // Three full leadings would be 90. The ink stays below that because the last line adds only
    // the height of its letters.
    EXPECT_LT(top.height(), 90);
    // 3 lines of leading 30 in 200 points: 110 to spare.
    EXPECT_EQ(inkBox(draw(1, 30)).top() - top.top(), 55);
    EXPECT_EQ(inkBox(draw(2, 30)).top() - top.top(), 110);

    // A leading of 0 becomes the face's own line height at the size.
    GNDrawMultiLineUser drawer;
    drawer.setContents(QStringLiteral("Hxg"));
    drawer.setGNFont(font, true, 0);
    drawer.setFontSize(20);
    drawer.calcLeading();
    EXPECT_EQ(drawer.leading(), GNTextDrawing::lineSpacing(GNSizedFont{font->faceRenderer(0), 20}));
    EXPECT_EQ(drawer.fontNameString(), QStringLiteral("GnfixSans-Regular"));
    // A single line needs exactly one leading, so the computed leading is also the height of the
    // block.
    EXPECT_EQ(drawer.heightNeededForLines(rect), drawer.leading());

    // Lines are broken in the face at its size: at 40 points fewer words
    // fit a line than at 10.
    const QString words = QStringLiteral("one two three four five six seven eight nine ten");
    // The same drawer is used at both sizes, so the second result also shows that the lines are
    // broken anew after a change of size.
    drawer.setFontSize(40);
    const qsizetype large = drawer.lines(words, QRectF(0, 0, 400, 100)).size();
    drawer.setFontSize(10);
    const qsizetype small = drawer.lines(words, QRectF(0, 0, 400, 100)).size();
    EXPECT_GT(large, small);
    EXPECT_EQ(small, 1);
}

TEST_F(UserDrawers, MultiLineMeasuresAtTheCatalogSize)
{
    const auto font = fixtureFont(QStringLiteral("GnfixSerif.otf"));
    const QString text = QStringLiteral("Quick brown foxes jump over lazy dogs again and again");
    GNDrawMultiLineUser drawer;
    drawer.setContents(text);
    drawer.setGNFont(font, true, 0);
    drawer.setFontSize(48);
    // The size of 48 plays no part here: the height is that of the text at 12, as the separate
    // layout below confirms.
    const qint32 height = drawer.desiredHeightForWidth(150);
    TextLayout layout(text, font->faceRenderer(0), 12);
    layout.layout(150, 0, TextLayout::WordWrap, TextLayout::AlignLeft);
    // The height is cut to a whole number and not rounded, so 55.9 would give 55.
    EXPECT_EQ(height, qint32(std::trunc(layout.usedHeight())));
    // The text has to wrap, otherwise the width of 150 would have no influence on the height.
    EXPECT_GT(layout.lines().size(), 1);
}

TEST_F(UserDrawers, MultiLineWithoutAFaceDrawsInTheDefaultFontWithItsLeading)
{
    const auto missing = fixtureFont(QStringLiteral("type1-missing/GnfixTimes"));
    const auto ttf = fixtureFont(QStringLiteral("GnfixSans.ttf"));
    const QRectF rect(20, 20, 360, 200);
    const QString text = QStringLiteral("First line\nSecond line\nThird");
    // The drawer is gone once the image is returned, so its leading is handed out through the
    // pointer while it still exists.
    const auto userBlock = [&](const std::shared_ptr<GNFont> &font, qint32 face, qint32 *leading) {
        return render(UserCanvas, [&](QPainter &p) {
            GNDrawMultiLineUser drawer;
            drawer.setContents(text);
            drawer.setGNFont(font, true, face);
            drawer.setFontSize(24);
            drawer.setVerticalJustification(1);
            drawer.draw(&p, rect);
            *leading = drawer.leading();
        });
    };
    qint32 systemLeading = 0;
    // The reference asks for a font that does not exist, which leads to the default face at 12
    // although 24 was set.
    const QImage system = render(UserCanvas, [&](QPainter &p) {
        GNDrawMultiLineSystem drawer;
        drawer.setContents(text);
        drawer.setFontName(QStringLiteral("NoSuchFont-Regular"));
        drawer.setFontSize(24);
        drawer.setVerticalJustification(1);
        drawer.draw(&p, rect);
        systemLeading = drawer.leading();
    });
    const auto defaultFace = FontResolver::sharedInstance().defaultFace();
    ASSERT_NE(defaultFace, nullptr);
    // Pins the reference itself, so the comparisons below cannot agree on a wrong leading.
    EXPECT_EQ(systemLeading, GNTextDrawing::lineSpacing(GNSizedFont{defaultFace, 12}));
    ASSERT_GT(countPixels(system, isInk), 100);

    struct Case
    {
        const char *what;
        std::shared_ptr<GNFont> font;
        qint32 face;
    };
    // One font has no printer file, and the other has no face at index 4 or -2. All of them must
    // end up in the default font.
    for (const Case &c : {Case{"missing printer font", missing, 0}, Case{"face past the end", ttf, 4},
                          Case{"negative face", ttf, -2}}) {
        qint32 leading = 0;
        // The user block was also given size 24, so equal pixels show that it drops the size just
        // as the reference does.
        EXPECT_EQ(userBlock(c.font, c.face, &leading), system) << c.what;
        EXPECT_EQ(leading, systemLeading) << c.what;
    }
}

TEST_F(UserDrawers, FontNameInTheFaceItself)
{
    const auto font = fixtureFont(QStringLiteral("GnfixSans.dfont"));
    GNDrawFontNameUser drawer;
    drawer.setGNFont(font, true, 1);
    EXPECT_EQ(drawer.fontNameContentString(), QStringLiteral("GnfixSans-Bold"));
    EXPECT_EQ(drawer.fontNameString(), QStringLiteral("GnfixSans-Bold"));
    drawer.setFontSize(26);
    drawer.setForegroundColor(Qt::black);
    drawer.setTextJustification(0);
    const QRectF rect(20, 20, 360, 60);
    const QImage name = render(UserCanvas, [&](QPainter &p) { drawer.draw(&p, rect); });
    // With style and type off, the font-name drawer must give the same pixels as the single-line
    // drawer set to the same face, size and rectangle.
    EXPECT_EQ(name, userLine(font, UserLine{QStringLiteral("GnfixSans-Bold"), 1, 26, 0, rect}));

    drawer.setShowStyle(true);
    drawer.setShowType(true);
    // An empty style is shown as three spaces between the brackets, so the expected line has to
    // allow for it.
    const QString style = font->fontStyle(1).isEmpty() ? QStringLiteral("   ") : font->fontStyle(1);
    EXPECT_EQ(drawer.composedLine(), QStringLiteral("GnfixSans-Bold    (%1)  (True Type)").arg(style));
    drawer.setAllCaps(true);
    // Capitals apply to the style and type as well as to the name.
    EXPECT_EQ(drawer.composedLine(), QStringLiteral("GNFIXSANS-BOLD    (%1)  (TRUE TYPE)").arg(style.toUpper()));

    // Without a catalog font the line is drawn in the font of that name.
    GNDrawFontNameUser plain;
    plain.setFontName(QStringLiteral("Helvetica"));
    plain.setFontNameContentString(QStringLiteral("Helvetica"));
    plain.setFontSize(20);
    const QImage helvetica = render(UserCanvas, [&](QPainter &p) { plain.draw(&p, rect); });
    EXPECT_EQ(helvetica, systemLine(QStringLiteral("Helvetica"), QStringLiteral("Helvetica"), 20, rect));
}

TEST_F(UserDrawers, FontNameShowsABadFacesStatusInRed)
{
    const auto missing = fixtureFont(QStringLiteral("type1-missing/GnfixTimes"));
    const auto ttf = fixtureFont(QStringLiteral("GnfixSans.ttf"));
    struct Case
    {
        const char *what;
        std::shared_ptr<GNFont> font;
        qint32 face;
        bool allCaps;
        QString line;
    };
    // Style and type are asked for in each case, yet the expected line is the status text alone:
    // it replaces the whole line, and capitals still apply to it.
    const Case cases[] = {
        {"missing printer font", missing, 0, false, QStringLiteral("Missing printer font file")},
        {"missing printer font, capitals", missing, 0, true, QStringLiteral("MISSING PRINTER FONT FILE")},
        {"face past the end", ttf, 3, false, QStringLiteral("Bad font - unknown reason")},
    };
    for (const Case &c : cases) {
        GNDrawFontNameUser drawer;
        // Both kinds of bad face go in the same way: one whose printer font is missing, and an
        // index past the last face of a good file.
        drawer.setGNFont(c.font, true, c.face);
        drawer.setShowStyle(true);
        drawer.setShowType(true);
        drawer.setAllCaps(c.allCaps);
        drawer.setFontSize(24);
        drawer.setForegroundColor(Qt::black);
        drawer.setTextJustification(0);
        EXPECT_EQ(drawer.composedLine(), c.line) << c.what;
        const QImage image = render(UserCanvas, [&](QPainter &p) { drawer.draw(&p, QRectF(10, 10, 380, 60)); });
        EXPECT_GT(countPixels(image, isRedPixel), 100) << c.what;
        // Together with the count of red pixels this shows that the whole line is red, not just a
        // part of it.
        EXPECT_EQ(countPixels(image, isBlackInk), 0) << c.what;
        // Black was set above, so the colour has been replaced in the drawer and not only while
        // painting.
        EXPECT_EQ(drawer.foregroundColor(), QColor(Qt::red)) << c.what;
    }

    // A good face is drawn in the colour it was given.
    GNDrawFontNameUser good;
    good.setGNFont(ttf, true, 0);
    good.setFontSize(24);
    good.setForegroundColor(Qt::black);
    const QImage image = render(UserCanvas, [&](QPainter &p) { good.draw(&p, QRectF(10, 10, 380, 60)); });
    EXPECT_EQ(countPixels(image, isRedPixel), 0);
    EXPECT_GT(countPixels(image, isBlackInk), 100);
}

TEST_F(UserDrawers, FontNamePrintsInItsFace)
{
    if (!TestSupport::haveTool(QStringLiteral("pdffonts")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    const auto font = fixtureFont(QStringLiteral("GnfixSerif.otf"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("name.pdf"));
    writePdf(pdf, [&](QPainter &p) {
        GNDrawFontNameUser drawer;
        drawer.setGNFont(font, true, 0);
        // The type adds text that is not part of the name, so the PDF also shows whether that text
        // is set in the same face.
        drawer.setShowType(true);
        drawer.setFontSize(18);
        drawer.setTextJustification(0);
        drawer.draw(&p, QRectF(72, 72, 450, 40));
    });
    EXPECT_EQ(pdfFontNames(pdf), QStringList{QStringLiteral("GnfixSerif-Regular")});
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("GnfixSerif-Regular"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(Open Type)"))) << text.toStdString();
}

TEST_F(UserDrawers, SymbolFontTextIsMappedWhileThePreferenceIsOn)
{
    // A missing font fails the test instead of letting it pass without having checked anything.
    if (!QFileInfo::exists(SymbolFontPath))
        GTEST_FAIL() << "fonts-urw-base35 missing (scripts/install-deps.sh installs it)";
    // The manager is shared with the other tests, so it is reset here and once more at the end.
    GNStringToUnicodeManager::sharedInstance().reset();
    const auto symbol = catalogFont(SymbolFontPath);
    EXPECT_EQ(symbol->fontEncoding(), GNFont::SymbolEncoding);
    EXPECT_EQ(symbol->postscriptName(0), QStringLiteral("StandardSymbolsPS"));

    // S t a n d a r d S y m b o l s P S in the symbol character set.
    const QString mapped = QStringLiteral("\u03A3\u03C4\u03B1\u03BD\u03B4\u03B1\u03C1\u03B4"
                                          "\u03A3\u03C8\u03BC\u03B2\u03BF\u03BB\u03C3\u03A0\u03A3");
    // Takes the drawer by reference so that the test can read its name and its choice of face
    // after the drawing.
    const auto nameLine = [&](GNDrawFontNameUser &drawer) {
        drawer.setGNFont(symbol, true, 0);
        drawer.setFontSize(24);
        drawer.setForegroundColor(Qt::black);
        return render(UserCanvas, [&](QPainter &p) { drawer.draw(&p, QRectF(10, 10, 380, 60)); });
    };
    GNDrawFontNameUser on;
    const QImage mappedImage = nameLine(on);
    // Each of the 17 letters of StandardSymbolsPS is replaced by one Greek letter, for example S
    // by sigma, t by tau and y by psi.
    EXPECT_EQ(on.fontNameContentString(), mapped);
    GNDrawSingleLineUser line;
    line.setGNFont(symbol, true, 0);
    // In this drawer and in the multi-line one the recorded font name itself is mapped.
    EXPECT_EQ(line.fontNameString(), mapped);
    GNDrawMultiLineUser block;
    block.setGNFont(symbol, true, 0);
    EXPECT_EQ(block.fontNameString(), mapped);
    // The mapped name draws in the face's own Greek letters.
    EXPECT_GT(countPixels(mappedImage, isInk), 200);

    // A character the map has no entry for stays as it is.
    EXPECT_EQ(GNTextDrawing::mappedForEncoding(QStringLiteral("a\t\u4E00\nb"), GNFont::SymbolEncoding),
              QStringLiteral("\u03B1\t\u4E00\n\u03B2"));

    {
        // The preference stays off until the end of this block, where the object's destructor
        // turns it on again.
        SymbolMappingPreference off(false);
        GNDrawFontNameUser unmapped;
        const QImage latin = nameLine(unmapped);
        EXPECT_EQ(unmapped.fontNameContentString(), QStringLiteral("StandardSymbolsPS"));
        // The font is set again because this drawer took its name while the preference was still
        // on.
        line.setGNFont(symbol, true, 0);
        EXPECT_EQ(line.fontNameString(), QStringLiteral("StandardSymbolsPS"));
        // The face has no Latin letters: unmapped, the name is set in the
        // standard face instead.
        EXPECT_TRUE(unmapped.drawsInStandardFace());
        // Reference for the unmapped case: the same Latin name set in Helvetica by a drawer that
        // has no catalogued font.
        GNDrawFontNameUser helvetica;
        helvetica.setFontName(QStringLiteral("Helvetica"));
        helvetica.setFontNameContentString(QStringLiteral("StandardSymbolsPS"));
        helvetica.setFontSize(24);
        helvetica.setForegroundColor(Qt::black);
        EXPECT_EQ(latin, render(UserCanvas, [&](QPainter &p) { helvetica.draw(&p, QRectF(10, 10, 380, 60)); }));
    }
    // The block has ended and the preference is on again, so setting the font once more must give
    // the Greek name.
    on.setGNFont(symbol, true, 0);
    EXPECT_EQ(on.fontNameContentString(), mapped);

    // Only this last part needs the tool, so without it the rest of the test still counts.
    if (TestSupport::haveTool(QStringLiteral("pdffonts"))) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("symbol.pdf"));
        writePdf(pdf, [&](QPainter &p) { on.draw(&p, QRectF(72, 72, 450, 40)); });
        // Only the font is checked: Qt's text layer for a symbol font gives
        // the codes of the font's own encoding, not the Greek letters drawn.
        EXPECT_EQ(pdfFontNames(pdf), QStringList{QStringLiteral("StandardSymbolsPS")});
    }
    GNStringToUnicodeManager::sharedInstance().reset();
}

TEST_F(UserDrawers, AFaceThatCannotSpellItsNameShowsItInTheStandardFace)
{
    const auto greek = fixtureFont(QStringLiteral("GnfixGreek.ttf"));
    const auto latin = fixtureFont(QStringLiteral("GnfixSans.ttf"));
    const QRectF rect(10, 10, 380, 60);
    // The drawers compared here go through this one function, so they differ in nothing but their
    // font and text.
    const auto drawn = [&](GNDrawFontNameUser &drawer) {
        drawer.setFontSize(24);
        drawer.setForegroundColor(Qt::black);
        return render(UserCanvas, [&](QPainter &p) { drawer.draw(&p, rect); });
    };
    // A drawer without a catalogued font, set to Helvetica: what a name in the standard face has
    // to look like.
    const auto helvetica = [&](const QString &text) {
        GNDrawFontNameUser plain;
        plain.setFontName(QStringLiteral("Helvetica"));
        plain.setFontNameContentString(text);
        return drawn(plain);
    };

    GNDrawFontNameUser name;
    name.setGNFont(greek, true, 0);
    EXPECT_TRUE(name.drawsInStandardFace());
    // The Greek face has no letters for its own Latin name, so the name has to look as if it had
    // been set in Helvetica.
    EXPECT_EQ(drawn(name), helvetica(QStringLiteral("GnfixGreek-Regular")));
    // The face's own style and kind still follow the name.
    name.setShowStyle(true);
    name.setShowType(true);
    // Style and type are drawn in the standard face too, so the line does not change font half
    // way.
    EXPECT_EQ(drawn(name), helvetica(QStringLiteral("GnfixGreek-Regular    (Regular)  (True Type)")));

    // A name the face can spell stays in the face, Greek or Latin.
    GNDrawFontNameUser own;
    own.setGNFont(greek, true, 0);
    // Has to come after setGNFont, which fills in the font's own name as the text.
    own.setFontNameContentString(QStringLiteral("\u0393\u03BD\u03C6\u03B9\u03BE"));
    EXPECT_FALSE(own.drawsInStandardFace());
    // The choice depends on the text and not on the font alone: the same face that gave way for
    // its Latin name is used for Greek letters.
    EXPECT_NE(drawn(own), helvetica(own.fontNameContentString()));
    GNDrawFontNameUser sans;
    sans.setGNFont(latin, true, 0);
    EXPECT_FALSE(sans.drawsInStandardFace());
    EXPECT_EQ(drawn(sans), userLine(latin, UserLine{QStringLiteral("GnfixSans-Regular"), 0, 24, 0, rect}));

    if (TestSupport::haveTool(QStringLiteral("pdffonts"))) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("greek.pdf"));
        // The style and type are still switched on, and the one font listed below covers them as
        // well as the name.
        writePdf(pdf, [&](QPainter &p) { name.draw(&p, QRectF(72, 72, 450, 40)); });
        EXPECT_EQ(pdfFontNames(pdf), QStringList{QStringLiteral("NimbusSans-Regular")});
        // Helvetica sets "fi" as one glyph.
        const QString text = pdfText(pdf).normalized(QString::NormalizationForm_KC);
        // The PDF text may hold the joined "fi" as a single character. The KC normalisation splits
        // it into f and i, without which "Gnfix" would not be found.
        EXPECT_TRUE(text.contains(QStringLiteral("GnfixGreek-Regular"))) << text.toStdString();
    }
}

TEST_F(UserDrawers, CoverageSaysWhichFacesCanSpellAText)
{
    const QString urw = QStringLiteral("/usr/share/fonts/opentype/urw-base35/");
    struct Case
    {
        const char *what;
        QString path;
        QString text;
        // The answer expected for the text as a whole: a single letter the face lacks, such as the
        // Cyrillic one after "Gnfix", makes it false.
        bool covers;
    };
    const QString greekWord = QStringLiteral("\u0393\u03BD\u03C6\u03B9\u03BE \u03A9");
    // A list and not an array, because further cases are added when the installed fonts are there.
    // White space needs no glyph, so it counts as covered even by the Greek face, while a file
    // that is not a font covers no letter.
    QList<Case> cases = {
        {"a Latin face, its name", TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")),
         QStringLiteral("GnfixSans-Regular  (Regular)"), true},
        {"a Latin face, a letter it lacks", TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")),
         QStringLiteral("Gnfix \u0416"), false},
        {"a Greek face, its Latin name", TestSupport::fixturePath(QStringLiteral("fonts/GnfixGreek.ttf")),
         QStringLiteral("GnfixGreek-Regular"), false},
        {"a Greek face, Greek", TestSupport::fixturePath(QStringLiteral("fonts/GnfixGreek.ttf")), greekWord, true},
        {"white space alone", TestSupport::fixturePath(QStringLiteral("fonts/GnfixGreek.ttf")), QStringLiteral(" \t"), true},
        {"not a font", TestSupport::fixturePath(QStringLiteral("fonts/broken/notafont.ttf")), QStringLiteral("a"), false},
    };
    // One file stands for the whole set of installed fonts; without it only the fixture cases run.
    // In the dingbat font the Latin text fails but brackets pass, so the answer depends on the
    // characters asked about.
    if (QFileInfo::exists(urw + QStringLiteral("D050000L.otf")))
        cases += {
            // The glyph names tell: "D" is the dingbat "a31", "S" the "Sigma".
            {"dingbats at the Latin codes", urw + QStringLiteral("D050000L.otf"), QStringLiteral("D050000L"), false},
            {"Greek at the Latin codes", urw + QStringLiteral("StandardSymbolsPS.otf"), QStringLiteral("Symbol"), false},
            {"dingbats, punctuation alone", urw + QStringLiteral("D050000L.otf"), QStringLiteral("( )"), true},
            {"a named Latin CFF face", urw + QStringLiteral("NimbusSans-Regular.otf"), QStringLiteral("Nimbus Sans 05"), true},
        };
    for (const Case &c : cases) {
        const auto font = catalogFont(c.path);
        // Called for the broken file too, which has to get through it and then answer false.
        font->activate();
        EXPECT_EQ(GNFaceCoverage::coversText(font, 0, c.text), c.covers) << c.what;
    }

    const auto greek = fixtureFont(QStringLiteral("GnfixGreek.ttf"));
    greek->activate();
    // Two rows of three characters, split by a line feed: the first six letters this face has,
    // from alpha to zeta, where a Latin face would begin elsewhere.
    EXPECT_EQ(GNFaceCoverage::ownCharacters(greek, 0, 2, 3), QStringLiteral("\u0391\u0392\u0393\n\u0394\u0395\u0396"));
    // The file has no face 5, so the answer is an empty string and not characters from another
    // face.
    EXPECT_EQ(GNFaceCoverage::ownCharacters(greek, 5, 2, 3), QString());
}
