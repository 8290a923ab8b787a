#pragma once

#include "layout/Fields/GNPrintPagewrightAlphabet.h"

// The alphabet field with a four-line specimen: the alphabet's three lines
// and a line of accented letters and symbols.
class GNPrintPagewrightAllCharactersAlphabet : public GNPrintPagewrightAlphabet
{
    GN_LAYOUT_FIELD_KIND(GNPrintPagewrightAllCharactersAlphabet)

public:
    static QString allCharactersText();
    void init() override;
};
