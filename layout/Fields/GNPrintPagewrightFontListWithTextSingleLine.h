#pragma once

#include "layout/Fields/GNPrintPagewrightSingleLineFontList.h"

// A single-row font list with a line of text (the pangram at first),
// centred in the row's height and never mapped for symbol fonts.
class GNPrintPagewrightFontListWithTextSingleLine : public GNPrintPagewrightSingleLineFontList
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontListWithTextSingleLine)

public:
    void init() override;

protected:
    ItemStyle itemStyle() const override;
};
