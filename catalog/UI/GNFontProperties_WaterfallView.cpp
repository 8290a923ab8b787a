/*
 * Paints an alphabet block, a rule below it and then a sample sentence at growing sizes, each line
 * with its size as a label. Vertical positions follow from alphabetHeight and from the advance
 * each sample line returns. lineTops walks the same steps with a null painter, so the height
 * fitHeight asks for matches what paintEvent draws. A new entry or face index can change line
 * heights and so refits the view, while a new colour only repaints it.
 */
#include "catalog/UI/GNFontProperties_WaterfallView.h"

#include "catalog/UI/GNFontWindowSupport.h"
#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawMultiLineUser.h"
#include "core/Misc/GNDrawSingleLineSystem.h"
#include "core/Misc/GNDrawSingleLineUser.h"
#include "core/Misc/Utilities.h"
#include "platform/Fonts/FaceRenderer.h"

#include <QPainter>
#include <cmath>

namespace {
const QString LabelFont = QStringLiteral("Helvetica");
constexpr int LabelSize = 9;
} // namespace

const QList<int> &GNFontProperties_WaterfallView::sizes()
{
    static const QList<int> list{6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 96, 120};
    return list;
}

QString GNFontProperties_WaterfallView::alphabetText()
{
    return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n1234567890.,[]';");
}

QString GNFontProperties_WaterfallView::sampleText()
{
    return QStringLiteral("Now is the time for all good men to come to the aid.");
}

GNFontProperties_WaterfallView::GNFontProperties_WaterfallView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GNFontProperties_WaterfallView::setSetEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    mSetEntry = entry;
    // Comes after the entry is stored, because the fitting reads the font through it.
    fitHeight();
    update();
}

void GNFontProperties_WaterfallView::fitHeight()
{
    // Long enough for every line: a face whose lines are tall (marks far
    // above its capitals) makes the view longer rather than cut its
    // largest lines.
    int bottom = 0;
    // lineTops has to run first, since it fills in bottom for the second test. Without a font the
    // list is empty and the size stays as it is. The view is only made taller here, so a later
    // face with shorter lines leaves space at the end.
    if (!lineTops(&bottom).isEmpty() && bottom > height())
        resize(width(), bottom);
}

namespace {
// The alphabet's lines are at least the face's own line height apart, so
// descenders are not cut off by the next line.
constexpr int kAlphabetSize = 18;
int alphabetLeading(const FaceRenderer *face)
{
    // Rounded up so that the lines do not close in on each other: a line height of 21.3 gives 22.
    // Without a face the result is 19.
    return std::max(kAlphabetSize + 1, face ? int(std::ceil(face->lineHeight(kAlphabetSize))) : 0);
}
} // namespace

int GNFontProperties_WaterfallView::alphabetHeight(GNFont &font) const
{
    const auto face = GNFontWindowSupport::faceOf(font, mFaceIndex);
    if (!face)
        return AlphabetHeight;
    // Two line steps, then the last line's own reach above and below.
    const qreal last = face->lineAbove(kAlphabetSize) + face->lineBelow(kAlphabetSize);
    // A leading of 22 and a last line of 22 need 66, so the minimum of 80 holds. A leading of 34
    // and a last line of 33.4 need 68 + 34 = 102, which moves everything below down by 22.
    return std::max(AlphabetHeight, 2 * alphabetLeading(face.get()) + int(std::ceil(last)));
}

void GNFontProperties_WaterfallView::setFaceIndex(int index)
{
    if (index == mFaceIndex)
        return;
    mFaceIndex = index;
    fitHeight();
    update();
}

void GNFontProperties_WaterfallView::setForegroundColor(const QColor &color)
{
    if (color == mForegroundColor)
        return;
    mForegroundColor = color;
    update();
}

void GNFontProperties_WaterfallView::setBackgroundColor(const QColor &color)
{
    if (color == mBackgroundColor)
        return;
    mBackgroundColor = color;
    update();
}

void GNFontProperties_WaterfallView::drawAlphabet(QPainter *painter, const QRectF &rect,
                                                  const std::shared_ptr<GNFont> &font)
{
    GNDrawMultiLineUser drawer;
    drawer.setContents(GNFontWindowSupport::textForFont(alphabetText(), *font));
    drawer.setFontSize(kAlphabetSize);
    drawer.setGNFont(font, true, mFaceIndex);
    drawer.setLeading(alphabetLeading(GNFontWindowSupport::faceOf(*font, mFaceIndex).get()));
    drawer.setForegroundColor(mForegroundColor);
    drawer.setBackgroundColor(mBackgroundColor);
    // Only the position and width of the given rectangle count; the height comes from
    // alphabetHeight, so all three lines have room.
    drawer.draw(painter, QRectF(rect.x(), rect.y(), rect.width(), alphabetHeight(*font)));
}

int GNFontProperties_WaterfallView::drawSingleLineItem(QPainter *painter, int label, int sampleSize, int y,
                                                       GNFont &font)
{
    // The sample's height is the line height of the font's first face.
    const auto firstFace = GNFontWindowSupport::faceOf(font, 0);
    // Without a first face the height comes from measuring the sample text under the font's
    // PostScript name.
    const qreal sampleHeight = firstFace ? firstFace->lineHeight(sampleSize)
                                         : calculateFontSize(font.postscriptName(0), sampleSize, sampleText()).height();
    // A third of the line height is the gap to the next line, and the fraction is dropped: 24
    // advances by 32, and 25 by 33.
    const int advance = int(sampleHeight / 3 + sampleHeight);
    // Measuring ends before the view's width is used, so the advance does not depend on it.
    if (!painter)
        return advance;

    const QString labelText = QString::number(label);
    // The label is measured in the font it is drawn in.
    const qreal labelWidth = calculateFontSize(LabelFont, LabelSize, labelText).width();

    // The label stands on the sample's baseline.
    const GNSizedFont labelFont = GNTextDrawing::namedFont(LabelFont, LabelSize);
    const qreal labelAscent = labelFont ? labelFont.face->lineAbove(LabelSize) : LabelSize;
    const auto face = GNFontWindowSupport::faceOf(font, mFaceIndex);
    // Without a face the baseline is taken to lie at 80 percent of the sample height.
    const qreal sampleAscent = face ? face->lineAbove(sampleSize) : sampleHeight * 0.8;
    // With y at 200, a sample ascent of 40 and a label ascent of 9, the label's top is at 231 and
    // both baselines fall on 240.
    const QRectF labelRect(5, y + sampleAscent - labelAscent, labelWidth + 6, sampleHeight / 5 + sampleHeight);
    const qreal sampleX = 5 + labelWidth + 11;
    // A label 10 wide puts the sample at x 26. In a view 600 wide it gets 569, which leaves 5 free
    // on the right.
    const QRectF sampleRect(sampleX, y, width() - sampleX - 5, sampleHeight / 3 + sampleHeight);

    GNDrawSingleLineSystem labelDrawer;
    labelDrawer.setContents(labelText);
    labelDrawer.setFontName(LabelFont);
    labelDrawer.setFontSize(LabelSize);
    labelDrawer.setForegroundColor(mForegroundColor);
    labelDrawer.setBackgroundColor(mBackgroundColor);
    labelDrawer.draw(painter, labelRect);

    GNDrawSingleLineUser sampleDrawer;
    sampleDrawer.setContents(GNFontWindowSupport::textForFont(sampleText(), font));
    // The drawer takes a shared pointer while this method has only a reference, so the owner is
    // recovered from the object. This requires that the font is already held by a shared pointer.
    sampleDrawer.setGNFont(std::static_pointer_cast<GNFont>(font.shared_from_this()), true, mFaceIndex);
    sampleDrawer.setFontSize(sampleSize);
    sampleDrawer.setForegroundColor(mForegroundColor);
    sampleDrawer.setBackgroundColor(mBackgroundColor);
    sampleDrawer.draw(painter, sampleRect);
    return advance;
}

QList<int> GNFontProperties_WaterfallView::lineTops(int *bottom)
{
    QList<int> tops;
    const auto font = GNFontWindowSupport::fontOfEntry(mSetEntry.lock());
    if (!font)
        return tops;
    // Any alphabet height beyond the minimum is added to the start: a block of 102 puts the first
    // sample line at 142.
    int y = FirstLineY + alphabetHeight(*font) - AlphabetHeight;
    for (int size : sizes()) {
        tops.append(y);
        y += drawSingleLineItem(nullptr, size, size, y, *font);
    }
    // An early return without a font leaves bottom untouched, so a caller gives it a starting
    // value.
    if (bottom)
        *bottom = y;
    return tops;
}

void GNFontProperties_WaterfallView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Filled before the font is looked up, so a view without a font still shows its background and
    // no stale pixels.
    painter.fillRect(rect(), mBackgroundColor);
    const auto font = GNFontWindowSupport::fontOfEntry(mSetEntry.lock());
    if (!font)
        return;
    drawAlphabet(&painter, QRectF(5, 10, width(), 50), font);
    const int below = alphabetHeight(*font) - AlphabetHeight;
    painter.setPen(QPen(mForegroundColor, 1));
    // The rule moves down with the samples; for a block of 102 it lies at 117 instead of 95.
    painter.drawLine(QPointF(0, 95 + below), QPointF(width(), 95 + below));
    // The start and the steps must stay the same as in lineTops, or the view would be sized for
    // other positions than those drawn.
    int y = FirstLineY + below;
    for (int size : sizes())
        y += drawSingleLineItem(&painter, size, size, y, *font);
}
