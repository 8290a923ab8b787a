#include "layout/Fields/GNPrintPagewrightPageNumber.h"

#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Layers/GNLayoutLimits.h"

void GNPrintPagewrightPageNumber::init()
{
    GNPrintPagewrightSingleLineField::init();
    setSingleItemHeight(18);
}

void GNPrintPagewrightPageNumber::setLeftPageNumberText(const QString &text)
{
    changeSettingAndRedraw(mLeftPageNumberText, GNLayoutLimits::boundedText(text), "Set Left Page Number Text",
                           &GNPrintPagewrightPageNumber::setLeftPageNumberText);
}

void GNPrintPagewrightPageNumber::setRightPageNumberText(const QString &text)
{
    changeSettingAndRedraw(mRightPageNumberText, GNLayoutLimits::boundedText(text), "Set Right Page Number Text",
                           &GNPrintPagewrightPageNumber::setRightPageNumberText);
}

void GNPrintPagewrightPageNumber::drawInViewPrintSinglePage(QPainter &painter,
                                                            const std::shared_ptr<GNSetEntry> &selectedFontList,
                                                            const QList<int> &selectedFontsInFontEntry, int pageNumber)
{
    mPrintingPageNumber = pageNumber;
    GNPrintPagewrightSingleLineField::drawInViewPrintSinglePage(painter, selectedFontList, selectedFontsInFontEntry,
                                                                pageNumber);
}

void GNPrintPagewrightPageNumber::drawInViewPrintSinglePageMultiFaceNew(
    QPainter &painter, const std::shared_ptr<GNSetEntryData_Font> &fontEntry, int pageNumber, int faceIndex,
    const std::shared_ptr<GNSetEntry> &selectedFontList)
{
    mPrintingPageNumber = pageNumber;
    GNPrintPagewrightSingleLineField::drawInViewPrintSinglePageMultiFaceNew(painter, fontEntry, pageNumber, faceIndex,
                                                                            selectedFontList);
}

void GNPrintPagewrightPageNumber::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    const QString number = QString::number(mPrintingPageNumber);
    // A page without a font of its own (past the selected fonts, or a list
    // printing the whole set) still carries its number, in the field's
    // font-name font.
    if (!printed.font)
        drawPreviewLine(painter, rect, number, mFontNameFont);
    else
        // A number is to be read: in a face without digits (a face for
        // one script) it is drawn in the face the names fall back to.
        drawLine(painter, printed, rect, number, true, true);
}

void GNPrintPagewrightPageNumber::drawPreview(QPainter &painter, const QRectF &rect)
{
    drawPreviewLine(painter, rect, QStringLiteral("1"), previewNameFont());
}
