/*
 * Runs the sample font list's setup, then clears its face section flag.
 */
#include "layout/Fields/GNPrintPagewrightFontListWithAlphabet.h"

void GNPrintPagewrightFontListWithAlphabet::init()
{
    GNPrintPagewrightSampleFontList::init();
    mHasFaceSection = false;
}
