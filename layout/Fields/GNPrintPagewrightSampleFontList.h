#pragma once

#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Fields/GNPrintPagewrightFontList.h"

// What the font lists that print a sample beside each name share: per item,
// the face's name line with the field's sample text set in the same face
// below it (or beside it). The base class pages and lays out the items; a
// kind says how tall an item is, where the name and the sample go in it,
// how the two drawers are set up (itemStyle()), and may draw around the
// name (a band under it, a rule beside it).
//
// Not a kind of its own: only its subclasses are in the registry.
class GNPrintPagewrightSampleFontList : public GNPrintPagewrightFontList
{
public:
    // The pangram the text kinds start with.
    static QString pangram();

    // The font list's settings with the sample-text section on.
    void init() override;
    void calculateSingleItemHeight() override;
    void drawNextItemPrint(QPainter &painter, int childIndex, const QRectF &itemBounds,
                           const std::shared_ptr<GNSetEntry> &selectedFontList, int faceIndex) override;
    void drawNextItemView(QPainter &painter, const QRectF &itemBounds) override;

    // Where one item's parts go in its rectangle.
    struct ItemRects
    {
        QRectF name;
        QRectF text;
        // The band behind the name, for kinds that draw one.
        QRectF band;
    };
    // With the face's fit, the parts grown where the face needs more room.
    virtual ItemRects itemRects(const QRectF &item, const GNFieldTextDrawers::FaceFit &fit = {}) const;

protected:
    struct ItemStyle
    {
        // The first face is listed under its PostScript name too (else
        // under its family name).
        bool postscriptNameAlways = false;
        // The name is drawn in the face itself whatever the actual-face
        // setting.
        bool nameInFaceAlways = false;
        // Placement of the name in its rectangle (0 top, 1 centre, 2 bottom).
        int nameVerticalJustification = 0;
        // The name drawer is told to cut a name too wide with an ellipsis.
        bool truncatesNameLine = true;
        GNFieldTextDrawers::SampleOptions sample;
        // The editor shows names and samples in this font when names are in
        // the actual face; empty for the layout preference.
        QString previewFont;
    };
    virtual ItemStyle itemStyle() const { return {}; }
    // The item height from the settings (before clamping): the name line,
    // the space after it, the sample block, the margins and the space
    // between items, and 9 points more.
    virtual qint64 itemHeight(const GNFieldTextDrawers::FaceFit &fit = {}) const;
    int itemHeightForFace(const std::shared_ptr<GNFont> &font, int faceIndex) const override;
    // The face's fit for this kind's name and sample.
    GNFieldTextDrawers::FaceFit faceFit(const std::shared_ptr<GNFont> &font, int faceIndex) const;
    // Drawn under the name line, and after it with the drawer that drew it
    // (font is null in the editor preview).
    virtual void drawBeforeName(QPainter &painter, const ItemRects &rects) {}
    virtual void drawAfterName(QPainter &painter, const ItemRects &rects, GNFontNameDrawer &nameDrawer,
                               const std::shared_ptr<GNFont> &font, int faceIndex)
    {
    }
    // Stores the pangram as the sample text directly (no undo, no notice).
    void startWithPangram();
    QString previewFontName() const;

private:
    void applyNameStyle(GNFontNameDrawer &drawer, const ItemStyle &style) const;
};
