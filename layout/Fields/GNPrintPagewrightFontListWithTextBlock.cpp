/*
 * Starts the sample font list with the pangram and gives it a fresh item style: PostScript names
 * always, setLeading off.
 */
#include "layout/Fields/GNPrintPagewrightFontListWithTextBlock.h"

void GNPrintPagewrightFontListWithTextBlock::init()
{
    GNPrintPagewrightSampleFontList::init();
    startWithPangram();
}

GNPrintPagewrightSampleFontList::ItemStyle GNPrintPagewrightFontListWithTextBlock::itemStyle() const
{
    ItemStyle style;
    style.postscriptNameAlways = true;
    style.sample.setLeading = false;
    return style;
}
