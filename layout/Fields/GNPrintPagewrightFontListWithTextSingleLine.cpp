/*
 * Starts the single-line list with the pangram and changes two sample settings on top of that
 * list's own item style.
 */
#include "layout/Fields/GNPrintPagewrightFontListWithTextSingleLine.h"

void GNPrintPagewrightFontListWithTextSingleLine::init()
{
    GNPrintPagewrightSingleLineFontList::init();
    startWithPangram();
}

GNPrintPagewrightSampleFontList::ItemStyle GNPrintPagewrightFontListWithTextSingleLine::itemStyle() const
{
    ItemStyle style = GNPrintPagewrightSingleLineFontList::itemStyle();
    style.sample.mapSymbols = false;
    style.sample.verticalJustification = 1;
    return style;
}
