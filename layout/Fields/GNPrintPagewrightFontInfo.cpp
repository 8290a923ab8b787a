/*
 * Builds a table of captions and values about one font face and draws it from the top down.
 * Printing and the editor's preview share one path: drawRows takes the visible rows from
 * shownRows, and drawInfoItem draws each and returns its height, which moves the next row down. A
 * null font switches that path to placeholders. The Row enum, the kRows table and the mShows flags
 * share one index, so their order must change together.
 */
#include "layout/Fields/GNPrintPagewrightFontInfo.h"

#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Misc/GNDrawMultiLineUser.h"
#include "core/Misc/GNDrawSingleLineSystem.h"
#include "core/Misc/GNDrawSingleLineUser.h"
#include "layout/Fields/GNFieldTextDrawers.h"
#include "layout/Fields/LayoutPropertyListValues.h"
#include "platform/Fonts/FaceNameRecords.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Foundation/PlatformException.h"

#include <QPainter>
#include <algorithm>
#include <limits>

using namespace LayoutPropertyListValues;

namespace {
// The fixed strings of one row. The key names the row's flag in stored layouts, so renaming one
// makes existing layouts lose that setting. An enum row added without an entry in kRows would
// still compile, with null strings in its place.
struct RowInfo
{
    const char *key;
    const char *caption;
    const char *placeholder;
    const char *undoAction;
};

// In drawing order, as GNPrintPagewrightFontInfo::Row counts them.
constexpr RowInfo kRows[GNPrintPagewrightFontInfo::RowCount] = {
    {"FontInfoShowPostscriptName", "Postscript Name:", "Postscript name here", "Set Shows Postscript name"},
    {"FontInfoShowFullName", "Full name:", "Full name here", "Set Shows Full Name"},
    {"FontInfoShowFamily", "Family:", "Family here", "Set Shows Family"},
    {"FontInfoShowStyle", "Style:", "Style here", "Set Shows Style"},
    {"FontInfoShowKind", "Kind:", "Kind here", "Set Shows Kind"},
    {"FontInfoShowLanguage", "Language:", "Language here", "Set Shows Language"},
    {"FontInfoShowVersion", "Version:", "Version here", "Set Shows Version"},
    {"FontInfoShowLocation", "Location:", "Location here", "Set Shows Location"},
    {"FontInfoShowUniqueName", "Unique Name:", "Unique name here", "Set Shows Unique Name"},
    {"FontInfoShowTrademark", "Trademark:", "Trademark here", "Set Shows Trademark"},
    {"FontInfoShowCopyright", "Copyright:", "Copyright (c) 2007 ABC font company", "Set Shows Copyright"},
};

// A caption or a value: its size, colour and alignment, centred in the
// height of its row.
template<class Drawer>
void styleRowText(Drawer &drawer, int size, const QColor &color, int justification)
{
    drawer.setFontSize(GNFieldTextDrawers::drawableSize(size));
    drawer.setForegroundColor(color);
    drawer.setTextJustification(justification);
    drawer.setVerticalJustification(1);
}

// Only the PostScript name, full name, style and unique name are asked for by face; the other
// values come from the font as a whole, without the face index.
QString rowValue(GNPrintPagewrightFontInfo::Row row, GNFont &font, int faceIndex)
{
    using Info = GNPrintPagewrightFontInfo;
    switch (row) {
    case Info::PostscriptName:
        return font.postscriptName(faceIndex);
    case Info::FullName:
        return font.fontName(faceIndex);
    case Info::Family:
        return font.family();
    case Info::Style:
        // The file's information describes its first face; any other face
        // of a collection or suitcase gives its style itself.
        if (faceIndex > 0) {
            // A face without a renderer, or with an empty style name, falls through to the font's
            // own answer below.
            if (const auto face = font.faceRenderer(faceIndex); face && !face->styleName().isEmpty())
                return face->styleName();
        }
        return font.fontStyle(faceIndex);
    case Info::Kind:
        return font.fontKind();
    case Info::Language:
        return font.language();
    case Info::Version:
        return font.version();
    case Info::Location: {
        const auto &file = font.fontFile();
        return file && file->fileRef() ? file->fileRef()->fullFilePath() : QString();
    }
    case Info::UniqueName: {
        // The face's own unique identifier; a Type 1 face has none.
        const auto face = font.faceRenderer(faceIndex);
        return face ? FaceNameRecords::read(*face, FaceNameRecords::UniqueIdentifier) : QString();
    }
    case Info::Trademark:
        return font.trademark();
    case Info::Copyright:
        return font.copyright();
    // Listed instead of a default, so a compiler that warns about unhandled enum values can point
    // out a new row missing here.
    case Info::RowCount:
        break;
    }
    return QString();
}
} // namespace

void GNPrintPagewrightFontInfo::init()
{
    GNPrintPagewrightSingleFontField::init();
    mHasFontNameSection = true;
    mHasFaceSection = true;
    mHasTextSection = true;
    mHasFillStrokeSection = false;
    mHasColumnsSection = false;
    mHasMultipleItemsSection = false;
    // The array is all false until this runs. Loading leaves a row without a stored flag as it
    // stands, so this is also what shows such rows in a newly set up field.
    mShows.fill(true);
    mCaptionColumnWidth = 120;
    mControlsPaging = false;
    calculateSingleItemHeight();
}

std::shared_ptr<GNPrinterLayoutField> GNPrintPagewrightFontInfo::copy() const
{
    auto field = GNPrintPagewrightSingleFontField::copy();
    if (auto info = std::dynamic_pointer_cast<GNPrintPagewrightFontInfo>(field)) {
        info->mCaptionColumnWidth = mCaptionColumnWidth;
        info->mShows = mShows;
    }
    return field;
}

void GNPrintPagewrightFontInfo::calculateSingleItemHeight()
{
    // The first operand is widened, so the whole sum is done in 64 bits and large margins cannot
    // overflow before the clamp. The table's rows play no part: margins of 4 and 4 with a spacing
    // of 2 give 10.
    setSingleItemHeight(GNFieldTextDrawers::clampedHeight(qint64(mTopMargin) + mSpaceBetweenItems + mBottomMargin));
    didChange();
}

QString GNPrintPagewrightFontInfo::rowKey(Row row)
{
    // RowCount itself is out of range too and gives a null string instead of a read past the
    // table.
    return row >= 0 && row < RowCount ? QString::fromLatin1(kRows[row].key) : QString();
}

QVariantMap GNPrintPagewrightFontInfo::propertyListRepresentation() const
{
    QVariantMap plist = GNPrintPagewrightSingleFontField::propertyListRepresentation();
    plist.insert(QStringLiteral("CaptionWidth"), integerText(mCaptionColumnWidth));
    // Hidden rows are written as well: a missing key would not hide a row on loading, only leave
    // it unchanged.
    for (int row = 0; row < RowCount; ++row)
        plist.insert(rowKey(Row(row)), flagText(mShows[row]));
    return plist;
}

void GNPrintPagewrightFontInfo::loadPropertyListRepresentation(const QVariantMap &plist)
{
    GNPrintPagewrightSingleFontField::loadPropertyListRepresentation(plist);
    if (const auto width = readInteger(plist, "CaptionWidth"))
        setCaptionColumnWidth(*width);
    // A layout written before the rows were kept shows every row.
    for (int row = 0; row < RowCount; ++row) {
        if (const auto flag = readFlag(plist, kRows[row].key))
            setShowsRow(Row(row), *flag);
    }
}

void GNPrintPagewrightFontInfo::setCaptionColumnWidth(int width)
{
    changeSettingAndRedraw(mCaptionColumnWidth, width, "Set Caption Column Width",
                           &GNPrintPagewrightFontInfo::setCaptionColumnWidth);
}

void GNPrintPagewrightFontInfo::setShowsRow(Row row, bool flag)
{
    // Guards both arrays, since the row indexes mShows and kRows below.
    if (row < 0 || row >= RowCount)
        return;
    // This setter needs the row besides the flag, so a lambda takes the place of the plain member
    // pointer used for the caption width. It holds the row by value and so does not depend on this
    // call's variables.
    if (changeSetting(mShows[row], flag, kRows[row].undoAction, [row](GNPrinterLayoutField &f, bool v) {
            static_cast<GNPrintPagewrightFontInfo &>(f).setShowsRow(row, v);
        }))
        didChange();
}

QList<GNPrintPagewrightFontInfo::RowText> GNPrintPagewrightFontInfo::shownRows(const std::shared_ptr<GNFont> &font,
                                                                             int faceIndex) const
{
    QList<RowText> rows;
    // Activated first, as naming a face would, whichever rows are shown.
    if (font && !font->isActive())
        font->activate();
    for (int index = 0; index < RowCount; ++index) {
        // Hidden rows are skipped before their value is asked for, so they cost no renderer or
        // file lookup.
        if (!mShows[index])
            continue;
        const Row row = Row(index);
        const QString caption = QString::fromUtf8(kRows[index].caption);
        // An empty value still makes a row, so its caption is printed alone and keeps its place in
        // the table.
        rows.append({row, caption, font ? rowValue(row, *font, faceIndex) : QString::fromUtf8(kRows[index].placeholder)});
    }
    return rows;
}

int GNPrintPagewrightFontInfo::oneLineRowHeight() const
{
    // Sizes of 12 and 10 give 17. The larger size is taken in 64 bits so that adding 5 cannot
    // overflow.
    return GNFieldTextDrawers::clampedHeight(std::max(qint64(mFontNameFontSize), qint64(mTextFontSize)) + 5);
}

QRectF GNPrintPagewrightFontInfo::captionRect(const QRectF &table, qreal offset) const
{
    return QRectF(table.x(), table.y() + offset, mCaptionColumnWidth, oneLineRowHeight());
}

QRectF GNPrintPagewrightFontInfo::valueRect(const QRectF &table, qreal offset) const
{
    // In reals, so that a caption width from a damaged layout cannot wrap.
    const qreal indent = qreal(mCaptionColumnWidth) + mColumnsBorder;
    // In a table 400 wide, a caption column of 120 and a border of 10 start the value 130 in and
    // leave it 270. A caption column wider than the table makes this width negative, which
    // drawInfoItem checks before setting a value in the face.
    return QRectF(table.x() + indent, table.y() + offset, table.width() - indent, oneLineRowHeight());
}

int GNPrintPagewrightFontInfo::drawInfoItem(QPainter &painter, qreal offset, const QRectF &table,
                                            const QString &caption, const QString &value,
                                            const std::shared_ptr<GNFont> &font, int faceIndex)
{
    int height = oneLineRowHeight();
    const QRectF captionBox = captionRect(table, offset);
    QRectF valueBox = valueRect(table, offset);
    if (font) {
        // Caption and value have a try block each, so a caption that fails does not take the value
        // with it.
        try {
            GNDrawSingleLineUser drawer;
            drawer.setContents(GNFieldTextDrawers::mappedForFont(caption, font));
            drawer.setGNFont(font, true, faceIndex);
            styleRowText(drawer, mFontNameFontSize, mFontNameColor, mFontNameJustification);
            drawer.draw(&painter, captionBox);
        } catch (const PlatformException &) {
            // The caption is lost; the row keeps its place.
        }
        // With no text or no width there is nothing to wrap, and the row stays one line high.
        if (!value.isEmpty() && valueBox.width() > 0) {
            try {
                GNDrawMultiLineUser drawer;
                drawer.setContents(GNFieldTextDrawers::mappedForFont(value, font));
                drawer.setGNFont(font, true, faceIndex);
                styleRowText(drawer, mTextFontSize, mTextColor, mTextJustification);
                // Measured only after the face and size are set, since the number of lines depends
                // on both.
                const int needed = drawer.heightNeededForLines(valueBox);
                if (needed > height) {
                    // Raised before drawing, so the rows below stay where they belong even if the
                    // draw throws. With one line at 17 and 40 needed, the next row starts 40
                    // lower; the caption's box stays 17 high beside the top of the value.
                    height = needed;
                    valueBox.setHeight(needed);
                }
                drawer.draw(&painter, valueBox);
            } catch (const PlatformException &) {
                // The value is lost; the row keeps its place.
            }
        }
        return height;
    }
    GNDrawSingleLineSystem drawer;
    drawer.setContents(caption);
    drawer.setFontName(mFontNameFont);
    styleRowText(drawer, mFontNameFontSize, mFontNameColor, mFontNameJustification);
    drawer.draw(&painter, captionBox);
    // The same drawer goes on with the font name already set, but size, colour and alignment must
    // be set again because the value has its own. Its box is never enlarged here, so each
    // placeholder row is one line high.
    drawer.setContents(value);
    styleRowText(drawer, mTextFontSize, mTextColor, mTextJustification);
    drawer.draw(&painter, valueBox);
    return height;
}

void GNPrintPagewrightFontInfo::drawRows(QPainter &painter, const QRectF &rect, const std::shared_ptr<GNFont> &font,
                                         int faceIndex)
{
    // Without a font each row is two lines cut by their own boxes: a row
    // whose top lies below what the painter's clip shows draws nothing, nor
    // do the rows after it (a point beyond, for the clip's rounding).
    const qreal shownBottom = !font && painter.hasClipping() ? painter.clipBoundingRect().bottom() + 1
                                                             : std::numeric_limits<qreal>::infinity();
    qreal offset = 0;
    for (const RowText &row : shownRows(font, faceIndex)) {
        // With a font the limit is infinite and this never stops the loop. Without one, rows 17
        // high in a table at 100 under a clip ending at 150 have a limit of 151: those starting at
        // 100, 117, 134 and 151 are drawn, and the one at 168 ends the loop.
        if (rect.y() + offset > shownBottom)
            break;
        offset += drawInfoItem(painter, offset, rect, row.caption, row.value, font, faceIndex);
    }
}

void GNPrintPagewrightFontInfo::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    // Without this check a missing font would put the editor's placeholders on the printed page,
    // since drawRows takes null to mean the preview.
    if (printed.font)
        drawRows(painter, rect, printed.font, printed.faceIndex);
}

void GNPrintPagewrightFontInfo::drawPreview(QPainter &painter, const QRectF &rect)
{
    // The face index is not used when the font is null.
    drawRows(painter, rect, nullptr, 0);
}
