#pragma once

#include "core/Misc/GNFontNameDrawer.h"
#include "core/Misc/GNTextDrawing.h"

// Draws the name line of a font face in the face itself (a catalog font and
// a face index), or, without a catalog font, in the font named by
// fontNameString. A faulty face shows its status description in red. A face
// that cannot spell its own name line (a font for one other script, a
// dingbat face) shows it in the standard face, "Helvetica", the name as it
// is, never mapped for a symbol font.
class GNDrawFontNameUser : public GNFontNameDrawer
{
public:
    GNDrawFontNameUser() = default;

    // As the base does, with the platform's exception dropped: the name
    // text then stays as it was.
    void setGNFont(const std::shared_ptr<GNDrawerFont> &font, bool usePostscriptName, qint32 faceIndex) override;

    // The drawer's text storage, with the rules of the single-line drawers.
    void setContents(const QString &string);
    void setContents(const GNTextStorage &storage);
    const GNTextStorage &contents() const { return mContents; }

    // These also set their attribute on the current text.
    void setTextJustification(qint32 alignment) override;
    void setForegroundColor(const QColor &color) override;
    void setBackgroundColor(const QColor &color) override;

    void draw(QPainter *painter, const QRectF &rect) override;

    // Whether the line as it is now set would be drawn in the standard face
    // rather than in the face itself.
    bool drawsInStandardFace();
    // The sized face the line as it is now set is drawn in: the face itself,
    // or the standard face for a line the face cannot spell; none where the
    // face cannot be had.
    GNSizedFont drawnFont() override;

protected:
    bool showsStatusForFaultyFace() const override { return true; }
    bool emptyNameIsMissing() const override { return true; }

private:
    GNSizedFont fontToApply();

    GNTextStorage mContents;
    // The face's name as read and as setGNFont mapped it for a symbol font.
    QString mReadName;
    QString mMappedName;
};
