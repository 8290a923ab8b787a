/*
 * Paints the sample alphabet in one face of the entry's font, with size and colours coming from
 * the base class under the quick view's preference keys. The entry is held weakly and its font is
 * looked up at each paint, so a deleted entry leaves just the background.
 */
#include "catalog/UI/GNQuickview.h"

#include "catalog/UI/GNFontWindowSupport.h"
#include "core/Fonts/GNFont.h"
#include "core/Preferences/GNPreferences.h"

#include <QPainter>

GNQuickview::GNQuickview(QWidget *parent)
    : GNSampleTextView({QStringLiteral("QuickView_FontSize"), QStringLiteral("QuickView_ForegroundColor"),
                        QStringLiteral("QuickView_BackgroundColor")},
                       parent)
{
}

void GNQuickview::setSetEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    mSetEntry = entry;
    update();
}

void GNQuickview::setFaceIndex(int index)
{
    if (index == mFaceIndex)
        return;
    // The old index is copied before the field changes: going from 0 to 2 registers
    // setFaceIndex(0). Undoing runs this method again, which registers the way back in turn.
    registerChange("Set Face", [this, old = mFaceIndex] { setFaceIndex(old); });
    mFaceIndex = index;
    changed();
}

void GNQuickview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
    const auto font = GNFontWindowSupport::fontOfEntry(mSetEntry.lock());
    if (!font)
        return;
    // Read at each paint, so a changed text appears with the next repaint.
    const QString text = GNPreferences::objectForKey(QStringLiteral("QuickView_AlphabetText")).toString();
    GNFontWindowSupport::drawCentredText(&painter, QRectF(rect()), GNFontWindowSupport::textForFont(text, *font), font,
                                         mFaceIndex, fontSize(), foregroundColor(), backgroundColor());
}
