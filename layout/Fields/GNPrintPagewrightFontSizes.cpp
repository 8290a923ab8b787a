/*
 * Draws one sample text at rising sizes, a line per size, down each column and on into the next.
 * Printing and preview both go through drawFlow: lineFlow first places the lines, asking
 * lineDistance how far to step down after each, and drawSingleLineItem then draws a size label
 * with the sample beside it. Placing and drawing measure the sample in the same preference font,
 * so the two must be changed together. Sizes stay 64-bit in the flow and pass through drawerSize
 * where text is measured or drawn.
 */
#include "layout/Fields/GNPrintPagewrightFontSizes.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawSingleLineSystem.h"
#include "core/Misc/Utilities.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Fields/LayoutPropertyListValues.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "platform/Foundation/PaintSteps.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace LayoutPropertyListValues;

namespace {
// A size from the flow as the drawers and the measuring take it.
qint32 drawerSize(qint64 size)
{
    // Clamped before the cast, which would otherwise change a size outside the range of int:
    // 3000000000 becomes 2147483647 before drawableSize gets it.
    return GNFieldTextDrawers::drawableSize(int(std::clamp<qint64>(size, INT_MIN, INT_MAX)));
}
} // namespace

QString GNPrintPagewrightFontSizes::defaultSampleText()
{
    return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890.,[]';");
}

void GNPrintPagewrightFontSizes::init()
{
    GNPrintPagewrightSingleFontField::init();
    setSingleItemHeight(18);
    // Assigned after the base class's init, so whatever it put in these fields is replaced.
    mHasFontNameSection = true;
    mHasFaceSection = true;
    mHasTextSection = true;
    mHasColumnsSection = true;
    mHasFillStrokeSection = false;
    mHasMultipleItemsSection = false;
    mStartFontSize = 6;
    mEndFontSize = 72;
    mSizeInActualFace = true;
    mSizeLabelInOwnSize = false;
    mSampleJustification = 0;
    mTextText = defaultSampleText();
    mControlsPaging = false;
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightFontSizes::copy() const
{
    auto field = GNPrintPagewrightSingleFontField::copy();
    // A setting added to this class has to be listed here and in both property list methods, or
    // copies and saved layouts lose it.
    if (auto sizes = std::dynamic_pointer_cast<GNPrintPagewrightFontSizes>(field)) {
        sizes->mStartFontSize = mStartFontSize;
        sizes->mEndFontSize = mEndFontSize;
        sizes->mSizeInActualFace = mSizeInActualFace;
        sizes->mSizeLabelInOwnSize = mSizeLabelInOwnSize;
        sizes->mSampleJustification = mSampleJustification;
    }
    return field;
}

void GNPrintPagewrightFontSizes::calculateSingleItemHeight()
{
    // Leaves the height from init alone; the room for each line is measured per size in
    // lineDistance.
    didChange();
}

QVariantMap GNPrintPagewrightFontSizes::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightSingleFontField::propertyListRepresentation();
    plist.insert(QStringLiteral("SizeInActualFace"), flagText(mSizeInActualFace));
    plist.insert(QStringLiteral("SizeLabelInOwnSize"), flagText(mSizeLabelInOwnSize));
    plist.insert(QStringLiteral("WaterfallVerticalAlign"), integerText(mSampleJustification));
    plist.insert(QStringLiteral("StartFontSize"), integerText(mStartFontSize));
    plist.insert(QStringLiteral("EndFontSize"), integerText(mEndFontSize));
    return plist;
}

void GNPrintPagewrightFontSizes::loadPropertyListRepresentation(const QVariantMap &plist)
{
    GNPrintPagewrightSingleFontField::loadPropertyListRepresentation(plist);
    if (const auto flag = readFlag(plist, "SizeInActualFace"))
        setSizeInActualFace(*flag);
    if (const auto flag = readFlag(plist, "SizeLabelInOwnSize"))
        setSizeLabelInOwnSize(*flag);
    // Start and end are taken without being compared; lineFlow copes with a start above the end.
    if (const auto size = readInteger(plist, "StartFontSize"))
        setStartFontSize(*size);
    if (const auto size = readInteger(plist, "EndFontSize"))
        setEndFontSize(*size);
    if (const auto align = readInteger(plist, "WaterfallVerticalAlign"))
        setVerticalAlignment(*align);
}

void GNPrintPagewrightFontSizes::setStartFontSize(int size)
{
    changeSettingAndRedraw(mStartFontSize, size, "Set Start Font Size", &GNPrintPagewrightFontSizes::setStartFontSize);
}

void GNPrintPagewrightFontSizes::setEndFontSize(int size)
{
    changeSettingAndRedraw(mEndFontSize, size, "Set Ending Font Size", &GNPrintPagewrightFontSizes::setEndFontSize);
}

void GNPrintPagewrightFontSizes::setSizeInActualFace(bool flag)
{
    changeSettingAndRedraw(mSizeInActualFace, flag, "Set Size In Actual Face", &GNPrintPagewrightFontSizes::setSizeInActualFace);
}

void GNPrintPagewrightFontSizes::setSizeLabelInOwnSize(bool flag)
{
    changeSettingAndRedraw(mSizeLabelInOwnSize, flag, "Set Size Label In Own Size",
                           &GNPrintPagewrightFontSizes::setSizeLabelInOwnSize);
}

void GNPrintPagewrightFontSizes::setVerticalAlignment(int value)
{
    changeSettingAndRedraw(mSampleJustification, value, "Set Vertical Alignment", &GNPrintPagewrightFontSizes::setVerticalAlignment);
}

// ---- The flow of lines ----

QList<GNPrintPagewrightFontSizes::Line>
GNPrintPagewrightFontSizes::lineFlow(const QRectF &rect, const std::function<qint64(qint64 size)> &distance) const
{
    QList<Line> lines;
    const int columns = GNLayoutLimits::drawableColumns(mNumberColumns, rect.width());
    // Leaves before the division by the column count below.
    if (columns == 0)
        return lines;
    // Whole points only: a width of 500 in 3 columns gives 166 each and leaves 2 points unused at
    // the right.
    const qint64 columnWidth = qint64(std::trunc(rect.width() / columns));
    const qreal bottom = rect.y() + rect.height();
    const qint64 end = mEndFontSize;
    qint64 size = mStartFontSize;
    for (int column = 0; column < columns; ++column) {
        const qreal left = rect.x() + qreal(column) * columnWidth;
        // The gap between columns is taken from the clip, not from the line's bounds: with a
        // column width of 166 and a border of 10, text is cut at 156. The last column has no gap
        // to keep.
        const qreal clipWidth = column == columns - 1 ? columnWidth : columnWidth - mColumnsBorder;
        const QRectF clip(left, rect.y(), clipWidth, rect.height());
        qint64 y = qint64(std::trunc(rect.y()));
        bool placedAny = false;
        // Only the size plus 3 has to fit above the bottom, so the last line may reach past it and
        // be cut by the column's clip. From y 0 in a height of 50, with distances of size plus 4,
        // sizes 6 to 9 land at 0, 10, 21 and 33; size 10 would need 46 + 13 and opens the next
        // column.
        while (qreal(y + size + 3) < bottom) {
            lines.append({size, column, QRectF(left, qreal(y), qreal(columnWidth), 2.0 * qreal(size)), clip});
            placedAny = true;
            // Bounds the list when the distances are too small to fill a column before very many
            // sizes are placed.
            if (lines.size() >= kMaxLines)
                return lines;
            // Tested after the line is placed, so a start above the end still gives one line: 20
            // to 10 prints size 20 alone. The increment before the break makes size exceed end,
            // which stops the column loop too.
            if (size + 1 > end) {
                ++size;
                break;
            }
            y += distance(size);
            ++size;
        }
        // A size that finds no room at the top of a column finds none in the
        // next one either.
        if (size > end || !placedAny)
            break;
    }
    return lines;
}

qint64 GNPrintPagewrightFontSizes::labelSize(qint64 size) const
{
    // The label is never larger than its sample. With a name size of 12, the lines from 6 to 12
    // have labels of their own size and larger ones stay at 12.
    const qint64 label = mSizeLabelInOwnSize ? size : qint64(mFontNameFontSize);
    return std::min(label, size);
}

qint64 GNPrintPagewrightFontSizes::lineDistance(qint64 size) const
{
    // Measured in the preference font whatever font is printed, so the same settings and rectangle
    // give the same lines for every font.
    const QSizeF sample = calculateFontSize(GNFieldTextDrawers::defaultPreviewFont(), drawerSize(size), mTextText);
    // The space is added before the fraction is dropped: a height of 27.6 and a space of 4 give
    // 31.
    return qint64(std::trunc(sample.height() + mSpaceBetweenItems));
}

qint64 GNPrintPagewrightFontSizes::drawSingleLineItem(QPainter &painter, qint64 size, const QString &sampleFontName,
                                                      const std::shared_ptr<GNFont> &font, const QRectF &bounds,
                                                      int faceIndex) const
{
    const QString preference = GNFieldTextDrawers::defaultPreviewFont();
    const QString label = QString::number(size);
    const qint32 labelPoints = drawerSize(labelSize(size));
    // The extra 6 points part the label from the sample, which starts where this width ends.
    const qreal labelWidth = calculateFontSize(preference, labelPoints, label).width() + 6;
    const qreal height = calculateFontSize(preference, drawerSize(size), mTextText).height();
    const qint64 distance = qint64(std::trunc(height + mSpaceBetweenItems));
    const qreal y = bounds.y();
    // Bounds from lineFlow are twice the size high, so at size 24 a sample measuring more than 48
    // is not drawn. Its room in the column stays empty, as the lines below are already placed.
    if (y + height > bounds.y() + bounds.height())
        return distance;

    GNDrawSingleLineSystem labelDrawer;
    labelDrawer.setContents(label);
    labelDrawer.setFontName(mFontNameFont);
    labelDrawer.setFontSize(labelPoints);
    labelDrawer.setForegroundColor(mFontNameColor);
    // The alignment setting moves the label within the line's height; the sample below always
    // takes 1.
    labelDrawer.setVerticalJustification(mSampleJustification);
    labelDrawer.setLineBreakMode(2);
    labelDrawer.draw(&painter, QRectF(bounds.x(), y, labelWidth, height));

    // The sample in the printed face itself; in the editor and on a page
    // without a font, in the font of that name.
    const auto sample = GNFieldTextDrawers::singleLine(mTextText, bool(font), font, faceIndex, sampleFontName, true);
    sample->setFontSize(drawerSize(size));
    sample->setForegroundColor(mTextColor);
    sample->setVerticalJustification(1);
    sample->setLineBreakMode(2);
    sample->draw(&painter, QRectF(bounds.x() + labelWidth, y, bounds.width() - labelWidth, height));
    return distance;
}

void GNPrintPagewrightFontSizes::drawFlow(QPainter &painter, const QRectF &rect, const QString &sampleFontName,
                                          const std::shared_ptr<GNFont> &font, int faceIndex) const
{
    // All lines are placed before the first is drawn, so a line that is skipped below does not
    // move the others.
    const QList<Line> lines = lineFlow(rect, [this](qint64 size) { return lineDistance(size); });
    // Stands for no column yet, which means that no painter state has been saved.
    int column = -1;
    for (const Line &line : lines) {
        if (line.column != column) {
            // The clip is intersected with the current one, so the previous column's must be
            // undone first; otherwise nothing of the next column would show.
            if (column >= 0)
                painter.restore();
            column = line.column;
            painter.save();
            painter.setClipRect(line.columnClip, Qt::IntersectClip);
        }
        const PaintSteps::Step step;
        // Leaves with the current column's state still saved; the restore after the loop covers
        // this way out as well.
        if (step.stop())
            break;
        if (step.draw())
            drawSingleLineItem(painter, line.size, sampleFontName, font, line.bounds, faceIndex);
    }
    // Balances the save of the last column entered. An empty flow saved nothing and must not
    // restore.
    if (column >= 0)
        painter.restore();
}

void GNPrintPagewrightFontSizes::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    // A face page whose entry has no font prints nothing; a page without a
    // font prints the lines in the preference font.
    if (!printed.font && printed.source != PrintedFont::Page)
        return;
    drawFlow(painter, rect, GNFieldTextDrawers::defaultPreviewFont(), printed.font, printed.faceIndex);
}

void GNPrintPagewrightFontSizes::drawPreview(QPainter &painter, const QRectF &rect)
{
    drawFlow(painter, rect, GNFieldTextDrawers::defaultPreviewFont(), nullptr, 0);
}

void GNPrintPagewrightFontSizes::drawInViewSinglePage(QPainter &painter)
{
    painter.save();
    // Gets the whole imageable area at once, since lineFlow divides it into columns itself.
    drawPreview(painter, imageableBounds());
    painter.restore();
}
