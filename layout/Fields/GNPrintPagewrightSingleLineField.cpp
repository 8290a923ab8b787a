/*
 * Prints or previews a single line of text in the field's font-name style. drawLine() and
 * drawPreviewLine() each build a drawer, differing in how its font is chosen, and both finish in
 * drawInNameStyle(), which sets size, colour and justification and then draws.
 */
#include "layout/Fields/GNPrintPagewrightSingleLineField.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawSingleLineSystem.h"
#include "layout/Fields/GNFieldTextDrawers.h"

void GNPrintPagewrightSingleLineField::init()
{
    GNPrintPagewrightSingleFontField::init();
    // Set after the base init(), so these values win over whatever it chose: the name and face
    // sections are on, the other four off.
    mHasFontNameSection = true;
    mHasFaceSection = true;
    mHasTextSection = false;
    mHasFillStrokeSection = false;
    mHasColumnsSection = false;
    mHasMultipleItemsSection = false;
}

void GNPrintPagewrightSingleLineField::drawLine(QPainter &painter, const PrintedFont &printed, const QRectF &rect,
                                                const QString &text, bool mapSymbols,
                                                bool standardFaceWhereUncovered) const
{
    const auto drawer = GNFieldTextDrawers::singleLine(text, mFontNameInActualFace, printed.font, printed.faceIndex,
                                                       mFontNameFont, mapSymbols);
    // Has to be set before drawInNameStyle(), which draws straight away.
    drawer->setDrawsUncoveredTextInStandardFace(standardFaceWhereUncovered);
    drawInNameStyle(painter, *drawer, rect);
}

void GNPrintPagewrightSingleLineField::drawPreviewLine(QPainter &painter, const QRectF &rect, const QString &text,
                                                       const QString &fontName) const
{
    GNDrawSingleLineSystem drawer;
    drawer.setContents(text);
    drawer.setFontName(fontName);
    drawInNameStyle(painter, drawer, rect);
}

void GNPrintPagewrightSingleLineField::drawInNameStyle(QPainter &painter, GNSingleLineDrawer &drawer,
                                                       const QRectF &rect) const
{
    drawer.setFontSize(mFontNameFontSize);
    drawer.setForegroundColor(mFontNameColor);
    drawer.setTextJustification(mFontNameJustification);
    drawer.draw(&painter, rect);
}
