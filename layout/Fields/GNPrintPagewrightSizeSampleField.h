#pragma once

#include "layout/Fields/GNPrintPagewrightSingleFontField.h"

class GNFont;

// What the waterfall and the size-and-sample field share: rows of a size
// label (the number of points) followed by a line of the sample text at
// that size, the settings that place them and their keys:
//   "SizeInActualFace"        measure lines in the printed face (YES) or in
//                             the font-name font
//   "SizeLabelInOwnSize"      the label at its line's size (the waterfall)
//   "WaterfallVerticalAlign"  the label's place in its row: 0 top, 1 centre,
//                             2 bottom
// On paper label and sample are drawn in the printed face, mapped for a
// symbol font; in the editor the label is in the font-name font and the
// sample in the layout's default font.
class GNPrintPagewrightSizeSampleField : public GNPrintPagewrightSingleFontField
{
public:
    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;
    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;

    bool sizeInActualFace() const { return mSizeInActualFace; }
    // Undoable ("Set Size In Actual Face").
    void setSizeInActualFace(bool flag);
    bool sizeLabelInOwnSize() const { return mSizeLabelInOwnSize; }
    // Undoable ("Set Size Label In Own Size").
    void setSizeLabelInOwnSize(bool flag);
    int verticalAlignment() const { return mSizeLabelVerticalAlignment; }
    // Undoable ("Set Vertical Alignment").
    void setVerticalAlignment(int alignment);

protected:
    static inline const QString kPangram = QStringLiteral("The quick brown fox jumps over the lazy dog.");

    // One row: the label, then the sample starting 6 points right of the
    // label's width, both with their top at top and as high as the sample
    // line. printed is null in the editor. Answers the row's height.
    struct Row
    {
        QString label;
        int labelSize = 12;
        int sampleSize = 12;
        // The sample's place in its row.
        int sampleVerticalJustification = 1;
    };
    // The rectangles of a row whose top is at top in rect; the sample's
    // height is measured in the face or font the row's lines are measured in.
    struct RowRects
    {
        QRectF label;
        QRectF sample;
    };
    RowRects rowRects(const Row &row, const PrintedFont *printed, const QRectF &rect, qreal top) const;
    void drawRow(QPainter &painter, const Row &row, const PrintedFont *printed, const RowRects &rects) const;
    // The size of a text at that size: in the printed face when there is
    // one, else in the font of that name.
    static QSizeF measure(const PrintedFont *printed, const QString &fontName, int size, const QString &text);

private:
    bool mSizeInActualFace = true;
    bool mSizeLabelInOwnSize = false;
    int mSizeLabelVerticalAlignment = 1;
};
