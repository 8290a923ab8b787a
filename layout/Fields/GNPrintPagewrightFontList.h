#pragma once

#include "layout/Fields/GNPrinterLayoutField.h"

class GNFont;

// The plain font list: one name line per font of the set being printed (or
// per face of each font, when it lists all faces), item under item in
// columns and page after page. The line is the face's name, optionally
// followed by its style and font type and optionally in capitals, drawn in
// the face itself or in the field's font-name font. In the editor it shows
// placeholder lines reading "Font name".
//
// The base class pages and lays out the items; this kind gives the item
// height and draws one item.
class GNPrintPagewrightFontList : public GNPrinterLayoutField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontList)

public:
    void init() override;
    QPainterPath bezierPath() const override;
    void drawCreationBorder(QPainter &painter) override;
    // The height of the font-name font's own name set in it at the
    // font-name size, plus a third.
    void calculateSingleItemHeight() override;
    void drawNextItemPrint(QPainter &painter, int childIndex, const QRectF &itemBounds,
                           const std::shared_ptr<GNSetEntry> &selectedFontList, int faceIndex) override;
    void drawNextItemView(QPainter &painter, const QRectF &itemBounds) override;
    int printedItemHeightForFace(const std::shared_ptr<GNSetEntry> &set, int childIndex, int faceIndex) const override;

    // The name line of the face for print into rect: the family name for
    // face 0 and the PostScript name for the others (usePostscriptName).
    void drawPrintName(QPainter &painter, const std::shared_ptr<GNFont> &font, int faceIndex, bool usePostscriptName,
                       const QRectF &rect);
    // Why a font or face is not shown, in its place.
    void drawStatusLine(QPainter &painter, const QString &text, const QRectF &rect);
    // The placeholder name line of the editor preview.
    void drawPreviewName(QPainter &painter, const QRectF &rect);

protected:
    // How tall the item of a usable face must be on paper; at least the
    // single-item height. The plain list: room for the name line's ascent
    // and descent.
    virtual int itemHeightForFace(const std::shared_ptr<GNFont> &font, int faceIndex) const;
};
