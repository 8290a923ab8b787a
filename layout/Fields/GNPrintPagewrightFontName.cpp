#include "layout/Fields/GNPrintPagewrightFontName.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawFontNameSystem.h"
#include "layout/Fields/GNFieldTextDrawers.h"

#include <QPainter>

void GNPrintPagewrightFontName::init()
{
    GNPrintPagewrightSingleFontField::init();
    mHasFontNameSection = true;
    mHasFaceSection = true;
    mHasTextSection = false;
    // Set once: the name line's height does not follow later settings.
    setSingleItemHeight(GNFieldTextDrawers::clampedHeight(qint64(mFontNameFontSize) + mMultiLineLeading + mTopMargin
                                                          + mBottomMargin));
}

void GNPrintPagewrightFontName::drawFont(QPainter &painter, const PrintedFont &printed, const QRectF &rect)
{
    // A page shows the font under its family name; a face page the face
    // under its PostScript name.
    const bool face = printed.source != PrintedFont::Page;
    const int faceIndex = face ? printed.faceIndex : 0;
    auto name = GNFieldTextDrawers::printName(*this, printed.font, faceIndex, face);
    // The line stands whole in the box: a name whose glyphs are taller than
    // the box is set smaller, a name whose descenders would reach below the
    // box's foot is drawn that much higher, and a name wider than the box
    // ends in "…". Only the box cuts it, not the line's own place.
    name->setFontSize(GNFieldTextDrawers::fittedNameSize(*name, rect.height()));
    name->setLineBreakMode(GNFieldTextDrawers::kTruncateTail);
    const QRectF line = rect.translated(0, -GNFieldTextDrawers::nameInkBelow(*name, rect.height()));
    name->setClip({false, line.top()});
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    name->draw(&painter, line);
    painter.restore();
}

void GNPrintPagewrightFontName::drawPreview(QPainter &painter, const QRectF &rect)
{
    auto drawer = GNFieldTextDrawers::previewName(*this, GNFieldTextDrawers::defaultPreviewFont());
    drawer->setLineBreakMode(2);
    drawer->draw(&painter, rect);
}
