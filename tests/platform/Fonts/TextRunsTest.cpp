// A line is split into runs of one script and one direction before it is
// shaped, so that a line mixing scripts shapes each part as that part alone
// would be shaped.

#include "platform/Fonts/FaceRenderer.h"
#include "platform/Fonts/TextRuns.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <hb.h>

namespace {
QString scriptName(quint32 script)
{
    char tag[5] = {};
    hb_tag_to_string(hb_script_to_iso15924_tag(hb_script_t(script)), tag);
    return QString::fromLatin1(tag);
}

// Each run as "text|script|direction", in visual order.
QStringList described(const QString &text)
{
    QStringList runs;
    for (const TextRuns::Run &run : TextRuns::of(text).visualRuns())
        runs.append(QStringLiteral("%1|%2|%3")
                        .arg(text.mid(run.start, run.length), scriptName(run.script),
                             run.rightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr")));
    return runs;
}
} // namespace

TEST(TextRuns, LinesSplitByScriptAndDirection)
{
    struct Case
    {
        QString text;
        QStringList runs;
        bool rightToLeft;
    };
    const QList<Case> cases = {
        {QStringLiteral("Hello, world"), {QStringLiteral("Hello, world|Latn|ltr")}, false},
        // Punctuation and spaces join the run before them.
        {QStringLiteral("Hindi: क्षत्रिय र्दि"),
         {QStringLiteral("Hindi: |Latn|ltr"), QStringLiteral("क्षत्रिय र्दि|Deva|ltr")},
         false},
        // Before the first letter they join the run after them.
        {QStringLiteral("(ภาษาไทย) Thai"),
         {QStringLiteral("(ภาษาไทย) |Thai|ltr"), QStringLiteral("Thai|Latn|ltr")},
         false},
        // Combining marks stay with their letter, whatever their own script.
        {QStringLiteral("A\u0302\u0303 αβ"),
         {QStringLiteral("A\u0302\u0303 |Latn|ltr"), QStringLiteral("αβ|Grek|ltr")},
         false},
        // Text of no script at all is one run.
        {QStringLiteral("12 + 3 = 15"), {QStringLiteral("12 + 3 = 15|Zyyy|ltr")}, false},
        // A right-to-left word in a left-to-right line, and the reverse:
        // runs come in the order they are drawn.
        // (The "!" at the end of a left-to-right line is left to right.)
        {QStringLiteral("Hebrew: עברית!"),
         {QStringLiteral("Hebrew: |Latn|ltr"), QStringLiteral("עברית|Hebr|rtl"), QStringLiteral("!|Hebr|ltr")},
         false},
        {QStringLiteral("עברית abc"),
         {QStringLiteral("abc|Latn|ltr"), QStringLiteral("עברית |Hebr|rtl")},
         true},
        // Digits in an Arabic line are drawn left to right inside it.
        {QStringLiteral("عدد 123 هنا"),
         {QStringLiteral(" هنا|Arab|rtl"), QStringLiteral("123|Arab|ltr"), QStringLiteral("عدد |Arab|rtl")},
         true},
        // A letter outside the Basic Multilingual Plane (a surrogate pair).
        {QStringLiteral("x 𐭠𐭡"), {QStringLiteral("x |Latn|ltr"), QStringLiteral("𐭠𐭡|Phli|rtl")}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(described(c.text), c.runs) << c.text.toStdString();
        EXPECT_EQ(TextRuns::of(c.text).rightToLeft(), c.rightToLeft) << c.text.toStdString();
    }
    EXPECT_TRUE(TextRuns::of(QString()).visualRuns().isEmpty());
}

TEST(TextRuns, AMixedLineShapesEachRunAsItWouldBeShapedAlone)
{
    struct Case
    {
        QString path;
        QString prefix; // the part before the word, shaped in its own script
        QString word;
    };
    const QList<Case> cases = {
        {QStringLiteral("/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf"), QStringLiteral("Hindi: "),
         QStringLiteral("क्षत्रिय र्दि")},
        {QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"), QStringLiteral("Hindi: "),
         QStringLiteral("क्षत्रिय र्दि")},
        {QStringLiteral("/usr/share/fonts/truetype/tlwg/Kinnari.ttf"), QStringLiteral("Thai: "),
         QStringLiteral("ที่นั่น ภาษาไทย")},
        {QStringLiteral("/usr/share/fonts/truetype/tibetan-machine/TibetanMachineUni.ttf"), QStringLiteral("Tibetan: "),
         QStringLiteral("བོད་སྐད་")},
        {QStringLiteral("/usr/share/fonts/truetype/padauk/Padauk-Regular.ttf"), QStringLiteral("Myanmar: "),
         QStringLiteral("မြန်မာစာ")},
    };
    int shaped = 0;
    for (const Case &c : cases) {
        if (!QFileInfo::exists(c.path))
            continue;
        const auto face = FaceRenderer::fromFile(c.path, 0);
        ASSERT_NE(face, nullptr) << c.path.toStdString();
        const FaceRenderer::ShapedText line = face->shape(c.prefix + c.word, 20);
        const FaceRenderer::ShapedText prefix = face->shape(c.prefix, 20);
        const FaceRenderer::ShapedText word = face->shape(c.word, 20);
        EXPECT_EQ(line.glyphs, prefix.glyphs + word.glyphs) << c.path.toStdString();
        EXPECT_EQ(line.advances, prefix.advances + word.advances) << c.path.toStdString();
        // The word's clusters are its characters' places in the whole line.
        QList<qsizetype> clusters = prefix.clusters;
        for (const qsizetype cluster : word.clusters)
            clusters.append(cluster + c.prefix.size());
        EXPECT_EQ(line.clusters, clusters) << c.path.toStdString();
        ++shaped;
    }
    if (shaped == 0)
        GTEST_SKIP() << "none of the faces is installed (scripts/install-deps.sh installs them)";
}
