#pragma once

#include "layout/Fields/GNPrintPagewrightSingleLineField.h"

// The number of the page, one line in the font-name style, on every page:
// in face 0 of the font printed on the page (or the face of the page when
// the field lists all faces) when names are drawn in the actual face, in
// the font-name font otherwise and on a page without a font. The editor
// shows "1".
//
// The left and right page-number texts are settings kept for scripting;
// nothing draws or stores them.
class GNPrintPagewrightPageNumber : public GNPrintPagewrightSingleLineField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightPageNumber)

public:
    void init() override;

    QString leftPageNumberText() const { return mLeftPageNumberText; }
    // Undoable ("Set Left Page Number Text").
    void setLeftPageNumberText(const QString &text);
    QString rightPageNumberText() const { return mRightPageNumberText; }
    // Undoable ("Set Right Page Number Text").
    void setRightPageNumberText(const QString &text);

    void drawInViewPrintSinglePage(QPainter &painter, const std::shared_ptr<GNSetEntry> &selectedFontList,
                                   const QList<int> &selectedFontsInFontEntry, int pageNumber) override;
    void drawInViewPrintSinglePageMultiFaceNew(QPainter &painter, const std::shared_ptr<GNSetEntryData_Font> &fontEntry,
                                               int pageNumber, int faceIndex,
                                               const std::shared_ptr<GNSetEntry> &selectedFontList) override;

    // It numbers the pages the other fields make and makes none itself.
    bool showsSelectedFontPerPage() const override { return false; }

protected:
    void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) override;
    void drawPreview(QPainter &painter, const QRectF &rect) override;
    // Every page carries its number, with a font or without.
    bool drawsWithoutFont() const override { return true; }

private:
    QString mLeftPageNumberText;
    QString mRightPageNumberText;
    // The page being drawn, for drawFont.
    int mPrintingPageNumber = 1;
};
