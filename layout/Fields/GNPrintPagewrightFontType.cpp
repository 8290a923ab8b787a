/*
 * Hands one line of text to the inherited drawing: the printed font's kind, or a fixed sample in
 * the preview.
 */
#include "layout/Fields/GNPrintPagewrightFontType.h"

#include "layout/Fields/GNFieldTextDrawers.h"

#include "core/Fonts/GNFont.h"

void GNPrintPagewrightFontType::init()
{
    GNPrintPagewrightSingleLineField::init();
    // After the base init, so the height comes from the margins and spacing as that leaves them.
    calculateSingleItemHeight();
}

void GNPrintPagewrightFontType::calculateSingleItemHeight()
{
    // Widening the first term makes the whole sum 64-bit, so large margins reach the clamp
    // unwrapped.
    setSingleItemHeight(GNFieldTextDrawers::clampedHeight(qint64(mTopMargin) + mSpaceBetweenItems + mBottomMargin));
    didChange();
}

void GNPrintPagewrightFontType::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    // A font of another file type has no kind: nothing shows.
    const QString kind = printed.font->fontKind();
    if (!kind.isEmpty())
        drawLine(painter, printed, rect, kind, false);
}

void GNPrintPagewrightFontType::drawPreview(QPainter &painter, const QRectF &rect)
{
    drawPreviewLine(painter, rect, QStringLiteral("Font Type"), mFontNameFont);
}
