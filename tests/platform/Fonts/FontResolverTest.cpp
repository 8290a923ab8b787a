/*
 * Checks how a PostScript name becomes a face: the tests ask the resolver for a name, then compare
 * the name, file, index and source it reports with the name the loaded face gives for itself. They
 * all work on one shared resolver, so a face registered in one test would still be there in the
 * next unless it is unregistered, and the fixture's teardown does that by name. Many expectations
 * rest on the machine: the URW base fonts and DejaVu Sans must be installed, and the GnfixSans
 * faces must not be.
 */
#include "platform/Fonts/FontResolver.h"

#include "TestSupport.h"
#include "platform/Files/FileBytes.h"
#include "platform/Fonts/FaceRenderer.h"

#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A fixture that can't be read comes back as an empty array, so a missing file shows up only in
// the later expectations.
QByteArray resolverFixture(const QString &name)
{
    return FileBytes::read(TestSupport::fixturePath(QStringLiteral("fonts/") + name)).value_or(QByteArray());
}

class FontResolverTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        FontResolver &resolver = FontResolver::sharedInstance();
        // Removal here is by name, which also covers registrations whose returned id a test
        // dropped or never reached removing. A test that registers under a new name has to add it
        // to this list.
        for (const char *name : {"GnfixSans-Regular", "GnfixSans-Bold", "Helvetica", "Broken-Face"})
            resolver.unregisterActivatedFace(QString::fromLatin1(name));
    }
};
} // namespace

TEST_F(FontResolverTest, StandardNamesResolveToTheirUrwSubstitutes)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Helvetica", "NimbusSans-Regular"},       {"Helvetica-Bold", "NimbusSans-Bold"},
        {"Times-Roman", "NimbusRoman-Regular"},    {"Courier-BoldOblique", "NimbusMonoPS-BoldItalic"},
        {"Symbol", "StandardSymbolsPS"},           {"ZapfDingbats", "D050000L"},
        {"NewCenturySchlbk-BoldItalic", "C059-BdIta"}, {"Palatino-Roman", "P052-Roman"},
    };
    for (const auto &[standard, urw] : cases) {
        const auto found = FontResolver::sharedInstance().resolve(QString::fromLatin1(standard));
        ASSERT_TRUE(found) << standard;
        EXPECT_EQ(found->postScriptName, QString::fromLatin1(urw)) << standard;
        // The reported name and the loaded face's own name are checked apart, so a right answer
        // with the wrong file behind it still fails.
        EXPECT_EQ(found->face->postScriptName(), QString::fromLatin1(urw)) << standard;
        EXPECT_EQ(found->source, FontResolver::Source::Installed);
        EXPECT_TRUE(found->filePath.contains(QStringLiteral("urw-base35"))) << found->filePath.toStdString();
    }
}

TEST_F(FontResolverTest, NameWithoutExactMatchIsMissing)
{
    FontResolver &resolver = FontResolver::sharedInstance();
    // fontconfig would offer a substitute for each of these.
    for (const char *name : {"NoSuchFont-Regular", "nimbussans-regular", "Nimbus Sans", "Helvetica Bold", ""}) {
        // The near misses each differ in one way from a name that resolves: "nimbussans-regular"
        // in case, "Helvetica Bold" in a space for the hyphen.
        EXPECT_FALSE(resolver.resolve(QString::fromLatin1(name))) << name;
        EXPECT_EQ(resolver.faceForName(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_TRUE(FontResolver::standardSubstitute(QStringLiteral("NoSuchFont-Regular")).isEmpty());
}

TEST_F(FontResolverTest, InstalledFontByItsOwnName)
{
    const auto found = FontResolver::sharedInstance().resolve(QStringLiteral("DejaVuSans"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->filePath.endsWith(QStringLiteral("DejaVuSans.ttf")));
    EXPECT_EQ(found->faceIndex, 0);
    // The OpenType copy of a URW face is preferred to its Type 1 copy.
    const auto urw = FontResolver::sharedInstance().resolve(QStringLiteral("NimbusRoman-Regular"));
    ASSERT_TRUE(urw);
    EXPECT_TRUE(urw->filePath.endsWith(QStringLiteral(".otf"))) << urw->filePath.toStdString();
}

// A face given to the font database to print a document from is a file of
// its own while the document is printed; it is not an installed font.
TEST_F(FontResolverTest, AFaceBeingPrintedIsNotTakenForAnInstalledFont)
{
    FontResolver &resolver = FontResolver::sharedInstance();
    resolver.clearCache();
    // This must miss before printing starts, otherwise a later hit would say nothing about the
    // printed face.
    ASSERT_FALSE(resolver.resolve(QStringLiteral("GnfixSans-Regular")));
    const auto face = FaceRenderer::fromData(resolverFixture(QStringLiteral("GnfixSans.ttf")), 0);
    ASSERT_TRUE(face);
    QTemporaryDir dir;
    // Declared before the writer and the painter, so it is destroyed after both and covers the
    // whole print.
    const FaceRenderer::PrintScope printing;
    QPdfWriter writer(dir.filePath(QStringLiteral("printing.pdf")));
    QPainter painter(&writer);
    face->drawText(&painter, QPointF(72, 100), QStringLiteral("Printing"), 24);
    // Clearing again makes the next lookup search afresh while the print is going on, rather than
    // repeat the miss from above.
    resolver.clearCache();
    const auto found = resolver.resolve(QStringLiteral("GnfixSans-Regular"));
    // The message is evaluated only when the expectation fails, which is when there is a result to
    // read the path from.
    EXPECT_FALSE(found) << found->filePath.toStdString();
    painter.end();
}

TEST_F(FontResolverTest, ActivatedFacesComeFirstAndGoWhenUnregistered)
{
    FontResolver &resolver = FontResolver::sharedInstance();
    EXPECT_FALSE(resolver.resolve(QStringLiteral("GnfixSans-Bold")));

    // Index 1 picks the bold face in the suitcase, and the returned id removes just this
    // registration later.
    const quint64 bold = resolver.registerActivatedFace(QStringLiteral("GnfixSans-Bold"), resolverFixture(QStringLiteral("GnfixSans.dfont")), 1);
    auto found = resolver.resolve(QStringLiteral("GnfixSans-Bold"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->source, FontResolver::Source::Activated);
    EXPECT_EQ(found->face->postScriptName(), QStringLiteral("GnfixSans-Bold"));
    EXPECT_EQ(found->faceIndex, 1);

    // An activated face shadows an installed font of the same name.
    const quint64 shadow = resolver.registerActivatedFace(QStringLiteral("Helvetica"), resolverFixture(QStringLiteral("GnfixSans.ttf")), 0);
    // Asked for Helvetica, the resolver gives a face that calls itself GnfixSans-Regular: the
    // registered name decides, not the name inside the font.
    EXPECT_EQ(resolver.faceForName(QStringLiteral("Helvetica"))->postScriptName(), QStringLiteral("GnfixSans-Regular"));
    resolver.unregisterActivatedFace(shadow);
    EXPECT_EQ(resolver.faceForName(QStringLiteral("Helvetica"))->postScriptName(), QStringLiteral("NimbusSans-Regular"));

    resolver.unregisterActivatedFace(bold);
    EXPECT_FALSE(resolver.resolve(QStringLiteral("GnfixSans-Bold")));
}

TEST_F(FontResolverTest, ActivatedFaceThatCannotBeDrawnIsPassedOver)
{
    FontResolver &resolver = FontResolver::sharedInstance();
    resolver.registerActivatedFace(QStringLiteral("Broken-Face"), resolverFixture(QStringLiteral("broken/truncated.ttf")), 0);
    EXPECT_FALSE(resolver.resolve(QStringLiteral("Broken-Face")));
    // A face index outside the file is refused, not wrapped.
    resolver.registerActivatedFace(QStringLiteral("GnfixSans-Regular"), resolverFixture(QStringLiteral("GnfixSans.ttf")), 3);
    EXPECT_FALSE(resolver.resolve(QStringLiteral("GnfixSans-Regular")));
    // The refused registration is still in place under this name, and must not keep a usable one
    // from being found.
    resolver.registerActivatedFace(QStringLiteral("GnfixSans-Regular"), resolverFixture(QStringLiteral("GnfixSans.ttf")), 0);
    EXPECT_TRUE(resolver.resolve(QStringLiteral("GnfixSans-Regular")));
}

TEST_F(FontResolverTest, DefaultFaceIsHelveticasSubstitute)
{
    const auto face = FontResolver::sharedInstance().defaultFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->postScriptName(), QStringLiteral("NimbusSans-Regular"));
}

TEST_F(FontResolverTest, TheBestMatchFamilyIsTheFaceQtGivesTheGenericName)
{
    // A generic name resolved by one match names the face Qt draws it in.
    for (const auto &[generic, pattern] : {std::pair{"Serif", "serif:bold"}, std::pair{"Sans", "sans:bold"}}) {
        QFont byGeneric(QString::fromLatin1(generic));
        byGeneric.setBold(true);
        byGeneric.setPixelSize(18);
        const QString family = FontResolver::bestMatchFamily(QString::fromLatin1(pattern));
        // An empty family would make QFont fall back to a default, and the comparison below could
        // then pass by accident.
        ASSERT_FALSE(family.isEmpty()) << pattern;
        QFont byFamily(family);
        byFamily.setBold(true);
        byFamily.setPixelSize(18);
        // QFontInfo tells which font Qt really uses, not the one requested, so "Serif" and the
        // matched family can be compared. Weight and pixel size are set alike on both sides to
        // leave the family as the one difference.
        EXPECT_EQ(QFontInfo(byFamily).family(), QFontInfo(byGeneric).family()) << generic;
        EXPECT_EQ(QFontInfo(byFamily).bold(), QFontInfo(byGeneric).bold()) << generic;
    }
}
