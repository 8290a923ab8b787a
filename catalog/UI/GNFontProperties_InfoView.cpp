/*
 * Lists facts about a font and its selected face as rows of caption and value. The rows are
 * gathered anew for every measurement and every paint, from a set entry that is held weakly and
 * may be gone, in which case there are none. Measuring and painting send each row through
 * drawInfoItem, with a null painter for measuring, so heightForRows agrees with what paintEvent
 * draws at the same width.
 */
#include "catalog/UI/GNFontProperties_InfoView.h"

#include "catalog/UI/GNFontWindowSupport.h"
#include "catalog/UI/GNInfoPanelView.h"
#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Misc/GNDrawMultiLineSystem.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Fonts/FaceMetrics.h"
#include "platform/Fonts/FaceRenderer.h"

#include <QPainter>

namespace {
constexpr int MetricsSize = 12;

QString formatted(const char *format, double value)
{
    // The field width pads short numbers on the left and the trim removes that again: 9.25 with
    // four decimals becomes "9.2500".
    return QString::asprintf(format, value).trimmed();
}
} // namespace

GNFontProperties_InfoView::GNFontProperties_InfoView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GNFontProperties_InfoView::setSetEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    mSetEntry = entry;
    update();
}

void GNFontProperties_InfoView::setFaceIndex(int index)
{
    if (index == mFaceIndex)
        return;
    mFaceIndex = index;
    update();
}

QList<GNFontProperties_InfoView::Row> GNFontProperties_InfoView::infoRows() const
{
    QList<Row> rows;
    const auto font = GNFontWindowSupport::fontOfEntry(mSetEntry.lock());
    if (!font)
        return rows;
    // The number looked up is one above the font's own, so a font value of 0 asks for
    // classification 1. A null result leaves the value of that row empty.
    const auto classification = GNPreferences::sharedInstance()->classification(font->classification() + 1);
    const QString path = font->fontFile() && font->fontFile()->fileRef() ? font->fontFile()->fileRef()->fullFilePath()
                                                                          : QString();
    rows.append({QStringLiteral("Name:"), font->postscriptName(mFaceIndex)});
    rows.append({QStringLiteral("Type:"), font->fontKind()});
    rows.append({QStringLiteral("Location:"), path});
    rows.append({QStringLiteral("Classification:"), classification ? classification->name() : QString()});

    const auto face = GNFontWindowSupport::faceOf(*font, mFaceIndex);
    const auto metrics = face ? FaceMetrics::read(*face, MetricsSize) : std::nullopt;
    // Without a face or readable metrics the list ends after the font's own rows, so callers
    // cannot count on a fixed length.
    if (!metrics)
        return rows;
    const QString encoding = GNFontWindowSupport::encodingName(font->fontEncoding());
    // The last member marks the start of a group, which puts GroupGap above the glyph count.
    rows.append({QStringLiteral("Number of Glyphs:"), QString::asprintf("%8u", metrics->glyphCount).trimmed(), true});
    rows.append({QStringLiteral("Ascender:"), formatted("%8.4f", metrics->ascender)});
    rows.append({QStringLiteral("Descender:"), formatted("%8.4f", metrics->descender)});
    rows.append({QStringLiteral("Leading:"), formatted("%8.4f", metrics->leading)});
    rows.append({QStringLiteral("x Height:"), formatted("%8.3f", metrics->xHeight)});
    rows.append({QStringLiteral("Cap Height:"), formatted("%8.3f", metrics->capHeight)});
    rows.append({QStringLiteral("Italic Angle:"), formatted("%8.3f", metrics->italicAngle)});
    rows.append({QStringLiteral("Underline Position:"), formatted("%8.3f", metrics->underlinePosition)});
    rows.append({QStringLiteral("Underline Thickness:"), formatted("%8.3f", metrics->underlineThickness)});
    rows.append({QStringLiteral("String Encoding:"), encoding.isEmpty() ? QStringLiteral("Unknown") : encoding});
    rows.append({QStringLiteral("Fixed Pitch:"), metrics->fixedPitch ? QStringLiteral("YES") : QStringLiteral("NO")});
    return rows;
}

int GNFontProperties_InfoView::drawInfoItem(QPainter *painter, int y, const QRectF &bounds, const QString &caption,
                                            const QString &value)
{
    const qreal captionWidth = bounds.width() / 4;
    if (painter)
        GNInfoPanelView::drawInfoCaption(painter, caption, QRectF(bounds.x(), y + bounds.y(), captionWidth, 18));
    // Values wrap (a long location runs over several lines) rather than
    // being cut at the view's edge.
    GNDrawMultiLineSystem valueDrawer;
    // A null value is measured as a single space, so a row with a caption alone still has a line
    // of text to take its height from.
    GNInfoPanelView::setUpInfoText(valueDrawer, value.isNull() ? QStringLiteral(" ") : value);
    // At a width of 400 the caption takes 100, and the value starts at 110 and is 285 wide, ending
    // 5 short of the right edge.
    const qreal valueWidth = bounds.width() * 3 / 4 - 15;
    const int height = valueDrawer.desiredHeightForWidth(int(valueWidth));
    // Height is measured for null and empty values too, but neither is drawn.
    if (painter && !value.isEmpty())
        valueDrawer.draw(painter, QRectF(bounds.x() + captionWidth + 10, y + bounds.y(), valueWidth, height));
    // The extra 9 is the gap to the next row.
    return height + 9;
}

int GNFontProperties_InfoView::heightForRows()
{
    int y = FirstRowY;
    for (const Row &row : infoRows())
        y += (row.startsGroup ? GroupGap : 0) + drawInfoItem(nullptr, y, QRectF(rect()), row.caption, row.value);
    // FirstRowY is added a second time as the bottom margin. Two rows with values 15 high and no
    // group gap give 10 + 24 + 24 + 10 = 68.
    return y + FirstRowY;
}

void GNFontProperties_InfoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    int y = FirstRowY;
    for (const Row &row : infoRows()) {
        // The gap goes in before the row is drawn, in the same order as in heightForRows;
        // otherwise the measured height would not fit.
        if (row.startsGroup)
            y += GroupGap;
        y += drawInfoItem(&painter, y, QRectF(rect()), row.caption, row.value);
    }
}
