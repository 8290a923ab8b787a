#include "layout/Fields/GNPrintPagewrightSingleLineField.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawSingleLineSystem.h"
#include "core/Misc/GNDrawSingleLineUser.h"
#include "layout/Fields/GNFieldTextDrawers.h"

void GNPrintPagewrightSingleLineField::init()
{
    GNPrintPagewrightSingleFontField::init();
    mHasFontNameSection = true;
    mHasFaceSection = true;
    mHasTextSection = false;
    mHasFillStrokeSection = false;
    mHasColumnsSection = false;
    mHasMultipleItemsSection = false;
}

void GNPrintPagewrightSingleLineField::drawLine(QPainter &painter, const PrintedFont &printed, const QRectF &rect,
                                                const QString &text, bool mapSymbols) const
{
    std::unique_ptr<GNSingleLineDrawer> drawer;
    if (mFontNameInActualFace) {
        auto user = std::make_unique<GNDrawSingleLineUser>();
        user->setContents(mapSymbols ? GNFieldTextDrawers::mappedForFont(text, printed.font) : text);
        user->setGNFont(printed.font, true, printed.faceIndex);
        drawer = std::move(user);
    } else {
        auto system = std::make_unique<GNDrawSingleLineSystem>();
        system->setContents(text);
        system->setFontName(mFontNameFont);
        drawer = std::move(system);
    }
    drawer->setFontSize(mFontNameFontSize);
    drawer->setForegroundColor(mFontNameColor);
    drawer->setTextJustification(mFontNameJustification);
    drawer->draw(&painter, rect);
}

void GNPrintPagewrightSingleLineField::drawPreviewLine(QPainter &painter, const QRectF &rect, const QString &text,
                                                       const QString &fontName) const
{
    GNDrawSingleLineSystem drawer;
    drawer.setContents(text);
    drawer.setFontName(fontName);
    drawer.setFontSize(mFontNameFontSize);
    drawer.setForegroundColor(mFontNameColor);
    drawer.setTextJustification(mFontNameJustification);
    drawer.draw(&painter, rect);
}
