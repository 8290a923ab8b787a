#pragma once

#include "core/Misc/GNFontNameDrawer.h"

// Draws the name line of a font face in a font given by PostScript name,
// through a single-line drawer. With a catalog font set, the line is drawn
// in the face's own font looked up by the name taken from it, and a faulty
// face draws its line in red.
class GNDrawFontNameSystem : public GNFontNameDrawer
{
public:
    GNDrawFontNameSystem() = default;

    // Sets the size and makes the catalog font's family name the drawing
    // font ("Helvetica" when it has none); without a catalog font the
    // drawing font stays, or becomes "Helvetica" when there is none.
    void setFamilyNameSize(qint32 size) override;
    void draw(QPainter *painter, const QRectF &rect) override;
    // The font of the drawing font's name at the size.
    GNSizedFont drawnFont() override;
};
