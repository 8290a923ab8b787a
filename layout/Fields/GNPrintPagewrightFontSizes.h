#pragma once

#include "layout/Fields/GNPrintPagewrightSingleFontField.h"

// The sample text in the printed face at every whole point size from a
// start size to an end size, one line per size, each led by its size as a
// number. The lines run down a column and go on at the top of the next one
// when the next line would come within its size plus 3 of the bottom; sizes
// that find no room are not printed. In the editor the lines are set in the
// layout's preference font.
//
// Sizes are counted in 64 bits and at most kMaxLines lines are laid out, so
// no start size, end size or spacing from a layout can overflow or keep the
// flow going for long.
class GNPrintPagewrightFontSizes : public GNPrintPagewrightSingleFontField
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontSizes)

public:
    static constexpr int kMaxLines = 1000;
    static QString defaultSampleText();

    void init() override;
    std::shared_ptr<GNPrinterLayoutField> copy() const override;
    void calculateSingleItemHeight() override;
    QVariantMap propertyListRepresentation() const override;
    void loadPropertyListRepresentation(const QVariantMap &plist) override;

    int startFontSize() const { return mStartFontSize; }
    void setStartFontSize(int size);
    int endFontSize() const { return mEndFontSize; }
    void setEndFontSize(int size);
    // Stored with the layout; the samples are always set in the printed
    // face.
    bool sizeInActualFace() const { return mSizeInActualFace; }
    void setSizeInActualFace(bool flag);
    // YES: each label at its line's size; NO: at the font-name size, but
    // never larger than the line's size.
    bool sizeLabelInOwnSize() const { return mSizeLabelInOwnSize; }
    void setSizeLabelInOwnSize(bool flag);
    // The label's place in its line: 0 top, 1 centre, 2 bottom.
    int verticalAlignment() const { return mSampleJustification; }
    void setVerticalAlignment(int value);

    // One line of the flow: its size, its column (from 0) and the
    // rectangle it is drawn in, as tall as twice its size.
    struct Line
    {
        qint64 size = 0;
        int column = 0;
        QRectF bounds;
        // The column's clip.
        QRectF columnClip;
    };
    // The lines that fit in rect, in order; distance(size) answers how far
    // below a line of that size the next one starts.
    QList<Line> lineFlow(const QRectF &rect, const std::function<qint64(qint64 size)> &distance) const;
    // The size a line's label is set in.
    qint64 labelSize(qint64 size) const;
    // The measured height of the sample at that size, in the preference
    // font, plus the space between items: the distance to the next line.
    qint64 lineDistance(qint64 size) const;

    // Draws the line of that size into its rectangle: the label in the
    // font-name font, the sample in the face of the font (in the font of
    // that name without one). Answers the distance to the next line.
    qint64 drawSingleLineItem(QPainter &painter, qint64 size, const QString &sampleFontName,
                              const std::shared_ptr<GNFont> &font, const QRectF &bounds, int faceIndex) const;

protected:
    void drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect) override;
    void drawPreview(QPainter &painter, const QRectF &rect) override;
    bool drawsWithoutFont() const override { return true; }

public:
    // The editor shows the lines alone, without the preview frame.
    void drawInViewSinglePage(QPainter &painter) override;

private:
    void drawFlow(QPainter &painter, const QRectF &rect, const QString &sampleFontName,
                  const std::shared_ptr<GNFont> &font, int faceIndex) const;

    int mStartFontSize = 6;
    int mEndFontSize = 72;
    bool mSizeInActualFace = true;
    bool mSizeLabelInOwnSize = false;
    int mSampleJustification = 0;
};
