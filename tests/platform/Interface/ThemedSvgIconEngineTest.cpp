// The project's SVG icons: their ink follows the palette, their own colours
// stay, a disabled icon fades, and every drawing the programs name is there
// and draws at the sizes the programs use.

#include "MenuAndIconSupport.h"
#include "TestSupport.h"
#include "platform/Interface/ThemedSvgIconEngine.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using MenuAndIconSupport::drawnPixels;

namespace {

// Left half ink, right half a fixed blue.
const QByteArray kHalves = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<rect x="0" y="0" width="8" height="16" fill="currentColor"/><rect x="8" y="0" width="8" height="16" fill="#0000ff"/></svg>)";

class PaletteScope
{
public:
    explicit PaletteScope(const QColor &text)
        : mSaved(QApplication::palette())
    {
        QPalette palette = mSaved;
        palette.setColor(QPalette::Active, QPalette::WindowText, text);
        QApplication::setPalette(palette);
    }
    ~PaletteScope() { QApplication::setPalette(mSaved); }

private:
    QPalette mSaved;
};

} // namespace

TEST(ThemedSvgIconEngine, InkTakesThePaletteTextColourAndOtherColoursStay)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("halves.svg"));
    TestSupport::writeFile(path, kHalves);
    const QIcon icon = ThemedSvgIconEngine::icon(path);
    ASSERT_FALSE(icon.isNull());

    for (const QColor &text : {QColor(Qt::black), QColor(Qt::white), QColor(200, 30, 40)}) {
        PaletteScope scope(text);
        for (int size : {16, 32}) {
            const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), QSize(size, size));
            EXPECT_EQ(QColor(image.pixel(size / 4, size / 2)), text) << size;
            EXPECT_EQ(QColor(image.pixel(size * 3 / 4, size / 2)), QColor(Qt::blue)) << size;
        }
    }
    // A disabled icon keeps its colours, faded.
    const QImage disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(qAlpha(disabled.pixel(12, 8)), 0);
    EXPECT_LT(qAlpha(disabled.pixel(12, 8)), 255);
    // Drawn for a high-density screen, the pixmap has the pixels of that density.
    EXPECT_EQ(icon.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
}

TEST(ThemedSvgIconEngine, MissingOrBrokenDrawingsDrawNothing)
{
    EXPECT_TRUE(ThemedSvgIconEngine::icon(QStringLiteral(":/icons/tools/NoSuchTool.svg")).isNull());
    EXPECT_TRUE(ThemedSvgIconEngine::projectIcon(QStringLiteral("nowhere"), QStringLiteral("Arrow")).isNull());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("broken.svg"));
    TestSupport::writeFile(path, "<svg><rect");
    EXPECT_EQ(drawnPixels(ThemedSvgIconEngine::icon(path), 16), 0);
}

TEST(ThemedSvgIconEngine, EveryProjectIconDrawsAtSixteenAndThirtyTwoPixels)
{
    ThemedSvgIconEngine::icon(QString()); // makes the icon resources available
    int seen = 0;
    for (const QString &folder : {"tools", "panes", "preferences", "apps"}) {
        const QDir dir(QStringLiteral(":/icons/") + folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.svg")})) {
            const QIcon icon = ThemedSvgIconEngine::icon(dir.filePath(name));
            for (int size : {16, 32})
                EXPECT_GT(drawnPixels(icon, size), size) << (folder + QLatin1Char('/') + name).toStdString() << " at " << size;
            ++seen;
        }
    }
    // The arrow and 27 kinds, 11 panes, 9 panes, 2 programs and the layout document.
    EXPECT_EQ(seen, 28 + 11 + 9 + 3);
}
