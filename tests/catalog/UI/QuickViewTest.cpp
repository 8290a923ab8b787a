// Quick view windows: their tiling over the screen, and the windows opened
// for the rows the main window lists as selected.
#include "FontWindowsTestSupport.h"
#include "catalog/UI/GNFontWindowSupport.h"
#include "catalog/UI/GNQuickViewController.h"
#include "catalog/UI/GNQuickViewTiling.h"
#include "catalog/UI/GNQuickview.h"

#include <QComboBox>
#include <QScreen>
#include <QSpinBox>

using namespace FontWindowsTest;

namespace {
class QuickViews : public FontWindowsTestBase
{
};
} // namespace

TEST(QuickViewTiling, RowsThenPassesFromTheTopLeft)
{
    const QList<QSize> sizes(8, QSize(400, 300));
    const QList<QPoint> corners = GNQuickViewTiling::tileUpwards(QRect(0, 0, 1440, 878), sizes);
    const QList<QPoint> expected{{50, 828}, {462, 828}, {874, 828}, {50, 516},
                                 {462, 516}, {874, 516}, {74, 804}, {486, 804}};
    EXPECT_EQ(corners, expected);

    // One window goes to the top-left of the inset visible frame.
    EXPECT_EQ(GNQuickViewTiling::tileUpwards(QRect(0, 0, 1440, 878), {QSize(400, 300)}),
              QList<QPoint>{QPoint(50, 828)});
    EXPECT_TRUE(GNQuickViewTiling::tileUpwards(QRect(0, 0, 1440, 878), {}).isEmpty());

    // In Qt's coordinates (y down) the same places, measured from the top.
    const QList<QPoint> down = GNQuickViewTiling::tile(QRect(0, 22, 1440, 878), sizes);
    ASSERT_EQ(down.size(), 8);
    EXPECT_EQ(down[0], QPoint(50, 22 + 50));
    EXPECT_EQ(down[3], QPoint(50, 22 + 878 - 516));
    EXPECT_EQ(down[6], QPoint(74, 22 + 74));
}

TEST_F(QuickViews, OneWindowPerListedEntryShowingItsFont)
{
    // The main window hands over its selected rows as it lists them, so a
    // search that filters the list still opens the rows the user sees.
    const auto sans = entry(fixture(QStringLiteral("GnfixSans.dfont")));
    const auto serif = entry(fixture(QStringLiteral("GnfixSerif.otf")));
    const QList<GNQuickViewController *> controllers = GNQuickViewController::showQuickViews({serif, nullptr, sans});
    ASSERT_EQ(controllers.size(), 2);
    EXPECT_EQ(controllers[0]->window()->windowTitle(), QStringLiteral("GnfixSerif-Regular"));
    EXPECT_EQ(controllers[1]->window()->windowTitle(), QStringLiteral("GnfixSans-Regular"));
    EXPECT_EQ(controllers[1]->quickView()->setEntry(), sans);
    EXPECT_TRUE(controllers[0]->window()->isVisible());

    auto *faces = controllers[1]->window()->findChild<QComboBox *>(QStringLiteral("mQuickViewFacesPopup"));
    ASSERT_EQ(faces->count(), 2);
    EXPECT_EQ(faces->currentIndex(), 0);
    controllers[1]->fontFaceSelected(1);
    EXPECT_EQ(controllers[1]->quickView()->faceIndex(), 1);

    auto *size = controllers[0]->window()->findChild<QSpinBox *>(QStringLiteral("mQuickViewSizeStepper"));
    EXPECT_EQ(size->value(), 18);
    size->setValue(40);
    EXPECT_EQ(controllers[0]->quickView()->fontSize(), 40);

    controllers[0]->foregroundColorWellAction(Qt::red);
    EXPECT_EQ(controllers[0]->quickView()->foregroundColor(), QColor(Qt::red));

    // The view draws the alphabet in the face: ink in the foreground colour.
    QImage image = controllers[0]->quickView()->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 80;
    EXPECT_GT(red, 100);

    // The windows go where the tiling puts them.
    const QList<QPoint> corners = GNQuickViewTiling::tile(
        QGuiApplication::primaryScreen()->availableGeometry(),
        {controllers[0]->window()->frameGeometry().size(), controllers[1]->window()->frameGeometry().size()});
    EXPECT_EQ(controllers[0]->window()->frameGeometry().topLeft(), corners[0]);
    EXPECT_EQ(controllers[1]->window()->frameGeometry().topLeft(), corners[1]);
}

TEST_F(QuickViews, NothingSelectedOpensNothing)
{
    EXPECT_TRUE(GNQuickViewController::showQuickViews({}).isEmpty());
}

TEST_F(QuickViews, SymbolFontsShowTheMappedTextWhenThePreferenceAsks)
{
    auto symbol = font(SymbolFont);
    ASSERT_EQ(symbol->fontEncoding(), GNFont::SymbolEncoding);
    for (bool mapping : {true, false}) {
        GNPreferences::sharedInstance()->displayedValues().insert(
            QStringLiteral("Fonts_MapSymbolFontsToUnicodeChars"), mapping);
        GNPreferences::sharedInstance()->commitDisplayedValues();
        EXPECT_EQ(GNFontWindowSupport::textForFont(QStringLiteral("abg"), *symbol),
                  mapping ? QStringLiteral("αβγ") : QStringLiteral("abg"));
    }
    auto latin = font(fixture(QStringLiteral("GnfixSans.ttf")));
    EXPECT_EQ(GNFontWindowSupport::textForFont(QStringLiteral("abg"), *latin), QStringLiteral("abg"));
}
