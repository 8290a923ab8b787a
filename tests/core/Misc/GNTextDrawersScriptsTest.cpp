// The drawers with real faces of many scripts, from Debian's font packages:
// a line that mixes scripts draws each part as that part alone, no line is
// cut at its top, and a text a face cannot draw is set in the standard
// face when the drawer is asked to.
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Misc/GNDrawMultiLineUser.h"
#include "core/Misc/GNFaceCoverage.h"
#include "core/Misc/GNDrawSingleLineUser.h"
#include "core/Misc/GNTextDrawing.h"
#include "tests/platform/Fonts/TextTestSupport.h"

#include <QFileInfo>
#include <cmath>
#include <type_traits>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace TextTestSupport;

namespace {
const QSize ScriptCanvas(900, 200);

// A face of the table: a file of one of Debian's font packages (the
// install script installs them all), a line that mixes its script with
// another, and a line of its tallest marks.
struct ScriptFace
{
    const char *what;
    QString path;
    int face;
    QString prefix; // the mixed line's first part, in another script
    QString word;   // its second part, in the face's own script
    QString tall;
};

const QList<ScriptFace> &scriptFaces()
{
    static const QList<ScriptFace> faces = {
        {"Devanagari", QStringLiteral("/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf"), 0,
         QStringLiteral("Hindi: "), QStringLiteral("क्षत्रिय र्दि"), QStringLiteral("र्दिँ ॐ क्षत्रिय")},
        {"Thai with Latin", QStringLiteral("/usr/share/fonts/truetype/tlwg/Kinnari.ttf"), 0, QStringLiteral("Thai: "),
         QStringLiteral("ที่นั่น ภาษาไทย"), QStringLiteral("ปั้ ฟื้น ที่นั่น")},
        {"Tibetan", QStringLiteral("/usr/share/fonts/truetype/tibetan-machine/TibetanMachineUni.ttf"), 0,
         QStringLiteral("Tibetan: "), QStringLiteral("བོད་སྐད་"), QStringLiteral("བསྒྲུབས་ ཀྐྵ ༀ")},
        {"Myanmar", QStringLiteral("/usr/share/fonts/truetype/padauk/Padauk-Regular.ttf"), 0,
         QStringLiteral("Myanmar: "), QStringLiteral("မြန်မာစာ"), QStringLiteral("မြန်မာ ဤ ဿ")},
        {"CJK collection", QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 0,
         QStringLiteral("Kanji: "), QStringLiteral("漢字かな"), QStringLiteral("漢字かな Åĺ Ấ")},
        {"maths", QStringLiteral("/usr/share/fonts/opentype/stix-word/STIXMath-Regular.otf"), 0,
         QStringLiteral("sum: "), QStringLiteral("αβγ"), QStringLiteral("∑∫ Åĺ")},
        {"Latin with stacked accents", QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0,
         QStringLiteral("Greek: "), QStringLiteral("Ἄλφα"), QStringLiteral("ẪḖǺṨ ÅĺÎ Ấp")},
        {"Latin, small ascent", QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"), 0,
         QStringLiteral("Greek: "), QStringLiteral("Ἄλφα"), QStringLiteral("Åĺ ÅÎ")},
    };
    return faces;
}

class ScriptDrawers : public ::testing::Test
{
protected:
    std::shared_ptr<GNFont> catalogFont(const QString &path)
    {
        auto font = GNFont::initWithFontFile(GNFontFile::initWithFile(GNFileRef::initWithPath(path), false));
        font->activate();
        mFonts.append(font);
        return font;
    }
    // The faces of the table whose files are here; a file that is not is
    // reported, and the test is skipped when none is.
    QList<ScriptFace> installedFaces()
    {
        QList<ScriptFace> found;
        for (const ScriptFace &face : scriptFaces()) {
            if (QFileInfo::exists(face.path))
                found.append(face);
            else
                ADD_FAILURE() << face.path.toStdString() << " missing (scripts/install-deps.sh installs it)";
        }
        return found;
    }
    void TearDown() override
    {
        for (const auto &font : mFonts)
            font->deactivate();
    }

private:
    QList<std::shared_ptr<GNFont>> mFonts;
};

// Draws a text with a drawer of that kind, left aligned, black on nothing.
// Unless held at its place, a line whose ink rises above the rectangle's
// top moves down as far as its ink needs.
template<class Drawer>
void drawScriptText(QPainter &p, const std::shared_ptr<GNFont> &font, int face, const QString &text,
                    const QRectF &rect, qint32 size, bool heldAtItsPlace = false)
{
    Drawer drawer;
    if constexpr (std::is_same_v<Drawer, GNDrawSingleLineUser>) {
        if (heldAtItsPlace)
            drawer.setClip(GNLineClip{true, -1e9});
    }
    drawer.setContents(text);
    drawer.setGNFont(font, true, face);
    drawer.setFontSize(size);
    drawer.setForegroundColor(Qt::black);
    drawer.setBackgroundColor(Qt::transparent);
    drawer.setTextJustification(0);
    drawer.draw(&p, rect);
}
constexpr auto drawScriptLine = drawScriptText<GNDrawSingleLineUser>;
constexpr auto drawScriptBlock = drawScriptText<GNDrawMultiLineUser>;

using ScriptDrawerFunction = void (*)(QPainter &, const std::shared_ptr<GNFont> &, int, const QString &, const QRectF &, qint32, bool);
struct ScriptDrawer
{
    const char *what;
    ScriptDrawerFunction draw;
};
const ScriptDrawer kScriptDrawers[] = {{"single line", drawScriptLine}, {"multi-line", drawScriptBlock}};

// How tall a box a line of the text needs to stand whole: its baseline one
// ascent below the top, or lower where its ink rises higher, and its ink
// or the face's reach below the baseline, whichever is lower.
int wholeLineHeight(const GNSizedFont &face, const QString &text)
{
    const FaceRenderer::ShapedText shaped = face.face->shape(text, face.size);
    const QRectF ink = face.face->inkBounds(shaped, 0, shaped.glyphs.size());
    return int(std::ceil(std::max(face.face->lineAbove(face.size), -ink.top())
                         + std::max(face.face->lineBelow(face.size), ink.bottom())));
}
} // namespace

TEST_F(ScriptDrawers, AMixedLineDrawsEachScriptAsThatTextAlone)
{
    const qint32 size = 28;
    for (const ScriptFace &sf : installedFaces()) {
        SCOPED_TRACE(sf.what);
        const auto font = catalogFont(sf.path);
        const auto face = GNTextDrawing::faceFont(font, sf.face, size);
        ASSERT_TRUE(face);
        // Where the second part starts: after the first part's glyphs, as
        // the line's pen adds their advances up.
        qreal start = 0;
        for (const qreal advance : face.face->shape(sf.prefix, size).advances)
            start += advance;
        const QRectF line(0, 10, ScriptCanvas.width(), 150);
        // The whole line moves down where its ink rises above the top; the
        // parts are drawn held at the place it moved to.
        const FaceRenderer::ShapedText whole = face.face->shape(sf.prefix + sf.word, size);
        const qreal rise = -face.face->inkBounds(whole, 0, whole.glyphs.size()).top();
        const qreal shift = std::max<qreal>(0, rise - face.face->lineAbove(size));
        const QImage apart = render(ScriptCanvas, [&](QPainter &p) {
            drawScriptLine(p, font, sf.face, sf.prefix, line.translated(0, shift), size, true);
            drawScriptLine(p, font, sf.face, sf.word, line.translated(start, shift), size, true);
        });
        ASSERT_FALSE(inkBox(apart).isEmpty());
        // Each part drawn alone is clipped to its own rectangle, so ink
        // that reaches across where the parts meet is left out of the
        // comparison.
        const auto withoutSeam = [start](QImage image) {
            QPainter p(&image);
            p.fillRect(QRectF(start - 8, 0, 16, image.height()), Qt::white);
            return image;
        };
        for (const ScriptDrawer &drawer : kScriptDrawers) {
            SCOPED_TRACE(drawer.what);
            const QImage mixed = render(ScriptCanvas, [&](QPainter &p) {
                drawer.draw(p, font, sf.face, sf.prefix + sf.word, line, size, false);
            });
            EXPECT_EQ(withoutSeam(mixed), withoutSeam(apart));
        }
    }
}

TEST_F(ScriptDrawers, NoLineIsCutAtItsTop)
{
    const qint32 size = 28;
    for (const ScriptFace &sf : installedFaces()) {
        SCOPED_TRACE(sf.what);
        const auto font = catalogFont(sf.path);
        const GNSizedFont face = GNTextDrawing::faceFont(font, sf.face, size);
        ASSERT_TRUE(face);
        const int box = wholeLineHeight(face, sf.tall);
        for (const ScriptDrawer &drawer : kScriptDrawers) {
            SCOPED_TRACE(drawer.what);
            // In a rectangle as high as the line's ink needs, clipped to it,
            // the line shows every pixel it shows with all the room it
            // needs: nothing rises above the top.
            const QImage fitted = render(ScriptCanvas, [&](QPainter &p) {
                drawer.draw(p, font, sf.face, sf.tall, QRectF(10, 20, ScriptCanvas.width() - 20, box), size, false);
            });
            const QImage roomy = render(ScriptCanvas, [&](QPainter &p) {
                drawer.draw(p, font, sf.face, sf.tall, QRectF(10, 20, ScriptCanvas.width() - 20, 170), size, false);
            });
            const QRect ink = inkBox(roomy);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_GE(ink.top(), 20);
            EXPECT_EQ(fitted, roomy);
        }
    }
}

TEST_F(ScriptDrawers, ATextTheFaceCannotDrawIsSetInTheStandardFace)
{
    if (!TestSupport::haveTool(QStringLiteral("pdftotext")))
        GTEST_FAIL() << "poppler-utils missing (scripts/install-deps.sh installs it)";
    // Faces without ASCII digits, as a page number needs them.
    struct Case
    {
        QString path;
        QString postscriptName;
    };
    const QList<Case> cases = {
        {QStringLiteral("/usr/share/fonts/truetype/kacst/KacstBook.ttf"), QStringLiteral("KacstBook")},
        {QStringLiteral("/usr/share/fonts/truetype/noto/NotoSerifTibetan-Regular.ttf"),
         QStringLiteral("NotoSerifTibetan-Regular")},
        {QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansMyanmar-Regular.ttf"),
         QStringLiteral("NotoSansMyanmar-Regular")},
    };
    const QString standard = GNTextDrawing::standardFont(12).face->postScriptName();
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (!QFileInfo::exists(c.path)) {
            ADD_FAILURE() << "missing (scripts/install-deps.sh installs it)";
            continue;
        }
        const auto font = catalogFont(c.path);
        ASSERT_EQ(font->faceRenderer(0)->glyphForCodePoint(U'1'), 0u) << "the face has digits";
        for (const bool fallBack : {false, true}) {
            const QString pdf = dir.filePath(QStringLiteral("%1-%2.pdf").arg(c.postscriptName).arg(fallBack));
            writePdf(pdf, [&](QPainter &p) {
                GNDrawSingleLineUser drawer;
                drawer.setContents(QStringLiteral("127"));
                drawer.setGNFont(font, true, 0);
                drawer.setFontSize(18);
                drawer.setDrawsUncoveredTextInStandardFace(fallBack);
                drawer.setTextJustification(0);
                drawer.draw(&p, QRectF(72, 72, 200, 40));
            });
            // Set in the standard face, the number reads as digits;
            // otherwise the face's own missing-glyph boxes stand there.
            EXPECT_EQ(pdfText(pdf).contains(QStringLiteral("127")), fallBack);
            EXPECT_EQ(pdfFontNames(pdf), QStringList{fallBack ? standard : c.postscriptName});
        }
        // A text the face has stays in the face.
        const QString own = dir.filePath(c.postscriptName + QStringLiteral("-own.pdf"));
        writePdf(own, [&](QPainter &p) {
            GNDrawSingleLineUser drawer;
            drawer.setContents(GNFaceCoverage::ownCharacters(font, 0, 1, 4));
            drawer.setGNFont(font, true, 0);
            drawer.setFontSize(18);
            drawer.setDrawsUncoveredTextInStandardFace(true);
            drawer.draw(&p, QRectF(72, 72, 300, 60));
        });
        EXPECT_EQ(pdfFontNames(own), QStringList{c.postscriptName});
    }
}
