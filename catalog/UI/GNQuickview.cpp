#include "catalog/UI/GNQuickview.h"

#include "catalog/UI/GNFontWindowSupport.h"
#include "core/Fonts/GNFont.h"
#include "core/Preferences/GNPreferences.h"

#include <QPainter>

GNQuickview::GNQuickview(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    mForegroundColor = GNFontWindowSupport::colorPreference(QStringLiteral("QuickView_ForegroundColor"), Qt::black);
    mBackgroundColor = GNFontWindowSupport::colorPreference(QStringLiteral("QuickView_BackgroundColor"), Qt::white);
    mFontSize = GNPreferences::integerForKey(QStringLiteral("QuickView_FontSize"));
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
    GNFontWindowSupport::registerUndo(mUndoManager, this, "Set Face", [this, old = mFaceIndex] { setFaceIndex(old); });
    mFaceIndex = index;
    update();
    Q_EMIT settingsChanged();
}

void GNQuickview::setFontSize(int size)
{
    if (size == mFontSize)
        return;
    GNFontWindowSupport::registerUndo(mUndoManager, this, "Set Font Size", [this, old = mFontSize] { setFontSize(old); });
    mFontSize = size;
    update();
    Q_EMIT settingsChanged();
}

void GNQuickview::setForegroundColor(const QColor &color)
{
    if (color == mForegroundColor)
        return;
    GNFontWindowSupport::registerUndo(mUndoManager, this, "Set Foreground Color", [this, old = mForegroundColor] { setForegroundColor(old); });
    mForegroundColor = color;
    update();
    Q_EMIT settingsChanged();
}

void GNQuickview::setBackgroundColor(const QColor &color)
{
    if (color == mBackgroundColor)
        return;
    GNFontWindowSupport::registerUndo(mUndoManager, this, "Set Background Color", [this, old = mBackgroundColor] { setBackgroundColor(old); });
    mBackgroundColor = color;
    update();
    Q_EMIT settingsChanged();
}

void GNQuickview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), mBackgroundColor);
    const auto font = GNFontWindowSupport::fontOfEntry(mSetEntry.lock());
    if (!font)
        return;
    const QString text = GNPreferences::objectForKey(QStringLiteral("QuickView_AlphabetText")).toString();
    GNFontWindowSupport::drawCentredText(&painter, QRectF(rect()), GNFontWindowSupport::textForFont(text, *font), font,
                                         mFaceIndex, mFontSize, mForegroundColor, mBackgroundColor);
}
