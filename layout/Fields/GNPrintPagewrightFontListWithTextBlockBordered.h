#pragma once

#include "layout/Fields/GNPrintPagewrightBorderedFontList.h"

// A bordered font list with a block of text, the pangram at first.
class GNPrintPagewrightFontListWithTextBlockBordered : public GNPrintPagewrightBorderedFontList
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontListWithTextBlockBordered)

public:
    void init() override;
};
