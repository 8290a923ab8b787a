#pragma once

#include "layout/Fields/GNPrintPagewrightSampleFontList.h"

// A font list that prints each font's name with the field's sample text
// (the three-line alphabet at first) below it, in the same face. It lists
// the first face of each font only: it has no list-all-faces setting.
class GNPrintPagewrightFontListWithAlphabet : public GNPrintPagewrightSampleFontList
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightFontListWithAlphabet)

public:
    void init() override;
};
