#pragma once

#include "layout/Fields/GNPrintPagewrightSingleFontField.h"

// A block of the field's text, one per page: in the face printed on the page
// (text in actual face), or in one chosen font. Listing all faces it prints
// one block per face of the printed font, as a single family.
class GNPrintPagewrightTextBlock : public GNPrintPagewrightSingleFontField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightTextBlock)

public:
    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;
    // Margins, space between items and the lines times (text size +
    // leading).
    void calculateSingleItemHeight() override;
    void drawNextItemView(QPainter &painter, const QRectF &itemBounds) override;
    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;

    bool textInActualFace() const { return mTextInActualFace; }
    // Undoable ("Set Text in Actual Face").
    void setTextInActualFace(bool flag);
    QString textFieldFont() const { return mTextFieldFont; }
    // Undoable ("Set Text Font"); the item height is computed again in any
    // case.
    void setTextFieldFont(const QString &fontName);

protected:
    void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) override;
    void drawPreview(QPainter &painter, const QRectF &rect) override;
    bool drawsListItems() const override { return true; }
    // In a chosen font the block prints on a page without a font too.
    bool drawsWithoutFont() const override { return true; }

private:
    bool mTextInActualFace = true;
    QString mTextFieldFont;
};
