// The Fonts panel: a family and style chosen in it name the face whose own
// style that is, as fontconfig lists the installed faces.
#include "platform/Fonts/FontPanel.h"

#include "TestSupport.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {
// The face's own (first) style name, as fontconfig lists it.
QString ownStyleOf(const QString &postScriptName)
{
    return TestSupport::runTool(QStringLiteral("fc-list"), {QStringLiteral("-f"), QStringLiteral("%{style[0]}\n"),
                                                            QStringLiteral(":postscriptname=") + postScriptName})
        .section(QLatin1Char('\n'), 0, 0);
}

QString chosen(const QString &family, const QString &style)
{
    FontPanel &panel = FontPanel::sharedFontPanel();
    int target = 0;
    panel.openForTarget(&target, QStringLiteral("NimbusSans-Regular"), 12);
    // What the panel's dialog hands over when the user picks the style.
    panel.dialog()->setCurrentFont(QFontDatabase::font(family, style, 12));
    panel.chooseFont(panel.dialog()->currentFont());
    panel.dialog()->hide();
    panel.releaseTarget(&target);
    return panel.selectedPostScriptName();
}
} // namespace

// Static faces of a large family list "Regular" after their own style
// ("ExtraBold,Regular"): choosing Regular gives the Regular face, and every
// style of the family gives the face whose own style it is.
TEST(FontPanel, AFamilyAndStyleNameTheFaceWhoseOwnStyleItIs)
{
    if (!TestSupport::haveTool(QStringLiteral("fc-list")))
        GTEST_FAIL() << "fontconfig is not installed (scripts/install-deps.sh installs it)";
    const struct
    {
        const char *family, *style, *postScriptName;
    } cases[] = {
        {"Noto Serif Tibetan", "Regular", "NotoSerifTibetan-Regular"},
        {"Noto Sans Thai", "Regular", "NotoSansThai-Regular"},
        {"Noto Sans Hebrew", "Regular", "NotoSansHebrew-Regular"},
        {"Noto Sans Devanagari", "Regular", "NotoSansDevanagari-Regular"},
        {"Noto Serif Tibetan", "ExtraBold", "NotoSerifTibetan-ExtraBold"},
        {"Noto Sans Thai", "SemiCondensed Light", "NotoSansThai-SemiCondensedLight"},
        {"Noto Sans Hebrew", "ExtraLight", "NotoSansHebrew-ExtraLight"},
        {"Noto Sans Devanagari", "ExtraCondensed Medium", "NotoSansDevanagari-ExtraCondensedMedium"},
        {"Nimbus Sans", "Bold", "NimbusSans-Bold"},
        {"DejaVu Sans", "Book", "DejaVuSans"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.style);
        EXPECT_EQ(chosen(QLatin1String(c.family), QLatin1String(c.style)), QLatin1String(c.postScriptName))
            << "(scripts/install-deps.sh installs fonts-noto-extra)";
    }
    for (const char *family : {"Noto Serif Tibetan", "Noto Sans Thai"}) {
        const QStringList styles = QFontDatabase::styles(QLatin1String(family));
        EXPECT_GE(styles.size(), 9) << family;
        for (const QString &style : styles) {
            SCOPED_TRACE(std::string(family) + " " + style.toStdString());
            EXPECT_EQ(ownStyleOf(chosen(QLatin1String(family), style)), style);
        }
    }
}

// A face chosen by its PostScript name opens the panel on its family and
// its own style, which names that face again.
TEST(FontPanel, AFaceOpenedByNameIsTheFaceChosenBack)
{
    for (const char *name : {"NotoSerifTibetan-Regular", "NotoSerifTibetan-ExtraBold", "NotoSansThai-CondensedBold"}) {
        SCOPED_TRACE(name);
        const QFont font = FontPanel::fontForPostScriptName(QLatin1String(name), 14);
        ASSERT_FALSE(font.family().isEmpty()) << "(scripts/install-deps.sh installs fonts-noto-extra)";
        EXPECT_EQ(FontPanel::postScriptNameForFont(font), QLatin1String(name));
    }
}
