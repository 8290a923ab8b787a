#pragma once

#include "layout/Fields/GNPrintPagewrightBorderedFontList.h"

// A bordered font list with the field's sample text (the three-line
// alphabet at first). Its names are always drawn in the face itself.
class GNPrintPagewrightFontListWithAlphabetBordered : public GNPrintPagewrightBorderedFontList
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontListWithAlphabetBordered)

protected:
    ItemStyle itemStyle() const override;
};
