#pragma once

#include "layout/Fields/GNPrintPagewrightSingleLineFontList.h"

// A single-row font list with the field's sample text (the three-line
// alphabet at first) at the top of the row.
class GNPrintPagewrightFontListWithAlphabetSingleLine : public GNPrintPagewrightSingleLineFontList
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontListWithAlphabetSingleLine)
};
