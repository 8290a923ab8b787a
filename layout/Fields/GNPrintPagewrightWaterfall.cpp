/*
 * Draws the sample text in one font at a series of sizes, one labelled row below the other. Paper
 * and editor share drawRows and differ in the printed face, which is null in the editor. drawRows
 * walks the sizes in order and moves down by what drawSingleLineItem answers for each row. The
 * flags in mShowSize run parallel to kSizes, so a size is turned into an index before its flag is
 * read or changed.
 */
#include "layout/Fields/GNPrintPagewrightWaterfall.h"

#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Fields/LayoutPropertyListValues.h"
#include "platform/Foundation/PaintSteps.h"

#include <algorithm>

using namespace LayoutPropertyListValues;

void GNPrintPagewrightWaterfall::init()
{
    GNPrintPagewrightSizeSampleField::init();
    // The flags start out false, so they are filled here to give a new waterfall every size.
    mShowSize.fill(true);
    setSingleItemHeight(18);
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightWaterfall::copy() const
{
    auto field = GNPrintPagewrightSizeSampleField::copy();
    if (auto waterfall = std::dynamic_pointer_cast<GNPrintPagewrightWaterfall>(field))
        waterfall->mShowSize = mShowSize;
    return field;
}

int GNPrintPagewrightWaterfall::sizeIndex(int size)
{
    // The answer is the position in kSizes: 24 gives 10, while 13 is not in the list and gives -1.
    const auto found = std::find(kSizes.begin(), kSizes.end(), size);
    return found == kSizes.end() ? -1 : int(found - kSizes.begin());
}

bool GNPrintPagewrightWaterfall::showSize(int size) const
{
    const int index = sizeIndex(size);
    // The index is tested before the cast, because -1 as a size_t would be a huge index.
    return index >= 0 && mShowSize[size_t(index)];
}

void GNPrintPagewrightWaterfall::setShowSize(int size, bool flag)
{
    const int index = sizeIndex(size);
    if (index < 0)
        return;
    // The action keys, made once.
    static const auto actionNames = [] {
        std::array<QByteArray, kSizes.size()> names;
        for (size_t i = 0; i < kSizes.size(); ++i)
            names[i] = "Set Show " + QByteArray::number(kSizes[i]) + " Point";
        return names;
    }();
    // The names are static, so the pointer handed over here stays valid after this call returns.
    // The lambda carries the size along, as the callback receives just the field and the value.
    if (changeSetting(mShowSize[size_t(index)], flag, actionNames[size_t(index)].constData(),
                      [size](GNPrinterLayoutField &f, bool v) {
                          static_cast<GNPrintPagewrightWaterfall &>(f).setShowSize(size, v);
                      }))
        didChange();
}

QVariantMap GNPrintPagewrightWaterfall::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightSizeSampleField::propertyListRepresentation();
    for (size_t i = 0; i < kSizes.size(); ++i)
        plist.insert(QString::number(kSizes[i]) + QStringLiteral("Point"), flagText(mShowSize[i]));
    // The space between rows is the field's own setting, so it is kept.
    plist.insert(QStringLiteral("SpaceBetweenItems"), integerText(mSpaceBetweenItems));
    return plist;
}

void GNPrintPagewrightWaterfall::loadPropertyListRepresentation(const QVariantMap &plist)
{
    GNPrintPagewrightSizeSampleField::loadPropertyListRepresentation(plist);
    // Each flag is read on its own, so a size without a readable value keeps its present state.
    for (int size : kSizes) {
        const QByteArray key = QByteArray::number(size) + "Point";
        if (const auto flag = readFlag(plist, key.constData()))
            setShowSize(size, *flag);
    }
}

// The advance comes from the sample's height, not the label's. A sample 14.6 points high with a
// space of 2 answers 16, the fraction being dropped.
int GNPrintPagewrightWaterfall::drawSingleLineItem(QPainter &painter, int size, int top, const PrintedFont *printed,
                                                   const QRectF &rect)
{
    Row row;
    row.label = QString::number(size);
    // The outer min keeps the label from outgrowing its row. With a font-name size of 12, the 8
    // point row gets a label of 8 and the 24 point row one of 12; with labels in their own size
    // the latter gets 24.
    row.labelSize = std::min(sizeLabelInOwnSize() ? size : mFontNameFontSize, size);
    row.sampleSize = size;
    row.sampleVerticalJustification = 1;
    // The rectangles are needed even for a row that is not drawn, since the advance is taken from
    // them.
    const RowRects rects = rowRects(row, printed, rect, top);
    // A row whose bottom lies exactly on the imageable bottom still fits.
    if (rects.sample.bottom() <= rect.bottom()) {
        const PaintSteps::Step step;
        if (step.draw())
            drawRow(painter, row, printed, rects);
    }
    // Rows start at whole points: the advance is cut to an integer.
    return GNFieldTextDrawers::clampedHeight(qint64(rects.sample.height() + mSpaceBetweenItems));
}

void GNPrintPagewrightWaterfall::drawRows(QPainter &painter, const PrintedFont *printed, const QRectF &rect)
{
    // The editor and paper start at the same top, the imageable top.
    qint64 top = qint64(rect.y());
    // The loop does not break at a row that does not fit. Its advance still counts, so with a
    // space that is not negative the larger rows after it start lower and do not fit either. A
    // size turned off takes no room. The running top is a qint64 and is clamped to an int for each
    // row.
    for (int size : kSizes) {
        if (showSize(size))
            top += drawSingleLineItem(painter, size, int(GNFieldTextDrawers::clampedHeight(top)), printed, rect);
    }
}

void GNPrintPagewrightWaterfall::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    drawRows(painter, &printed, rect);
}

void GNPrintPagewrightWaterfall::drawPreview(QPainter &painter, const QRectF &rect)
{
    drawRows(painter, nullptr, rect);
}
