#pragma once

#include "layout/Fields/GNPrintPagewrightSizeSampleField.h"

#include <array>

// One font at up to nineteen sizes, 6 to 72 points, smallest first: a row
// per size turned on, the size label then the sample text at that size.
// Rows stop at the first one that does not fit above the imageable bottom.
// The labels are at the font-name size (never larger than their row), or at
// their row's size. Each size is stored as "6Point" ... "72Point"; the space
// between rows as "SpaceBetweenItems".
class GNPrintPagewrightWaterfall : public GNPrintPagewrightSizeSampleField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightWaterfall)

public:
    static constexpr std::array<int, 19> kSizes = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18,
                                                   24, 30, 36, 42, 48, 54, 60, 66, 72};

    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;
    // The item height stays 18; only redraws.
    void calculateSingleItemHeight() override { didChange(); }
    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;

    // Whether the row of that size (one of kSizes) is drawn; false for any
    // other size.
    bool showSize(int size) const;
    // Undoable ("Set Show <size> Point"); nothing for a size not in kSizes.
    void setShowSize(int size, bool flag);

    // show6Point() / setShow6Point(bool) ... show72Point() / setShow72Point(bool).
#define GN_WATERFALL_SIZE(size)                                                                                        \
    bool show##size##Point() const { return showSize(size); }                                                          \
    void setShow##size##Point(bool flag) { setShowSize(size, flag); }
    GN_WATERFALL_SIZE(6)
    GN_WATERFALL_SIZE(7)
    GN_WATERFALL_SIZE(8)
    GN_WATERFALL_SIZE(9)
    GN_WATERFALL_SIZE(10)
    GN_WATERFALL_SIZE(11)
    GN_WATERFALL_SIZE(12)
    GN_WATERFALL_SIZE(14)
    GN_WATERFALL_SIZE(16)
    GN_WATERFALL_SIZE(18)
    GN_WATERFALL_SIZE(24)
    GN_WATERFALL_SIZE(30)
    GN_WATERFALL_SIZE(36)
    GN_WATERFALL_SIZE(42)
    GN_WATERFALL_SIZE(48)
    GN_WATERFALL_SIZE(54)
    GN_WATERFALL_SIZE(60)
    GN_WATERFALL_SIZE(66)
    GN_WATERFALL_SIZE(72)
#undef GN_WATERFALL_SIZE

    // Draws the row of that size with its top at top; answers the advance to
    // the next row's top (the row height plus the space between items, as an
    // integer), also when the row did not fit and was not drawn.
    int drawSingleLineItem(QPainter &painter, int size, int top, const PrintedFont *printed, const QRectF &rect);

protected:
    void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) override;
    void drawPreview(QPainter &painter, const QRectF &rect) override;
    bool drawsPreviewInSteps() const override { return true; }

private:
    static int sizeIndex(int size);
    void drawRows(QPainter &painter, const PrintedFont *printed, const QRectF &rect);

    std::array<bool, kSizes.size()> mShowSize{};
};
