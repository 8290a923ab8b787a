// The character details drawer: the code texts of a character, the named
// HTML entities, the drawer's size field and its following of the grid.
#include "FontWindowsTestSupport.h"
#include "catalog/UI/GNCharacterCodes.h"
#include "catalog/UI/GNFontPropertiesController.h"
#include "catalog/UI/GNFontProperties_GridViewCharDetailView.h"
#include "catalog/UI/GNFontProperties_GridViewMatrix.h"
#include "catalog/UI/GNGridViewCharDetailsController.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QLineEdit>
#include <QSpinBox>

using namespace FontWindowsTest;

namespace {

// Follows a character from its code point to the texts and the enlarged drawing in the drawer.
// GNCharacterCodes is tested directly first; the later tests open font properties windows and read
// their widgets, found by object name or type. This helper takes the grid's place by posting its
// notification, which reaches the drawers of all windows open at that moment, so windows must be
// opened before it is called. The last test clicks in a real grid instead, because there the
// window's font changes as well.
void postCharacter(const QString &character)
{
    Notification n{GNFontProperties_GridViewMatrix::GridViewCharChanged, {}, nullptr, {}};
    // Only a null string leaves the object out, which means no character is chosen. An empty
    // string that is not null would still be sent as one.
    if (!character.isNull())
        n.object = character;
    NotificationCenter::defaultCenter().postNotification(n);
}

class CharacterDetails : public FontWindowsTestBase
{
};

} // namespace

TEST_F(CharacterDetails, CodeTextsOfACharacter)
{
    // The key is the complete decimal reference, with ampersand and semicolon. As this table has
    // one entry, only U+00A9 gets a second form below.
    const GNCharacterCodes::EntityTable entities{{QStringLiteral("&#169;"), QStringLiteral("copy")}};
    struct Case
    {
        uint32_t codePoint;
        const char *name, *decimal, *hex, *escaped, *plane, *html;
    };
    // Decimal values are padded to seven digits and hexadecimal ones to six, enough for the
    // highest code point. The plane is the code point divided by 0x10000: 0x1D11E gives 1 and
    // 0x10FFFD gives 16. The last two rows have names that follow from the number: 0xAC01 is one
    // past the first Hangul syllable, so it has the first lead G, the first vowel A and the first
    // trailing consonant G.
    const Case cases[] = {
        {0x30, "DIGIT ZERO", "0000048", "0x000030", "\\U000030", "0", "&#48;"},
        {0xA9, "COPYRIGHT SIGN", "0000169", "0x0000A9", "\\U0000A9", "0", "&#169; or &copy;"},
        {0x1D11E, "MUSICAL SYMBOL G CLEF", "0119070", "0x01D11E", "\\U01D11E", "1", "&#119070;"},
        {0x10FFFD, "<unknown>", "1114109", "0x10FFFD", "\\U10FFFD", "16", "&#1114109;"},
        {0x4E00, "CJK UNIFIED IDEOGRAPH-4E00", "0019968", "0x004E00", "\\U004E00", "0", "&#19968;"},
        {0xAC01, "HANGUL SYLLABLE GAG", "0044033", "0x00AC01", "\\U00AC01", "0", "&#44033;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decimal);
        const GNCharacterCodes codes = GNCharacterCodes::forCodePoint(c.codePoint, entities);
        EXPECT_EQ(codes.name, QString::fromLatin1(c.name));
        EXPECT_EQ(codes.decimal, QString::fromLatin1(c.decimal));
        EXPECT_EQ(codes.hexadecimal, QString::fromLatin1(c.hex));
        EXPECT_EQ(codes.escaped, QString::fromLatin1(c.escaped));
        EXPECT_EQ(codes.plane, QString::fromLatin1(c.plane));
        EXPECT_EQ(codes.html, QString::fromLatin1(c.html));
    }
    // Without an entity table the HTML field stays empty.
    EXPECT_EQ(GNCharacterCodes::forCodePoint(0xA9, {}).html, QString());

    // The wrapper around a name is stripped, and a missing name becomes a visible placeholder
    // instead of an empty field.
    EXPECT_EQ(GNCharacterCodes::displayName(QStringLiteral("\\N{DIGIT ZERO}")), QStringLiteral("DIGIT ZERO"));
    EXPECT_EQ(GNCharacterCodes::displayName(QString()), QStringLiteral("<unknown>"));
}

TEST_F(CharacterDetails, TheCarriedEntityTableNamesHtmlEntities)
{
    const GNCharacterCodes::EntityTable &entities = GNCharacterCodes::htmlEntities();
    EXPECT_EQ(entities.value(QStringLiteral("&#169;")), QStringLiteral("copy"));
    EXPECT_EQ(entities.value(QStringLiteral("&#945;")), QStringLiteral("alpha"));
    EXPECT_EQ(entities.value(QStringLiteral("&#38;")), QStringLiteral("amp"));
    // Asked with contains(), because value() returns an empty string for a missing key and could
    // not tell it from an empty name.
    EXPECT_FALSE(entities.contains(QStringLiteral("&#48;")));
}

TEST_F(CharacterDetails, DrawerFollowsTheGridInEveryWindow)
{
    // Both windows are open before the character is posted, so a single notification has to update
    // both drawers.
    auto *first = GNFontPropertiesController::openFontProperties(entry(DejaVuSans));
    auto *second = GNFontPropertiesController::openFontProperties(entry(fixture(QStringLiteral("GnfixSerif.otf"))));
    const auto field = [](GNFontPropertiesController *c, const char *name) {
        return c->window()->findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    };

    postCharacter(QStringLiteral("©"));
    for (auto *c : {first, second}) {
        EXPECT_EQ(field(c, "mCharacterName"), QStringLiteral("COPYRIGHT SIGN"));
        EXPECT_EQ(field(c, "mCharacterHTMLEntityCode"), QStringLiteral("&#169; or &copy;"));
        EXPECT_EQ(field(c, "mCharacterDecimalValue"), QStringLiteral("0000169"));
        auto *view = c->window()->findChild<GNFontProperties_GridViewCharDetailView *>();
        EXPECT_EQ(view->selectedChar(), QStringLiteral("©"));
        // Each drawn in its own window's font.
        EXPECT_EQ(view->selectedFont(), c->charDetailsController()->selectedFont());
        EXPECT_TRUE(view->layoutForSize(QSizeF(260, 400)).drawsCharacter);
    }
    // Without this, the font check in the loop would also pass if both windows shared one font.
    EXPECT_NE(first->charDetailsController()->selectedFont(), second->charDetailsController()->selectedFont());

    postCharacter(QString());
    for (const char *name : {"mCharacterName", "mCharacterDecimalValue", "mCharacterHexValue",
                             "mCharacterUnicodeValue", "mCharacterPlane", "mCharacterHTMLEntityCode"})
        EXPECT_EQ(field(first, name), QString()) << name;
    auto *view = first->window()->findChild<GNFontProperties_GridViewCharDetailView *>();
    EXPECT_FALSE(view->layoutForSize(QSizeF(260, 400)).drawsCharacter);
}

TEST_F(CharacterDetails, EnlargedCharacterLinesAndSize)
{
    auto *controller = GNFontPropertiesController::openFontProperties(entry(DejaVuSans));
    GNGridViewCharDetailsController *details = controller->charDetailsController();
    auto *view = controller->window()->findChild<GNFontProperties_GridViewCharDetailView *>();
    auto *stepper = controller->window()->findChild<QSpinBox *>(QStringLiteral("mGridDetailSizeStepper"));

    // A request for 400 ends at 250, and the controller, the view and the spin box must all agree
    // on that limited value. The next step goes the other way, from the spin box to the view.
    details->charDetailsViewSetSize(400);
    EXPECT_EQ(details->fontSize(), 250);
    EXPECT_EQ(view->fontSize(), 250);
    EXPECT_EQ(stepper->value(), 250);
    stepper->setValue(72);
    EXPECT_EQ(view->fontSize(), 72);

    postCharacter(QStringLiteral("x"));
    const auto layout = view->layoutForSize(QSizeF(260, 400));
    // The positions below mean something only when a character is drawn, so the test stops here
    // otherwise.
    ASSERT_TRUE(layout.drawsCharacter);
    // The lines in order from the top, the advance centred.
    EXPECT_LT(layout.ascender, layout.xHeight);
    EXPECT_LT(layout.xHeight, layout.baseline);
    EXPECT_LT(layout.baseline, layout.descender);
    // The left and right edges add up to the width when the margins are equal: edges at 100 and
    // 160 in a width of 260 leave 100 on each side.
    EXPECT_NEAR(layout.advanceLeft + layout.advanceRight, 260, 0.01);
    EXPECT_GT(layout.advanceRight - layout.advanceLeft, 20);

    // A character the face does not draw leaves only the frame.
    postCharacter(QStringLiteral("丁"));
    EXPECT_FALSE(view->layoutForSize(QSizeF(260, 400)).drawsCharacter);
}

TEST_F(CharacterDetails, DetailsButtonOpensAndClosesTheDrawer)
{
    auto *controller = GNFontPropertiesController::openFontProperties(entry(DejaVuSans));
    GNGridViewCharDetailsController *details = controller->charDetailsController();
    // The preference opens it at first.
    EXPECT_TRUE(details->isDrawerOpen());
    // The same action both closes and opens the drawer, so it is called twice to see each
    // direction.
    controller->showCharDetailsButtonAction();
    EXPECT_FALSE(details->isDrawerOpen());
    controller->showCharDetailsButtonAction();
    EXPECT_TRUE(details->isDrawerOpen());
}

TEST_F(CharacterDetails, DetailsFollowTheFontTheWindowShows)
{
    auto *controller = GNFontPropertiesController::openFontProperties(entry(DejaVuSans));
    auto *grid = controller->window()->findChild<GNFontProperties_GridViewMatrix *>();
    auto *view = controller->window()->findChild<GNFontProperties_GridViewCharDetailView *>();
    ASSERT_TRUE(grid && view);
    const auto name = [controller] {
        return controller->window()->findChild<QLineEdit *>(QStringLiteral("mCharacterName"))->text();
    };
    // A character chosen in the grid as a click chooses it.
    const auto pick = [grid](char32_t codePoint) {
        // The page must be turned first, because the cell number counts from the first code point
        // of the page shown. On a page starting at 0x400, for example, 0x416 is cell 22.
        grid->pageChangedToPageContainingChar(codePoint);
        grid->cellClicked(int(codePoint - grid->grid().pageStart()));
    };
    pick(0x416);
    EXPECT_EQ(name(), QStringLiteral("CYRILLIC CAPITAL LETTER ZHE"));
    // Kept to show later that the view has changed its font.
    const auto first = controller->charDetailsController()->selectedFont();

    // A font without that character: the details show none.
    controller->setSetEntry(entry(fixture(QStringLiteral("GnfixSerif.otf"))));
    EXPECT_EQ(name(), QString());
    EXPECT_TRUE(view->selectedChar().isEmpty());
    EXPECT_FALSE(view->layoutForSize(QSizeF(260, 400)).drawsCharacter);
    // The view takes the new font even though it has no character to draw in it.
    EXPECT_NE(view->selectedFont(), first);

    // A character both fonts hold stays, drawn in the font now shown.
    pick(U'A');
    EXPECT_EQ(name(), QStringLiteral("LATIN CAPITAL LETTER A"));
    // Nothing is picked after this change of font, so the name and the drawing checked below must
    // come from the earlier choice.
    controller->setSetEntry(entry(DejaVuSans));
    EXPECT_EQ(name(), QStringLiteral("LATIN CAPITAL LETTER A"));
    EXPECT_EQ(view->selectedChar(), QStringLiteral("A"));
    EXPECT_EQ(view->selectedFont(), controller->charDetailsController()->selectedFont());
    EXPECT_TRUE(view->layoutForSize(QSizeF(260, 400)).drawsCharacter);
}
