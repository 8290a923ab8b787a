/*
 * Lays out and paints every face of the selected font, each as a name line above a text sample.
 * The set entry and the list's font size come from outside and the rest from preferences. Changes
 * to entry or size lead to resizeToFaces, which fits the widget to the rows; painting then runs
 * layoutFaces again, so no row positions are stored. Measuring and drawing both go through
 * setUpSampleDrawer and sampleText, and must keep doing so for the measured heights to match what
 * is drawn.
 */
#include "GNFontFacesView.h"

#include "core/Misc/GNFaceCoverage.h"
#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawFontNameUser.h"
#include "core/Misc/GNDrawMultiLineUser.h"
#include "core/Misc/GNStringToUnicodeManager.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Misc/Utilities.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>

namespace {
const QString kNameSize = QStringLiteral("FontFaceDisplay_FontFaceNameFontSize");
const QString kFaceSize = QStringLiteral("FontFaceDisplay_FontFaceFaceFontSize");
const QString kAlphabet = QStringLiteral("FontFaceDisplay_FontFaceAlphabetText");
const QString kUseListSize = QStringLiteral("FontFaceDisplay_FontFaceUseFontListFaceSize");
} // namespace

GNFontFacesView::GNFontFacesView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mFontFacesView"));
    // Qt does not erase the background of a widget with this attribute, so paintEvent has to fill
    // the whole of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFontSize(GNPreferences::integerForKey(kFaceSize));
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("FontChanged"),
                                                    [this](const Notification &notification) {
                                                        // setSetEntry returns early when the entry is the
                                                        // one already shown, so the row height is brought up
                                                        // to date here first.
                                                        calcSingleItemHeight();
                                                        setSetEntry(notification.objectAs<GNSetEntry>());
                                                    });
    // setFontSize does nothing when the preference equals the initial size, so the height is
    // calculated here in either case.
    calcSingleItemHeight();
}

int GNFontFacesView::nameSize() const
{
    return GNPreferences::boolForKey(kUseListSize) ? mFontSize : GNPreferences::integerForKey(kNameSize);
}

int GNFontFacesView::sampleSize() const
{
    return GNPreferences::boolForKey(kUseListSize) ? mFontSize : GNPreferences::integerForKey(kFaceSize);
}

std::shared_ptr<GNFont> GNFontFacesView::shownFont() const
{
    // The entry is held weakly: one that has been deleted, or whose data is not a font, gives
    // null, which callers treat as nothing to show.
    const auto entry = mSetEntry.lock();
    const auto data = entry ? std::dynamic_pointer_cast<GNSetEntryData_Font>(entry->setEntryData()) : nullptr;
    return data ? data->font() : nullptr;
}

void GNFontFacesView::setUpSampleDrawer(GNDrawMultiLineUser &drawer, const std::shared_ptr<GNFont> &font, int face,
                                        const QString &text) const
{
    drawer.setContents(text);
    drawer.setGNFont(font, true, face);
    drawer.setFontSize(sampleSize());
    drawer.setLineBreakMode(2);
    drawer.setForegroundColor(mForegroundColor);
    drawer.setBackgroundColor(mBackgroundColor);
    // The leading follows the preference's size even when the list's size
    // is in effect, and then the face's own bounding box, bounded by what
    // the face's lines need: a face whose box or line gap is many lines
    // tall opens no blank lines between the sample's lines.
    drawer.setLeading(GNPreferences::integerForKey(kFaceSize) + 2);
    // This has to follow the contents, font and size set above, and its result is the value
    // bounded below.
    drawer.calcLeading();
    // The bounds are the face's line box and line spacing, the metric the
    // drawers place their lines by, so a tall face (a maths face) is never
    // cut at a line's top or bottom.
    const qreal size = GNTextDrawing::pointSize(sampleSize());
    const GNSizedFont sized = GNTextDrawing::faceFont(font, face, size);
    // For a line box of 20 and a spacing of 24, a leading of 90 becomes 24 and one of 14 becomes
    // 20. Without a sized face the calculated leading stays.
    if (sized)
        drawer.setLeading(
            qBound(GNTextDrawing::lineBoxHeight(sized), drawer.leading(), GNTextDrawing::lineSpacing(sized)));
}

int GNFontFacesView::nameLineHeight(const std::shared_ptr<GNFont> &font, int face) const
{
    const int name = nameSize();
    // The line box of the face the name is drawn in: the face itself, or
    // the standard face for a face that cannot spell its name.
    GNSizedFont sized;
    // A status other than 0 marks a face that cannot be used; its name line is measured with the
    // standard font instead.
    if (font && font->faceStatus(face) == 0) {
        GNDrawFontNameUser drawer;
        drawer.setGNFont(font, true, face);
        drawer.setFontSize(name);
        sized = drawer.drawnFont();
    }
    if (!sized)
        sized = GNTextDrawing::standardFont(name);
    // The line is at least three pixels taller than the name size: at size 12, a line box of 12
    // gives 15 and a line box of 20 gives 22.
    return qMax(name + 3, GNTextDrawing::lineBoxHeight(sized) + 2);
}

QString GNFontFacesView::sampleText(const std::shared_ptr<GNFont> &font, int face) const
{
    QString alphabet = GNPreferences::objectForKey(kAlphabet).toString();
    if (font && font->fontEncoding() == GNFont::SymbolEncoding &&
        GNPreferences::boolForKey(QStringLiteral("Fonts_MapSymbolFontsToUnicodeChars"))) {
        GNStringToUnicodeManager &map = GNStringToUnicodeManager::sharedInstance();
        // The map is a shared instance, so its encoding must be set before each conversion;
        // another user may have left a different one.
        map.setCurrentEncoding(font->fontEncoding());
        alphabet = map.charsFromString(alphabet);
    }
    // A face without the sample's characters shows characters of its own.
    if (font && !GNFaceCoverage::coversText(font, face, alphabet)) {
        // The replacement asks for as many lines as the preference's text has, which keeps the
        // sample in about the same room. When the face yields nothing, the alphabet is used after
        // all.
        const QString own = GNFaceCoverage::ownCharacters(font, face, numberLinesInString(alphabet), 26);
        if (!own.isEmpty())
            return own;
    }
    return alphabet;
}

void GNFontFacesView::calcSingleItemHeight()
{
    const int sample = sampleSize();
    const int lines = numberLinesInString(GNPreferences::objectForKey(kAlphabet).toString());
    // This estimate stands when no font is shown or when measuring fails. A size of 24 with two
    // lines gives (24 + 2) * 2 = 52.
    int sampleHeight = (sample + 2) * lines;
    const auto entry = mSetEntry.lock();
    // An entry without data has no sample, so only the name and the spacing count.
    if (entry && !entry->setEntryData()) {
        sampleHeight = 0;
    } else if (const auto font = shownFont()) {
        try {
            GNDrawMultiLineUser drawer;
            setUpSampleDrawer(drawer, font, 0, GNPreferences::objectForKey(kAlphabet).toString());
            // Face 0 stands for all faces here, with the plain preference text; the exact heights
            // come from layoutFaces.
            sampleHeight = drawer.heightNeededForLines(QRectF(0, 0, width(), (sample + 2) * lines)) + sample / 5;
        } catch (const PlatformException &) {
        }
    }
    // With a sample height of 52, a name size of 12 and a sample size of 24, the item takes 52 +
    // 12 + 24 + 7 = 95 pixels.
    mSingleItemHeight = sampleHeight + nameSize() + sample + 7;
}

QSize GNFontFacesView::visibleSize() const
{
    // A widget inside a QScrollArea has the viewport as its parent, and the area is the parent of
    // that, hence the two steps up.
    if (auto *area = qobject_cast<QScrollArea *>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
        return area->viewport()->size();
    return parentWidget() ? parentWidget()->size() : size();
}

void GNFontFacesView::resizeToFaces(int width)
{
    const auto font = shownFont();
    const int faces = font ? font->numberFaces() : 0;
    calcSingleItemHeight();
    // The rows as they are really laid out, so the last face is never cut
    // off when the estimate from face 0 is too small.
    int height = faces * mSingleItemHeight;
    if (font) {
        const QList<FaceRow> rows = layoutFaces(font);
        // One sample size is added below the last sample, the same gap layoutFaces leaves between
        // rows.
        if (!rows.isEmpty())
            height = qMax(height, rows.constLast().sampleTop() + rows.constLast().sampleHeight + sampleSize());
    }
    const QSize visible = visibleSize();
    // The widget never gets smaller than the visible area, so its background covers the viewport
    // even with few faces or none.
    resize(qMax(width, visible.width()), qMax(height, visible.height()));
    update();
}

void GNFontFacesView::setSetEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    // A null entry is never taken as unchanged, so clearing the view always goes on to the resize.
    if (entry && entry == mSetEntry.lock())
        return;
    // The entry must be stored before resizing, because resizeToFaces finds the font through it.
    mSetEntry = entry;
    resizeToFaces(entry ? mFontSize * 26 : visibleSize().width());
}

void GNFontFacesView::setFontSize(int size)
{
    if (size == mFontSize)
        return;
    // The size is stored first since the height calculation reads it through nameSize and
    // sampleSize when the list's size is in effect.
    mFontSize = size;
    calcSingleItemHeight();
    if (shownFont())
        resizeToFaces(mFontSize * 30);
    update();
}

void GNFontFacesView::setForegroundColor(const QColor &color)
{
    if (color == mForegroundColor)
        return;
    mForegroundColor = color;
    update();
}

void GNFontFacesView::setBackgroundColor(const QColor &color)
{
    if (color == mBackgroundColor)
        return;
    mBackgroundColor = color;
    update();
}

// Walks down the faces with y as the top of the next row. Each height is measured at the widget's
// current width, so the rows hold only for that width and the current preferences.
QList<GNFontFacesView::FaceRow> GNFontFacesView::layoutFaces(const std::shared_ptr<GNFont> &font)
{
    QList<FaceRow> rows;
    const int lines = numberLinesInString(GNPreferences::objectForKey(kAlphabet).toString());
    double y = 3;
    const int faces = font->numberFaces();
    for (int face = 0; face < faces; ++face) {
        try {
            const int sample = sampleSize();
            FaceRow row;
            row.y = int(y);
            row.usable = font->faceStatus(face) == 0;
            row.nameHeight = nameLineHeight(font, face);
            if (row.usable) {
                GNDrawMultiLineUser drawer;
                setUpSampleDrawer(drawer, font, face, sampleText(font, face));
                row.sampleHeight =
                    drawer.heightNeededForLines(QRectF(3, row.sampleTop(), width() - 3, (sample + 2) * lines));
            } else {
                // An unusable face still reserves the estimated sample room, although paintEvent
                // draws only its name.
                row.sampleHeight = (sample + 2) * lines;
            }
            // The row is added and y moved only after all measuring has succeeded, so a face that
            // throws leaves neither a row nor a space.
            rows.append(row);
            // Starting at 3, a name height of 16, a sample height of 52 and a sample size of 24
            // put the next row at 3 + 20 + 52 + 24 = 99.
            y = int(y + (row.nameHeight + 4) + double(row.sampleHeight) + sample);
        } catch (const PlatformException &) {
            // A face that fails leaves no gap.
        }
    }
    return rows;
}

QList<int> GNFontFacesView::faceRowOrigins()
{
    QList<int> origins;
    if (const auto font = shownFont())
        for (const FaceRow &row : layoutFaces(font))
            origins.append(row.y);
    return origins;
}

QList<GNFontFacesView::FaceRow> GNFontFacesView::faceRows()
{
    const auto font = shownFont();
    return font ? layoutFaces(font) : QList<FaceRow>();
}

int GNFontFacesView::sampleLeading(int face) const
{
    const auto font = shownFont();
    if (!font)
        return 0;
    GNDrawMultiLineUser drawer;
    // The drawer is set up just as for painting, so the answer is the leading actually used for
    // that face, after bounding.
    setUpSampleDrawer(drawer, font, face, sampleText(font, face));
    return drawer.leading();
}

void GNFontFacesView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The fill comes before the test for a font, so that a view without one is cleared instead of
    // keeping old pixels.
    painter.fillRect(rect(), mBackgroundColor);
    const auto font = shownFont();
    if (!font)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // Rows are laid out afresh at each paint, so changed preferences take effect without any
    // stored layout to invalidate.
    const QList<FaceRow> rows = layoutFaces(font);
    const int name = nameSize();
    const QRect exposed = event->rect();
    for (int face = 0; face < rows.size(); ++face) {
        const FaceRow &row = rows[face];
        const int bottom = row.sampleTop() + row.sampleHeight;
        if (bottom < exposed.top() || row.y > exposed.bottom())
            continue; // only the rows that show are drawn
        try {
            GNDrawFontNameUser nameDrawer;
            nameDrawer.setGNFont(font, true, face);
            // A face that cannot spell its name shows it in Helvetica.
            nameDrawer.setFontFaceAndSize(face, name);
            nameDrawer.setForegroundColor(mForegroundColor);
            nameDrawer.setBackgroundColor(mBackgroundColor);
            nameDrawer.draw(&painter, QRectF(3, row.y, width() - 3, row.nameHeight));
            // The sample is drawn in the height measured for it; the try block around both drawers
            // keeps one failing face from stopping the rows after it.
            if (row.usable) {
                GNDrawMultiLineUser drawer;
                setUpSampleDrawer(drawer, font, face, sampleText(font, face));
                drawer.draw(&painter, QRectF(6, row.sampleTop(), width() - 3, row.sampleHeight));
            }
        } catch (const PlatformException &) {
        }
    }
}
