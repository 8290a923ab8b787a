#pragma once

#include "layout/Fields/GNPrintPagewrightSingleFontField.h"

class GNSingleLineDrawer;

// The base of the small fields that print one line of text per page in the
// field's font-name style (font, size, colour, justification): in the face
// printed on the page when names are drawn in the actual face, else in the
// font-name font. The folder, the font type and the page number.
class GNPrintPagewrightSingleLineField : public GNPrintPagewrightSingleFontField
{
public:
    void init() override;

protected:
    // The line for the printed font; mapped for a symbol font only when it
    // is drawn in that face and mapSymbols asks for it. With
    // standardFaceWhereUncovered, a text the face cannot draw (a page
    // number in a face without digits) is drawn in the face the names fall
    // back to.
    void drawLine(QPainter &painter, const PrintedFont &printed, const QRectF &rect, const QString &text,
                  bool mapSymbols, bool standardFaceWhereUncovered = false) const;
    // A line in the font of that name: the editor's, and a page number on a
    // page without a font.
    void drawPreviewLine(QPainter &painter, const QRectF &rect, const QString &text, const QString &fontName) const;

private:
    // Draws a line in the field's font-name size, colour and justification.
    void drawInNameStyle(QPainter &painter, GNSingleLineDrawer &drawer, const QRectF &rect) const;
};
