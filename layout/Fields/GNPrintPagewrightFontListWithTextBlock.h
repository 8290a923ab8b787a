#pragma once

#include "layout/Fields/GNPrintPagewrightSampleFontList.h"

// A font list that prints each face's PostScript name with a block of text
// (the pangram at first) below it, in the same face, its lines spaced by
// the face's own line height.
class GNPrintPagewrightFontListWithTextBlock : public GNPrintPagewrightSampleFontList
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontListWithTextBlock)

public:
    void init() override;

protected:
    ItemStyle itemStyle() const override;
};
