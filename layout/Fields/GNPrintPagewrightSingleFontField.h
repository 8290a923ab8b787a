#pragma once

#include "layout/Fields/GNPrinterLayoutField.h"

class GNFont;

// The base of the fields that show one font per page, or one face per page
// when they list all faces: the font name, the name with an alphabet, the
// folder, the alphabets. None of them is a list; each draws into its own
// rectangle.
//
// It finds the font of each page and hands it to drawFont():
//   - from the page painter: the font at the page's position among the
//     selected rows, face 0 (nothing past the selection);
//   - from the face painter: the payload's font and the face given;
//   - from the list item painter (single-family paging, only for kinds that
//     say they draw items): the child at the index given, that face, into
//     the item's rectangle.
// Each call draws inside a handler of the platform's exception, so a font
// that fails to draw loses only this field on this page.
//
// In the editor the kind draws a placeholder of its content into the
// imageable bounds (drawPreview()), framed in the fields colour.
//
// A kind overrides init() (calling this one first, then turning on its
// section flags and setting its item height), drawFont() and
// drawPreview(); it answers drawsListItems() when it prints items in
// single-family paging and drawsWithoutFont() when it prints something even
// on a page without a font.
class GNPrintPagewrightSingleFontField : public GNPrinterLayoutField
{
public:
    // What a page, a face or an item of single-family paging prints.
    struct PrintedFont
    {
        enum Source { Page, Face, Item };
        // The set being printed (may be null for a face).
        std::shared_ptr<GNSetEntry> set;
        // Null when the page has no font.
        std::shared_ptr<GNFont> font;
        int faceIndex = 0;
        Source source = Page;
    };

    void init() override;
    // A rectangle of the bounds, stroked in black while the field is made.
    QPainterPath bezierPath() const override;
    void drawCreationBorder(QPainter &painter) override;
    void drawInViewSinglePage(QPainter &painter) override;
    void drawInViewPrintSinglePage(QPainter &painter, const std::shared_ptr<GNSetEntry> &selectedFontList,
                                   const QList<int> &selectedFontsInFontEntry, int pageNumber) override;
    void drawInViewPrintSinglePageMultiFaceNew(QPainter &painter, const std::shared_ptr<GNSetEntryData_Font> &fontEntry,
                                               int pageNumber, int faceIndex,
                                               const std::shared_ptr<GNSetEntry> &selectedFontList) override;
    void drawNextItemPrint(QPainter &painter, int childIndex, const QRectF &itemBounds,
                           const std::shared_ptr<GNSetEntry> &selectedFontList, int faceIndex) override;

    // The font of the page: the row at the page's position among the
    // selected rows; null past them or for a row without a font.
    static std::shared_ptr<GNFont> fontForPage(const std::shared_ptr<GNSetEntry> &set, const QList<int> &selectedRows,
                                               int pageNumber);

protected:
    // Draws the kind's content for the font into rect (the imageable bounds
    // on a page, the item's rectangle in single-family paging).
    virtual void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) = 0;
    // Draws the kind's placeholder into rect, the imageable bounds.
    virtual void drawPreview(QPainter &painter, const QRectF &rect) = 0;
    // Whether drawPreview() draws everything in steps of its own (its sizes,
    // its cells: PaintSteps), so a paint may stop part of the way through
    // it; otherwise the whole preview is one step.
    virtual bool drawsPreviewInSteps() const { return false; }
    virtual bool drawsListItems() const { return false; }
    virtual bool drawsWithoutFont() const { return false; }

    // The font the editor shows names in: the layout preference when names
    // are drawn in the actual face, else the field's font-name font.
    QString previewNameFont() const;
    // The frame of the editor preview: the bounds, 0.5 wide, in the fields
    // colour.
    void drawPreviewFrame(QPainter &painter) const;

private:
    void drawGuarded(QPainter &painter, const PrintedFont &printed, const QRectF &rect);
};
