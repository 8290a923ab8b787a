/*
 * Turns the font of the current set entry into label and value pairs and paints them on white.
 * "FontChanged" replaces the entry, and rows() works everything out again from it on each call, so
 * no font details are kept here that could go stale.
 */
#include "GNFontInfoView.h"

#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Files/GNFileRef.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"

#include <QPainter>

GNFontInfoView::GNFontInfoView(QWidget *parent) : GNInfoPanelView(parent)
{
    setObjectName(QStringLiteral("mFontInfoView"));
    NotificationCenter::defaultCenter().addObserver(
        this, QStringLiteral("FontChanged"),
        [this](const Notification &notification) { setSetEntry(notification.objectAs<GNSetEntry>()); });
}

GNInfoPanelView::Rows GNFontInfoView::rows() const
{
    const auto entry = setEntry();
    // An entry of another kind fails the cast and ends, like no entry, in an empty list.
    const auto data = entry ? std::dynamic_pointer_cast<GNSetEntryData_Font>(entry->setEntryData()) : nullptr;
    const auto font = data ? data->font() : nullptr;
    if (!font)
        return {};
    try {
        const auto &file = font->fontFile();
        // The name is that of face 0, however many faces the file holds. Without a file reference
        // the location row stays, with an empty value.
        return {{tr("Name:"), font->postscriptName(0)},
                {tr("Type:"), font->fontKind()},
                {tr("Location:"), file && file->fileRef() ? file->fileRef()->fullFilePath() : QString()},
                {tr("Number Faces:"), QString::number(font->numberFaces())}};
    } catch (const PlatformException &) {
        // One failing getter drops all the rows, and the exception does not escape into painting.
        return {};
    }
}

void GNFontInfoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    drawRows(&painter, true);
}
