/*
 * Turns each paint request into a call of the kind's drawFont() or drawPreview(). The print entry
 * points differ in how they find the font and which rectangle they use; each fills a PrintedFont
 * and passes it to drawGuarded(), which decides whether to draw and contains platform exceptions.
 * The editor entry point needs no font: it draws the placeholder first and the frame over it.
 */
#include "layout/Fields/GNPrintPagewrightSingleFontField.h"

#include "core/Fonts/GNFont.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"
#include "platform/Foundation/PaintSteps.h"
#include "platform/Foundation/PlatformException.h"

#include <QPainter>

void GNPrintPagewrightSingleFontField::init()
{
    GNPrinterLayoutField::init();
    mControlsPaging = false;
}

QPainterPath GNPrintPagewrightSingleFontField::bezierPath() const
{
    return boundsPath();
}

void GNPrintPagewrightSingleFontField::drawCreationBorder(QPainter &painter)
{
    strokeCreationBorder(painter);
}

QString GNPrintPagewrightSingleFontField::previewNameFont() const
{
    return mFontNameInActualFace ? GNFieldTextDrawers::defaultPreviewFont() : mFontNameFont;
}

void GNPrintPagewrightSingleFontField::drawPreviewFrame(QPainter &painter) const
{
    painter.save();
    painter.setPen(QPen(GNPrintPagewrightPreferences::colorForKey(QStringLiteral("Pagewright_Guides_FieldsColor")), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(mBounds);
    painter.restore();
}

void GNPrintPagewrightSingleFontField::drawInViewSinglePage(QPainter &painter)
{
    painter.save();
    // A kind that makes its own steps is called directly, so they are not nested in an outer one.
    // In the other branch the step object is confined to the block and is gone before the frame's
    // step is made.
    if (drawsPreviewInSteps()) {
        drawPreview(painter, imageableBounds());
    } else {
        const PaintSteps::Step step;
        if (step.draw())
            drawPreview(painter, imageableBounds());
    }
    // Restored before the frame, so a clip, transform or pen set by drawPreview() does not affect
    // it.
    painter.restore();
    const PaintSteps::Step frame;
    if (frame.draw())
        drawPreviewFrame(painter);
}

std::shared_ptr<GNFont> GNPrintPagewrightSingleFontField::fontForPage(const std::shared_ptr<GNSetEntry> &set,
                                                                      const QList<int> &selectedRows, int pageNumber)
{
    const int row = indexSetEntryForPageNumber(pageNumber, selectedRows);
    return row == kNotFound ? nullptr : GNSetEntryData_Font::fontOfChild(set, row);
}

void GNPrintPagewrightSingleFontField::drawGuarded(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    // A missing font ends here unless the kind prints without one; such a kind's drawFont() must
    // cope with a null printed.font.
    if (!printed.font && !drawsWithoutFont())
        return;
    painter.save();
    try {
        drawFont(painter, printed, rect);
    } catch (const PlatformException &) {
        // This field is lost on this page; the page's other fields are not.
    }
    // Stands after the handler, so the save() above is also matched when drawFont() throws a
    // platform exception.
    painter.restore();
}

void GNPrintPagewrightSingleFontField::drawInViewPrintSinglePage(QPainter &painter,
                                                                 const std::shared_ptr<GNSetEntry> &selectedFontList,
                                                                 const QList<int> &selectedFontsInFontEntry,
                                                                 int pageNumber)
{
    if (!selectedFontList)
        return;
    PrintedFont printed;
    printed.set = selectedFontList;
    printed.font = fontForPage(selectedFontList, selectedFontsInFontEntry, pageNumber);
    printed.source = PrintedFont::Page;
    drawGuarded(painter, printed, imageableBounds());
}

void GNPrintPagewrightSingleFontField::drawInViewPrintSinglePageMultiFaceNew(
    QPainter &painter, const std::shared_ptr<GNSetEntryData_Font> &fontEntry, int, int faceIndex,
    const std::shared_ptr<GNSetEntry> &selectedFontList)
{
    // The entry is required, but the set may be null here, unlike in the page painter, and is
    // passed on as it is.
    if (!fontEntry)
        return;
    PrintedFont printed;
    printed.set = selectedFontList;
    printed.font = fontEntry->font();
    printed.faceIndex = faceIndex;
    printed.source = PrintedFont::Face;
    drawGuarded(painter, printed, imageableBounds());
}

void GNPrintPagewrightSingleFontField::drawNextItemPrint(QPainter &painter, int childIndex, const QRectF &itemBounds,
                                                         const std::shared_ptr<GNSetEntry> &selectedFontList,
                                                         int faceIndex)
{
    if (!drawsListItems())
        return;
    PrintedFont printed;
    printed.set = selectedFontList;
    printed.font = GNSetEntryData_Font::fontOfChild(selectedFontList, childIndex);
    printed.faceIndex = faceIndex;
    printed.source = PrintedFont::Item;
    // Checked here as well, since drawGuarded() would let a null font through for a kind that
    // draws without one; an item without a font stays blank.
    if (printed.font)
        drawGuarded(painter, printed, itemBounds);
}
