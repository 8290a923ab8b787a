/*
 * Holds the size and the two colours of a sample text and makes their changes undoable. A setter
 * stops when the value is unchanged, registers an undo that calls the same setter with the old
 * value, stores the new value and ends in changed(). Because an undo runs through the setter as
 * well, it registers its own opposite, which is what makes redo work.
 */
#include "catalog/UI/GNSampleTextView.h"

#include "catalog/UI/GNFontWindowSupport.h"
#include "core/Preferences/GNPreferences.h"

GNSampleTextView::GNSampleTextView(const PreferenceKeys &keys, QWidget *parent) : QWidget(parent)
{
    // This promises Qt that the paint event covers the whole widget, so a subclass has to fill its
    // own background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    mFontSize = GNPreferences::integerForKey(keys.fontSize);
    mForegroundColor = GNFontWindowSupport::colorPreference(keys.foregroundColor, Qt::black);
    mBackgroundColor = GNFontWindowSupport::colorPreference(keys.backgroundColor, Qt::white);
}

void GNSampleTextView::registerChange(const char *actionKey, std::function<void()> undo)
{
    GNFontWindowSupport::registerUndo(mUndoManager, this, actionKey, std::move(undo));
}

void GNSampleTextView::changed()
{
    update();
    Q_EMIT settingsChanged();
}

void GNSampleTextView::setFontSize(int size)
{
    if (size == mFontSize)
        return;
    // The old value is captured by copy, so this must come before the assignment: going from 18 to
    // 24 registers setFontSize(18).
    registerChange("Set Font Size", [this, old = mFontSize] { setFontSize(old); });
    mFontSize = size;
    changed();
}

void GNSampleTextView::setForegroundColor(const QColor &color)
{
    if (color == mForegroundColor)
        return;
    registerChange("Set Foreground Color", [this, old = mForegroundColor] { setForegroundColor(old); });
    mForegroundColor = color;
    changed();
}

void GNSampleTextView::setBackgroundColor(const QColor &color)
{
    if (color == mBackgroundColor)
        return;
    registerChange("Set Background Color", [this, old = mBackgroundColor] { setBackgroundColor(old); });
    mBackgroundColor = color;
    changed();
}
