/*
 * Runs the bordered list's setup, then starts it with the pangram.
 */
#include "layout/Fields/GNPrintPagewrightFontListWithTextBlockBordered.h"

void GNPrintPagewrightFontListWithTextBlockBordered::init()
{
    GNPrintPagewrightBorderedFontList::init();
    startWithPangram();
}
